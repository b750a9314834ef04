#pragma once
// Amounts of money as whole fen (1/100 yuan). Every sum the sandbox computes
// stays in integers so that "0.05 % of the tax" and "10 % of the price" round
// exactly as the tax office's ledger does, never as binary floating point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vpt::sandbox {

using Fen = int64_t;

// "1234.5", "1234.56", "1234", "-3.10", " 0.00 " -> fen. Nothing for text
// that is not a plain decimal amount with at most two decimals, or one too
// large to be a vehicle price.
std::optional<Fen> ParseFen(std::string_view text);
// Like ParseFen, but empty text reads as zero.
std::optional<Fen> ParseFenOrZero(std::string_view text);

// Two decimals, no grouping: 123456 -> "1234.56", -5 -> "-0.05".
std::string FormatFen(Fen amount);

// amount * numerator / denominator, rounded half away from zero to whole fen.
Fen MulDivHalfUp(Fen amount, int64_t numerator, int64_t denominator);

} // namespace vpt::sandbox
