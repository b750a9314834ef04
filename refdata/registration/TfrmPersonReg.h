#pragma once
// Registration of a natural person: with a personal document through the
// natural-person registration, or with a taxpayer number ("101") from the
// server's enterprise information. Either way the account gets a password.
#include "refdata/registration/RegistrationDialog.h"
#include "refdata/registration/RegistrationRules.h"

#include <optional>

class QLineEdit;

namespace vpt {

class PersonFields;
class TImageButton;

class TfrmPersonReg : public RegistrationDialog {
    Q_OBJECT
public:
    explicit TfrmPersonReg(QWidget *parent = nullptr);

    void FormShow();
    void btn_ConfirmClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the refusal and puts the focus on its field; true when there was one.
    bool Refuse(const std::optional<EntryProblem> &problem);

    PersonFields *person_ = nullptr;
    QLineEdit *edt_LoginPassword = nullptr;
    QLineEdit *edt_ConfirmPassword = nullptr;
    TImageButton *btn_Confirm = nullptr;
    TImageButton *btn_Concel = nullptr;
};

} // namespace vpt
