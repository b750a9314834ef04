/*
 * Exercises the vpt::xml reader: Parse gives an optional root node, which is empty when the text
 * is refused, and fills an error string if one is asked for. The tests check names, attributes,
 * child text, entities and CDATA, then the refusals, the depth guard and the element limit. Escape
 * is checked by a round trip through Parse.
 */
#include "exchange/core/MiniXml.h"

#include <gtest/gtest.h>

#include <string>

namespace xml = vpt::xml;

TEST(MiniXml, ReadsElementsAttributesAndEntities)
{
    // A leading UTF-8 byte order mark, the declaration and the comment are all passed over. The
    // hex and decimal character references come back as UTF-8 text.
    auto root = xml::Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><a k='v&amp;w'>"
                           "<b>x &lt; y&#x4E2D;&#25991;</b><c/><b>second</b><d><![CDATA[<raw>]]></d></a>");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->name, "a");
    EXPECT_EQ(root->attribute("k"), "v&w");
    EXPECT_EQ(root->childText("b"), "x < y中文");
    // An empty element and a missing one both read as "".
    EXPECT_EQ(root->childText("c"), "");
    EXPECT_EQ(root->childText("missing"), "");
    EXPECT_EQ(root->childText("d"), "<raw>");
    // The children are b, c, b and d; childText("b") reads the first b.
    EXPECT_EQ(root->children.size(), 4u);
}

TEST(MiniXml, EscapeRoundTrips)
{
    const std::string text = "a&b<c>\"d'";
    auto root = xml::Parse("<r>" + xml::Escape(text) + "</r>");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->text, text);
}

TEST(MiniXml, RefusesMalformedInput)
{
    // Each text breaks a different rule: no element, unclosed or crossed tags, an unquoted
    // attribute, an unknown entity, code point zero or one above U+10FFFF, two roots, trailing
    // text, an unclosed comment.
    const char *bad[] = {"", "plain text", "<a>", "<a></b>", "<a><b></a></b>", "<a x=1/>", "<a>&bogus;</a>",
                         "<a>&#0;</a>", "<a>&#x110000;</a>", "<a/><b/>", "<a/>trailing", "<a><!-- open</a>"};
    for (const char *text : bad) {
        std::string error;
        EXPECT_FALSE(xml::Parse(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(MiniXml, RefusesNestingTooDeepToRecurse)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(xml::Parse(deep).has_value());
}

// The element limit counts every element, the document element included,
// wherever it stands; a document at the limit still reads.
TEST(MiniXml, ElementLimitBoundsWhatADocumentMayCost)
{
    const xml::Limits three{3};
    EXPECT_TRUE(xml::Parse("<a><b/><c>text</c></a>", nullptr, three).has_value());
    std::string error;
    EXPECT_FALSE(xml::Parse("<a><b/><c><d/></c></a>", &error, three).has_value());
    EXPECT_NE(error.find("too many elements"), std::string::npos) << error;
    EXPECT_FALSE(xml::Parse("<a><b/><b/><b/></a>", nullptr, three).has_value());
    std::string flood = "<a>";
    for (int i = 0; i < 100000; ++i)
        flood += "<a/>";
    flood += "</a>";
    // The flood holds 100001 elements. It is refused at a limit of 1000 but read with the default
    // limit.
    EXPECT_FALSE(xml::Parse(flood, nullptr, xml::Limits{1000}).has_value());
    EXPECT_TRUE(xml::Parse(flood).has_value());
}
