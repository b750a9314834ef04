#include "sandbox/RandomId.h"

#include <gtest/gtest.h>

#include <set>

using vpt::sandbox::RandomId;

// A seeded or counting generator repeats or runs in order across calls, and
// a short read leaves the same bytes at the end of every id.
TEST(RandomId, ThirtyTwoHexDigitsNeverRepeatedAndNotInOrder)
{
    std::set<std::string> seen;
    std::set<std::string> tails;
    std::string previous;
    int ascending = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = RandomId();
        ASSERT_EQ(id.size(), 32u);
        ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_TRUE(seen.insert(id).second) << id;
        tails.insert(id.substr(24));
        ascending += id > previous;
        previous = id;
    }
    EXPECT_EQ(tails.size(), seen.size());
    EXPECT_GT(ascending, 800);
    EXPECT_LT(ascending, 1200);
}
