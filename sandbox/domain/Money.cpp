/*
 * Converts between decimal text and whole fen, and scales fen by a ratio with half-away-from-zero
 * rounding. Parsing builds yuan and fen as separate integers and refuses any amount that would
 * pass kMaxFen before it gets there. Formatting and MulDivHalfUp work on the magnitude and put the
 * sign back last.
 */
#include "sandbox/domain/Money.h"

#include <cstdlib>

namespace vpt::sandbox {
namespace {

// A trillion yuan: far above any vehicle, far below overflow after the
// multiplications of the tax rules.
constexpr Fen kMaxFen = 100'000'000'000'000;

// Strips only spaces and tabs, and only at the two ends, so "- 5" keeps its inner space and is
// refused.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<Fen> ParseFen(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    Fen yuan = 0;
    size_t i = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        yuan = yuan * 10 + (text[i] - '0');
        // Checked after each digit, so yuan stays at most kMaxFen / 100 and the next
        // multiplication by 10 cannot overflow.
        if (yuan * 100 > kMaxFen)
            return std::nullopt;
    }
    Fen fen = 0;
    if (i < text.size()) {
        if (text[i] != '.')
            return std::nullopt;
        ++i;
        size_t decimals = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            // Refuses a third decimal before it is added: "1.234" gives nothing.
            if (decimals >= 2)
                return std::nullopt;
            fen = fen * 10 + (text[i] - '0');
        }
        // Refuses trailing text such as "12.3x" and a lone ".", but accepts ".5" (50 fen) and "5."
        // (500 fen). Trace of "1234.5": yuan is 1234, the one decimal 5 is scaled to 50, and the
        // total is 123450.
        if (i != text.size() || (decimals == 0 && digits == 0))
            return std::nullopt;
        if (decimals == 1)
            fen *= 10;
    } else if (digits == 0) {
        return std::nullopt;
    }
    const Fen total = yuan * 100 + fen;
    return negative ? -total : total;
}

std::optional<Fen> ParseFenOrZero(std::string_view text)
{
    if (Trim(text).empty())
        return Fen{0};
    return ParseFen(text);
}

std::string FormatFen(Fen amount)
{
    const bool negative = amount < 0;
    const Fen magnitude = negative ? -amount : amount;
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2)
        cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

Fen MulDivHalfUp(Fen amount, int64_t numerator, int64_t denominator)
{
    const bool negative = (amount < 0) != (numerator < 0);
    const __int128 product = static_cast<__int128>(amount < 0 ? -amount : amount) * (numerator < 0 ? -numerator : numerator);
    // (2p + d) / 2d is p / d plus one half, floored. For 15 fen × 10 / 100, p = 150 and (300 +
    // 100) / 200 = 2, so 1.5 fen becomes 2 and -15 gives -2. The sign comes only from amount and
    // numerator, so the denominator is expected to be positive.
    const __int128 rounded = (product * 2 + denominator) / (2 * static_cast<__int128>(denominator));
    return negative ? -static_cast<Fen>(rounded) : static_cast<Fen>(rounded);
}

} // namespace vpt::sandbox
