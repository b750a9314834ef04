#pragma once
// The payment-date dialog of both payment windows: which buyer, which
// vehicle and which days a download of paid or unpaid tax covers.
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace vpt {

class TCloseGlyph;
class TImageButton;

class TfrmJkrq : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJkrq(QWidget *parent = nullptr);

    // What the caller reads after an accepted dialog: the two boxes as typed
    // and the two days as "yyyy-MM-dd".
    QString Nsrsbh() const;
    QString Cjh() const;
    QString JkrqQ() const;
    QString JkrqZ() const;

    void FormShow();
    void btn_ConfirmClick();
    void btn_CancelClick();
    void img_loseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool shown_ = false;
    QLabel *img_Top = nullptr;
    QLabel *lblbt = nullptr;
    TCloseGlyph *img_lose = nullptr;
    QLineEdit *edt_Nsrsbh = nullptr;
    QLineEdit *edt_Cjh = nullptr;
    QDateEdit *Time_JkrqQ = nullptr;
    QDateEdit *Time_JkrqZ = nullptr;
    TImageButton *btn_Confirm = nullptr;
    TImageButton *btn_Cancel = nullptr;
};

} // namespace vpt
