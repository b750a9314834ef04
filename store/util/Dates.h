#pragma once
#include <QString>

namespace vpt {

// "yyyymm" → "yyyymmdd" of the month's last day. Empty for any input that is
// not six characters long or not a valid year and month.
QString MonthEnd(const QString &yearMonth);

} // namespace vpt
