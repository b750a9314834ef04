// The query, payment and certificate messages: request shapes and the
// readings of the answers, their refusals included.
#include "query/messages/CertificateMessages.h"
#include "query/messages/DeclaredMessages.h"
#include "query/messages/PaymentMessages.h"

#include "store/util/TextFile.h"
#include "store/util/XmlText.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// Fixture that gives each test a scratch directory for answer files; QTemporaryDir removes the
// directory and everything written into it when the fixture is destroyed.
class QueryMessages : public testing::Test {
protected:
    // Writes the given text as UTF-8 bytes exactly as given, with no declaration added, and
    // returns the path so a reader can be pointed at it.
    QString Answer(const QString &xml)
    {
        // The counter is bumped before use, so the first answer is taxML_answer1.xml; each call
        // gets a new name and never overwrites a file a test still reads.
        const QString path = dir_.path() + QStringLiteral("/taxML_answer%1.xml").arg(++count_);
        WriteTextFile(path, xml.toUtf8());
        return path;
    }
    QTemporaryDir dir_;
    // Shared with the encoding test's own writer, so its file names never repeat within one test
    // either.
    int count_ = 0;
};

// Every item carries the whole declaration document escaped as text inside SBBWSJ, so the reader
// has to unescape that text and parse it a second time.
TEST_F(QueryMessages, DeclaredItemsAreReadFromTheEmbeddedDocument)
{
    // The name holds "&amp;" here and is escaped once more by XmlEscape below, so reading back
    // "张&伟" proves that both layers are decoded.
    const QString embedded = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><clgzssbywbw><clgzdsxDm>2</clgzdsxDm><body><clgzssb>"
        "<nsrxxForm><nsrsbh>110105198001010016</nsrsbh><nsrmc>张&amp;伟</nsrmc><dz>北京</dz></nsrxxForm>"
        "<clgzssbxxForm><clsbdh>LZX</clsbdh><gswsjg>300000.00</gswsjg></clgzssbxxForm>"
        "<clgzssbhzxxForm><ynse>10.00</ynse><sl1>10%</sl1></clgzssbhzxxForm><fjxxForm><bsrxm>经办</bsrxm></fjxxForm>"
        "<fpcjGrid><fpcjGridlb><fpDm>1</fpDm></fpcjGridlb><fpcjGridlb><fpDm>2</fpDm></fpcjGridlb></fpcjGrid>"
        "</clgzssb></body></clgzssbywbw></taxML>");
    // One declared item: %1 receives the kind and %2 the escaped document.
    const QString item = QStringLiteral("<SBXX><SBLX>%1</SBLX><CLSBDH>LZX</CLSBDH><SBZTMS>申报成功</SBZTMS><SBRQ>2026-03-01</SBRQ>"
                                        "<SBBWSJ>%2</SBBWSJ></SBXX>");
    QString items;
    // All four items share the same embedded document, so any difference in SBZL comes from SBLX
    // alone: 0100 gives "1", 0203 gives "3", 0202 gives "2", and 0301 gives nothing.
    for (const char *kind : {"0100", "0203", "0202", "0301"})
        items += item.arg(QLatin1String(kind), XmlEscape(embedded));
    auto read = ReadDeclaredFile(Answer(QStringLiteral("<taxML><SBXXGRLD>") + items + QStringLiteral("</SBXXGRLD></taxML>")));
    ASSERT_TRUE(read.has_value());
    // One record per SBXX element, kept in answer order.
    ASSERT_EQ(read->size(), 4);
    EXPECT_EQ(read->at(0).record.SBZL, QStringLiteral("1"));
    EXPECT_EQ(read->at(1).record.SBZL, QStringLiteral("3"));
    EXPECT_EQ(read->at(2).record.SBZL, QStringLiteral("2"));
    // A kind no window of this client opens is not passed off as one.
    EXPECT_EQ(read->at(3).record.SBZL, QString());
    // The raw kind is still kept, so a caller can tell which item was left without a kind.
    EXPECT_EQ(read->at(3).sblx, QStringLiteral("0301"));
    const TWssbxx &r = read->at(0).record;
    EXPECT_EQ(r.SBZT, QStringLiteral("2"));
    EXPECT_EQ(r.SBRQ, QStringLiteral("2026-03-01"));
    EXPECT_EQ(r.GCR_NSRMC, QStringLiteral("张&伟"));
    EXPECT_EQ(r.GCR_LXDZ, QStringLiteral("北京"));
    // clgzdsxDm sits at the root of the embedded document, outside body, and is still read into
    // the record.
    EXPECT_EQ(r.FSZL_GZDSX, QStringLiteral("2"));
    EXPECT_EQ(r.FSZL_GSWSJG, QStringLiteral("300000.00"));
    // The grid holds two invoices with codes 1 and 2; only the first fills the single invoice
    // column.
    EXPECT_EQ(r.FPXX_FPDM, QStringLiteral("1"));   // the first invoice
    EXPECT_EQ(r.DLRXX_DLJBR, QStringLiteral("经办"));
    // The rate is returned beside the record rather than inside it.
    EXPECT_EQ(read->at(0).sl1, QStringLiteral("10%"));
    // Only what the answer holds counts as carried: a later download keeps
    // the local value of everything else.
    const QStringList carried = read->at(0).carried;
    for (const char *column : {"SBZGSM", "SBRQ", "GCR_NSRSBH", "GCR_LXDZ", "FSZL_CLSBDM", "FSZL_GZDSX", "FPXX_FPDM", "DLRXX_DLJBR"})
        EXPECT_TRUE(carried.contains(QLatin1String(column))) << column;
    // SKJSXX_SL stays off this list even though the answer holds sl1, because the rate travels in
    // sl1 and not in that column.
    for (const char *column : {"GCR_LXDH", "FSZL_CP", "DLRXX_DLRSFZJHM", "FSZL_MSTJ", "SKJSXX_SL"})
        EXPECT_FALSE(carried.contains(QLatin1String(column))) << column;
    EXPECT_EQ(read->at(0).clsbdh, QStringLiteral("LZX"));
    // An answer with no items gives an empty list rather than no value.
    EXPECT_TRUE(ReadDeclaredFile(Answer(QStringLiteral("<taxML><SBXXGRLD/></taxML>")))->isEmpty());
}

TEST_F(QueryMessages, TaxRecordsBecomeRowsOfTheirState)
{
    // Empty arguments still produce both tags of their element; this is the unpaid request, and
    // the schema name changes with the state (CG18 for Paid below).
    EXPECT_EQ(BuildTaxRecordsRequest(TaxState::Unpaid, {}, QStringLiteral("LZX"), QStringLiteral("2026-01-01"), {}),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TaxML xsi:noNamespaceSchemaLocation=\"CG32.xsd\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><request><gcrsbh></gcrsbh><clsbh>LZX</clsbh>"
                             "<jkrqq>2026-01-01</jkrqq><jkrqz></jkrqz></request></TaxML>"));
    // One full row and one empty <R/>; the empty row still counts as a record.
    const QString file = Answer(QStringLiteral("<TaxML><R><NSRSBH>1101</NSRSBH><KKSE>10.00</KKSE><JKQX>2</JKQX><KKSJ>2026-01-02</KKSJ>"
                                               "<DZSPHM>3001</DZSPHM><SFXYH>X</SFXYH></R><R/></TaxML>"));
    // The same file is read in both states, and the state decides the fields: unpaid sets kkzt "1"
    // and copies KKSJ into SQJKRQ while dropping DZSPHM, and paid does the reverse with kkzt "2".
    const auto unpaid = ReadTaxRecords(file, TaxState::Unpaid, QStringLiteral("USER"));
    ASSERT_EQ(unpaid->size(), 2);
    // Each row is stamped with the identifier the caller passes, not with the NSRSBH from the
    // answer.
    EXPECT_EQ(unpaid->at(0).usernsrsbh, QStringLiteral("USER"));
    EXPECT_EQ(unpaid->at(0).kkzt, QStringLiteral("1"));
    EXPECT_EQ(unpaid->at(0).SQJKRQ, QStringLiteral("2026-01-02"));
    EXPECT_EQ(unpaid->at(0).jkqx_hj, QStringLiteral("2"));
    EXPECT_EQ(unpaid->at(0).dzsphm, QString());
    const auto paid = ReadTaxRecords(file, TaxState::Paid, QStringLiteral("USER"));
    EXPECT_EQ(paid->at(0).kkzt, QStringLiteral("2"));
    EXPECT_EQ(paid->at(0).dzsphm, QStringLiteral("3001"));
    EXPECT_EQ(paid->at(0).SQJKRQ, QString());
    // An unclosed root gives no value at all, unlike an empty answer.
    EXPECT_FALSE(ReadTaxRecords(Answer(QStringLiteral("<TaxML>")), TaxState::Paid, {}).has_value());
}

// The plain requests, character by character: every element with both tags,
// no white space.
TEST_F(QueryMessages, PlainRequestsAreExactTexts)
{
    // Every field gets a distinct value, so each one can be seen landing only in the element the
    // request assigns it to.
    TWjsxx r;
    r.djxh = QStringLiteral("D1");
    r.nsrsbh = QStringLiteral("N2");
    r.zsxmdm = QStringLiteral("Z3");
    r.yzpzxh = QStringLiteral("Y4");
    r.yzpzmxxh = QStringLiteral("M5");
    r.kkse = QStringLiteral("10.00");
    r.zsxh = QStringLiteral("X6");
    r.sphm = QStringLiteral("S7");
    r.swjgdm = QStringLiteral("W8");
    r.skssqq = QStringLiteral("2026-01-01");
    r.skssqz = QStringLiteral("2026-01-31");
    r.SFXYH = QStringLiteral("F9");
    r.jkqx = QStringLiteral("1");
    // Neither request below sends this value: CG31 fills its dzsphm from sphm, and CG36 always
    // leaves DZSPHM empty.
    r.dzsphm = QStringLiteral("never sent");
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // Each case pairs a built request with its exact text minus the XML declaration, which is
    // prepended when comparing.
    const struct {
        const char *label;
        QString built, expected;
    } cases[] = {
        {"CG04", BuildCg04Request(QStringLiteral("G1"), QStringLiteral("C2")),
         "<taxML><request><jxssbh></jxssbh><jxsdjxh></jxsdjxh><gcrsbh>G1</gcrsbh><gcrdjxh></gcrdjxh><cjh>C2</cjh></request></taxML>"},
        {"CG05", BuildCg05Request(QStringLiteral("N"), QStringLiteral("2026-01-01"), QStringLiteral("2026-02-01")),
         "<CG05REQUEST><NSRSBH>N</NSRSBH><SBRQQ>2026-01-01</SBRQQ><SBRQZ>2026-02-01</SBRQZ></CG05REQUEST>"},
        {"CG18", BuildTaxRecordsRequest(TaxState::Paid, QStringLiteral("G"), {}, {}, QStringLiteral("2026-02-01")),
         "<TaxML xsi:noNamespaceSchemaLocation=\"CG18.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><request>"
         "<gcrsbh>G</gcrsbh><clsbh></clsbh><jkrqq></jkrqq><jkrqz>2026-02-01</jkrqz></request></TaxML>"},
        {"CG19", BuildCg19Request(QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("P")),
         "<CG19REQUEST><DJXH>D</DJXH><NSRSBH>N</NSRSBH><DZSPHM>P</DZSPHM></CG19REQUEST>"},
        {"CG31", BuildCg31Request(r, QStringLiteral("02"), QStringLiteral("02")),
         "<CG31Request><djxh>D1</djxh><nsrsbh>N2</nsrsbh><nsrlx>02</nsrlx><zsxmdm>Z3</zsxmdm><yzpzxh>Y4</yzpzxh>"
         "<yzpzmxxh>M5</yzpzmxxh><je>10.00</je><zsxh>X6</zsxh><dzsphm>S7</dzsphm><swjgdm>W8</swjgdm><jkfs>02</jkfs></CG31Request>"},
        {"CG36", BuildCg36Request(r),
         "<KKXX><DJXH>D1</DJXH><NSRSBH>N2</NSRSBH><SSSQ_S>2026-01-01</SSSQ_S><SSSQ_Z>2026-01-31</SSSQ_Z><SFXYH>F9</SFXYH><KKS><KK>"
         "<SBWJ></SBWJ><SBZL>11601</SBZL><JE>10.00</JE><YZPZXH>Y4</YZPZXH><YZPZMXXH>M5</YZPZMXXH><ZSXH>X6</ZSXH><JKQX>1</JKQX>"
         "<DZSPHM></DZSPHM></KK></KKS></KKXX>"},
        {"CG02", BuildCg02Request(QStringLiteral("D"), QStringLiteral("S")),
         "<SZJS02Request><djxh>D</djxh><dzsphm>S</dzsphm></SZJS02Request>"},
        {"CG33", BuildCg33Request(QStringLiteral("LZX"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("9")),
         "<taxML><clsbdh>LZX</clsbdh><jxssbh></jxssbh><jxsdjxh></jxsdjxh><gcrsbh></gcrsbh><gcrdjxh></gcrdjxh><pzzldm>A</pzzldm>"
         "<pzzgdm>B</pzzgdm><pzhm>9</pzhm></taxML>"},
    };
    // The label names the failing request in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(c.built, head + c.expected) << c.label;
}

TEST_F(QueryMessages, PaymentAnswers)
{
    // sfcg N means refused, and fkxx becomes the message.
    const auto refused = ReadPaymentRequest(Answer(QStringLiteral("<taxML><sfcg>N</sfcg><fkxx>已缴纳</fkxx></taxML>")));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("已缴纳"));
    // sfcg Y means issued; kksj is kept with its surrounding spaces, not trimmed.
    const auto issued = ReadPaymentRequest(Answer(QStringLiteral(
        "<taxML><sfcg>Y</sfcg><kksj> 2026-01-02 </kksj><kkxx><qrcodeinfo>/9j/</qrcodeinfo><tsxx>扫码</tsxx><dzsphm>3001</dzsphm>"
        "</kkxx></taxML>")));
    EXPECT_TRUE(issued.ok);
    EXPECT_EQ(issued.dzsphm, QStringLiteral("3001"));
    EXPECT_EQ(issued.kksj, QStringLiteral(" 2026-01-02 "));

    const struct {
        const char *fkdm, *zt;
        bool ok;
    } deductions[] = {{"0", "0", true}, {"0", "1", false}, {"1", "0", false}, {"", "", false}};
    for (const auto &d : deductions) {
        const auto r = ReadDeduction(Answer(QStringLiteral("<taxML><KKFK><FKDM>%1</FKDM><FKXX>信息</FKXX><KKQK><ZT>%2</ZT></KKQK></KKFK></taxML>")
                                                .arg(QLatin1String(d.fkdm), QLatin1String(d.zt))));
        EXPECT_EQ(r.ok, d.ok) << d.fkdm << d.zt;
        EXPECT_EQ(r.message, QStringLiteral("信息"));   // shown on success too
    }
    // Even a default record gets the fixed SBZL 11601 and an empty SBWJ.
    EXPECT_TRUE(BuildCg36Request(TWjsxx{}).contains(QStringLiteral("<SBWJ></SBWJ><SBZL>11601</SBZL>")));
    EXPECT_TRUE(ReadTicketVoid(Answer(QStringLiteral("<taxML><sfcg>Y</sfcg></taxML>"))).ok);
    // A voucher number with an empty SPXXS list is still refused, with a fixed message.
    const auto voucher = ReadVoucher(Answer(QStringLiteral("<taxML><JKPZXH>4001</JKPZXH><SPXXS/></taxML>")));
    EXPECT_FALSE(voucher.ok);
    EXPECT_EQ(voucher.message, QStringLiteral("当前纳税人没有缴款凭信息。"));
}

// The payment request's answer is read in the encoding its declaration
// names, so a Chinese hint or refusal reads the same on every system code page.
TEST_F(QueryMessages, PaymentAnswerIsDecodedAsItsDeclarationSays)
{
    const QString issued = QStringLiteral("<taxML><sfcg>Y</sfcg><kksj>2025-03-15</kksj><kkxx><qrcodeinfo>/9j/</qrcodeinfo>"
                                          "<tsxx>请使用手机银行扫描二维码缴纳税款15000.00元，当日有效。</tsxx><dzsphm>3001</dzsphm>"
                                          "</kkxx></taxML>");
    const QString refused = QStringLiteral("<taxML><sfcg>N</sfcg><fkxx>该笔税款已缴纳，无需重复缴款。</fkxx></taxML>");
    // Each answer is written twice, once in each encoding, and each copy carries a declaration
    // naming its encoding.
    for (const char *encoding : {"UTF-8", "GBK"}) {
        const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding));
        QStringEncoder encoder(encoding);
        const auto write = [&](const QString &xml) {
            // The encoding in the name and the shared counter keep these files apart from each
            // other and from files written by Answer.
            const QString path = dir_.path() + QStringLiteral("/taxML_%1_%2.xml").arg(QLatin1String(encoding)).arg(++count_);
            const QByteArray bytes = encoder.encode(head + xml);
            // A failed encode would mean the text cannot be written in GBK, so this keeps a
            // fixture fault apart from a reader fault.
            EXPECT_FALSE(encoder.hasError());
            WriteTextFile(path, bytes);
            return path;
        };
        const PaymentRequest ok = ReadPaymentRequest(write(issued));
        EXPECT_TRUE(ok.ok) << encoding;
        EXPECT_EQ(ok.tsxx, QStringLiteral("请使用手机银行扫描二维码缴纳税款15000.00元，当日有效。")) << encoding;
        const PaymentRequest no = ReadPaymentRequest(write(refused));
        EXPECT_FALSE(no.ok) << encoding;
        EXPECT_EQ(no.message, QStringLiteral("该笔税款已缴纳，无需重复缴款。")) << encoding;
    }
}

TEST_F(QueryMessages, DeclarationVoidIsAcceptedOnlyByItsFeedbackCode)
{
    // fkdm 0 is the only thing that makes a void succeed; its fkxx becomes the message.
    const auto voided = ReadDeclarationVoid(Answer(QStringLiteral("<taxML><response><fkdm>0</fkdm><fkxx>申报作废成功。</fkxx></response></taxML>")));
    EXPECT_TRUE(voided.ok);
    EXPECT_EQ(voided.message, QStringLiteral("申报作废成功。"));
    EXPECT_FALSE(ReadDeclarationVoid(Answer(QStringLiteral("<taxML><response><fkdm>1</fkdm></response></taxML>"))).ok);
    // A missing response counts as not voided.
    EXPECT_FALSE(ReadDeclarationVoid(Answer(QStringLiteral("<taxML/>"))).ok);
}

// reCode and cgssbzt are inserted into the answer; paid, printMode and shown are what the reader
// must return for them.
struct CertificateCase {
    const char *label;
    const char *reCode, *cgssbzt;
    bool paid, printMode;
    const char *shown;
};

// Test names and failures show the case by its label.
void PrintTo(const CertificateCase &c, std::ostream *os) { *os << c.label; }

// Inherits QueryMessages for the Answer helper and its scratch directory.
class CertificateQuery : public QueryMessages, public testing::WithParamInterface<CertificateCase> {};

TEST_P(CertificateQuery, ChoosesPrintOrVoidMode)
{
    const CertificateCase &c = GetParam();
    // The answer holds two certificate numbers, Z1 in sbcgswszmvo and J9 in SbCgsSbbxblsbJHVO, and
    // two pzzlDm values, A and B.
    const auto a = ReadCertificate(Answer(
        QStringLiteral("<taxML><SBCgsWszmffResVO><reCode>%1</reCode><sbcgswszmvo><pzzlDm>A</pzzlDm><wszmhm>Z1</wszmhm>"
                       "<wspzhm>W</wspzhm></sbcgswszmvo><SbCgsSbbxblsbJHVO><cgssbzt>%2</cgssbzt><wszmhm>J9</wszmhm>"
                       "</SbCgsSbbxblsbJHVO><sbCgsWszmPzxxVO><pzzlDm>B</pzzlDm></sbCgsWszmPzxxVO><wszmhmSelGrid><g><code>N1</code></g>"
                       "<g><code>N2</code></g></wszmhmSelGrid></SBCgsWszmffResVO></taxML>")
            .arg(QLatin1String(c.reCode), QLatin1String(c.cgssbzt))));
    // paid follows reCode "1"; print mode additionally needs cgssbzt "0". Only that case shows Z1
    // and offers N1 and N2; every other case shows J9 and offers nothing.
    EXPECT_EQ(a.paid, c.paid);
    EXPECT_EQ(a.printMode, c.printMode);
    EXPECT_EQ(a.shownNumber, QLatin1String(c.shown));
    EXPECT_EQ(a.offered, c.printMode ? QStringList({"N1", "N2"}) : QStringList());
    EXPECT_EQ(a.record.pzzlDm, QStringLiteral("B"));   // the voucher group's wins
    EXPECT_EQ(a.record.reCode, QLatin1String(c.reCode));
    // wspzhm fills the chosen number in every case, whatever mode is picked.
    EXPECT_EQ(a.chosenNumber, QStringLiteral("W"));
}

// The name generator uses each label as the test name, so labels must stay unique and contain only
// identifier characters.
INSTANTIATE_TEST_SUITE_P(Query, CertificateQuery, testing::Values(
    CertificateCase{"PaidNotIssued", "1", "0", true, true, "Z1"},
    CertificateCase{"PaidIssued", "1", "9", true, false, "J9"},
    CertificateCase{"Unpaid", "2", "0", false, false, "J9"},
    CertificateCase{"Unknown", "0", "", false, false, "J9"}),
    [](const testing::TestParamInfo<CertificateCase> &info) { return std::string(info.param.label); });

TEST_F(QueryMessages, CertificateSaveAndVoidCarryTheChosenNumber)
{
    TWszmxx record;
    record.clsbdh = QStringLiteral("LZX");
    record.reCode = QStringLiteral("1");
    // The record's zsjgmc2 is sent under the element name zsjgmc.
    record.zsjgmc2 = QStringLiteral("二号");
    // The number given is sent as wspzhm when saving and as wszmhm when voiding.
    const QString save = BuildCg34Request(record, QStringLiteral("2260001"));
    EXPECT_TRUE(save.contains(QStringLiteral("xsi:type=\"HXZGSB00088Request\"")));
    EXPECT_TRUE(save.contains(QStringLiteral("<zsjgmc>二号</zsjgmc>")));
    EXPECT_TRUE(save.contains(QStringLiteral("<wspzhm>2260001</wspzhm>")));
    // flag 1 sits between the certificate group and the voucher group.
    EXPECT_TRUE(save.contains(QStringLiteral("</sbcgswszmvo><flag>1</flag><sbcgswszmpzxxvo>")));
    const QString voidText = BuildCg35Request(record, QStringLiteral("2260001"));
    EXPECT_TRUE(voidText.contains(QStringLiteral("TaxMLBw_HXZG_SB_00665_Request_V1.0.xsd")));
    EXPECT_TRUE(voidText.endsWith(QStringLiteral("<SBCgsWszmCXVO><clsbdh>LZX</clsbdh><nsrsbh></nsrsbh><wszmhm>2260001</wszmhm>"
                                                 "</SBCgsWszmCXVO></taxML>")));
    // The save answer's ewtmc is handed back as it is.
    EXPECT_EQ(ReadCertificateSave(Answer(QStringLiteral("<taxML><SBCgsWszmffSaveResVO><saveBz>1</saveBz><ewtmc>iVBO</ewtmc>"
                                                        "</SBCgsWszmffSaveResVO></taxML>")))
                  .ewtmc,
              QStringLiteral("iVBO"));
    // A save answer missing its result group reads as failed, with a fixed message.
    EXPECT_EQ(ReadCertificateSave(Answer(QStringLiteral("<taxML/>"))).message, QStringLiteral("保存失败。"));
    // A reCode of N reads as a failed void, with a fixed message.
    EXPECT_EQ(ReadCertificateVoid(Answer(QStringLiteral("<taxML><reCode>N</reCode></taxML>"))).message, QStringLiteral("作废失败。"));
}

} // namespace
