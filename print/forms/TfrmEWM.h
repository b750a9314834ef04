#pragma once
// The payment-code viewer: a borderless window showing the QR code the tax
// server sent as Base64 text, with a hint below it.
#include <QDialog>

class QLabel;

class TfrmEWM : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEWM(QWidget *parent = nullptr);

    void setCodeBase64(const QString &text) { code_ = text; }
    void setHint(const QString &text) { hint_ = text; }
    void setAppDir(const QString &dir) { appDir_ = dir; }

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString code_;
    QString hint_;
    QString appDir_;
    bool shown_ = false;
    QLabel *imgTop_ = nullptr;
    QLabel *lblbt_ = nullptr;
    QLabel *imgClose_ = nullptr;
    QLabel *img1_ = nullptr;
    QLabel *lbl1_ = nullptr;
};
