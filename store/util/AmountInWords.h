#pragma once
#include <QString>

namespace vpt {

// The amount in Chinese capital numerals as printed on payment vouchers
// ("壹拾元零伍分", "负伍元整"). Empty beyond ±9999999999999.99; an amount
// that rounds to zero at two decimals is "零元整".
QString AmountInWords(double amount);

} // namespace vpt
