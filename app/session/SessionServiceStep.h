#pragma once
// Every window's server call starts from the logged-in account: its number,
// its registration serial number, the login month, the current hall and the
// window's full-process flag. This is the one place that fills them in.
#include "exchange/ServiceCall.h"

namespace vpt {

// A step for `serviceCode` from the session. The subject of the request file
// is the account's taxpayer number (a window that sends a request about
// someone else sets its own). The registration serial number is the
// account's DJXH, except for natural persons (NSRSF "1"), who send none.
ServiceStep SessionServiceStep(const QString &serviceCode, CallKind kind, const QString &waitText,
                               const QString &fullProcessFlag = QString());

// The registration serial number a call of the logged-in account carries.
QString SessionDjxh();

} // namespace vpt
