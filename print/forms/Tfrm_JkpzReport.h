#pragma once
// The payment voucher window: the electronic payment voucher of one payment
// on its form, with print and preview. The deduction query sets the lines and
// the header texts and shows it modally.
#include "print/forms/PrintCells.h"
#include "store/records/Pzdyxx.h"

#include <QDialog>
#include <QList>

class TCell;
class QPushButton;

class Tfrm_JkpzReport : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_JkpzReport(QWidget *parent = nullptr);

    void setLines(const QList<TPzdyxx> &lines) { lines_ = lines; }
    void setJKPZXH(const QString &v) { header_.JKPZXH = v; }
    void setDYSJ(const QString &v) { header_.DYSJ = v; }
    void setNsrmc(const QString &v) { header_.nsrmc = v; }
    void setTaxPeriod(const QString &from, const QString &to)
    {
        header_.skssqq = from;
        header_.skssqz = to;
    }
    void setAppDir(const QString &dir) { appDir_ = dir; }

    static QString templateName() { return QStringLiteral("车购税缴款打印凭证.cll"); }

    void FormShow();
    void btn3Click();
    void btn1Click();
    void btn_PdfClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<TPzdyxx> lines_;
    vpt::VoucherHeader header_;
    QString appDir_;
    bool shown_ = false;
    TCell *cell_ = nullptr;
    QPushButton *btn3_ = nullptr;
    QPushButton *btn1_ = nullptr;
    QPushButton *btnPdf_ = nullptr;
};
