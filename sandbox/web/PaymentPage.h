#pragma once
// The payment page a QR ticket's code leads to: what is paid, for whom and
// for which vehicle, and one button that pays it. The page is found by a
// random key, never by the ticket number, which runs in order and could be
// counted through by anyone on the classroom network.
#include "sandbox/Service.h"
#include "sandbox/web/Html.h"

#include <string>

namespace vpt::sandbox {

// "/pay/<key>" of ticket `dzsphm`: made on the first ask, the same after.
std::string PaymentPagePath(SandboxDb &db, const std::string &dzsphm);

// GET: the ticket as it stands; a pending one with its 确认支付 button.
WebAnswer ShowPaymentPage(ServiceContext &context, const std::string &key);
// POST: pays a pending ticket once; a paid one says so, a voided one is refused.
WebAnswer PayOnPaymentPage(ServiceContext &context, const std::string &key);

} // namespace vpt::sandbox
