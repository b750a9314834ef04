// Request texts of the registration and reference-data messages, and their
// readers on answers shaped as the server sends them.
#include "refdata/messages/ReferenceMessages.h"
#include "refdata/messages/RegistrationMessages.h"

#include "store/util/TextFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// The readers take a file path, so each answer is first written to a file in a temporary
// directory.
class RefdataMessages : public testing::Test {
protected:
    QString Answer(const QString &xml)
    {
        // Every call writes to the same file name, so each answer replaces the one before.
        const QString path = dir_.path() + QStringLiteral("/taxML_answer.xml");
        WriteTextFile(path, xml.toUtf8());
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(RefdataMessages, RequestsAreConcatenatedWithEveryTagAndEscapedValues)
{
    // The numbers lose their surrounding spaces, '&', '<' and '>' become entities, and the Chinese
    // text passes through unchanged.
    EXPECT_EQ(BuildCg28Request(QStringLiteral(" 91350100M000100Y43 "), QStringLiteral("A&B<公司>"), QStringLiteral("101"),
                               QStringLiteral(" 91350100M000100Y43")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><Request><nsrsbh>91350100M000100Y43</nsrsbh>"
                             "<nsrmc>A&amp;B&lt;公司&gt;</nsrmc><sfzjlx>101</sfzjlx><sfzjhm>91350100M000100Y43</sfzjhm>"
                             "</Request></taxML>"));
    // The apostrophe in the name becomes &apos;, and the last four elements are always written,
    // empty.
    EXPECT_EQ(BuildCg29Request({QStringLiteral("201"), QStringLiteral("11010519491231002X"), QStringLiteral("王'五"),
                                QStringLiteral("156"), QStringLiteral("1949-12-31"), QStringLiteral("2")}),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><zrrxxGrid><zrrxxList><sfzjlx_dm>201</sfzjlx_dm>"
                             "<sfzjhm>11010519491231002X</sfzjhm><xm>王&apos;五</xm><gj_dm>156</gj_dm><csrq>1949-12-31</csrq>"
                             "<xb>2</xb><slrDm></slrDm><slswjgDm></slswjgDm><slswsxDm></slswsxDm><lyqdDm></lyqdDm>"
                             "</zrrxxList></zrrxxGrid></taxML>"));
    // The dealer request has an upper-case REQUEST root and no taxML wrapper.
    EXPECT_EQ(BuildDealerRegistrationRequest(QStringLiteral("911101057000000011"), QStringLiteral("YH240501")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><REQUEST><NSRSBH>911101057000000011</NSRSBH>"
                             "<SQM>YH240501</SQM></REQUEST>"));
    EXPECT_EQ(BuildCg01Request(QStringLiteral("X")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><request><nsrsbh>X</nsrsbh></request></taxML>"));
}

// The label names the case, answer is the XML text, and stored says whether the reader returns a
// value.
struct EnterpriseCase {
    const char *label;
    const char *answer;
    bool stored;
};

// Test names and failures show the case by its label.
void PrintTo(const EnterpriseCase &c, std::ostream *os) { *os << c.label; }

// Reuses the fixture's Answer() for each parameter.
class EnterpriseAnswer : public RefdataMessages, public testing::WithParamInterface<EnterpriseCase> {};

TEST_P(EnterpriseAnswer, StoresOnlyRegisteredData)
{
    // Only the answer with djzt 0 and a djxh yields a value here; djzt 1, djzt 2 and the truncated
    // XML give nullopt.
    auto result = ReadEnterpriseAnswer(Answer(QString::fromUtf8(GetParam().answer)));
    EXPECT_EQ(result.has_value(), GetParam().stored);
    if (result)
        EXPECT_EQ(result->djxh, QStringLiteral("10211000000000900"));
}

// Each generated test is named after its case label, for example
// Refdata/EnterpriseAnswer.StoresOnlyRegisteredData/NotXml.
INSTANTIATE_TEST_SUITE_P(Refdata, EnterpriseAnswer, testing::Values(
    EnterpriseCase{"Registered", "<taxML><response><fkxx><djzt>0</djzt></fkxx><nsrxx><nsrsbh>9111</nsrsbh>"
                                 "<djxh>10211000000000900</djxh></nsrxx></response></taxML>", true},
    EnterpriseCase{"Unknown", "<taxML><response><fkxx><djzt>1</djzt></fkxx><nsrxx/></response></taxML>", false},
    EnterpriseCase{"UnregisteredPerson", "<taxML><response><fkxx><djzt>2</djzt></fkxx><nsrxx/></response></taxML>", false},
    EnterpriseCase{"NotXml", "<taxML><response>", false}),
    [](const testing::TestParamInfo<EnterpriseCase> &info) { return std::string(info.param.label); });

TEST_F(RefdataMessages, ListsReadTheChildrenOfTheFirstChildWithMissingElementsEmpty)
{
    // The second agent has no DLRDZ and no MRDL, so those fields come back empty.
    auto agents = ReadAgents(Answer(QStringLiteral("<taxML><DLRXXS><DLRXX><DLRMC>张伟</DLRMC><DLRDZ>北京</DLRDZ><MRDL>Y</MRDL>"
                                                   "</DLRXX><DLRXX><DLRMC>刘洋</DLRMC></DLRXX></DLRXXS></taxML>")));
    ASSERT_TRUE(agents.has_value());
    ASSERT_EQ(agents->size(), 2);
    EXPECT_EQ(agents->at(1).DLRMC, QStringLiteral("刘洋"));
    EXPECT_EQ(agents->at(1).MRDL, QString());
    // Text that is not XML gives nullopt rather than an empty list.
    EXPECT_FALSE(ReadAgents(Answer(QStringLiteral("garbage"))).has_value());
    // The hall name " 一所 " is read trimmed, as "一所".
    auto halls = ReadHalls(Answer(QStringLiteral("<taxML><bsfwtList><bsfwt><swjgdm>1</swjgdm><swjgmc> 一所 </swjgmc>"
                                                 "</bsfwt></bsfwtList></taxML>")));
    ASSERT_EQ(halls->size(), 1);
    EXPECT_EQ(halls->at(0).swjgmc, QStringLiteral("一所"));
}

} // namespace
