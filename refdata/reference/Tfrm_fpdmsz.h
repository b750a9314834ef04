#pragma once
// The logged-in taxpayer's invoice code, which the declaration forms put
// into their invoice code box: a 12-digit code of the paper invoice, or the
// explicit choice of fully digital invoices, which carry no code.
#include "app/kit/TForm_MDIChild.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vpt {

class TImageButton;

class Tfrm_fpdmsz : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_fpdmsz(QWidget *parent = nullptr);

    void FormShow();
    void btn_MrClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowStoredCode();
    void KindChange();

    QRadioButton *rb_Fpdm = nullptr;
    QRadioButton *rb_Sdfp = nullptr;
    QLineEdit *edt_fpdm = nullptr;
    QLabel *lbl_Current = nullptr;
    TImageButton *btn_Mr = nullptr;
};

} // namespace vpt
