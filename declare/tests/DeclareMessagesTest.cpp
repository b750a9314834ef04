// The declaration messages: request texts element by element for each
// window, and the readings of the answers, refusals included.
#include "declare/messages/DeclarationMessages.h"

#include "store/util/TextFile.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// Answer writes what the server would have answered to a file, Parse checks well-formedness and
// hands back the root, and ChildNames turns a group into its ordered list of element names for
// whole-list comparison.
class DeclareMessages : public testing::Test {
protected:
    // The readers take a file path, so every answer goes to the same file in the fixture's
    // directory; each call overwrites the previous answer, and each test reads it before writing
    // the next.
    QString Answer(const QString &xml)
    {
        const QString path = dir_.path() + QStringLiteral("/taxML_answer.xml");
        WriteTextFile(path, xml.toUtf8());
        return path;
    }
    // The caller keeps the QDomDocument alive next to the returned root. Text that does not parse
    // fails the test with the text printed, and the returned element is then null.
    static QDomElement Parse(const QString &text, QDomDocument &document)
    {
        EXPECT_TRUE(bool(document.setContent(text))) << text.toStdString();
        return document.documentElement();
    }
    // Names of the element children, in order.
    static QStringList ChildNames(const QDomElement &parent)
    {
        // Only element children count, so whitespace or text nodes never shift the order, and
        // repeated names stay repeated (the cg14 request has jxsnsrsbh twice).
        QStringList names;
        for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            names << child.tagName();
        return names;
    }
    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir_;
};

// The padded nsrsbh checks that builders trim values, the & and < in the names check escaping, and
// ccnssbrq is set to show which window sends it.
DeclarationForm SampleForm()
{
    DeclarationForm f;
    f.nsrsbh = QStringLiteral(" 110105198001010016 ");
    f.nsrmc = QStringLiteral("张&伟");
    f.clsbdh = QStringLiteral("LZXAU2180P2000001");
    f.clscqymc = QStringLiteral("A&B汽车");
    f.zypz = QStringLiteral("<天窗>");
    f.fpkjrq = QStringLiteral("2026-01-05");
    f.jdcxstyfpjg = QStringLiteral("100000.00");
    f.ccnssbrq = QStringLiteral("2025-01-01");
    f.yzbm = QStringLiteral("100020");
    return f;
}

// Covers the buyer-lookup request: value trimming and escaping, its fixed element order, and the
// window-dependent jslx code and postcode element.
TEST_F(DeclareMessages, Cg14CarriesThePostcodeOnlyInTheExemptAndRefundWindows)
{
    TVerifiedBuyer buyer;
    buyer.nsrsbh = QStringLiteral("110105198001010016");
    buyer.nsrmc = QStringLiteral("A&B");
    // The padded VIN must come out as LZXAU2180P2000001 with no spaces.
    const QString text = BuildCg14Request(buyer, QStringLiteral(" LZXAU2180P2000001 "), DeclarationWindow::NewCar);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><request><jxsnsrsbh></jxsnsrsbh>"
                                               "<jxsnsrsbh></jxsnsrsbh><clsbh>LZXAU2180P2000001</clsbh><dzhgzhm></dzhgzhm>")));
    // The buyer sets no djxh, yet the request carries this fixed value.
    EXPECT_TRUE(text.contains(QStringLiteral("<djxh>99999999999999999999</djxh>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<nsrmc>A&amp;B</nsrmc>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<jslx>01</jslx></request></taxML>")));
    // The new-car window (jslx 01) sends no postcode element at all.
    EXPECT_FALSE(text.contains(QStringLiteral("<yzbm>")));
    QDomDocument document;
    // The comparison covers the complete order, including the duplicated first element, so
    // inserting or moving any element fails here.
    EXPECT_EQ(ChildNames(Parse(text, document).firstChildElement("request")),
              QString("jxsnsrsbh jxsnsrsbh clsbh dzhgzhm nsrsbh djxh sfzjlx_dm sfzjhm nsrmc gj_dm csrq xb lxdh lxdz gjhy hydm "
                      "djzclx jslx")
                  .split(u' '));
    // Each window against its jslx code and whether a yzbm element appears.
    const struct {
        DeclarationWindow window;
        const char *jslx;
        bool postcode;
    } cases[] = {{DeclarationWindow::Exempt, "02", true}, {DeclarationWindow::Refund, "03", true},
                 {DeclarationWindow::TwoDCode, "04", false}};
    for (const auto &c : cases) {
        const QString variant = BuildCg14Request(buyer, QStringLiteral("X"), c.window);
        EXPECT_TRUE(variant.contains(QStringLiteral("<jslx>%1</jslx>").arg(QLatin1String(c.jslx)))) << c.jslx;
        // The postcode sits between lxdh and lxdz and is empty because the buyer has none; the
        // two-dimensional-code window (04) leaves it out like the new-car one.
        EXPECT_EQ(variant.contains(QStringLiteral("</lxdh><yzbm></yzbm><lxdz>")), c.postcode) << c.jslx;
    }
}

// Covers the calculation request: root attributes in this exact order, a single line of text,
// escaping, trimmed nsrsbh and the per-window differences of its groups.
TEST_F(DeclareMessages, Cg30HasTheRootAttributesInOrderAndEscapesEveryValue)
{
    const QString text = BuildCg30Request(SampleForm(), DeclarationWindow::NewCar);
    EXPECT_TRUE(text.contains(QStringLiteral("<taxML xsi:type=\"HXZGSB00083Request\" bbh=\"String\" xmlbh=\"String\" xmlmc=\"String\" "
                                             "xsi:schemaLocation=\"http://www.chinatax.gov.cn/dataspec/ "
                                             "TaxMLBw_HXZG_SB_00083_Request_V1.0.xsd\" xmlns=\"http://www.chinatax.gov.cn/dataspec/\"")));
    // The whole request is one line; any newline in the builder's output fails this.
    EXPECT_FALSE(text.contains(u'\n'));
    QDomDocument document;
    const QDomElement root = Parse(text, document);   // well-formed although names carry & and <
    EXPECT_EQ(ChildNames(root), QStringList({"nsrxxForm", "clgzssbxxForm", "fpcjGrid", "escfpcjGrid", "sl1", "yhjmse", "jsrq",
                                             "cdsxmc", "msbz"}));
    EXPECT_EQ(root.firstChildElement("nsrxxForm").firstChildElement("nsrmc").text(), QStringLiteral("张&伟"));
    EXPECT_EQ(root.firstChildElement("nsrxxForm").firstChildElement("nsrsbh").text(), QStringLiteral("110105198001010016"));
    const QDomElement vehicle = root.firstChildElement("clgzssbxxForm");
    EXPECT_EQ(vehicle.firstChildElement("clscqymc").text(), QStringLiteral("A&B汽车"));
    // 45 matches the vehicle list in RequestGroupsCarryTheirElementsInOrder, and 9 its nsrxxForm
    // list.
    EXPECT_EQ(ChildNames(vehicle).size(), 45);
    EXPECT_EQ(ChildNames(root.firstChildElement("nsrxxForm")).size(), 9);
    // The new-car window sends no dates of exemption; the exempt window does.
    EXPECT_EQ(vehicle.firstChildElement("ccnssbrq").text(), QString());
    QDomDocument exemptDocument;
    const QDomElement exempt = Parse(BuildCg30Request(SampleForm(), DeclarationWindow::Exempt), exemptDocument);
    const QStringList exemptVehicle = ChildNames(exempt.firstChildElement("clgzssbxxForm"));
    // In the exempt window the element after xclsbdh is hgdzxfszyjksjkshm, where the new-car list
    // has hggszyjksjkshm.
    EXPECT_EQ(exemptVehicle.indexOf("hgdzxfszyjksjkshm"), exemptVehicle.indexOf("xclsbdh") + 1);
    EXPECT_EQ(exempt.firstChildElement("clgzssbxxForm").firstChildElement("ccnssbrq").text(), QStringLiteral("2025-01-01"));
    // The exempt nsrxxForm has 11 children: the new-car nine plus yzbm after lxdh and hymx after
    // hyDm.
    EXPECT_EQ(ChildNames(exempt.firstChildElement("nsrxxForm")),
              QStringList({"djxh", "nsrsbh", "nsrmc", "nsrsfzjzlDm", "zjhm", "lxdh", "yzbm", "dz", "hyDm", "hymx", "djzclxDm"}));
}

// Covers the filing request: the sums it repeats, the window marks in SBCgsSaveAffixVO, and which
// window sends tdsfyylxDm.
TEST_F(DeclareMessages, Cg06RepeatsTheCalculationAndMarksTheExemptFiling)
{
    // Positional initialisation in CalculationResult's field order; the last value is the deadline
    // the filing repeats as nsqx.
    CalculationResult sums{"100000.00", "100000.00", "10000.00", "0.00", "0.00", "10000.00", "0.00", "10000.00",
                           "2026-03-06", "10%", "2026-03-09"};
    DeclarationForm form = SampleForm();
    // Set on the form, but only the refund window sends it; the new-car and exempt filings send it
    // empty.
    form.tdsfyylxDm = QStringLiteral("1");
    form.nsqx = QStringLiteral("2026-02-20");   // the payment term the calculation request carried
    QDomDocument document;
    // The two names and the office code go into the filing; the code is echoed as zsjgDm below.
    const QDomElement root = Parse(BuildCg06Request(form, sums, {QStringLiteral("代理"), QStringLiteral("经办")}, QStringLiteral("11101050000"),
                                                    DeclarationWindow::NewCar),
                                   document);
    EXPECT_EQ(ChildNames(root), QStringList({"clgzssbywbw", "jmxxGrid", "YsptAffixVO", "SBCgsSaveAffixVO"}));
    const QDomElement group = root.firstChildElement().firstChildElement("body").firstChildElement("clgzssb");
    EXPECT_EQ(ChildNames(group), QStringList({"nsrxxForm", "clgzssbxxForm", "clgzssbhzxxForm", "fjxxForm", "flzlGrid", "fpcjGrid",
                                              "escfpcjGrid", "yjsxxGrid"}));
    const QDomElement hz = group.firstChildElement("clgzssbhzxxForm");
    // The new-car filing ends the summary group with scmszssj; the exempt filing has no such
    // element.
    EXPECT_EQ(ChildNames(hz).last(), QStringLiteral("scmszssj"));
    EXPECT_EQ(hz.firstChildElement("yjjhj").text(), QStringLiteral("10000.00"));
    EXPECT_EQ(group.firstChildElement("clgzssbxxForm").firstChildElement("tdsfyylxDm").text(), QString());
    // The filing repeats the deadline the calculation answered.
    EXPECT_EQ(group.firstChildElement("clgzssbxxForm").firstChildElement("nsqx").text(), QStringLiteral("2026-03-09"));
    EXPECT_TRUE(BuildCg30Request(form, DeclarationWindow::NewCar).contains(QStringLiteral("<nsqx>2026-02-20</nsqx>")));
    EXPECT_EQ(root.firstChildElement("SBCgsSaveAffixVO").firstChildElement("zsjgDm").text(), QStringLiteral("11101050000"));
    // Empty for the new-car window, ms1 for the exempt one.
    EXPECT_EQ(root.firstChildElement("SBCgsSaveAffixVO").firstChildElement("msbz").text(), QString());

    QDomDocument exemptDocument;
    const QDomElement exempt = Parse(BuildCg06Request(form, sums, {}, {}, DeclarationWindow::Exempt), exemptDocument);
    EXPECT_EQ(exempt.firstChildElement("SBCgsSaveAffixVO").firstChildElement("msbz").text(), QStringLiteral("ms1"));
    EXPECT_FALSE(BuildCg06Request(form, sums, {}, {}, DeclarationWindow::Exempt).contains(QStringLiteral("scmszssj")));
    EXPECT_TRUE(BuildCg06Request(form, sums, {}, {}, DeclarationWindow::Exempt).contains(QStringLiteral("<tdsfyylxDm></tdsfyylxDm>")));
    // A refund is filed with the type the user chose.
    const QString refund = BuildCg06Request(form, sums, {}, {}, DeclarationWindow::Refund);
    EXPECT_TRUE(refund.contains(QStringLiteral("<tdsfyylxDm>1</tdsfyylxDm>"))) << refund.toStdString();
}

// Every group of the calculation and filing requests, element by element.
TEST_F(DeclareMessages, RequestGroupsCarryTheirElementsInOrder)
{
    // Value-initialised sums are enough because only element names are compared.
    const CalculationResult sums{};
    QDomDocument calcDocument, fileDocument;
    const QDomElement calc = Parse(BuildCg30Request(SampleForm(), DeclarationWindow::NewCar), calcDocument);
    const QDomElement filing = Parse(BuildCg06Request(SampleForm(), sums, {}, {}, DeclarationWindow::NewCar), fileDocument);
    // The filing nests its main groups three levels deep, under clgzssbywbw and body.
    const QDomElement group = filing.firstChildElement("clgzssbywbw").firstChildElement("body").firstChildElement("clgzssb");
    const QString vehicle =
        "clsbdh fdjhm clgzstsywlxDm jdczccchgz clxlh clscqymc cllbDm1 cllxDm clcp clxh cldw zws pql clgzsrlnyzlDm zypz "
        "zdjsjg cdsx clgzdsxDm ywlx clgzsjsfsDm clgzstsjsyjlxDm clgzsmjstjDm xnyqclxDm ywszmhm ccnssbrq mstjxsrq gzrq nsqx "
        "jdcxstyfpjg escfphyxpzjg xclsbdh hggszyjksjkshm gswsjg gsje xfsse fj2 jwfy hdjsjg clgzssblxDm tdsfyylxDm "
        "clgzsbslxDm qtyxjgzmmc qtyxjgzmhm qtyxjgzmje clmc";
    // Each group's parent element against the names it must hold in order; the vehicle list is
    // shared by the calculation and the filing.
    const struct {
        QDomElement parent;
        QString names;
    } groups[] = {
        {calc.firstChildElement("nsrxxForm"), "djxh nsrsbh nsrmc nsrsfzjzlDm zjhm lxdh dz hyDm djzclxDm"},
        {calc.firstChildElement("clgzssbxxForm"), vehicle},
        {calc.firstChildElement("fpcjGrid").firstChildElement("fpcjGridlb"), "fpDm jdcxstyfphm fpkjrq jdcxstyfpjg jdcxstyfpjshj"},
        {calc.firstChildElement("escfpcjGrid").firstChildElement("escfpcjGridlb"),
         "escxstyfpdm escxstyfphm fpkjrq escxstyfpjg escxstyfpjshj"},
        {group.firstChildElement("clgzssbxxForm"), vehicle},
        {group.firstChildElement("clgzssbhzxxForm"), "sbjsjg jsjg sl1 msjse ynse ybtse yjse fpjgzsbz znj yjjhj sqtsje scmszssj"},
        {group.firstChildElement("fjxxForm"), "dlrmc bsrxm dlrdz dlrlxdh jsr jsrq slswjgmc dlrsfzjzlDm1 dlrsfzjhm1"},
        {group.firstChildElement("flzlGrid").firstChildElement("flzlGridlb"), "flzlDm flzlmc flzlcllxDm flzlbslxDm sfbb sfcy sfgd check"},
        {group.firstChildElement("yjsxxGrid").firstChildElement("yjsxxGridlb"), "pzzlDm pzzg pzhm sjje"},
        {filing.firstChildElement("jmxxGrid").firstChildElement("jmxxGridlb"), "yhpzuuid"},
        {filing.firstChildElement("YsptAffixVO"), "lsid sbbwz"},
        {filing.firstChildElement("SBCgsSaveAffixVO"), "msbz lcslid flcrwmxuuid sbbwz zsjgDm fj2"},
    };
    // On failure the expected list is printed, so the group at fault is visible.
    for (const auto &g : groups)
        EXPECT_EQ(ChildNames(g.parent), g.names.split(u' ')) << g.names.toStdString();
    // The filing's taxpayer group must keep step with the calculation's.
    EXPECT_EQ(ChildNames(group.firstChildElement("nsrxxForm")), ChildNames(calc.firstChildElement("nsrxxForm")));
}

// reCode, jmzg and saved are put into the answer; ok, copied and button are the expected reading;
// message is the expected text, empty when none.
struct LookupCase {
    const char *label;
    DeclarationWindow window;
    const char *reCode, *jmzg, *saved;
    bool ok, copied, button;
    const char16_t *message;
};

// Test names and failures show the case by its label.
void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.label; }

// Inherits DeclareMessages for Answer and takes each LookupCase as its parameter.
class VehicleLookup : public DeclareMessages, public testing::WithParamInterface<LookupCase> {};

TEST_P(VehicleLookup, DecidesByResultCodesAndExemption)
{
    const LookupCase &c = GetParam();
    // The arguments fill by placeholder number, not position: %1 reCode, %2 jmzg, %3 saved. For
    // RefundNotPaid that gives reCode 0 and wszmhmSaved 0, read as not ok with
    // kNotPaidForRefundText.
    const VehicleResult r = ReadVehicleLookup(
        Answer(QStringLiteral("<taxML><SBCgsClsbdhJkResVO><reCode>%1</reCode><wszmhmSaved>%3</wszmhmSaved></SBCgsClsbdhJkResVO>"
                              "<SBCgsJmxxVO><jmzg>%2</jmzg></SBCgsJmxxVO><clsbdh>LZX</clsbdh><cdsx>1</cdsx>"
                              "<xnyqclxdm>1</xnyqclxdm></taxML>")
                   .arg(QLatin1String(c.reCode), QLatin1String(c.jmzg), QLatin1String(c.saved))),
        c.window);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.vehicleCopied, c.copied);
    EXPECT_EQ(r.showExemptionButton, c.button);
    EXPECT_EQ(r.message, QString::fromUtf16(c.message));
    // The VIN is filled only when the vehicle was copied, as in
    // ExemptWithoutRecordFillsAndShowsButton, which copies it and shows the button although it is
    // not ok.
    EXPECT_EQ(r.vehicle.clsbdh, c.copied ? QStringLiteral("LZX") : QString());
}

// New car: reCode 100 with jmzg N passes, 101 refuses whatever jmzg is, 100 with Y gives the
// exemption hint. Refund: reCode 0 needs saved 9 to pass, and 100 means never declared. The lambda
// names each instance by label, so labels must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Declare, VehicleLookup, testing::Values(
    LookupCase{"NewCarFree", DeclarationWindow::NewCar, "100", "N", "", true, true, false, u""},
    LookupCase{"NewCarDeclaredWhateverJmzg", DeclarationWindow::NewCar, "101", "Y", "", false, false, false, kAlreadyDeclaredText},
    LookupCase{"NewCarExemptionHint", DeclarationWindow::NewCar, "100", "Y", "", false, false, false, kExemptionHintText},
    LookupCase{"ExemptWithRecord", DeclarationWindow::Exempt, "100", "Y", "", true, true, false, u""},
    LookupCase{"ExemptWithoutRecordFillsAndShowsButton", DeclarationWindow::Exempt, "100", "N", "", false, true, true,
               kNoExemptionRecordText},
    LookupCase{"RefundPaid", DeclarationWindow::Refund, "0", "N", "9", true, true, false, u""},
    LookupCase{"RefundNotPaid", DeclarationWindow::Refund, "0", "N", "0", false, false, false, kNotPaidForRefundText},
    LookupCase{"RefundNeverDeclared", DeclarationWindow::Refund, "100", "N", "9", false, false, false, kNotDeclaredForRefundText},
    LookupCase{"TwoDCodeRefusedLikeNewCar", DeclarationWindow::TwoDCode, "101", "N", "", false, false, false, kAlreadyDeclaredText}),
    [](const testing::TestParamInfo<LookupCase> &info) { return std::string(info.param.label); });

// Covers both answer layouts the calculation can come in, and the answers that give no calculation
// at all.
TEST_F(DeclareMessages, CalculationIsReadFromEitherAnswerForm)
{
    auto shortForm = ReadCalculation(Answer(QStringLiteral("<taxML><SBClgzsJsResVO><SBCgsJsResVO><ynse>10.00</ynse><sl1>10%</sl1>"
                                                           "<yjjhj>10.00</yjjhj></SBCgsJsResVO></SBClgzsJsResVO></taxML>")));
    ASSERT_TRUE(shortForm.has_value());
    EXPECT_EQ(shortForm->ynse, QStringLiteral("10.00"));
    // In the long form the nested summary group wins: ybtse is -9.00, not the 1 of the sibling
    // SBCgsJsResVO.
    auto longForm = ReadCalculation(Answer(QStringLiteral(
        "<taxML><SBClgzsJsResVO><SBCgsClsbdhJkResVO><clgzssbywbw><body><clgzssb><clgzssbhzxxForm><ybtse>-9.00</ybtse>"
        "<ynse>9.00</ynse><yjjhj>-9.00</yjjhj></clgzssbhzxxForm></clgzssb></body></clgzssbywbw></SBCgsClsbdhJkResVO>"
        "<SBCgsJsResVO><ybtse>1</ybtse></SBCgsJsResVO></SBClgzsJsResVO></taxML>")));
    ASSERT_TRUE(longForm.has_value());
    EXPECT_EQ(longForm->ybtse, QStringLiteral("-9.00"));
    // An unclosed root yields no calculation rather than a partial one.
    EXPECT_FALSE(ReadCalculation(Answer(QStringLiteral("<taxML>"))).has_value());
    // A file without the result, or a result without its tax and total, is no calculation.
    EXPECT_FALSE(ReadCalculation(Answer(QStringLiteral("<taxML><SBFK><FKXX>系统繁忙</FKXX></SBFK></taxML>"))).has_value());
    // ynse alone, without yjjhj, is not enough.
    EXPECT_FALSE(ReadCalculation(Answer(QStringLiteral("<taxML><SBClgzsJsResVO><SBCgsJsResVO><ynse>10.00</ynse>"
                                                       "</SBCgsJsResVO></SBClgzsJsResVO></taxML>")))
                     .has_value());
}

// Covers reading the exemption-record answer and the filing answer.
TEST_F(DeclareMessages, ExemptionRecordAndFilingAnswers)
{
    // Only BAJG Y counts as recorded; ING and N bring their own messages, and an unknown value
    // like X gives neither record nor message.
    const struct {
        const char *bajg;
        bool recorded;
        const char16_t *message;
    } records[] = {{"Y", true, u"减免备案成功。"}, {"ING", false, u"正在减免备案中。"}, {"N", false, u"减免备案失败。"}, {"X", false, u""}};
    for (const auto &r : records) {
        const auto result = ReadExemptionRecord(
            Answer(QStringLiteral("<taxML><BAXXS><BAXX><BAJG>%1</BAJG></BAXX></BAXXS></taxML>").arg(QLatin1String(r.bajg))));
        EXPECT_EQ(result.recorded, r.recorded) << r.bajg;
        EXPECT_EQ(result.message, QString::fromUtf16(r.message)) << r.bajg;
    }
    // FKDM 0 is acceptance: the message is the fixed kFiledText and FKXX is kept apart as
    // feedback.
    const auto accepted = ReadFiling(Answer(QStringLiteral("<taxML><SBFK><FKDM>0</FKDM><FKXX>x</FKXX></SBFK></taxML>")));
    EXPECT_TRUE(accepted.accepted);
    EXPECT_EQ(accepted.message, QString::fromUtf16(kFiledText));
    EXPECT_EQ(accepted.feedback, QStringLiteral("x"));
    // Any other FKDM, here 2, is a refusal whose message is the FKXX text itself.
    const auto refused = ReadFiling(Answer(QStringLiteral("<taxML><SBFK><FKDM>2</FKDM><FKXX>已申报</FKXX></SBFK></taxML>")));
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.message, QStringLiteral("已申报"));
}

// Covers reading the identity answer for unregistered and verified buyers.
TEST_F(DeclareMessages, IdentityVerificationOffersRegistrationOnlyOutsideTheTwoDCodeWindow)
{
    // djzt 2 marks an unregistered person; the same answer is read for two windows.
    const QString unregistered = Answer(QStringLiteral("<taxML><response><fkxx><djzt>2</djzt><fkms>未登记</fkms></fkxx><nsrxx/></response></taxML>"));
    EXPECT_EQ(ReadIdentityVerification(unregistered, DeclarationWindow::NewCar).outcome, IdentityResult::Outcome::OfferRegistration);
    const auto twoD = ReadIdentityVerification(unregistered, DeclarationWindow::TwoDCode);
    // Only the two-dimensional-code window refuses outright instead of offering registration.
    EXPECT_EQ(twoD.outcome, IdentityResult::Outcome::Refused);
    EXPECT_TRUE(twoD.message.startsWith(QStringLiteral("无法获取该纳税人登记信息")));
    // djzt 0 is verified, and the nsrxx fields are copied into the buyer, as lxdz shows.
    const auto verified = ReadIdentityVerification(
        Answer(QStringLiteral("<taxML><response><fkxx><djzt>0</djzt></fkxx><nsrxx><djxh>201</djxh><lxdz>地址</lxdz></nsrxx></response></taxML>")),
        DeclarationWindow::Exempt);
    EXPECT_EQ(verified.outcome, IdentityResult::Outcome::Verified);
    EXPECT_EQ(verified.buyer.lxdz, QStringLiteral("地址"));
}

} // namespace
