/*
 * The natural-person registration window: a PersonFields block fills the top form rows, and two
 * password edits follow it. On confirm, the chosen document type picks the path. The
 * taxpayer-number type is checked as number and name and registered through RegisterEnterprise.
 * Any other type goes through CheckPersonEntries and RegisterPerson. Both paths then require
 * matching passwords of at least eight characters, and the dialog closes only when the outcome
 * says registered.
 */
#include "refdata/registration/TfrmPersonReg.h"

#include "app/kit/TImageButton.h"
#include "refdata/forms/FormParts.h"
#include "refdata/registration/PersonFields.h"
#include "refdata/registration/Registration.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>

namespace vpt {

TfrmPersonReg::TfrmPersonReg(QWidget *parent)
    : RegistrationDialog(QStringLiteral("TfrmPersonReg"), QStringLiteral("自然人注册"), parent)
{
    // The taxpayer-number type is offered too: it is how a taxpayer that is
    // no dealer (an enterprise buying its own vehicles) gets an account.
    person_ = new PersonFields(this, form(), 0,
                               {QStringLiteral("纳税人名称："), QStringLiteral("证件名称："), QStringLiteral("证件号码："),
                                QStringLiteral("国家或地区："), QStringLiteral("出生日期："), QStringLiteral("性别：")},
                               KeyFilterKind::IdNumber, {});
    // The number limit is 20 for the "101" type and 18 for every other type, the resident ID
    // included.
    person_->numberLimit = [](const QString &code) { return code == QStringView(kTaxpayerNumberCode) ? 20 : 18; };
    // personalDetails answers false only for the taxpayer-number type.
    person_->personalDetails = [](const QString &code) { return code != QStringView(kTaxpayerNumberCode); };

    edt_LoginPassword = NewPasswordEdit(this, QStringLiteral("edt_LoginPassword"));
    edt_ConfirmPassword = NewPasswordEdit(this, QStringLiteral("edt_ConfirmPassword"));
    // The password rows start directly below the rows PersonFields used.
    int row = person_->NextRow();
    AddFormRow(form(), row++, QStringLiteral("登录密码："), edt_LoginPassword, QStringLiteral("密码至少为8位"));
    AddFormRow(form(), row++, QStringLiteral("确认登录密码："), edt_ConfirmPassword);

    btn_Confirm = NewButton(this, QStringLiteral("btn_Confirm"), QStringLiteral("注 册"));
    btn_Concel = NewButton(this, QStringLiteral("btn_Concel"), QStringLiteral("关 闭"), art::ButtonTone::Secondary);
    buttons()->addWidget(btn_Confirm);
    buttons()->addWidget(btn_Concel);
    connect(btn_Confirm, &QAbstractButton::clicked, this, &TfrmPersonReg::btn_ConfirmClick);
    connect(btn_Concel, &QAbstractButton::clicked, this, &QDialog::reject);

    // The tab chain continues from the block's last widget.
    setTabOrder(person_->Last(), edt_LoginPassword);
    setTabOrder(edt_LoginPassword, edt_ConfirmPassword);
    setTabOrder(edt_ConfirmPassword, btn_Confirm);
    setTabOrder(btn_Confirm, btn_Concel);
    FormShow();
}

void TfrmPersonReg::showEvent(QShowEvent *event)
{
    RegistrationDialog::showEvent(event);
    // Focus is set after the base class has sized and centred the dialog. Like there, spontaneous
    // shows are skipped.
    if (!event->spontaneous())
        person_->First()->setFocus();
}

void TfrmPersonReg::FormShow()
{
    person_->Reset();
    edt_LoginPassword->clear();
    edt_ConfirmPassword->clear();
}

bool TfrmPersonReg::Refuse(const std::optional<EntryProblem> &problem)
{
    if (!problem)
        return false;
    // Field() maps the identity fields. The two password fields are then redirected to this
    // window's own edits.
    QWidget *field = person_->Field(problem->field);
    if (problem->field == EntryField::Password)
        field = edt_LoginPassword;
    else if (problem->field == EntryField::ConfirmPassword)
        field = edt_ConfirmPassword;
    ShowInfo(problem->message, field);
    return true;
}

void TfrmPersonReg::btn_ConfirmClick()
{
    const PersonEntries entries = person_->Entries();
    // Decided once, so the check and the registration below always take the same path.
    const bool byTaxpayerNumber = entries.idTypeCode == QStringView(kTaxpayerNumberCode);
    if (Refuse(byTaxpayerNumber ? CheckTaxpayerEntries(entries.idNumber, entries.name)
                                : CheckPersonEntries(entries, clock().today())))
        return;
    // Passwords are checked only after the identity entries pass, so the identity message comes
    // first.
    if (Refuse(CheckPasswords(edt_LoginPassword->text(), edt_ConfirmPassword->text())))
        return;
    const RegistrationOutcome outcome =
        byTaxpayerNumber
            ? RegisterEnterprise(entries.idNumber, entries.name, entries.idTypeCode, edt_LoginPassword->text())
            : RegisterPerson(person_->Registration(), edt_LoginPassword->text());
    if (!outcome.message.isEmpty())
        ShowInfo(outcome.message);
    // Unlike the dealer window, an outcome other than registered keeps this dialog open.
    if (outcome.registered())
        accept();
}

} // namespace vpt
