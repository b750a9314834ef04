/*
 * Finds where a request head ends and reads its framing. The request line must have three parts,
 * Content-Length must be a plain decimal number, and any Transfer-Encoding makes the head invalid.
 * FindHeadEnd can resume a search over a growing buffer, and ReadRequestHead expects exactly the
 * head that FindHeadEnd marks off.
 */
#include "sandbox/RequestHead.h"

#include <algorithm>

namespace vpt::sandbox {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "METHOD target HTTP/1.x": three parts, none empty, one space apart.
bool ValidRequestLine(std::string_view line)
{
    const size_t first = line.find(' ');
    // With no first space, second stays npos, so the check below fails.
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // Rejects an empty method, fewer than three parts, an empty target, or a fourth space; "GET /
    // " with no version also fails, because its empty tail is not "HTTP/".
    if (first == 0 || second == std::string_view::npos || second == first + 1
        || line.find(' ', second + 1) != std::string_view::npos)
        return false;
    return line.substr(second + 1).substr(0, 5) == "HTTP/";
}

} // namespace

std::size_t FindHeadEnd(std::string_view received, std::size_t searched)
{
    // Steps back three bytes before the earlier search's end, so a blank line split across two
    // reads is still found; e.g. searched 10 restarts at 7.
    const size_t from = searched < kHeadEnd.size() ? 0 : searched - (kHeadEnd.size() - 1);
    const size_t at = received.find(kHeadEnd, std::min(from, received.size()));
    return at == std::string_view::npos ? 0 : at + kHeadEnd.size();
}

RequestHead ReadRequestHead(std::string_view head)
{
    RequestHead out;
    if (head.size() < kHeadEnd.size() || head.substr(head.size() - kHeadEnd.size()) != kHeadEnd)
        return out;
    head.remove_suffix(2);   // every line, the last included, now ends in CR LF
    size_t lineEnd = head.find("\r\n");
    if (!ValidRequestLine(head.substr(0, lineEnd)))
        return out;
    bool haveLength = false;
    // Each pass reads one header line. The head now ends in CR LF, so the find inside the loop
    // always succeeds, and the last line's CR LF leaves begin at the end.
    for (size_t begin = lineEnd + 2; begin < head.size(); begin = lineEnd + 2) {
        lineEnd = head.find("\r\n", begin);
        const std::string_view line = head.substr(begin, lineEnd - begin);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;   // the HTTP library passes over such lines too
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        if (EqualsIgnoringCase(name, "Transfer-Encoding"))
            return out;
        if (!EqualsIgnoringCase(name, "Content-Length"))
            continue;
        // At most 18 digits keeps the value below 10^18, so the arithmetic below cannot overflow
        // 64 bits.
        if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return out;
        std::uint64_t length = 0;
        for (char c : value)
            length = length * 10 + std::uint64_t(c - '0');
        // A repeated Content-Length passes only with the same number: 5 then 5 is accepted, 5 then
        // 6 is refused.
        if (haveLength && length != out.bodyBytes)
            return out;
        haveLength = true;
        out.bodyBytes = length;
    }
    out.valid = true;
    return out;
}

} // namespace vpt::sandbox
