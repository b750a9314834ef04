/*
 * Exercises the code and name dictionary read from an XML file in the application's Config folder.
 * The fixture writes the XML into a temporary application directory. Each test then either builds
 * a TDdUtil over that file or asks the shared DdUtil() instance, and checks ListNames, NameToCode
 * and CodeToName. The shipped-dictionary tests read the file delivered with the program and check
 * the lists and literal codes the windows rely on.
 */
#include "TestSupport.h"

#include "store/dict/DdUtil.h"

namespace vpt {
namespace {

class DdUtilTest : public test::AppDirTest {
protected:
    void TearDown() override
    {
        // Drops the cached shared instance, so the next test's DdUtil() loads from that test's own
        // directory instead of reusing this one.
        ResetDdUtil();
        AppDirTest::TearDown();
    }
    QString writeDictionary(const char *xml)
    {
        // This is the relative path DdUtil() loads from, as the shared-instance test shows; tests
        // that build TDdUtil directly pass the returned path instead.
        const QString file = path(QStringLiteral("Config/CgsMcDm.xml"));
        WriteTextFile(file, QByteArray(xml));
        return file;
    }
};

// Each entry probes one rule: item tags match in any letter case, other tags and comments are
// skipped, and missing attributes read as empty. Nested items are ignored, only the first list of
// a tag counts, and list tags are case-sensitive, so NSRSF is a separate list.
const char kSample[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <nsrsf>
    <item code="1" name="自然人"/>
    <!-- a comment between entries -->
    <ITEM code="2" name="经销商"/>
    <other code="9" name="不是条目"/>
    <Item code="3" name="自然人"/>
    <item name="无代码"/>
    <item code="7"/>
    <item code="ab" name="Abc"><item code="nested" name="嵌套"/></item>
    <item code="e1" name="É"/>
  </nsrsf>
  <nsrsf><item code="x" name="第二个同名列表"/></nsrsf>
  <NSRSF><item code="u" name="大写列表"/></NSRSF>
</root>
)";

TEST_F(DdUtilTest, ListNamesAppendsEntriesInFileOrder)
{
    const TDdUtil dict(writeDictionary(kSample));
    ASSERT_TRUE(dict.isLoaded());
    // ListNames appends rather than replaces, so a placeholder put in first stays at the front.
    QStringList names{QStringLiteral("请选择")};
    dict.ListNames(QStringLiteral("nsrsf"), names);
    // Eight names: the placeholder, then the seven direct item children of the first nsrsf in file
    // order. Duplicates are kept, the codeless entry is included and the nameless entry gives an
    // empty string. The other tag, the nested item and the second nsrsf list add nothing.
    EXPECT_EQ(names, (QStringList{QStringLiteral("请选择"), QStringLiteral("自然人"), QStringLiteral("经销商"),
                                  QStringLiteral("自然人"), QStringLiteral("无代码"), QString(),
                                  QStringLiteral("Abc"), QStringLiteral("É")}));
    QStringList upper;
    dict.ListNames(QStringLiteral("NSRSF"), upper);
    EXPECT_EQ(upper, QStringList{QStringLiteral("大写列表")});
    QStringList none;
    // An unknown list leaves the output untouched rather than failing.
    dict.ListNames(QStringLiteral("missing"), none);
    EXPECT_EQ(none, QStringList());
}

// One lookup case: label names the generated test, nameToCode chooses NameToCode over CodeToName,
// and out is the expected result, which is empty when nothing matches.
struct Lookup {
    const char *label;
    bool nameToCode;
    const char *list;
    const char *in;
    const char *out;
};

class DdUtilLookupTest : public DdUtilTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(DdUtilLookupTest, Finds)
{
    const TDdUtil dict(writeDictionary(kSample));
    const Lookup &c = GetParam();
    const QString list = QString::fromUtf8(c.list), in = QString::fromUtf8(c.in);
    EXPECT_EQ(c.nameToCode ? dict.NameToCode(list, in) : dict.CodeToName(list, in),
              QString::fromUtf8(c.out));
}

// Worked example: the name 自然人 appears with codes 1 and 3, and NameToCode returns 1, the first.
// 'aBC' finds 'Abc' through ASCII case folding, while 'é' misses 'É' because folding stops at
// ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, DdUtilLookupTest,
    ::testing::Values(Lookup{"FirstOfTwoEqualNames", true, "nsrsf", "自然人", "1"},
                      Lookup{"UpperCaseItemTag", true, "nsrsf", "经销商", "2"},
                      Lookup{"OtherTagsSkipped", true, "nsrsf", "不是条目", ""},
                      Lookup{"MissingCodeIsEmpty", true, "nsrsf", "无代码", ""},
                      Lookup{"MissingNameMatchesEmpty", false, "nsrsf", "7", ""},
                      Lookup{"AsciiCaseFoldedName", true, "nsrsf", "aBC", "ab"},
                      Lookup{"AsciiCaseFoldedCode", false, "nsrsf", "AB", "Abc"},
                      Lookup{"NonAsciiNotFolded", true, "nsrsf", "é", ""},
                      Lookup{"NestedItemIgnored", true, "nsrsf", "嵌套", ""},
                      Lookup{"FirstListOfATagCounts", false, "nsrsf", "x", ""},
                      Lookup{"ListTagIsCaseSensitive", false, "NSRSF", "u", "大写列表"},
                      Lookup{"MissingList", false, "gbhy", "Z990", ""},
                      Lookup{"MissingCode", false, "nsrsf", "404", ""}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DdUtilTest, AbsentFileMeansEmptyLookups)
{
    // No dictionary file was written, so the shared instance loads nothing and every lookup is
    // empty. Unlike a malformed file, an absent one shows no message.
    const TDdUtil &dict = DdUtil();
    EXPECT_FALSE(dict.isLoaded());
    QStringList names{QStringLiteral("请选择")};
    dict.ListNames(QStringLiteral("nsrsf"), names);
    EXPECT_EQ(names, QStringList{QStringLiteral("请选择")});
    EXPECT_EQ(dict.NameToCode(QStringLiteral("nsrsf"), QStringLiteral("自然人")), QString());
    EXPECT_EQ(dialogs_->messages(), QStringList());
}

TEST_F(DdUtilTest, SharedInstanceLoadsOnceFromTheApplicationDirectory)
{
    writeDictionary(kSample);
    EXPECT_EQ(DdUtil().CodeToName(QStringLiteral("nsrsf"), QStringLiteral("2")), QStringLiteral("经销商"));
    // Rewriting the file does not change the answers, because DdUtil() keeps its first instance
    // until ResetDdUtil is called.
    writeDictionary("<root><nsrsf><item code=\"2\" name=\"changed\"/></nsrsf></root>");
    EXPECT_EQ(DdUtil().CodeToName(QStringLiteral("nsrsf"), QStringLiteral("2")), QStringLiteral("经销商"));
    ResetDdUtil();
    EXPECT_EQ(DdUtil().CodeToName(QStringLiteral("nsrsf"), QStringLiteral("2")), QStringLiteral("changed"));
}

TEST_F(DdUtilTest, MalformedFileIsReportedAndTreatedAsAbsent)
{
    // The item tag is never closed, so parsing fails. Exactly one message must be shown, naming
    // the file and carrying the parser's own text.
    const QString file = writeDictionary("<root><nsrsf><item code=\"1\" name=\"自然人\"></nsrsf></root>");
    const TDdUtil &dict = DdUtil();
    EXPECT_FALSE(dict.isLoaded());
    EXPECT_EQ(dict.NameToCode(QStringLiteral("nsrsf"), QStringLiteral("自然人")), QString());
    const QStringList shown = dialogs_->messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(file)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("mismatch"))) << shown[0].toStdString();  // the parser's message
    // logEntries strips the time stamps, so the log can be compared directly with the dialog text.
    EXPECT_EQ(logEntries(), shown);
}

// The shipped file carries every list the windows ask for and every code the
// windows test literally.
class ShippedDictionaryTest : public ::testing::Test {
protected:
    // Loaded straight from the shipped file rather than through the application directory, so
    // these tests need no temporary folder.
    TDdUtil dict_{QStringLiteral(VPT_SHIPPED_DICTIONARY)};
};

TEST_F(ShippedDictionaryTest, HasEveryList)
{
    ASSERT_TRUE(dict_.isLoaded());
    // Only non-emptiness is checked for each list.
    for (const char *list :
         {"nsrsf", "sfzjlx", "sfzjlx_ewm", "gjhdq", "nsrxb", "gbhy", "hymx", "djzclx", "cllb", "cllx",
          "rlnyzl", "cdsx", "xnyqclxdm", "dzxxlx", "sblx", "jsfs", "tsjslx", "tslx", "bslx", "mjstj", "sl",
          "gzdsx", "sbqk", "sbfs", "pzzl", "pzzg", "mrbz", "dlrmrbz"}) {
        QStringList names;
        dict_.ListNames(QLatin1String(list), names);
        EXPECT_FALSE(names.isEmpty()) << list;
    }
}

TEST_F(ShippedDictionaryTest, HasTheCodesTheWindowsUseLiterally)
{
    const struct {
        const char *list, *code, *name;
    } pairs[] = {
        {"nsrsf", "1", "自然人"},         {"nsrsf", "2", "经销商"},
        {"sfzjlx", "101", "纳税人识别号"}, {"sfzjlx", "201", "居民身份证"},
        {"sfzjlx", "102", "营业执照"},     {"sfzjlx", "199", "其他单位证件"},
        {"sfzjlx_ewm", "101", "纳税人识别号"}, {"sfzjlx_ewm", "201", "居民身份证"},
        {"gbhy", "Z990", "个人车购税纳税人"}, {"hymx", "Z990", "个人车购税纳税人"},
        {"djzclx", "900", "其他"},         {"gjhdq", "156", "中华人民共和国"},
        {"nsrxb", "1", "男"},              {"nsrxb", "2", "女"},
        {"gzdsx", "1", "境内"},            {"gzdsx", "2", "境外"},
        {"sbqk", "1", "未申报"},           {"sbqk", "2", "申报成功"},
        {"sbqk", "3", "申报失败"},         {"sbqk", "4", "作废成功"},
        {"sbfs", "1", "新车申报"},         {"sbfs", "4", "二维码申报"},
        {"mrbz", "1", "是"},               {"mrbz", "0", "否"},
        {"dlrmrbz", "Y", "是"},            {"dlrmrbz", "N", "否"},
    };
    // Each pair is checked in both directions, so an earlier duplicate of a name with a different
    // code would also fail.
    for (const auto &p : pairs) {
        EXPECT_EQ(dict_.CodeToName(QLatin1String(p.list), QLatin1String(p.code)), QString::fromUtf8(p.name))
            << p.list << " " << p.code;
        EXPECT_EQ(dict_.NameToCode(QLatin1String(p.list), QString::fromUtf8(p.name)), QLatin1String(p.code))
            << p.list << " " << p.name;
    }
    // This code is only required to exist and to differ from 101, without fixing its value.
    const QString orgCode = dict_.NameToCode(QStringLiteral("sfzjlx_ewm"), QStringLiteral("组织机构代码证"));
    EXPECT_FALSE(orgCode.isEmpty());
    EXPECT_NE(orgCode, QStringLiteral("101"));

    // Entries the windows pick by position.
    const auto nth = [this](const char *list, int index) {
        QStringList names;
        dict_.ListNames(QLatin1String(list), names);
        // value() gives an empty string past the end, so a list that is too short fails the
        // comparison instead of crashing.
        return names.value(index);
    };
    EXPECT_EQ(nth("sl", 2), QStringLiteral("10%"));
    EXPECT_EQ(nth("sblx", 1), QStringLiteral("退税申报"));
    EXPECT_EQ(nth("jsfs", 2), QStringLiteral("免（减）税计税"));
}

} // namespace
} // namespace vpt
