/*
 * Tests the HTTP head reader: FindHeadEnd must give the offset just past the blank line that ends
 * the head, resuming from where an earlier search stopped, and ReadRequestHead must accept or
 * refuse a complete head and report its body length. The trickle test feeds every prefix of one
 * request and carries the searched count forward between calls. The parameterised cases pair a
 * head with its expected validity and bodyBytes, the length being compared only for heads expected
 * valid.
 */
#include "sandbox/RequestHead.h"

#include <gtest/gtest.h>

#include <string>

using namespace vpt::sandbox;

namespace {

// A head that trickles in byte by byte is found where it ends, whatever the
// earlier calls had already searched, and never before.
TEST(RequestHead, EndIsFoundWhereverTheBytesStopped)
{
    const std::string bytes = "POST /taxml/CG01 HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc";
    const size_t end = bytes.find("abc");
    size_t searched = 0, found = 0;
    for (size_t received = 0; found == 0 && received <= bytes.size(); ++received) {
        found = FindHeadEnd(std::string_view(bytes).substr(0, received), searched);
        // Until the prefix covers the whole blank line the result is 0; at received == end it is
        // returned and the loop stops.
        EXPECT_EQ(found, received < end ? 0 : end) << received;
        searched = received;
    }
    EXPECT_EQ(found, end);
    // A resume point of 3 inside the four-byte terminator still finds it at 4, so the search must
    // look back before the resume point; an empty input gives 0 whatever the start.
    EXPECT_EQ(FindHeadEnd("\r\n\r\n", 3), 4u);
    EXPECT_EQ(FindHeadEnd("", 9), 0u);
}

struct HeadCase {
    const char *label;
    const char *head;
    bool valid;
    uint64_t bodyBytes;
};

class HeadRead : public testing::TestWithParam<HeadCase> {};

TEST_P(HeadRead, FramesTheBodyOrRefuses)
{
    const RequestHead head = ReadRequestHead(GetParam().head);
    EXPECT_EQ(head.valid, GetParam().valid);
    if (head.valid) {
        EXPECT_EQ(head.bodyBytes, GetParam().bodyBytes);
    }
}

// Each label names its generated test; invalid cases leave bodyBytes 0, which is never compared.
INSTANTIATE_TEST_SUITE_P(Sandbox, HeadRead, testing::Values(
    HeadCase{"GetWithoutBody", "GET /health HTTP/1.1\r\nHost: x\r\n\r\n", true, 0},
    HeadCase{"PostWithLength", "POST /taxml/CG01 HTTP/1.1\r\ncontent-LENGTH:  1234 \r\n\r\n", true, 1234},
    HeadCase{"SameLengthTwice", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", true, 5},
    HeadCase{"LineWithoutColonPassedOver", "POST / HTTP/1.0\r\nnonsense\r\nContent-Length: 2\r\n\r\n", true, 2},
    HeadCase{"LengthsDisagree", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", false, 0},
    HeadCase{"NegativeLength", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", false, 0},
    HeadCase{"LengthBeyondAnyBuffer", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", false, 0},
    HeadCase{"EmptyLength", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", false, 0},
    HeadCase{"ChunkedBody", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", false, 0},
    HeadCase{"NoVersion", "GET /\r\n\r\n", false, 0},
    HeadCase{"TwoSpaces", "GET  / HTTP/1.1\r\n\r\n", false, 0},
    HeadCase{"NotHttp", "\x16\x03\x01\x02 x y\r\n\r\n", false, 0},
    HeadCase{"NotEnded", "GET / HTTP/1.1\r\n", false, 0}),
    [](const testing::TestParamInfo<HeadCase> &info) { return std::string(info.param.label); });

} // namespace
