#pragma once
// Registration of a dealer with the authorisation code its tax office
// issued; the account takes the name and data the server holds.
#include "refdata/registration/RegistrationDialog.h"
#include "refdata/registration/RegistrationRules.h"

#include <optional>

class QLineEdit;

namespace vpt {

class TImageButton;

class TfrmAgencyReg : public RegistrationDialog {
    Q_OBJECT
public:
    explicit TfrmAgencyReg(QWidget *parent = nullptr);

    void FormShow();
    void btn_ConfirmClick();

private:
    bool Refuse(const std::optional<EntryProblem> &problem);

    QLineEdit *edt_Nsrsbh = nullptr;
    QLineEdit *edt_Name = nullptr;
    QLineEdit *edt_Password = nullptr;
    QLineEdit *edt_ConfirmPassword = nullptr;
    QLineEdit *edtsqm = nullptr;
    TImageButton *btn_Confirm = nullptr;
    TImageButton *btn_Concel = nullptr;
};

} // namespace vpt
