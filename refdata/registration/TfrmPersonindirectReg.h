#pragma once
// On-behalf registration of a car buyer (自然人临时登记): the identity
// fields of the natural-person registration without a password, sent
// through the current hall.
#include "refdata/messages/RegistrationMessages.h"
#include "refdata/registration/RegistrationDialog.h"

namespace vpt {

class PersonFields;
class TImageButton;

class TfrmPersonindirectReg : public RegistrationDialog {
    Q_OBJECT
public:
    explicit TfrmPersonindirectReg(QWidget *parent = nullptr);

    // The values the declaration window hands over; the type is chosen by
    // its name (none when the name is not offered).
    void Prefill(const QString &idTypeName, const QString &idNumber, const QString &name);
    void setCallFlags(const QString &fullProcessFlag, const QString &handlerName);
    const TNsrxx &Registered() const { return registered_; }

    void btn_ConfirmClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PersonFields *person_ = nullptr;
    TImageButton *btn_Confirm = nullptr;
    TImageButton *btn_Concel = nullptr;
    QString fullProcessFlag_;
    QString handlerName_;
    TNsrxx registered_;
};

} // namespace vpt
