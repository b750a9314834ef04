// The entry rules at their boundaries, each case a change to a declaration
// that passes every rule.
#include "declare/rules/EntryRules.h"

#include "store/AppDirectory.h"
#include "store/util/Ini.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// Checks the entry rule lists at their boundaries. Each parameterised case starts from a
// Declaration that every rule lets through, applies one change, builds a RuleContext from it, and
// asks FirstFailure which rule fails first. It then expects that rule's message and the control it
// focuses, or no failure at all. The EntryRules cases cover the identity, calculation and save
// lists, while the WindowRules cases reach each window's own lists through RulesOf, including the
// exemption record list. Smaller tests pin PriceWithTax rounding, the VAT factor read from the
// user configuration and the late fee notice. kToday is the date every rule sees as today, so no
// case depends on the clock.
const QDate kToday(2026, 3, 15);

// A dealer's declaration of a domestic car that every rule lets through.
struct Declaration {
    DeclarationFields fields;
    // The document code the identity rules branch on. TaxpayerNumber switches it to 101, and other
    // cases use 202, 100 or an empty code to reach the other-document and skip branches.
    QString idTypeCode = QStringLiteral("201");
    // Kept at 2 for a dealer; PersonWithoutAgent sets 1, and then a missing agent name passes the
    // save list.
    QString nsrsf = QStringLiteral("2");
    // With Y, the new-car save list no longer requires a hall, while the Exempt window's save list
    // still does.
    QString flag = QStringLiteral("N");
    // These stand for the two server steps having been done. Clearing either one stops the
    // calculation list with a request to do that step first.
    bool verified = true, fetched = true;
    // The multiplier the price-with-tax rule checks against. Prices can pass 1.17 to show the
    // factor is not fixed at 1.13.
    double factor = 1.13;
    // When false, an empty industry detail passes the calculation list.
    bool detailShown = true;
    // Only the Exempt window's calculation list looks at this; clearing it asks for the exemption
    // record.
    bool exemptionRecorded = true;
    // In the TwoD window, a blank brand asks for the vehicle lookup unless this is true; then it
    // asks for the brand itself.
    bool vehicleFieldsOpen = false;
    // The braced initialiser covers the leading members of RuleContext; the two flags outside it
    // are assigned afterwards, and kToday is always passed as the current date.
    RuleContext context() const
    {
        RuleContext c{fields, idTypeCode, nsrsf, flag, verified, fetched, kToday, factor, detailShown};
        c.exemptionRecorded = exemptionRecorded;
        c.vehicleFieldsOpen = vehicleFieldsOpen;
        return c;
    }
    Declaration()
    {
        DeclarationFields &f = fields;
        // What only the other windows look at.
        f.postcode = QStringLiteral("100020");
        f.tslx = QStringLiteral("车辆退回生产企业或者销售企业");
        f.hgzbh = QStringLiteral("WLZ000000002808");
        f.cp = QStringLiteral("远航");
        f.cllb = QStringLiteral("汽车");
        f.cllx = QStringLiteral("小型轿车");
        f.rlnyzl = QStringLiteral("汽油");
        f.dw = QStringLiteral("1500");
        f.zw = QStringLiteral("5");
        f.xh = QStringLiteral("LZK33114");
        f.pql = QStringLiteral("1498");
        f.idType = QStringLiteral("居民身份证");
        // An 18-character identity number passes the identity card length rule; IdentityCard17
        // drops one character to fall just short.
        f.idNum = QStringLiteral("110105198001010016");
        f.nsrsbh = QStringLiteral("110105198001010016");
        f.gbhy = QStringLiteral("个人车购税纳税人");
        f.hymx = QStringLiteral("个人车购税纳税人");
        f.lxdh = QStringLiteral("13800138000");
        // The VIN has 17 characters; ShortVin chops one to reach the length rule.
        f.clsbdm = QStringLiteral("LZX0YKRB8TH101505");
        f.cdsx = QStringLiteral("国产");
        // Purchase two days before today and invoice three days before: the invoice precedes the
        // purchase and both lie in the past. InvoiceAfterPurchase, InvoiceTomorrow and
        // PurchaseTomorrow each move one date a day past its limit.
        f.gzrq = kToday.addDays(-2);
        f.fpkjrq = kToday.addDays(-3);
        f.fpdm = QStringLiteral("011002600111");
        f.fphm = QStringLiteral("00012345");
        // 100.00 × 1.13 = 113.00 matches the price with tax exactly. A minimum price of 0.00 means
        // no minimum, so the minimum-price question is never asked.
        f.bhsjg = QStringLiteral("100.00");
        f.hsjg = QStringLiteral("113.00");
        f.zdjsjg = QStringLiteral("0.00");
        // Clearing this name makes a dealer's save fail with the default-agent message; for a
        // natural person it passes.
        f.dlrmc = QStringLiteral("北京远航汽车销售有限公司");
        f.bsdt = QStringLiteral("北京市朝阳区税务局第一税务所");
    }
};

// Picks which list a case runs against. WindowRules also uses Set(3), which no named value covers,
// for the exemption record list.
enum class Set { Identity, Calculation, Save };

// No failure when `message` is null; else that message and focus.
void ExpectOutcome(const std::optional<RuleFailure> &failure, const char *message, const char *focus)
{
    // The streamed message is only evaluated when EXPECT_FALSE fails, which is exactly when a
    // failure exists, so it never reads an empty optional.
    if (!message) {
        EXPECT_FALSE(failure.has_value()) << failure->message.toStdString();
        return;
    }
    // ASSERT rather than EXPECT, so the test stops before dereferencing an empty optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message.toStdString(), std::string(message));
    EXPECT_EQ(failure->focus.toStdString(), std::string(focus));
}

struct RuleCase {
    const char *name;
    Set set;
    // Applied to a fresh Declaration. An empty lambda keeps the passing baseline.
    std::function<void(Declaration &)> change;
    const char *message;   // nullptr: every rule passes
    // The object name of the control the rule focuses; empty when the rule points at none, such as
    // the server-step reminders.
    const char *focus;
    std::optional<bool> answer = std::nullopt;   // the answer to a question, when one is expected
};

class EntryRules : public testing::TestWithParam<RuleCase> {};

TEST_P(EntryRules, FirstFailingRuleNamesItsMessageAndFocus)
{
    const RuleCase &c = GetParam();
    // A fresh Declaration per case, so no change leaks into the next one.
    Declaration d;
    c.change(d);
    const RuleContext context = d.context();
    QStringList asked;
    // Records each question and answers with the case's answer, or false when none is expected.
    const auto ask = [&](const QString &question) {
        asked << question;
        return c.answer.value_or(false);
    };
    // Anything other than Identity or Calculation runs the save list.
    const QList<Rule> &rules = c.set == Set::Identity ? IdentityRules() : c.set == Set::Calculation ? CalculationRules() : SaveRules();
    ExpectOutcome(FirstFailure(rules, context, ask), c.message, c.focus);
    // Exactly one question when the case supplies an answer, and none otherwise. This proves the
    // question comes only above twice the minimum price and never from the other rules.
    EXPECT_EQ(asked.size(), c.answer.has_value() ? 1 : 0);
}

// Switches the document to a taxpayer number and clears idNum, so only nsrsbh is checked. The
// inputs are ASCII, so Latin-1 conversion keeps them exact.
auto TaxpayerNumber(const char *number)
{
    return [number](Declaration &d) {
        d.idTypeCode = QStringLiteral("101");
        d.fields.idType = QStringLiteral("纳税人识别号");
        d.fields.idNum.clear();
        d.fields.nsrsbh = QString::fromLatin1(number);
    };
}
// Sets both invoice prices and the factor together, so the tolerance cases can use either factor.
auto Prices(const char *without, const char *with, double factor = 1.13)
{
    return [=](Declaration &d) {
        d.fields.bhsjg = QString::fromLatin1(without);
        d.fields.hsjg = QString::fromLatin1(with);
        d.factor = factor;
    };
}
// An empty code selects the digital-invoice branch of the invoice rules.
auto Invoice(const char *code, const char *number)
{
    return [=](Declaration &d) {
        d.fields.fpdm = QString::fromLatin1(code);
        d.fields.fphm = QString::fromLatin1(number);
    };
}
// The invoice code 1 and the price x would each fail a domestic rule, so a passing abroad case
// shows that the invoice checks are skipped. The customs book, customs value, duty and consumption
// tax are filled in instead.
auto Abroad(const char *book)
{
    return [=](Declaration &d) {
        d.fields.place = PurchasePlace::Abroad;
        d.fields.fpdm = QStringLiteral("1");   // invoice fields are not looked at
        d.fields.bhsjg = QStringLiteral("x");
        d.fields.gsjkshm = QString::fromLatin1(book);
        d.fields.wsjg = QStringLiteral("200000.00");
        d.fields.gs = QStringLiteral("30000.00");
        d.fields.xfs = QStringLiteral("2000.00");
    };
}
// The minimum price sits beside the price without tax. The rule compares the price against twice
// the minimum, as the cases at 100000.00 and 100000.01 against 50000.00 show.
auto MinimumPrice(const char *minimum, const char *price)
{
    return [=](Declaration &d) {
        d.fields.zdjsjg = QString::fromLatin1(minimum);
        d.fields.bhsjg = QString::fromLatin1(price);
    };
}

// One message serves both ends of the range, so 14 and 21 characters expect the same text.
const char kRange[] = "纳税人识别号长度在15~20之间。";
// Expected both when calculating and when saving with no code and an 8-digit number.
const char kDigital[] = "未填写发票代码时按数电发票处理，发票号码必须为20位；纸质发票请填写12位发票代码。";

// Boundaries traced: the taxpayer number fails at 14 and 21 characters but passes at 15 and 20. A
// dash fails the identity list's character rule, yet saving passes it, since the save list checks
// length only. On a 100.00 price, 113.02 and 112.98 save while 113.03 is refused, so the tolerance
// is two fen inclusive; with factor 1.17, 117.02 saves and 117.03 is refused. The declined answer
// fails with an empty message focused on the price.
INSTANTIATE_TEST_SUITE_P(Boundaries, EntryRules, testing::Values(
    RuleCase{"ValidIdentity", Set::Identity, [](Declaration &) {}, nullptr, ""},
    RuleCase{"ValidCalculation", Set::Calculation, [](Declaration &) {}, nullptr, ""},
    RuleCase{"ValidSave", Set::Save, [](Declaration &) {}, nullptr, ""},
    RuleCase{"NoIdType", Set::Identity, [](Declaration &d) { d.fields.idType.clear(); }, "请选择证件名称。", "cbb_IDType"},
    RuleCase{"TaxpayerNumber14", Set::Identity, TaxpayerNumber("91110105MB0002"), kRange, "edt_Nsrsbh"},
    RuleCase{"TaxpayerNumber15", Set::Identity, TaxpayerNumber("91110105MB00020"), nullptr, ""},
    RuleCase{"TaxpayerNumber20", Set::Identity, TaxpayerNumber("91110105MB0002000F00"), nullptr, ""},
    RuleCase{"TaxpayerNumber21", Set::Identity, TaxpayerNumber("91110105MB0002000F000"), kRange, "edt_Nsrsbh"},
    RuleCase{"TaxpayerNumber14OnSave", Set::Save, TaxpayerNumber("91110105MB0002"), kRange, "edt_Nsrsbh"},
    RuleCase{"TaxpayerNumber21OnSave", Set::Save, TaxpayerNumber("91110105MB0002000F000"), kRange, "edt_Nsrsbh"},
    RuleCase{"TaxpayerNumberWithDash", Set::Identity, TaxpayerNumber("91110105-MB0002000F"), "纳税人识别号由字母、数字组成。", "edt_Nsrsbh"},
    RuleCase{"TaxpayerNumberWithDashSaves", Set::Save, TaxpayerNumber("91110105-MB0002000F"), nullptr, ""},
    RuleCase{"IdentityCard17", Set::Identity, [](Declaration &d) { d.fields.idNum.chop(1); }, "居民身份证件号码为18位。", "edt_IDNum"},
    RuleCase{"OtherDocumentEmpty", Set::Identity, [](Declaration &d) { d.idTypeCode = QStringLiteral("202"); d.fields.idNum.clear(); },
             "证件号码不能为空。", "edt_IDNum"},
    RuleCase{"OtherDocumentWithSpace", Set::Identity, [](Declaration &d) { d.idTypeCode = QStringLiteral("202"); d.fields.idNum = QStringLiteral("军 123"); },
             "证件号码由字母、数字组成。", "edt_IDNum"},
    RuleCase{"NotVerified", Set::Calculation, [](Declaration &d) { d.verified = false; }, "请先进行【身份验证】。", ""},
    RuleCase{"NotFetched", Set::Calculation, [](Declaration &d) { d.fetched = false; }, "请先【获取车辆信息】。", ""},
    RuleCase{"NoIndustryDetail", Set::Calculation, [](Declaration &d) { d.fields.hymx.clear(); }, "请选择行业明细。", "cbb_Hymx"},
    RuleCase{"NoIndustryDetailWhereItIsHidden", Set::Calculation,
             [](Declaration &d) { d.fields.hymx.clear(); d.detailShown = false; }, nullptr, ""},
    RuleCase{"NoIndustry", Set::Calculation, [](Declaration &d) { d.fields.gbhy.clear(); }, "请选择国标行业。", "cbb_Gbhy"},
    RuleCase{"NoPlace", Set::Save, [](Declaration &d) { d.fields.place = PurchasePlace::None; }, "请选择购置地属性。", "rb_Jn"},
    RuleCase{"PaperInvoice12And8", Set::Calculation, Invoice("011002600111", "00012345"), nullptr, ""},
    RuleCase{"DigitalInvoice20", Set::Calculation, Invoice("", "26112000000000123456"), nullptr, ""},
    RuleCase{"DigitalInvoice20OnSave", Set::Save, Invoice("", "26112000000000123456"), nullptr, ""},
    RuleCase{"PaperCodeWith20", Set::Calculation, Invoice("011002600111", "26112000000000123456"), "发票号码必须为8位", "edt_Fphm"},
    RuleCase{"NoCodeWith8", Set::Calculation, Invoice("", "00012345"), kDigital, "edt_Fphm"},
    RuleCase{"NoCodeWith8OnSave", Set::Save, Invoice("", "00012345"), kDigital, "edt_Fphm"},
    RuleCase{"Code11", Set::Calculation, Invoice("01100260011", "00012345"), "发票代码必须为12位", "edt_Fpdm"},
    RuleCase{"PriceZero", Set::Calculation, Prices("0.00", "0.00"), "机动车销售统一发票不含税价格必须大于0", "edt_Bhsjg"},
    RuleCase{"PriceNotANumber", Set::Calculation, Prices("12a", "0.00"), "“12a”不是有效的数值。", "edt_Bhsjg"},
    RuleCase{"InvoiceTomorrow", Set::Calculation, [](Declaration &d) { d.fields.fpkjrq = kToday.addDays(1); },
             "发票开具日期不能大于系统时间。", "dtpckr_Fpkjrq"},
    RuleCase{"PriceWithTaxTwoFenAbove", Set::Save, Prices("100.00", "113.02"), nullptr, ""},
    RuleCase{"PriceWithTaxTwoFenBelow", Set::Save, Prices("100.00", "112.98"), nullptr, ""},
    RuleCase{"PriceWithTaxThreeFenAbove", Set::Save, Prices("100.00", "113.03"),
             "机动车销售统一发票含税价格是不含税价格乘以1.13，允许2分钱误差", "edt_hsjg"},
    RuleCase{"OldFactorTwoFenAbove", Set::Save, Prices("100.00", "117.02", 1.17), nullptr, ""},
    RuleCase{"OldFactorThreeFenAbove", Set::Save, Prices("100.00", "117.03", 1.17),
             "机动车销售统一发票含税价格是不含税价格乘以1.17，允许2分钱误差", "edt_hsjg"},
    RuleCase{"PriceWithTaxNotANumber", Set::Save, Prices("100.00", ""), "“”不是有效的数值。", "edt_hsjg"},
    RuleCase{"InvoiceAfterPurchase", Set::Save, [](Declaration &d) { d.fields.fpkjrq = d.fields.gzrq.addDays(1); },
             "当前开票日期晚于购置日期，请核实！", "dtpckr_Fpkjrq"},
    RuleCase{"PurchaseTomorrow", Set::Save, [](Declaration &d) { d.fields.gzrq = kToday.addDays(1); }, "购置日期不能大于系统时间。", "dtpckr_Gzrq"},
    RuleCase{"AbroadSkipsTheInvoice", Set::Save, Abroad("123456789012345678"), nullptr, ""},
    RuleCase{"AbroadWithoutCustomsBook", Set::Calculation, Abroad(""),
             "海关关税专用缴款书（或进出口货物征免税证明）号码不能为空。", "edt_Gsjkshm"},
    RuleCase{"AbroadWithoutDuty", Set::Save, [](Declaration &d) { Abroad("1")(d); d.fields.gs = QStringLiteral("abc"); },
             "关税必须大于0。", "edt_Gs"},
    RuleCase{"NoMinimumPriceNoQuestion", Set::Calculation, MinimumPrice("0.00", "900000.00"), nullptr, ""},
    RuleCase{"TwiceTheMinimumNoQuestion", Set::Calculation, MinimumPrice("50000.00", "100000.00"), nullptr, ""},
    RuleCase{"AboveTwiceTheMinimumAccepted", Set::Calculation, MinimumPrice("50000.00", "100000.01"), nullptr, "", true},
    RuleCase{"AboveTwiceTheMinimumDeclined", Set::Calculation, MinimumPrice("50000.00", "100000.01"), "", "edt_Bhsjg", false},
    RuleCase{"DealerWithoutAgent", Set::Save, [](Declaration &d) { d.fields.dlrmc.clear(); },
             "您没有设置默认代理人，请先到【代理人信息管理】设置默认代理人。", ""},
    RuleCase{"PersonWithoutAgent", Set::Save, [](Declaration &d) { d.nsrsf = QStringLiteral("1"); d.fields.dlrmc.clear(); }, nullptr, ""},
    RuleCase{"NoTelephone", Set::Save, [](Declaration &d) { d.fields.lxdh.clear(); }, "联系电话不能为空。", "edt_Lxdh"},
    RuleCase{"ShortVin", Set::Save, [](Declaration &d) { d.fields.clsbdm.chop(1); }, "车辆识别代码为17位。", "edt_Clsbdm"},
    RuleCase{"NoOrigin", Set::Save, [](Declaration &d) { d.fields.cdsx.clear(); }, "请选择产地属性类型。", "cbb_Cdsx"},
    RuleCase{"NoHall", Set::Save, [](Declaration &d) { d.fields.bsdt.clear(); }, "请选择办税服务厅信息。", "cbb_Bsdt"},
    RuleCase{"NoHallInFullProcess", Set::Save, [](Declaration &d) { d.fields.bsdt.clear(); d.flag = QStringLiteral("Y"); }, nullptr, ""}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// The other windows' lists: their own rules, and the new-car rules they
// leave out or word differently.
struct WindowRuleCase {
    const char *name;
    // Handed to RulesOf to get that window's RuleSets.
    DeclarationWindow window;
    Set set;   // Identity, Calculation or Save; Set(3) the exemption record
    std::function<void(Declaration &)> change;
    const char *message;   // nullptr: every rule passes
    const char *focus;
};

// Failures show the case by its name.
void PrintTo(const WindowRuleCase &c, std::ostream *os) { *os << c.name; }

class WindowRules : public testing::TestWithParam<WindowRuleCase> {};

TEST_P(WindowRules, EachWindowChecksItsOwnListInItsOwnOrder)
{
    const WindowRuleCase &c = GetParam();
    Declaration d;
    c.change(d);
    const RuleSets &sets = RulesOf(c.window);
    // Any value other than the three named sets falls through to the exemption record list, which
    // is how kRecord reaches it.
    const QList<Rule> &rules = c.set == Set::Identity ? sets.identity
        : c.set == Set::Calculation                  ? sets.calculation
        : c.set == Set::Save                         ? sets.save
                                                     : sets.exemptionRecord;
    // Every question is answered yes here, so no question can become a failure in these cases.
    ExpectOutcome(FirstFailure(rules, d.context(), [](const QString &) { return true; }), c.message, c.focus);
}

constexpr auto kExempt = DeclarationWindow::Exempt;
constexpr auto kRefund = DeclarationWindow::Refund;
constexpr auto kTwoD = DeclarationWindow::TwoDCode;
// No named Set value has 3, so this selects the exemption record list in the ternary above.
constexpr Set kRecord = Set(3);
// The same refusal is expected from the Exempt calculation, save and record lists when a
// new-energy exemption is dated on or after the cutoff.
const char kHalved[] = "自2026年1月1日起开具发票的新能源汽车不再免征车辆购置税，改为减半征收，"
                       "请将免（减）税条件选为“新能源汽车减半征收”。";

// Sets the exemption condition and the invoice date together. The cases place the invoice a day
// before the cutoff or on it.
auto Condition(const char *name, const QDate &invoice)
{
    return [=](Declaration &d) {
        d.fields.mjtj = QString::fromUtf8(name);
        d.fields.fpkjrq = invoice;
    };
}
// A pointer to member, so one helper clears any QString field of DeclarationFields.
auto Unchosen(QString DeclarationFields::*field)
{
    return [=](Declaration &d) { (d.fields.*field).clear(); };
}

// Ordering is checked as well as content. With both the record and the vehicle missing, Exempt
// asks for the vehicle first. With both type and origin empty, Refund asks for the origin first.
// Exempt also drops rules the new-car list keeps: the price with tax, invoice-after-purchase and
// character checks.
INSTANTIATE_TEST_SUITE_P(Windows, WindowRules, testing::Values(
    WindowRuleCase{"ExemptCalculates", kExempt, Set::Calculation, [](Declaration &) {}, nullptr, ""},
    WindowRuleCase{"ExemptSaves", kExempt, Set::Save, [](Declaration &) {}, nullptr, ""},
    WindowRuleCase{"ExemptWithoutRecord", kExempt, Set::Calculation, [](Declaration &d) { d.exemptionRecorded = false; },
                   "请先进行减免备案。", ""},
    WindowRuleCase{"ExemptWithoutVehicleAsksForTheVehicleFirst", kExempt, Set::Calculation,
                   [](Declaration &d) { d.exemptionRecorded = false; d.fetched = false; }, "请先【获取车辆信息】。", ""},
    WindowRuleCase{"ExemptWithoutOrigin", kExempt, Set::Calculation, Unchosen(&DeclarationFields::cdsx), "请选择产地属性。", "cbb_Cdsx"},
    WindowRuleCase{"ExemptSavesWithoutOrigin", kExempt, Set::Save, Unchosen(&DeclarationFields::cdsx), nullptr, ""},
    WindowRuleCase{"ExemptPostcodeOfFive", kExempt, Set::Save, [](Declaration &d) { d.fields.postcode.chop(1); },
                   "邮政编码必须为6位。", "edt_Postcode"},
    WindowRuleCase{"ExemptTakesAnyPriceWithTax", kExempt, Set::Save, Prices("100.00", "0.00"), nullptr, ""},
    WindowRuleCase{"ExemptTakesAnInvoiceAfterThePurchase", kExempt, Set::Save,
                   [](Declaration &d) { d.fields.fpkjrq = d.fields.gzrq.addDays(1); }, nullptr, ""},
    WindowRuleCase{"ExemptNeedsAHallInFullProcess", kExempt, Set::Save,
                   [](Declaration &d) { d.fields.bsdt.clear(); d.flag = QStringLiteral("Y"); }, "请选择办税服务厅信息。", "cbb_Bsdt"},
    WindowRuleCase{"ExemptTakesAnyCharacterInTheNumber", kExempt, Set::Identity, TaxpayerNumber("91110105-MB0002000F"), nullptr, ""},
    WindowRuleCase{"NewEnergyExemptIn2025", kExempt, Set::Calculation, Condition("新能源汽车免征", QDate(2025, 12, 31)), nullptr, ""},
    WindowRuleCase{"NewEnergyExemptIn2026", kExempt, Set::Calculation, Condition("新能源汽车免征", QDate(2026, 1, 1)), kHalved, "cbb_Mjtj"},
    WindowRuleCase{"NewEnergyExemptIn2026NotSaved", kExempt, Set::Save, Condition("新能源汽车免征", QDate(2026, 1, 1)), kHalved, "cbb_Mjtj"},
    WindowRuleCase{"NewEnergyHalvedIn2026", kExempt, Set::Calculation, Condition("新能源汽车减半征收", QDate(2026, 1, 1)), nullptr, ""},
    WindowRuleCase{"ImportedNewEnergyGoesByThePurchase", kExempt, Set::Calculation,
                   [](Declaration &d) {
                       // The invoice date set here lies before the cutoff, yet the case expects
                       // the refusal. With the place abroad, the purchase date, kept two days
                       // before today, decides instead.
                       Abroad("123")(d);
                       Condition("新能源汽车免征", QDate(2025, 12, 1))(d);
                   },
                   kHalved, "cbb_Mjtj"},
    WindowRuleCase{"RecordWithoutCondition", kExempt, kRecord, [](Declaration &) {}, "请选择减免条件。", "cbb_Mjtj"},
    WindowRuleCase{"RecordOfNewEnergyExemptIn2026", kExempt, kRecord, Condition("新能源汽车免征", QDate(2026, 3, 1)), kHalved, "cbb_Mjtj"},
    WindowRuleCase{"RecordOfAStatutoryCondition", kExempt, kRecord, Condition("设有固定装置的非运输专用作业车辆", QDate(2026, 3, 1)),
                   nullptr, ""},
    WindowRuleCase{"RefundCalculates", kRefund, Set::Calculation, [](Declaration &) {}, nullptr, ""},
    WindowRuleCase{"RefundWithoutType", kRefund, Set::Calculation, Unchosen(&DeclarationFields::tslx), "请选择退税类型。", "cbb_Tslx"},
    WindowRuleCase{"RefundWithoutTypeOrOriginAsksForTheOrigin", kRefund, Set::Calculation,
                   [](Declaration &d) { d.fields.tslx.clear(); d.fields.cdsx.clear(); }, "请选择产地属性。", "cbb_Cdsx"},
    WindowRuleCase{"RefundPostcodeEmpty", kRefund, Set::Save, [](Declaration &d) { d.fields.postcode.clear(); },
                   "邮政编码必须为6位。", "edt_Postcode"},
    WindowRuleCase{"RefundAbroadWithoutCustomsBook", kRefund, Set::Save, Abroad(""), "海关关税专用缴款书号码不能为空。", "edt_Gsjkshm"},
    WindowRuleCase{"TwoDSavesWithoutHallOrServerSteps", kTwoD, Set::Save,
                   [](Declaration &d) { d.fields.bsdt.clear(); d.verified = d.fetched = false; }, nullptr, ""},
    WindowRuleCase{"TwoDBrandBeforeTheLookup", kTwoD, Set::Save, Unchosen(&DeclarationFields::cp), "请先【获取车辆信息】。", ""},
    WindowRuleCase{"TwoDBrandTypedBlank", kTwoD, Set::Save,
                   [](Declaration &d) { d.fields.cp = QStringLiteral("  "); d.vehicleFieldsOpen = true; }, "厂牌必须填写。", "edt_Cp"},
    WindowRuleCase{"TwoDNoCertificate", kTwoD, Set::Save, Unchosen(&DeclarationFields::hgzbh),
                   "合格证编号(或货物进口证明书号)必须填写。", "edt_Clhgzbh"},
    WindowRuleCase{"TwoDNoCategory", kTwoD, Set::Save, Unchosen(&DeclarationFields::cllb), "请选择车辆类别代码。", "cbb_Cllb"},
    WindowRuleCase{"TwoDNoFuel", kTwoD, Set::Save, Unchosen(&DeclarationFields::rlnyzl), "请选择燃料（能源）种类。", "cbb_Rlnyzl"},
    WindowRuleCase{"TwoDNoTonnage", kTwoD, Set::Save, Unchosen(&DeclarationFields::dw), "吨位必须填写。", "edt_Dw"},
    WindowRuleCase{"TwoDNoSeats", kTwoD, Set::Save, Unchosen(&DeclarationFields::zw), "座位必须填写。", "edt_Zw"},
    WindowRuleCase{"TwoDNoDisplacement", kTwoD, Set::Save, [](Declaration &d) { d.fields.pql = QStringLiteral(" "); },
                   "排气量（CC）必须填写。", "edt_Pql"},
    WindowRuleCase{"TwoDPriceWithTaxOff", kTwoD, Set::Save, Prices("100.00", "113.03"),
                   "机动车销售统一发票含税价格是不含税价格乘以1.13，允许2分钱误差", "edt_hsjg"},
    WindowRuleCase{"TwoDTaxpayerNumberInItsOwnBox", kTwoD, Set::Save, TaxpayerNumber("91110105MADKE1UY72"), nullptr, ""},
    WindowRuleCase{"TwoDTaxpayerNumberTooShort", kTwoD, Set::Save, TaxpayerNumber("91110105MB0002"), kRange, "edt_Nsrsbh"},
    WindowRuleCase{"TwoDDocumentWithoutCodeSkipsTheNumber", kTwoD, Set::Save,
                   [](Declaration &d) { d.idTypeCode.clear(); d.fields.idNum.clear(); }, nullptr, ""},
    WindowRuleCase{"TwoDOtherDocumentEmpty", kTwoD, Set::Save,
                   [](Declaration &d) { d.idTypeCode = QStringLiteral("100"); d.fields.idNum.clear(); }, "证件号码不能为空。", "edt_IDNum"}),
    [](const testing::TestParamInfo<WindowRuleCase> &info) { return std::string(info.param.name); });

// 100.00 × 1.13 = 113.00. "100" without decimals still comes back with two places. 0.50 × 1.13 =
// 0.565, which becomes 0.57. 99999999.99 × 1.13 = 112999999.9887, which becomes .99 in plain
// notation. Unparsable input gives 0.00.
TEST(PriceWithTax, FollowsThePriceWithTheFactorRoundedOnWholeFen)
{
    EXPECT_EQ(PriceWithTax(QStringLiteral("100.00"), 1.13), QStringLiteral("113.00"));
    EXPECT_EQ(PriceWithTax(QStringLiteral("100"), 1.17), QStringLiteral("117.00"));
    EXPECT_EQ(PriceWithTax(QStringLiteral("0.50"), 1.13), QStringLiteral("0.57"));        // 0.565 rounds up
    EXPECT_EQ(PriceWithTax(QStringLiteral("99999999.99"), 1.13), QStringLiteral("112999999.99"));
    EXPECT_EQ(PriceWithTax(QStringLiteral("abc"), 1.13), QStringLiteral("0.00"));
}

TEST(VatFactor, ComesFromTheUserConfigurationWithTheLawsDefault)
{
    // A temporary directory as the app directory means no UserConfig.ini exists at first, so the
    // default of 1.13 applies.
    QTemporaryDir dir;
    setAppDirectory(dir.path());
    EXPECT_DOUBLE_EQ(VatFactorFromConfig(), 1.13);
    const QString file = dir.path() + QStringLiteral("/Config/UserConfig.ini");
    ASSERT_TRUE(WriteIniString(file, QStringLiteral("price"), QStringLiteral("vatFactor"), QStringLiteral("1.17")));
    EXPECT_DOUBLE_EQ(VatFactorFromConfig(), 1.17);
    // A value that does not parse as a number falls back to the default rather than failing.
    ASSERT_TRUE(WriteIniString(file, QStringLiteral("price"), QStringLiteral("vatFactor"), QStringLiteral("13%")));
    EXPECT_DOUBLE_EQ(VatFactorFromConfig(), 1.13);
    // Reset so later tests do not point at a directory deleted when dir goes out of scope.
    setAppDirectory(QString());
}

TEST(LateFeeNotice, NamesTheDeadlineAndTheFeeOnlyWhenThereIsOne)
{
    // A zero fee and an empty fee both give no notice; only a positive fee names the deadline and
    // amount.
    EXPECT_FALSE(LateFeeNotice(QStringLiteral("0.00"), QStringLiteral("2026-03-06")).has_value());
    EXPECT_FALSE(LateFeeNotice(QString(), QString()).has_value());
    EXPECT_EQ(LateFeeNotice(QStringLiteral("140.00"), QStringLiteral("2026-03-06")),
              QStringLiteral("车辆购置税的缴纳期限为购车发票开具之日起60天，从第六十一天开始，按照应纳税额的万分之五，每日加收滞纳金。"
                             "本车的税款限缴日期为2026-03-06，您当前需要交纳税收滞纳金140.00元。"));
}

} // namespace
