#pragma once
// 打印完税证明信息: whether a vehicle's purchase tax is paid (CG33), the
// certificate saved on the server under one of the numbers on offer (CG34)
// and printed two to a page, or an issued certificate voided (CG35).
// Nothing is stored locally.
#include "app/kit/TForm_MDIChild.h"
#include "exchange/ServiceCall.h"
#include "query/messages/CertificateMessages.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace vpt {

class TImageButton;

class Tfrm_Dywszm : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_Dywszm(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("打印完税证明信息"); }

    void FormShow();
    void btn_QueryClick();
    void btn_PrintClick();
    void btn_ZfClick();
    void cbb_WszmhmChange(int index);
    void edt_CjhChange();

    // Shows a query's answer: the certificate, the mode it puts the window
    // in and the numbers on offer.
    void ShowCertificate(const CertificateAnswer &answer);

    // The last answer's certificate, and the number it is saved under.
    const TWszmxx &record() const { return record_; }
    const QString &chosenNumber() const { return chosenNumber_; }
    bool queried() const { return queried_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class QueryResult { Paid, NotPaid, CallFailed };
    QueryResult QueryCertificate();
    bool SaveCertificate();
    bool VoidCertificate();
    // Prints the record; a failure is told, with the way to print again.
    void PrintRecord();
    // Runs the query once more after a save or a void, as the mode changed.
    void Requery();
    // A hall-bound step of this window with its request.
    ServiceStep Step(const QString &code, const QString &waitText, const QString &request) const;
    // Runs a step whose answer carries its own message, and shows it.
    bool RunTold(const ServiceStep &step, const std::function<ServiceOutcome(const QString &)> &read);

    TWszmxx record_;
    QString chosenNumber_;
    bool queried_ = false;
    bool issued_ = false;   // the answer's certificate is issued: it can be printed again
    bool shown_ = false;

    QLabel *lbl_Cjh = nullptr;
    QLineEdit *edt_Cjh = nullptr;
    TImageButton *btn_Query = nullptr;
    QLineEdit *edt_Clsbdh = nullptr;
    QLineEdit *edt_Wszmhm = nullptr;
    QComboBox *cbb_Wszmhm = nullptr;
    QLineEdit *edt_Nsrmc = nullptr;
    QLineEdit *edt_Zsjg = nullptr;
    QLineEdit *edt_Cp = nullptr;
    QLineEdit *edt_Fdjhm = nullptr;
    QLineEdit *edt_Xh = nullptr;
    QLineEdit *edt_Jbr = nullptr;
    QLineEdit *edt_Cpxh = nullptr;
    QDateEdit *Time_Ffrq = nullptr;
    QPlainTextEdit *mmo_Bz = nullptr;
    TImageButton *btn_Print = nullptr;
    TImageButton *btn_Zf = nullptr;
    QComboBox *cbb_Pzzl = nullptr;
    QComboBox *cbb_Pzzg = nullptr;
    QLineEdit *edt_Pzhm = nullptr;
    QDateEdit *Time_Zstfrq = nullptr;
    QDateEdit *Time_Mstfrq = nullptr;
    QRadioButton *rb_Zs = nullptr;
    QRadioButton *rb_Ms = nullptr;
};

} // namespace vpt
