/*
 * Shows the registration profile of the logged-in account and lets a dealer account change only
 * the business address and the telephone. The constructor builds the boxes from two tables, one
 * naming the widgets and one captioning the grid rows. Each show that does not come from the
 * window system runs FormShow. FormShow clears every box, decides from the session's NSRSF whether
 * the account is a dealer, and fills the boxes from the stored profile. btnSaveClick requires both
 * editable boxes to be filled, then saves them under the number shown in edtnsrsbh and reports
 * each possible result.
 */
#include "refdata/reference/Tfrm_Jbxx_Jxsxxsz.h"

#include "app/kit/TImageButton.h"
#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "refdata/forms/FormParts.h"
#include "refdata/reference/ListWindow.h"
#include "refdata/reference/ReferenceData.h"
#include "store/services/DialogService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vpt {

Tfrm_Jbxx_Jxsxxsz::Tfrm_Jbxx_Jxsxxsz(QWidget *parent) : TForm_MDIChild(parent)
{
    setObjectName(QStringLiteral("Tfrm_Jbxx_Jxsxxsz"));
    setWindowTitle(QStringLiteral("经销商信息管理"));
    auto *panel = new QGroupBox(QStringLiteral("经销商基本信息"), this);
    panel->setObjectName(QStringLiteral("pnl_Jbxx"));
    auto *grid = new QGridLayout(panel);
    // Pairs each member with its object name so one loop creates the nine display boxes and stores
    // each in its member.
    const std::pair<QLineEdit **, const char *> shown[] = {
        {&edtnsrsbh, "edtnsrsbh"}, {&edtNsrmc, "edtNsrmc"},     {&edtzcdz, "edtzcdz"},   {&edtzgswjgdm, "edtzgswjgdm"},
        {&edtzgswjgmc, "edtzgswjgmc"}, {&edtKhyh, "edtKhyh"}, {&edtYYZH, "edtYYZH"},   {&edtSSHY, "edtSSHY"},
        {&edtZcLxmc, "edtZcLxmc"}};
    for (const auto &[box, name] : shown)
        *box = NewShowBox(panel, QString::fromLatin1(name));
    edtyydz = NewEdit(panel, QStringLiteral("edtyydz"), 80);
    edtlxdh = NewEdit(panel, QStringLiteral("edtlxdh"), 20, KeyFilterKind::Phone);
    // Built only after every box exists, because each pair copies the pointer's value; a member
    // read before creation would go into the grid as null.
    const std::pair<const char16_t *, QLineEdit *> rows[] = {
        {u"纳税识别号：", edtnsrsbh},      {u"企业名称：", edtNsrmc},        {u"注册地址：", edtzcdz},
        {u"主管税务机关代码：", edtzgswjgdm}, {u"主管税务机关名称：", edtzgswjgmc}, {u"开户银行：", edtKhyh},
        {u"银行帐号：", edtYYZH},           {u"所属行业：", edtSSHY},          {u"注册类型：", edtZcLxmc},
        {u"营业地址：", edtyydz},           {u"联系电话：", edtlxdh}};
    // The eleven captions take grid rows 0 to 10 in table order.
    int row = 0;
    for (const auto &[caption, box] : rows)
        AddFormRow(grid, row++, QString::fromUtf16(caption), box);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 420);

    lbl_Note = new QLabel(QStringLiteral("经销商信息只对经销商账户开放，当前账户不能修改。"), this);
    lbl_Note->setObjectName(QStringLiteral("lbl_Note"));
    lbl_Note->setStyleSheet(QStringLiteral("color: #a05a00;"));
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保  存"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewHeading(this, QStringLiteral("经销商信息")));
    layout->addWidget(panel);
    layout->addWidget(lbl_Note);
    layout->addWidget(btnSave, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(btnSave, &QAbstractButton::clicked, this, &Tfrm_Jbxx_Jxsxxsz::btnSaveClick);
    setTabOrder(edtyydz, edtlxdh);
    setTabOrder(edtlxdh, btnSave);
}

void Tfrm_Jbxx_Jxsxxsz::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    // Shows from the window system, such as restoring a minimised window, do not reload, so text
    // typed before is kept.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_Jbxx_Jxsxxsz::FormShow()
{
    // Clearing every child line edit first means a non-dealer, a failed load and a missing profile
    // all end with empty boxes, never with stale values.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->clear();
    // Only a dealer account has a profile to keep; anyone else would save
    // into no row.
    const bool dealer = session().NSRSF == QLatin1String("2");
    // The note and the disabled save button always go together, so a non-dealer sees why nothing
    // can be saved.
    lbl_Note->setVisible(!dealer);
    btnSave->setEnabled(dealer);
    edtyydz->setReadOnly(!dealer);
    edtlxdh->setReadOnly(!dealer);
    if (!dealer)
        return;
    DealerProfile p;
    bool found = false;
    // A database failure comes back through the return value and shows the shared message; a
    // missing row comes back through `found` and leaves the boxes empty while saving stays
    // enabled.
    if (!LoadDealerProfile(session().NSRSBH, p, found)) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    if (!found)
        return;
    // The bank account box takes YHZH, and the industry and registration type boxes take the name
    // fields hymc and zclxmc.
    const std::pair<QLineEdit *, QString> values[] = {
        {edtnsrsbh, p.NSRSBH}, {edtNsrmc, p.NSRMC},     {edtzcdz, p.ZCDZ},     {edtzgswjgdm, p.ZGSWJGDM},
        {edtzgswjgmc, p.ZGSWJGMC}, {edtKhyh, p.KHYH}, {edtYYZH, p.YHZH},     {edtSSHY, p.hymc},
        {edtZcLxmc, p.zclxmc}, {edtyydz, p.LXDZ},       {edtlxdh, p.LXDH}};
    for (const auto &[box, value] : values)
        box->setText(value);
    edtyydz->setFocus();
}

void Tfrm_Jbxx_Jxsxxsz::btnSaveClick()
{
    // The address is checked before the telephone, so with both empty the message points at the
    // address box.
    if (edtyydz->text().isEmpty()) {
        ShowInfo(QStringLiteral("营业地址必须填写。"), edtyydz);
        return;
    }
    if (edtlxdh->text().isEmpty()) {
        ShowInfo(QStringLiteral("联系电话必须填写。"), edtlxdh);
        return;
    }
    // The save is keyed by the number shown in edtnsrsbh, which is empty when no profile was
    // found; NoRow then reports that nothing was stored.
    switch (SaveDealerContact(edtnsrsbh->text(), edtlxdh->text(), edtyydz->text())) {
    case SaveResult::Saved:
        ShowInfo(QStringLiteral("保存成功。"));
        return;
    case SaveResult::NoRow:
        ShowInfo(QStringLiteral("未找到该经销商的登记信息，未保存。"));
        return;
    case SaveResult::DbFailed:
        ShowInfo(kDbFailedMessage);
        return;
    }
}

} // namespace vpt
