/*
 * The dealer registration window: five entries in the shared frame (taxpayer number, name,
 * password twice and authorisation code). Confirm runs the checks in turn, then passes number,
 * code and password to RegisterDealer. Refuse maps a check's field onto this window's edits, so
 * the message returns focus there. The dialog is accepted when the account was registered or
 * already existed. Any other outcome keeps it open with the entries intact.
 */
#include "refdata/registration/TfrmAgencyReg.h"

#include "app/kit/TImageButton.h"
#include "refdata/forms/FormParts.h"
#include "refdata/registration/Registration.h"
#include "store/services/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vpt {

TfrmAgencyReg::TfrmAgencyReg(QWidget *parent)
    : RegistrationDialog(QStringLiteral("TfrmAgencyReg"), QStringLiteral("经销商注册"), parent)
{
    edt_Nsrsbh = NewEdit(this, QStringLiteral("edt_Nsrsbh"), 20, KeyFilterKind::TaxpayerNumber);
    edt_Name = NewEdit(this, QStringLiteral("edt_Name"), 80);
    edt_Password = NewPasswordEdit(this, QStringLiteral("edt_Password"));
    edt_ConfirmPassword = NewPasswordEdit(this, QStringLiteral("edt_ConfirmPassword"));
    edtsqm = NewEdit(this, QStringLiteral("edtsqm"), 8, KeyFilterKind::LettersDigits);
    // Grid rows are numbered 0 to 4 in the order the rows are added.
    int row = 0;
    AddFormRow(form(), row++, QStringLiteral("纳税人识别号："), edt_Nsrsbh);
    AddFormRow(form(), row++, QStringLiteral("纳税人名称："), edt_Name);
    AddFormRow(form(), row++, QStringLiteral("登录密码："), edt_Password, QStringLiteral("密码至少为8位"));
    AddFormRow(form(), row++, QStringLiteral("确认登录密码："), edt_ConfirmPassword);
    AddFormRow(form(), row++, QStringLiteral("授权码："), edtsqm, QStringLiteral("主管税务机关发放"));

    btn_Confirm = NewButton(this, QStringLiteral("btn_Confirm"), QStringLiteral("注 册"));
    btn_Concel = NewButton(this, QStringLiteral("btn_Concel"), QStringLiteral("关 闭"), art::ButtonTone::Secondary);
    buttons()->addWidget(btn_Confirm);
    buttons()->addWidget(btn_Concel);
    connect(btn_Confirm, &QAbstractButton::clicked, this, &TfrmAgencyReg::btn_ConfirmClick);
    connect(btn_Concel, &QAbstractButton::clicked, this, &QDialog::reject);

    setTabOrder(edt_Nsrsbh, edt_Name);
    setTabOrder(edt_Name, edt_Password);
    setTabOrder(edt_Password, edt_ConfirmPassword);
    setTabOrder(edt_ConfirmPassword, edtsqm);
    setTabOrder(edtsqm, btn_Confirm);
    setTabOrder(btn_Confirm, btn_Concel);
    // Clears the entries before the first show; focus then starts on the taxpayer number.
    FormShow();
    edt_Nsrsbh->setFocus();
}

void TfrmAgencyReg::FormShow()
{
    // Only these four boxes are cleared; edtsqm keeps its text.
    for (QLineEdit *box : {edt_Nsrsbh, edt_Name, edt_Password, edt_ConfirmPassword})
        box->clear();
}

bool TfrmAgencyReg::Refuse(const std::optional<EntryProblem> &problem)
{
    if (!problem)
        return false;
    QWidget *field = nullptr;
    // Fields this window lacks (IdType, Nation, BirthDate, Sex) leave field null. The three checks
    // used here only report fields that map to an edit.
    switch (problem->field) {
    case EntryField::IdNumber: field = edt_Nsrsbh; break;
    case EntryField::Name: field = edt_Name; break;
    case EntryField::Password: field = edt_Password; break;
    case EntryField::ConfirmPassword: field = edt_ConfirmPassword; break;
    case EntryField::AuthCode: field = edtsqm; break;
    default: break;
    }
    ShowInfo(problem->message, field);
    return true;
}

void TfrmAgencyReg::btn_ConfirmClick()
{
    // The || chain stops at the first refusal. Example: a 14-character number together with
    // mismatched passwords shows only the number message.
    if (Refuse(CheckTaxpayerEntries(edt_Nsrsbh->text(), edt_Name->text()))
        || Refuse(CheckPasswords(edt_Password->text(), edt_ConfirmPassword->text()))
        || Refuse(CheckAuthCode(edtsqm->text())))
        return;
    // The typed name is checked but not sent; only the number, code and password reach
    // RegisterDealer.
    const RegistrationOutcome outcome = RegisterDealer(edt_Nsrsbh->text(), edtsqm->text(), edt_Password->text());
    // The outcome's message is shown whenever it has one, whatever the outcome kind.
    if (!outcome.message.isEmpty())
        ShowInfo(outcome.message);
    // Someone registered already is sent to the login; a refusal leaves the
    // entries for a correction (a mistyped authorisation code, say).
    if (outcome.registered() || outcome.kind == RegistrationOutcome::Kind::AlreadyRegistered)
        accept();
}

} // namespace vpt
