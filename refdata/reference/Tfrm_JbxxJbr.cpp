/*
 * Maintains the logged-in taxpayer's handlers. The four input fields serve both as search criteria
 * and as the data of a handler to add or update, and the list shows the result. The member
 * QueryHandlers reloads handlers_ and refills listv3 so list row i is handlers_[i]; delete and
 * set-default read the selected handler from it, and each successful change refills the whole,
 * unfiltered list. A handler is looked up by its document number together with its type code,
 * which decides whether adding inserts or updates.
 */
#include "refdata/reference/Tfrm_JbxxJbr.h"

#include "app/kit/TImageButton.h"
#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "refdata/forms/FormParts.h"
#include "refdata/reference/ListWindow.h"
#include "store/dict/DdUtil.h"
#include "store/services/DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vpt {

Tfrm_JbxxJbr::Tfrm_JbxxJbr(QWidget *parent) : TForm_MDIChild(parent)
{
    setObjectName(QStringLiteral("Tfrm_JbxxJbr"));
    setWindowTitle(QStringLiteral("经办人信息管理"));
    edt_Dlrmc = NewEdit(this, QStringLiteral("edt_Dlrmc"), 80, KeyFilterKind::Name);
    edt1 = NewEdit(this, QStringLiteral("edt1"), 20, KeyFilterKind::Phone);
    cbb_IDType = NewDropDown(this, QStringLiteral("cbb_IDType"));
    edt_Sfzjhm = NewEdit(this, QStringLiteral("edt_Sfzjhm"), 18, KeyFilterKind::IdNumber);
    btn1 = NewButton(this, QStringLiteral("btn1"), QStringLiteral("增加"));
    btn2 = NewButton(this, QStringLiteral("btn2"), QStringLiteral("删除"), art::ButtonTone::Secondary);
    btn3 = NewButton(this, QStringLiteral("btn3"), QStringLiteral("查询"));
    btn_Reset = NewButton(this, QStringLiteral("btn_Reset"), QStringLiteral("重置"), art::ButtonTone::Secondary);
    btn_Mr = NewButton(this, QStringLiteral("btn_Mr"), QStringLiteral("设为默认"), art::ButtonTone::Secondary);
    cbb_Mrbz = NewDefaultSelector(this);
    listv3 = NewListView(this, {{QStringLiteral("序号"), 45, Qt::AlignHCenter},
                                {QStringLiteral("经办人名称"), 200, Qt::AlignLeft},
                                {QStringLiteral("联系电话"), 200, Qt::AlignLeft},
                                {QStringLiteral("身份证件种类名称"), 200, Qt::AlignLeft},
                                {QStringLiteral("身份证件号码"), 200, Qt::AlignLeft},
                                {QStringLiteral("默认标识"), 200, Qt::AlignLeft}});
    listv3->setAccessibleName(QStringLiteral("经办人"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewHeading(this, QStringLiteral("经办人信息")));
    auto *fields = new QGridLayout;
    AddFormRow(fields, 0, QStringLiteral("经办人名称："), edt_Dlrmc);
    AddFormRow(fields, 1, QStringLiteral("经办人联系电话："), edt1);
    AddFormRow(fields, 2, QStringLiteral("经办人身份证件种类："), cbb_IDType);
    AddFormRow(fields, 3, QStringLiteral("经办人身份证件号码："), edt_Sfzjhm);
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    auto *bar = new QHBoxLayout;
    for (TImageButton *b : {btn1, btn2, btn3, btn_Reset, btn_Mr})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(listv3);

    connect(btn1, &QAbstractButton::clicked, this, &Tfrm_JbxxJbr::btn1Click);
    connect(btn2, &QAbstractButton::clicked, this, &Tfrm_JbxxJbr::btn2Click);
    connect(btn3, &QAbstractButton::clicked, this, &Tfrm_JbxxJbr::btn3Click);
    connect(btn_Reset, &QAbstractButton::clicked, this, &Tfrm_JbxxJbr::btn_ResetClick);
    connect(btn_Mr, &QAbstractButton::clicked, this, &Tfrm_JbxxJbr::btn_MrClick);
    QWidget *order[] = {edt_Dlrmc, edt1, cbb_IDType, edt_Sfzjhm, btn1, btn2, btn3, btn_Reset, btn_Mr, listv3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Tfrm_JbxxJbr::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_JbxxJbr::FormShow()
{
    // The document type drop-down is refilled from the "sfzjlx" code list each time the window is
    // shown, before the handlers are loaded.
    FillCodeNames(cbb_IDType, QStringLiteral("sfzjlx"), {QStringLiteral("纳税人识别号")});
    QueryHandlers({}, false);
}

QString Tfrm_JbxxJbr::TypeCode() const
{
    // Position 0 of the drop-down yields an empty code, which HandlerCriteria treats as no
    // criterion and btn1Click rejects; otherwise the shown name is mapped back to its stored code
    // and trimmed.
    return cbb_IDType->currentIndex() <= 0 ? QString()
                                           : DdUtil().NameToCode(QStringLiteral("sfzjlx"), cbb_IDType->currentText()).trimmed();
}

void Tfrm_JbxxJbr::QueryHandlers(const HandlerCriteria &criteria, bool showCount)
{
    // The vpt:: prefix reaches the free function that this member of the same name hides.
    const std::optional<QList<TJbrxx>> handlers = vpt::QueryHandlers(session().NSRSBH, criteria);
    if (!handlers) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    handlers_ = *handlers;
    QList<QStringList> cells;
    QList<bool> defaults;
    for (const TJbrxx &h : handlers_) {
        // A handler is the default when mrbs is "1"; that test fills both the Yes/No column and
        // the row's default mark.
        const bool isDefault = h.mrbs == QLatin1String("1");
        cells << QStringList{h.jbr, h.dh, h.sfzjmc, h.sfzjhm, YesNo(isDefault)};
        defaults << isDefault;
    }
    FillListRows(listv3, cells, defaults);
    if (showCount)
        ShowInfo(CountMessage(handlers_.size()));
}

void Tfrm_JbxxJbr::btn3Click()
{
    // The braces fill HandlerCriteria in its field order (name, phone, typeCode, number);
    // reordering those fields would silently swap the criteria.
    QueryHandlers({edt_Dlrmc->text(), edt1->text(), TypeCode(), edt_Sfzjhm->text()}, true);
}

void Tfrm_JbxxJbr::btn1Click()
{
    // The checks run in field order and stop at the first failure, pointing the message at that
    // field.
    const QString typeCode = TypeCode();
    if (edt_Dlrmc->text().isEmpty()) {
        ShowInfo(QStringLiteral("经办人名称不能为空。"), edt_Dlrmc);
        return;
    }
    if (edt1->text().isEmpty()) {
        ShowInfo(QStringLiteral("经办人联系电话不能为空。"), edt1);
        return;
    }
    if (typeCode.isEmpty()) {
        ShowInfo(QStringLiteral("请选择经办人身份证件种类。"), cbb_IDType);
        return;
    }
    // Code "201" requires exactly 18 characters, and this runs before the empty check, so an empty
    // number with that type gets the 18-digit message. For any other type only emptiness is
    // checked.
    if (typeCode == QLatin1String("201") && edt_Sfzjhm->text().size() != 18) {
        ShowInfo(QStringLiteral("居民身份证件号码为18位。"), edt_Sfzjhm);
        return;
    }
    if (edt_Sfzjhm->text().isEmpty()) {
        ShowInfo(QStringLiteral("身份证件号码不能为空。"), edt_Sfzjhm);
        return;
    }
    const QString nsrsbh = session().NSRSBH;
    const QString name = edt_Dlrmc->text(), number = edt_Sfzjhm->text(), phone = edt1->text();
    // The lookup uses only the number and type code, so the same number under another type counts
    // as absent and is inserted as a new handler.
    switch (FindHandler(nsrsbh, number, typeCode)) {
    case HandlerLookup::DbFailed:
        ShowInfo(kDbFailedMessage);
        return;
    case HandlerLookup::Absent:
        // A newly inserted handler is never the default; it has to be set with the default button.
        if (!InsertHandler(nsrsbh, name, typeCode, number, phone)) {
            ShowInfo(kDbFailedMessage);
            return;
        }
        ShowInfo(QStringLiteral("增加成功。"));
        QueryHandlers({}, false);
        return;
    case HandlerLookup::Present:
        // An existing handler is overwritten only after the user confirms; the update changes its
        // name and telephone and keeps its default mark.
        if (!AskConfirm(QStringLiteral("该经办人已存在，是否更新数据？")))
            return;
        if (!UpdateHandler(nsrsbh, name, typeCode, number, phone)) {
            ShowInfo(kDbFailedMessage);
            return;
        }
        ShowInfo(QStringLiteral("更新成功。"));
        QueryHandlers({}, false);
        return;
    }
}

void Tfrm_JbxxJbr::btn2Click()
{
    const int row = SelectedRow(listv3);
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择需要删除的信息。"), listv3);
        return;
    }
    if (!AskConfirm(QStringLiteral("确认要删除该条数据？")))
        return;
    // The whole stored row from handlers_ identifies the handler to delete.
    if (!DeleteHandler(handlers_[row])) {
        ShowInfo(QStringLiteral("数据库连接出错。"));
        return;
    }
    ShowInfo(QStringLiteral("删除成功。"));
    // After a delete the list is reloaded without the criteria still shown in the fields.
    QueryHandlers({}, false);
}

// This clears only the fields; the list keeps its last rows until the next query or change.
void Tfrm_JbxxJbr::btn_ResetClick()
{
    edt_Dlrmc->clear();
    edt1->clear();
    edt_Sfzjhm->clear();
    cbb_IDType->setCurrentIndex(0);
}

void Tfrm_JbxxJbr::btn_MrClick()
{
    if (handlers_.isEmpty())
        return;
    const int row = SelectedRow(listv3);
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择经办人信息。"), listv3);
        return;
    }
    if (cbb_Mrbz->currentIndex() <= 0) {
        ShowInfo(QStringLiteral("请选择默认标识。"));
        return;
    }
    // The flag code comes from the "mrbz" list, the same one the hall window uses. The selected
    // handler gets it, and every other handler of the taxpayer gets its opposite.
    const QString flag = DdUtil().NameToCode(QStringLiteral("mrbz"), cbb_Mrbz->currentText());
    switch (SetDefaultHandler(handlers_[row], flag)) {
    case SaveResult::Saved:
        QueryHandlers({}, false);
        ShowInfo(QStringLiteral("设置成功。"));
        return;
    case SaveResult::NoRow:
        // The handler's row is gone, for instance deleted from another window; the reload lets the
        // user select again.
        QueryHandlers({}, false);
        ShowInfo(QStringLiteral("该经办人已不在列表中，请重新选择。"));
        return;
    case SaveResult::DbFailed:
        ShowInfo(kDbFailedMessage);
        return;
    }
}

} // namespace vpt
