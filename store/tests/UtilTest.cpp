/*
 * Covers the small helpers in store/util. Pure functions are table-driven through parameterised
 * suites whose label field names each generated test. The helpers covered are amount in words,
 * parameter lists, XML escaping, month ends and base64 decoding. File tests use AppDirTest, so
 * every path lands in a fresh temporary application directory and log stamps come from the fixed
 * clock. Last comes the application directory default, which needs no fixture.
 */
#include "TestSupport.h"

#include "store/util/AmountInWords.h"
#include "store/util/Base64.h"
#include "store/util/Dates.h"
#include "store/util/Folders.h"
#include "store/util/Ini.h"
#include "store/util/ListEntries.h"
#include "store/util/ParamList.h"
#include "store/util/XmlText.h"

#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vpt {
namespace {

using test::AppDirTest;

// An empty expected string marks amounts the function refuses.
struct AmountCase {
    const char *label;
    double amount;
    const char16_t *words;
};

class AmountInWordsTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountInWordsTest, WritesCapitalNumerals)
{
    EXPECT_EQ(AmountInWords(GetParam().amount), QString::fromUtf16(GetParam().words));
}

// Worked examples: 10.05 puts 零 between yuan and fen because the jiao digit is zero, and 20.3 ends
// in 整 because there are no fen. 0.001 rounds to zero. 9999999999999.99 is the largest value
// accepted. 10^13 in either sign, NaN and infinity give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Examples, AmountInWordsTest,
    ::testing::Values(
        AmountCase{"One", 1, u"壹元整"},
        AmountCase{"HalfYuan", 0.5, u"伍角整"},
        AmountCase{"FiveFen", 0.05, u"伍分"},
        AmountCase{"ZeroBetweenYuanAndFen", 10.05, u"壹拾元零伍分"},
        AmountCase{"TwentyPointThree", 20.3, u"贰拾元零叁角整"},
        AmountCase{"ZeroInHundreds", 101, u"壹佰零壹元整"},
        AmountCase{"AllPositions", 12345.67, u"壹万贰仟叁佰肆拾伍元陆角柒分"},
        AmountCase{"TrailingWan", 120000, u"壹拾贰万元整"},
        AmountCase{"YiAndWan", 100010000, u"壹亿零壹万元整"},
        AmountCase{"MillionAndFen", 1000001.01, u"壹佰万零壹元零壹分"},
        AmountCase{"YiThousandsWan", 150000000.5, u"壹亿伍仟万元零伍角整"},
        AmountCase{"ExactYi", 100000000, u"壹亿元整"},
        AmountCase{"Negative", -5, u"负伍元整"},
        AmountCase{"Zero", 0, u"零元整"},
        AmountCase{"RoundsToZero", 0.001, u"零元整"},
        AmountCase{"Largest", 9999999999999.99,
                   u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        AmountCase{"TooLarge", 10000000000000.0, u""},
        AmountCase{"TooSmall", -10000000000000.0, u""},
        AmountCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), u""},
        AmountCase{"Infinite", std::numeric_limits<double>::infinity(), u""}),
    [](const auto &info) { return std::string(info.param.label); });

// One parameter-list case: list is the semicolon-separated key=value text, name the key asked for
// and value the expected result.
struct ParamCase {
    const char *label;
    const char *list;
    const char *name;
    const char *value;
};

class ParamValueTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamValueTest, FindsValue)
{
    EXPECT_EQ(ParamValue(QString::fromUtf8(GetParam().list), QString::fromUtf8(GetParam().name)),
              QString::fromUtf8(GetParam().value));
}

// The first matching key with a non-empty value wins, and keys fold ASCII case only. A value keeps
// any later '=' and is unescaped after splitting. Items without '=' are skipped, and a missing key
// gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamValueTest,
    ::testing::Values(
        ParamCase{"EmptyValuePassedOver", "A=;a=2", "A", "2"},
        ParamCase{"FirstNonEmptyWins", "x=1;X=2", "x", "1"},
        ParamCase{"AsciiCaseFolded", "ResultMsgStr=好", "RESULTMSGSTR", "好"},
        ParamCase{"ValueKeepsLaterEquals", "k=a=b", "k", "a=b"},
        ParamCase{"Unescaped", "k=1&eq%2&lim%3", "k", "1=2;3"},
        ParamCase{"LastItemEmpty", "a=1;k=", "k", ""},
        ParamCase{"ItemWithoutEquals", "k;k=5", "k", "5"},
        ParamCase{"Missing", "a=1;b=2", "c", ""},
        ParamCase{"EmptyList", "", "a", ""},
        ParamCase{"NonAsciiNotFolded", "É=1", "é", ""}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(UnescapeParamTest, ReplacesEqualsBeforeSemicolon)
{
    // Only whole &eq% and &lim% sequences are replaced; in the second call the partial '&eq' stays
    // as typed, while the complete &lim% becomes ';'.
    EXPECT_EQ(UnescapeParam(QStringLiteral("&eq%&lim%&eq%")), QStringLiteral("=;="));
    EXPECT_EQ(UnescapeParam(QStringLiteral("&eq&lim%%")), QStringLiteral("&eq;%"));
}

TEST(XmlEscapeTest, EscapesAmpersandFirst)
{
    // The ampersand is escaped first, so an already escaped '&lt;' becomes '&amp;lt;' and the
    // entities added here are not escaped again.
    EXPECT_EQ(XmlEscape(QStringLiteral("a&b<c")), QStringLiteral("a&amp;b&lt;c"));
    EXPECT_EQ(XmlEscape(QStringLiteral("\"x'>&lt;")),
              QStringLiteral("&quot;x&apos;&gt;&amp;lt;"));
    EXPECT_EQ(XmlEscape(QStringLiteral("车购税")), QStringLiteral("车购税"));
}

TEST(MonthEndTest, LastDayOrEmpty)
{
    // Input is yyyyMM. Anything that is not six digits, or that has a month outside 1 to 12, gives
    // an empty string, and February follows leap years.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"202402", "20240229"}, {"202302", "20230228"}, {"202412", "20241231"},
                 {"202404", "20240430"}, {"2024", ""},           {"2024021", ""},
                 {"202413", ""},         {"20240a", ""},         {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(MonthEnd(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// bytes is what the decoder leaves in out, including the groups decoded before an error.
struct LenientCase {
    const char *label;
    const char *text;
    Base64Status status;
    const char *bytes;
};

class Base64LenientTest : public ::testing::TestWithParam<LenientCase> {};

TEST_P(Base64LenientTest, StatusAndBytes)
{
    QByteArray out;
    EXPECT_EQ(int(Base64DecodeLenient(QByteArray(GetParam().text), out)), int(GetParam().status));
    EXPECT_EQ(out, QByteArray(GetParam().bytes));
}

// Decoding goes in groups of four. A length that is not a multiple of four is refused before any
// decoding. On a later error the complete groups before it are kept: 'TWFu=A==' keeps 'Man' and
// stops at the '=' in a data position.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64LenientTest,
    ::testing::Values(
        LenientCase{"Plain", "TWFu", Base64Status::Ok, "Man"},
        LenientCase{"TwoPads", "TWFuTQ==", Base64Status::Ok, "ManM"},
        LenientCase{"OnePad", "TWFuTWE=", Base64Status::Ok, "ManMa"},
        LenientCase{"LineBreaksDropped", "TW\r\nFu\nTW E=", Base64Status::Ok, "ManMa"},
        LenientCase{"LengthNotQuartets", "TWFuT", Base64Status::LengthNotQuartets, ""},
        LenientCase{"PaddingTooEarly", "TQ==TWFu", Base64Status::PaddingTooEarly, ""},
        LenientCase{"PaddingTooEarlyKeepsEarlier", "TWFuTQ==TWFu", Base64Status::PaddingTooEarly,
                    "Man"},
        LenientCase{"ThirdPadAlone", "TWFuTW=u", Base64Status::ThirdPaddingAlone, "Man"},
        LenientCase{"PadInDataPosition", "TWFu=A==", Base64Status::InvalidCharacter, "Man"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(Base64PlainTest, DecodesWithoutValidation)
{
    EXPECT_EQ(Base64Decode("TWFuTWE="), QByteArray("ManMa"));
    EXPECT_EQ(Base64Decode("TWFuTQ=="), QByteArray("ManM"));
    // The plain decoder does not validate, so a length that is not a multiple of four just yields
    // an empty result.
    EXPECT_EQ(Base64Decode("TWFuT"), QByteArray());
    EXPECT_EQ(Base64Decode(""), QByteArray());
    // Matches the library decoder on binary data of every length.
    QByteArray data;
    // Each pass adds one byte from a fixed formula, covering lengths 0 to 299 and so every padding
    // case.
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(Base64Decode(data.toBase64()), data) << i;
        data.append(char((i * 37 + 11) & 0xFF));
    }
}

TEST(FreeListEntriesTest, DeletesFromLastToFirst)
{
    // Static so the destructor of the local struct can record into it.
    static QList<int> order;
    struct Record {
        int id;
        ~Record() { order << id; }
    };
    QList<Record *> records{new Record{1}, new Record{2}, new Record{3}};
    FreeListEntries(records);
    // Records are destroyed from last to first, and the list is left empty.
    EXPECT_EQ(order, (QList<int>{3, 2, 1}));
    EXPECT_TRUE(records.isEmpty());
}

using FileUtilTest = AppDirTest;

TEST_F(FileUtilTest, LogFirstEntryCreatesFolderAndStartsWithEmptyLine)
{
    ASSERT_FALSE(FolderExists(path(QStringLiteral("Log"))));
    // Spaces and tabs around the text are trimmed. Each entry is preceded by CRLF and stamped from
    // the fixed clock, so the file opens with an empty line.
    EXPECT_TRUE(WriteLog(QStringLiteral("  first entry \t")));
    EXPECT_TRUE(WriteLog(QStringLiteral("第二条")));
    EXPECT_EQ(LogFilePath(), path(QStringLiteral("Log/20260315.log")));
    EXPECT_EQ(ReadFileText(LogFilePath()),
              QStringLiteral("\r\n20260315 09:08:07 first entry\r\n20260315 09:08:07 第二条"));
}

TEST_F(FileUtilTest, LogFollowsTheClockToANewDay)
{
    WriteLog(QStringLiteral("a"));
    // Only the clock changes: the next entry goes to a file named for the new day, and the old
    // file stays as it was.
    setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 16), QTime(0, 0, 1))));
    WriteLog(QStringLiteral("b"));
    EXPECT_EQ(ReadFileText(path(QStringLiteral("Log/20260315.log"))),
              QStringLiteral("\r\n20260315 09:08:07 a"));
    EXPECT_EQ(ReadFileText(path(QStringLiteral("Log/20260316.log"))),
              QStringLiteral("\r\n20260316 00:00:01 b"));
}

TEST_F(FileUtilTest, ForceFoldersCreatesParents)
{
    EXPECT_TRUE(ForceFolders(path(QStringLiteral("a/b/c/"))));
    EXPECT_TRUE(FolderExists(path(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(ForceFolders(path(QStringLiteral("a/b/c"))));  // existing: left alone
    // A bare drive name fails and nothing is created there; further down, a plain file is not
    // reported as a folder.
    EXPECT_FALSE(ForceFolders(QStringLiteral("C:")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("C:")));
    WriteTextFile(path(QStringLiteral("file")), QByteArray("x"));
    EXPECT_FALSE(FolderExists(path(QStringLiteral("file"))));
    EXPECT_FALSE(FolderExists(path(QStringLiteral("missing"))));
}

TEST_F(FileUtilTest, WriteTextFileReplacesAndKeepsChineseBytes)
{
    const QString file = path(QStringLiteral("Temp/sub/taxML_x.xml"));
    EXPECT_TRUE(WriteTextFile(file, QStringLiteral("很长的第一段内容")));
    EXPECT_TRUE(WriteTextFile(file, QStringLiteral("车购税<a>")));
    EXPECT_EQ(ReadFileText(file), QStringLiteral("车购税<a>"));
    // Comparing raw bytes checks that the file is plain UTF-8 without a byte-order mark, and that
    // the shorter second write fully replaced the longer first.
    EXPECT_EQ(ReadFileBytes(file), QStringLiteral("车购税<a>").toUtf8());  // no byte-order mark
    EXPECT_TRUE(AppendTextFile(file, QStringLiteral("尾")));
    EXPECT_EQ(ReadFileText(file), QStringLiteral("车购税<a>尾"));
}

TEST_F(FileUtilTest, FailuresAreReportedNotThrown)
{
    ForceFolders(path(QStringLiteral("adir")));
    // Writing or appending to a path that is a folder returns false, and reading a missing file
    // gives an empty string.
    EXPECT_FALSE(WriteTextFile(path(QStringLiteral("adir")), QStringLiteral("x")));
    EXPECT_FALSE(AppendTextFile(path(QStringLiteral("adir")), QStringLiteral("x")));
    EXPECT_EQ(ReadFileText(path(QStringLiteral("missing.txt"))), QString());
}

TEST_F(FileUtilTest, IniReadWrite)
{
    const QString ini = path(QStringLiteral("Config/UserConfig.ini"));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("bsdt"), QStringLiteral("qc008"), QStringLiteral("0")),
              QStringLiteral("0"));
    WriteTextFile(ini, QByteArray("; keep me\r\n[Other]\r\nqc008=9\r\n[BSDT]\r\nQC008 = 2 \r\nx=y\r\n"));
    // Section and key names match regardless of letter case, and the spaces around the value are
    // trimmed. The same key in another section is not read.
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("bsdt"), QStringLiteral("qc008")), QStringLiteral("2"));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("bsdt"), QStringLiteral("none"), QStringLiteral("d")),
              QStringLiteral("d"));

    EXPECT_TRUE(WriteIniString(ini, QStringLiteral("bsdt"), QStringLiteral("qc008"), QStringLiteral("1")));
    EXPECT_TRUE(WriteIniString(ini, QStringLiteral("bsdt"), QStringLiteral("new"), QStringLiteral("值")));
    EXPECT_TRUE(WriteIniString(ini, QStringLiteral("added"), QStringLiteral("k"), QStringLiteral("v")));
    // Writes keep comments and other sections, and they rewrite an existing key in place using the
    // caller's spelling. A new key goes at the end of its section, a new section at the end of the
    // file, and all line ends are CRLF.
    EXPECT_EQ(ReadFileText(ini),
              QStringLiteral("; keep me\r\n[Other]\r\nqc008=9\r\n[BSDT]\r\nqc008=1\r\nx=y\r\nnew=值\r\n"
                             "[added]\r\nk=v\r\n"));

    const QString fresh = path(QStringLiteral("fresh/UserConfig.ini"));
    // Missing parent folders are created on the first write.
    EXPECT_TRUE(WriteIniString(fresh, QStringLiteral("bsdt"), QStringLiteral("qc008"), QStringLiteral("1")));
    EXPECT_EQ(ReadIniString(fresh, QStringLiteral("bsdt"), QStringLiteral("qc008")), QStringLiteral("1"));
}

TEST_F(FileUtilTest, ClientVersionFromApplicationDirectory)
{
    EXPECT_EQ(ReadClientVersion(), QString());
    // The version comes from the [info] section of this file in the application directory, and it
    // is empty while the file is absent.
    WriteTextFile(path(QStringLiteral("Duvorurededavaz.ini")), QByteArray("[info]\nversion=2.1.0\n"));
    EXPECT_EQ(ReadClientVersion(), QStringLiteral("2.1.0"));
}

TEST(AppDirectoryTest, AddsTrailingSeparatorAndDefaultsToExecutableFolder)
{
    // There is no fixture here, so the test resets the directory itself. An empty setting falls
    // back to the executable's folder, which ends with '/'.
    setAppDirectory(QStringLiteral("/opt/vpt"));
    EXPECT_EQ(appDirectory(), QStringLiteral("/opt/vpt/"));
    setAppDirectory(QString());
    EXPECT_EQ(appDirectory(), ExeFolder());
    EXPECT_TRUE(ExeFolder().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(FolderExists(ExeFolder()));
}

} // namespace
} // namespace vpt
