// The sandbox's reading of a request head off the wire. Beyond not
// crashing: the end of the head is found alike whether the bytes arrived at
// once or in two pieces, and a head read as valid stops being valid once two
// different Content-Lengths or a Transfer-Encoding are added to it (a head
// without a length of its own would take a single added one as its first).
#include "sandbox/RequestHead.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace vpt::sandbox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t whole = FindHeadEnd(input, 0);
    const size_t split = size == 0 ? 0 : data[0] % (size + 1);
    const size_t early = FindHeadEnd(input.substr(0, split), 0);
    if (early != 0 ? early != whole : FindHeadEnd(input, split) != whole)
        std::abort();
    if (whole == 0)
        return 0;

    const std::string_view head = input.substr(0, whole);
    const RequestHead read = ReadRequestHead(head);
    if (!read.valid)
        return 0;
    const std::string open(head.substr(0, head.size() - 2));
    const std::string conflicting = open + "Content-Length: " + std::to_string(read.bodyBytes) + "\r\ncontent-length: "
                                    + std::to_string(read.bodyBytes + 1) + "\r\n\r\n";
    const std::string chunked = open + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string repeated = open + "Content-Length:\t" + std::to_string(read.bodyBytes) + " \r\n\r\n";
    if (ReadRequestHead(conflicting).valid || ReadRequestHead(chunked).valid)
        std::abort();
    const RequestHead again = ReadRequestHead(repeated);
    if (!again.valid || again.bodyBytes != read.bodyBytes)
        std::abort();
    return 0;
}
