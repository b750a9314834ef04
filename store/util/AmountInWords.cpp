#include "store/util/AmountInWords.h"

#include <cmath>

namespace vpt {
namespace {

const char16_t kDigits[] = u"零壹贰叁肆伍陆柒捌玖";
// Units from the lowest position (hundredths of a yuan) upwards.
const char16_t kUnits[] = u"分角元拾佰仟万拾佰仟亿拾佰仟万";

bool endsWith(const QString &s, char16_t c) { return !s.isEmpty() && s.back() == QChar(c); }

} // namespace

QString AmountInWords(double amount)
{
    // NaN and infinity are no amount at all; comparing them would let them
    // through to the digit tables.
    if (!std::isfinite(amount) || std::fabs(amount) > 9999999999999.99)
        return {};
    const QString prefix = amount < 0 ? QStringLiteral("负") : QString();
    // Round at two decimals the way the amount is shown, then work on cents.
    const double shown = QString::number(std::fabs(amount), 'f', 2).toDouble();
    const long long cents = std::llround(shown * 100.0);
    if (cents == 0)
        return QStringLiteral("零元整");

    const QString digits = QString::number(cents);
    const qsizetype n = digits.size();
    QString r;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits[i].unicode() - u'0';
        const char16_t unit = kUnits[n - 1 - i];
        if (d != 0) {
            r += QChar(kDigits[d]);
            r += QChar(unit);
        } else if (unit == u'亿' || unit == u'万' || unit == u'元') {
            if (endsWith(r, u'零'))
                r.chop(1);
            if (endsWith(r, u'亿')) {
                if (unit == u'元')
                    r += QStringLiteral("元零");
                else
                    r += QChar(u'零');
            } else {
                r += QChar(unit);
                r += QChar(u'零');
            }
        } else if (unit == u'分') {
            if (endsWith(r, u'零'))
                r.chop(1);
            r += QChar(u'整');
        } else if (!endsWith(r, u'零')) {
            r += QChar(u'零');
        }
    }
    return prefix + r;
}

} // namespace vpt
