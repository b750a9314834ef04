/*
 * Sets the logged-in taxpayer's default invoice code: either a 12-digit paper invoice code or,
 * through the second radio button, an empty code that stands for digital invoices. The box opens
 * empty, and ShowStoredCode writes the stored choice into a label beside it. btn_MrClick checks
 * the box only for the paper kind, saves through SaveInvoiceCode under the session's NSRSBH and
 * refreshes that label. KindChange disables and empties the box while the digital kind is chosen.
 */
#include "refdata/reference/Tfrm_fpdmsz.h"

#include "app/kit/TImageButton.h"
#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "refdata/forms/FormParts.h"
#include "refdata/reference/ListWindow.h"
#include "refdata/reference/ReferenceData.h"
#include "store/services/DialogService.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vpt {

Tfrm_fpdmsz::Tfrm_fpdmsz(QWidget *parent) : TForm_MDIChild(parent)
{
    setObjectName(QStringLiteral("Tfrm_fpdmsz"));
    setWindowTitle(QStringLiteral("发票代码设置"));
    rb_Fpdm = new QRadioButton(QStringLiteral("机动车销售统一发票（纸质发票，12位发票代码）"), this);
    rb_Fpdm->setObjectName(QStringLiteral("rb_Fpdm"));
    rb_Fpdm->setAccessibleName(rb_Fpdm->text());
    rb_Sdfp = new QRadioButton(QStringLiteral("全面数字化的电子发票（数电发票，无发票代码）"), this);
    rb_Sdfp->setObjectName(QStringLiteral("rb_Sdfp"));
    rb_Sdfp->setAccessibleName(rb_Sdfp->text());
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(rb_Fpdm);
    kinds->addButton(rb_Sdfp);
    // Checked before the toggled connection is made, so no KindChange runs here; the box starts
    // enabled, which suits the paper kind.
    rb_Fpdm->setChecked(true);
    // Capped at 12 characters with the digit filter; the lambda gives NewEdit a way to run the
    // same save as the button.
    edt_fpdm = NewEdit(this, QStringLiteral("edt_fpdm"), 12, KeyFilterKind::Digits, [this] { btn_MrClick(); });
    lbl_Current = new QLabel(this);
    lbl_Current->setObjectName(QStringLiteral("lbl_Current"));
    lbl_Current->setStyleSheet(QStringLiteral("color: #33475f;"));
    btn_Mr = NewButton(this, QStringLiteral("btn_Mr"), QStringLiteral("设为默认"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewHeading(this, QStringLiteral("发票代码设置")));
    auto *fields = new QGridLayout;
    fields->addWidget(rb_Fpdm, 0, 1);
    AddFormRow(fields, 1, QStringLiteral("发票代码："), edt_fpdm);
    fields->addWidget(rb_Sdfp, 2, 1);
    fields->addWidget(btn_Mr, 3, 1, Qt::AlignLeft);
    fields->addWidget(lbl_Current, 4, 1);
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);
    layout->addStretch();

    // Only rb_Fpdm's toggled signal is connected; because the group is exclusive, choosing rb_Sdfp
    // unchecks rb_Fpdm and so fires it too.
    connect(rb_Fpdm, &QRadioButton::toggled, this, &Tfrm_fpdmsz::KindChange);
    connect(btn_Mr, &QAbstractButton::clicked, this, &Tfrm_fpdmsz::btn_MrClick);
    setTabOrder(rb_Fpdm, edt_fpdm);
    setTabOrder(edt_fpdm, rb_Sdfp);
    setTabOrder(rb_Sdfp, btn_Mr);
}

void Tfrm_fpdmsz::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_fpdmsz::FormShow()
{
    // Only the box is emptied; the radio buttons keep the last choice made on this window.
    edt_fpdm->clear();
    ShowStoredCode();
    edt_fpdm->setFocus();
}

void Tfrm_fpdmsz::KindChange()
{
    edt_fpdm->setEnabled(rb_Fpdm->isChecked());
    if (!rb_Fpdm->isChecked())
        edt_fpdm->clear();
}

// The box starts empty; the stored setting is shown beside it, so a user
// sees what the declaration windows will take before changing it.
void Tfrm_fpdmsz::ShowStoredCode()
{
    QString code;
    bool found = false;
    // Four cases: a failed load leaves the label empty, no row reports no setting, a stored empty
    // code means digital invoices, and any other code is shown.
    if (!LoadInvoiceCode(session().NSRSBH, code, found))
        lbl_Current->clear();
    else if (!found)
        lbl_Current->setText(QStringLiteral("尚未设置默认发票代码。"));
    else if (code.isEmpty())
        lbl_Current->setText(QStringLiteral("当前设置：数电发票（无发票代码）"));
    else
        lbl_Current->setText(QStringLiteral("当前默认发票代码：") + code);
}

void Tfrm_fpdmsz::btn_MrClick()
{
    QString code;
    // For the digital kind `code` stays empty and is saved as it is, which ShowStoredCode later
    // reads back as the digital choice.
    if (rb_Fpdm->isChecked()) {
        code = edt_fpdm->text().trimmed();
        if (code.isEmpty()) {
            ShowInfo(QStringLiteral("发票代码不能为空。"), edt_fpdm);
            return;
        }
        // Length counts after trimming; with digits only and a 12-character cap, an 11-digit entry
        // such as 12345678901 is refused here.
        if (code.size() != 12) {
            ShowInfo(QStringLiteral("发票代码必须为12位。"), edt_fpdm);
            return;
        }
    }
    // Any result other than Saved, NoRow included, shows the database message.
    if (SaveInvoiceCode(session().NSRSBH, code) != SaveResult::Saved) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    // The label is refreshed from the store before the message, so it shows what was saved.
    ShowStoredCode();
    ShowInfo(QStringLiteral("设置成功。"));
}

} // namespace vpt
