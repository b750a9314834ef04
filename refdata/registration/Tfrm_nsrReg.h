#pragma once
// The registration chooser: a dealer or a natural person, then the window
// of that kind.
#include "refdata/registration/RegistrationDialog.h"

class QRadioButton;

namespace vpt {

class TImageButton;

class Tfrm_nsrReg : public RegistrationDialog {
    Q_OBJECT
public:
    explicit Tfrm_nsrReg(QWidget *parent = nullptr);

    // Shows the window of the chosen kind modally, then closes the chooser.
    void btn_ConfirmClick();

private:
    QRadioButton *rb_Agency = nullptr;
    QRadioButton *rb_Person = nullptr;
    TImageButton *btn_Confirm = nullptr;
};

// Shows the chooser modally over `parent` (the login window installs it as
// its registration opener).
void OpenRegistration(QWidget *parent);

} // namespace vpt
