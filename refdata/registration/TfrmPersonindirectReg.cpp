/*
 * Implements the on-behalf registration window and the RegisterOnBehalf entry point that runs it.
 * RegisterOnBehalf prefills the caller's document type name, number and name, stores the call
 * flags and runs the dialog modally. On confirm the window checks the entries with
 * CheckBuyerEntries, then hands the PersonFields registration, both flags and registered_ to
 * RegisterBuyer. After acceptance, RegisterOnBehalf copies registered_ into the caller's record
 * but keeps the caller's reserved value.
 */
#include "refdata/registration/TfrmPersonindirectReg.h"

#include "app/kit/TImageButton.h"
#include "refdata/forms/FormParts.h"
#include "refdata/registration/PersonFields.h"
#include "refdata/registration/RegisterOnBehalf.h"
#include "refdata/registration/Registration.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>

namespace vpt {

TfrmPersonindirectReg::TfrmPersonindirectReg(QWidget *parent)
    : RegistrationDialog(QStringLiteral("TfrmPersonindirectReg"), QStringLiteral("自然人临时登记"), parent)
{
    person_ = new PersonFields(this, form(), 0,
                               {QStringLiteral("纳税人姓名："), QStringLiteral("身份证件类型："),
                                QStringLiteral("身份证件号码："), QStringLiteral("国家或地区："),
                                QStringLiteral("出生日期："), QStringLiteral("性别：")},
                               KeyFilterKind::DocumentNumber, {QStringLiteral("纳税人识别号")});
    // A number handed over by a declaration window is never cut: documents
    // other than the resident identity card may run to 20 characters.
    person_->numberLimit = [](const QString &code) { return code == QStringView(kResidentIdCode) ? 18 : 20; };

    btn_Confirm = NewButton(this, QStringLiteral("btn_Confirm"), QStringLiteral("登 记"));
    btn_Concel = NewButton(this, QStringLiteral("btn_Concel"), QStringLiteral("关 闭"), art::ButtonTone::Secondary);
    buttons()->addWidget(btn_Confirm);
    buttons()->addWidget(btn_Concel);
    connect(btn_Confirm, &QAbstractButton::clicked, this, &TfrmPersonindirectReg::btn_ConfirmClick);
    connect(btn_Concel, &QAbstractButton::clicked, this, &QDialog::reject);
    setTabOrder(person_->Last(), btn_Confirm);
    setTabOrder(btn_Confirm, btn_Concel);
    // Starts from reset fields; Prefill resets again before filling.
    person_->Reset();
}

void TfrmPersonindirectReg::showEvent(QShowEvent *event)
{
    RegistrationDialog::showEvent(event);
    if (!event->spontaneous())
        person_->First()->setFocus();
}

void TfrmPersonindirectReg::Prefill(const QString &idTypeName, const QString &idNumber, const QString &name)
{
    person_->Reset();
    // The type first, so the number meets its own length limit.
    person_->cbb_IDType->setCurrentIndex(qMax(0, person_->cbb_IDType->findText(idTypeName)));
    person_->edt_IDNum->setText(idNumber);
    person_->edt_Name->setText(name);
}

void TfrmPersonindirectReg::setCallFlags(const QString &fullProcessFlag, const QString &handlerName)
{
    fullProcessFlag_ = fullProcessFlag;
    handlerName_ = handlerName;
}

void TfrmPersonindirectReg::btn_ConfirmClick()
{
    // Checked against today from the application clock; a refusal focuses the reported field.
    if (const std::optional<EntryProblem> problem = CheckBuyerEntries(person_->Entries(), clock().today())) {
        ShowInfo(problem->message, person_->Field(problem->field));
        return;
    }
    // registered_ is handed to RegisterBuyer, and the caller reads it back through Registered()
    // after acceptance.
    const RegistrationOutcome outcome = RegisterBuyer(person_->Registration(), fullProcessFlag_, handlerName_, registered_);
    if (!outcome.message.isEmpty())
        ShowInfo(outcome.message);
    // Any other outcome keeps the dialog open for corrections.
    if (outcome.registered())
        accept();
}

int RegisterOnBehalf(const QString &idTypeName, const QString &idNumber, const QString &name,
                     const QString &fullProcessFlag, const QString &handlerName, TNsrxx &registered, QWidget *parent)
{
    // A stack-local window; exec blocks until it is accepted or rejected.
    TfrmPersonindirectReg window(parent);
    window.Prefill(idTypeName, idNumber, name);
    window.setCallFlags(fullProcessFlag, handlerName);
    const int result = window.exec();
    if (result == QDialog::Accepted) {
        const int reserved = registered.reserved; // the caller's own numbering
        // The record is replaced only on acceptance; after a rejection the caller's record stays
        // as it was.
        registered = window.Registered();
        registered.reserved = reserved;
    }
    // Returns the dialog code, so the caller tests for QDialog::Accepted.
    return result;
}

} // namespace vpt
