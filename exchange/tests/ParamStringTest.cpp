/*
 * Tests the vpt::paramstr functions on semicolon-separated name=value lists, where a ';' or '='
 * inside a name or value is written as "&lim%" or "&eq%". Set and Get are driven by tables of
 * cases, and each case's label becomes the test name. Count, NameAt and a round trip cover the
 * rest.
 */
#include "exchange/core/ParamString.h"

#include <gtest/gtest.h>

#include <string>

namespace ps = vpt::paramstr;

namespace {

// One row of the Set table: the test name, then the list, name and value given to Set, and the
// exact text it must return.
struct SetCase {
    const char *label;
    const char *list;
    const char *name;
    const char *value;
    const char *expected;
};

class SetParamCase : public testing::TestWithParam<SetCase> {};

TEST_P(SetParamCase, GivesExactText)
{
    const SetCase &c = GetParam();
    EXPECT_EQ(ps::Set(c.list, c.name, c.value), c.expected);
}

// The cases show how Set matches: the whole name, ignoring case, in place. A missing name is
// appended after a ';'. A blank list gives a single item. An empty name only trims the list.
INSTANTIATE_TEST_SUITE_P(ParamString, SetParamCase, testing::Values(
    SetCase{"ReplacesWithoutCaseInPlace", "a=1;b=2", "A", "x", "a=x;b=2"},
    SetCase{"AppendsEscapedValue", "a=1", "c", "x=y", "a=1;c=x&eq%y"},
    SetCase{"EscapesSemicolonAfterEquals", "", "k", "a;b=c", "k=a&lim%b&eq%c"},
    SetCase{"EmptyListGivesSingleItem", "  ", "n", "v", "n=v"},
    SetCase{"EmptyNameLeavesTrimmedList", " a=1 ", "", "v", "a=1"},
    SetCase{"BareNameInTheMiddleGetsValue", "a;b=2", "a", "1", "a=1;b=2"},
    SetCase{"BareNameAtTheEndGetsValue", "b=2;a", "a", "1", "b=2;a=1"},
    SetCase{"TailOfLongerNameIsNotMatched", "ba=2", "a", "1", "ba=2;a=1"},
    SetCase{"MiddleItemKeepsNeighbours", "x=0;a=1;y=2", "a", "", "x=0;a=;y=2"},
    SetCase{"EscapedNameIsMatched", "a&eq%b=1", "a=b", "2", "a&eq%b=2"}),
    [](const testing::TestParamInfo<SetCase> &info) { return std::string(info.param.label); });

struct GetCase {
    const char *label;
    const char *list;
    const char *name;
    const char *expected;
};

class GetParamCase : public testing::TestWithParam<GetCase> {};

TEST_P(GetParamCase, FindsValue)
{
    const GetCase &c = GetParam();
    EXPECT_EQ(ps::Get(c.list, c.name), c.expected);
}

// Get returns the first match, unescaped, and "" for an absent name or a bare one.
INSTANTIATE_TEST_SUITE_P(ParamString, GetParamCase, testing::Values(
    GetCase{"FirstOfTwo", "a=1;ba=2", "a", "1"},
    GetCase{"NoTailMatch", "ba=2", "a", ""},
    GetCase{"CaseInsensitive", "ResultMsgStr=ok", "resultmsgstr", "ok"},
    GetCase{"Unescapes", "k=x&eq%y&lim%z", "k", "x=y;z"},
    GetCase{"BareNameHasNoValue", "a;b=2", "a", ""},
    GetCase{"TrimsList", "  a=1  ", "a", "1"},
    GetCase{"FirstOfDuplicates", "a=1;a=2", "a", "1"}),
    [](const testing::TestParamInfo<GetCase> &info) { return std::string(info.param.label); });

TEST(ParamString, CountsItemsIncludingTrailingEmptyOne)
{
    EXPECT_EQ(ps::Count(""), 0);
    EXPECT_EQ(ps::Count("   "), 0);
    EXPECT_EQ(ps::Count("a=1"), 1);
    // A trailing ';' counts as a further, empty item, so "a=1;" has 2 items. A blank list has
    // none.
    EXPECT_EQ(ps::Count("a=1;"), 2);
    EXPECT_EQ(ps::Count("a=1;b;c=3"), 3);
}

TEST(ParamString, NameAtReadsNamesAndBareItems)
{
    const char *list = "a&eq%b=1;bare;c=3";
    EXPECT_EQ(ps::NameAt(list, 0), "a=b");
    EXPECT_EQ(ps::NameAt(list, 1), "bare");
    EXPECT_EQ(ps::NameAt(list, 2), "c");
    EXPECT_EQ(ps::NameAt(list, 3), "");
    // Any index outside 0..Count-1, negative ones included, gives "".
    EXPECT_EQ(ps::NameAt(list, -1), "");
}

TEST(ParamString, ValuesWithSeparatorsSurviveRoundTrip)
{
    // The value holds both separators and a trailing ';'. Escaping keeps it as one item, so the
    // count stays 3 and the last item reads back unharmed.
    const std::string awkward = "x=1;y==;";
    std::string list = ps::Set("", "first", "1");
    list = ps::Set(list, "awkward", awkward);
    list = ps::Set(list, "last", "2");
    EXPECT_EQ(ps::Count(list), 3);
    EXPECT_EQ(ps::Get(list, "awkward"), awkward);
    EXPECT_EQ(ps::Get(list, "last"), "2");
}

} // namespace
