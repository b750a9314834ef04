/*
 * Decodes Base64 text at two strictness levels that share one quartet decoder. Both turn four
 * alphabet characters into a 24-bit value, emit its three bytes, and drop the last one or two
 * bytes when the quartet ends in "=". The lenient decoder first filters the input down to alphabet
 * characters and "=", then checks each quartet's padding before decoding it. The plain decoder
 * checks only that the length is a multiple of four.
 */
#include "store/util/Base64.h"

namespace vpt {
namespace {

// Value of an alphabet character, -1 for anything else (including "=").
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Appends the bytes of one quartet; `pad` trailing "=" shorten it.
void decodeQuartet(const char *q, int pad, QByteArray &out)
{
    unsigned v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 6) | unsigned(qMax(0, sextet(q[i])));
    out.append(char((v >> 16) & 0xFF));
    if (pad < 2)
        out.append(char((v >> 8) & 0xFF));
    if (pad < 1)
        out.append(char(v & 0xFF));
}

} // namespace

Base64Status Base64DecodeLenient(const QByteArray &text, QByteArray &out)
{
    out.clear();
    QByteArray kept;
    kept.reserve(text.size());
    // Line breaks, spaces and any other foreign characters are dropped here, so only alphabet
    // characters and "=" count toward the quartet length.
    for (char c : text)
        if (c == '=' || sextet(c) >= 0)
            kept.append(c);
    if (kept.size() % 4 != 0)
        return Base64Status::LengthNotQuartets;
    const qsizetype quartets = kept.size() / 4;
    for (qsizetype k = 0; k < quartets; ++k) {
        const char *q = kept.constData() + 4 * k;
        const bool last = k == quartets - 1;
        const bool hasPad = q[0] == '=' || q[1] == '=' || q[2] == '=' || q[3] == '=';
        if (hasPad && !last)
            return Base64Status::PaddingTooEarly;
        // A quartet whose first or second character is "=" would carry fewer than eight data bits,
        // which is not a whole byte.
        if (q[0] == '=' || q[1] == '=')
            return Base64Status::InvalidCharacter;
        if (q[2] == '=' && q[3] != '=')
            return Base64Status::ThirdPaddingAlone;
        // The pad count is 0, 1 or 2; for example a quartet ending "x=" yields two bytes.
        decodeQuartet(q, (q[2] == '=') + (q[3] == '='), out);
    }
    return Base64Status::Ok;
}

QByteArray Base64Decode(const QByteArray &text)
{
    QByteArray out;
    if (text.size() % 4 != 0)
        return out;
    int pad = 0;
    // Only the text's end is inspected: an eight-character text ending "==" gives 3 + 1 = 4 bytes,
    // whatever the other characters are.
    if (text.endsWith("=="))
        pad = 2;
    else if (text.endsWith('='))
        pad = 1;
    const qsizetype quartets = text.size() / 4;
    out.reserve(quartets * 3);
    for (qsizetype k = 0; k < quartets; ++k)
        decodeQuartet(text.constData() + 4 * k, k == quartets - 1 ? pad : 0, out);
    return out;
}

} // namespace vpt
