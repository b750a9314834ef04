#pragma once
// The server calls of the two payment windows, each as the window runs it:
// the request, the wait text, the answer read and stored, and what the user
// is told. The windows pass their full-process flag; the account, the hall
// and the login month come from the session.
#include "query/messages/PaymentMessages.h"

#include <QString>

#include <optional>

namespace vpt {

// What the payment-date dialog asked for: the buyer number and vehicle code
// as typed (either may be empty) and the days "yyyy-MM-dd".
struct DownloadRange {
    QString nsrsbh;
    QString cjh;
    QString jkrqq;
    QString jkrqz;
};

// Paid (CG18) or unpaid (CG32) tax for the range. The answer replaces the
// account's rows of that state for the entered buyer (all buyers when none
// was entered); an answer without records leaves them. True when rows were
// stored.
bool DownloadTaxRecords(TaxState state, const DownloadRange &range, const QString &fullProcessFlag);

// The electronic voucher of a paid row (CG19); nothing, after the reason was
// shown, when there is none.
std::optional<Voucher> DownloadVoucher(const TWjsxx &paid, const QString &fullProcessFlag);

// The payment request of an unpaid row (CG31) with payment way `jkfs`. On
// success the server's ticket number and request day are stored on that
// row, and `record` carries them too.
std::optional<PaymentRequest> RequestPayment(TWjsxx &record, const QString &jkfs, const QString &fullProcessFlag);

// The direct deduction of an unpaid row (CG36). The server's answer is shown
// whatever it says; true when the tax was deducted.
bool RequestDeduction(const TWjsxx &record, const QString &fullProcessFlag);

// Voids the ticket of a payment request (CG02); the server's answer is shown.
bool VoidTicket(const TWjsxx &record, const QString &fullProcessFlag);

// The texts of these calls.
inline constexpr char16_t kNoPaidText[] = u"当前纳税人没有已缴款信息。";
inline constexpr char16_t kNoUnpaidText[] = u"当前纳税人没有未缴款信息。";
inline constexpr char16_t kDatabaseFailedText[] = u"数据库连接失败。";

} // namespace vpt
