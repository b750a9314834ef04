#pragma once
// The dealer profile: the registration data of a dealer account, of which
// the dealer may change the business address and the telephone.
#include "app/kit/TForm_MDIChild.h"

class QLabel;
class QLineEdit;

namespace vpt {

class TImageButton;

class Tfrm_Jbxx_Jxsxxsz : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_Jbxx_Jxsxxsz(QWidget *parent = nullptr);

    void FormShow();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *edtnsrsbh = nullptr;
    QLineEdit *edtNsrmc = nullptr;
    QLineEdit *edtzcdz = nullptr;
    QLineEdit *edtzgswjgdm = nullptr;
    QLineEdit *edtzgswjgmc = nullptr;
    QLineEdit *edtKhyh = nullptr;
    QLineEdit *edtYYZH = nullptr;
    QLineEdit *edtSSHY = nullptr;
    QLineEdit *edtZcLxmc = nullptr;
    QLineEdit *edtyydz = nullptr;
    QLineEdit *edtlxdh = nullptr;
    QLabel *lbl_Note = nullptr;
    TImageButton *btnSave = nullptr;
};

} // namespace vpt
