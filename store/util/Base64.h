#pragma once
// Base64 (RFC 4648 alphabet, "=" padding) in the two strictness levels the
// printing windows need.
#include <QByteArray>

namespace vpt {

enum class Base64Status {
    Ok = 0,
    InvalidCharacter = 2,    // "=" where a data character must stand
    LengthNotQuartets = 3,   // length not a multiple of four
    PaddingTooEarly = 4,     // "=" before the last quartet
    ThirdPaddingAlone = 5,   // "=" third in the last quartet without a fourth "="
};

// Lenient: first drops every character that is neither in the alphabet nor
// "=", then validates and decodes quartet by quartet. The bytes decoded
// before an error remain in `out`.
Base64Status Base64DecodeLenient(const QByteArray &text, QByteArray &out);

// Plain: no validation; empty when the length is not a multiple of four;
// three bytes per quartet less one per trailing "=" (at most two).
QByteArray Base64Decode(const QByteArray &text);

} // namespace vpt
