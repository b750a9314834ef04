#pragma once
// The declaration-form print window: one declaration on the official form,
// with print and preview. The declaration windows fill a record, hand it
// over with the 2D-code flag and show this window modally.
#include "store/records/Wssbxx.h"

#include <QDialog>

class TCell;
class QPushButton;

class Tfrm_Report : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Report(QWidget *parent = nullptr);

    void setRecord(const TWssbxx &record) { record_ = record; }
    const TWssbxx &record() const { return record_; }
    // True only when the 2D-code declaration prints: its code is drawn on the form.
    void set2DCode(bool on) { twoDCode_ = on; }
    // The folder that holds Config/ and Temp/ (the application directory by default).
    void setAppDir(const QString &dir) { appDir_ = dir; }

    static QString templateName() { return QStringLiteral("车辆购置税纳税申报表.cll"); }

    void FormShow();
    void btn1Click();
    void btn_PrintViewClick();
    void btn_PdfClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TWssbxx record_;
    bool twoDCode_ = false;
    bool shown_ = false;
    QString appDir_;
    TCell *cell_ = nullptr;
    QPushButton *btn1_ = nullptr;
    QPushButton *btnPrintView_ = nullptr;
    QPushButton *btnPdf_ = nullptr;
};
