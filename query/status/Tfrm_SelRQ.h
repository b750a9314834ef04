/*
 * A modal date-range dialog: after exec returns Accepted, startDate and endDate give the checked
 * range, and every show refills the pickers, so a reused instance starts over.
 */
#pragma once
// 日期选择: the date range of a download of filed declarations.
#include <QDialog>

class QDateEdit;
class QLabel;

namespace vpt {

class TImageButton;

class Tfrm_SelRQ : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SelRQ(QWidget *parent = nullptr);

    QDate startDate() const;
    QDate endDate() const;

    void btn_OkClick();
    void btn_CancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *lblXZRQQ = nullptr;
    QDateEdit *dtpXZRQQ = nullptr;
    QLabel *lblXZRQZ = nullptr;
    QDateEdit *dtpXZRQZ = nullptr;
    TImageButton *btn_Ok = nullptr;
    TImageButton *btn_Cancel = nullptr;
};

} // namespace vpt
