#pragma once
// The head of an HTTP request as the connection layer reads it before the
// HTTP library sees the request: where the head ends and how many body bytes
// follow, so that a request is taken whole off the wire, or refused, before
// a worker spends any time on it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vpt::sandbox {

// The blank line that ends a head.
inline constexpr std::string_view kHeadEnd = "\r\n\r\n";

// Where the head in `received` ends (just past its blank line), or 0 while
// it has not ended. `searched` is how much of `received` an earlier call
// already looked through, so a head that trickles in is not searched anew
// for every byte.
std::size_t FindHeadEnd(std::string_view received, std::size_t searched);

struct RequestHead {
    bool valid = false;        // a request line and well-formed framing headers
    std::uint64_t bodyBytes = 0;   // Content-Length; 0 without one
};

// Reads a complete head (through its blank line). Not valid: no request
// line of three parts ending in an HTTP version, a Content-Length that is
// not a plain decimal number or given twice with different values, or a
// Transfer-Encoding, whose body length cannot be known before it arrives.
RequestHead ReadRequestHead(std::string_view head);

} // namespace vpt::sandbox
