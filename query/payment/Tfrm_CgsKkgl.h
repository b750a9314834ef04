#pragma once
// Payment management: the vehicle purchase tax still due, downloaded from
// the tax server, paid by a payment QR code or by direct deduction, and the
// ticket of a payment started today voided.
#include "query/payment/TaxListWindow.h"

namespace vpt {

class TImageButton;

class Tfrm_CgsKkgl : public TaxListWindow {
    Q_OBJECT
public:
    explicit Tfrm_CgsKkgl(QWidget *parent = nullptr);

    void FormShow() override;
    void btn_DownClick();
    void btn_JkClick();
    void btn_zfspClick();
    // Lists the account's unpaid rows for `nsrsbh` (all buyers when empty).
    void DoKkglSearch(const QString &nsrsbh);

private:
    // After a deduction or a void the rows of the last download are fetched
    // again with the same values.
    void RepeatDownload();

    DownloadRange lastRange_;
    TImageButton *btn_Down = nullptr;
    TImageButton *btn_Jk = nullptr;
    TImageButton *btn_zfsp = nullptr;
};

} // namespace vpt
