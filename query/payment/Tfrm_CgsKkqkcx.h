#pragma once
// The deduction query: paid vehicle purchase tax downloaded from the tax
// server, listed and searched, and the electronic payment voucher of a
// chosen payment downloaded and printed.
#include "query/payment/TaxListWindow.h"

class QLineEdit;

namespace vpt {

class TImageButton;

class Tfrm_CgsKkqkcx : public TaxListWindow {
    Q_OBJECT
public:
    explicit Tfrm_CgsKkqkcx(QWidget *parent = nullptr);

    void FormShow() override;
    void btn_QueryClick();
    void btn_DownClick();
    void btn_PrintClick();

private:
    // Lists the account's paid rows for `nsrsbh` (all buyers when empty).
    void ShowPaidAfterDownload(const QString &nsrsbh);

    QLineEdit *edtgcrmccx = nullptr;
    QLineEdit *edtcjhcx = nullptr;
    TImageButton *btn_Query = nullptr;
    TImageButton *btn_Down = nullptr;
    TImageButton *btn_Print = nullptr;
};

} // namespace vpt
