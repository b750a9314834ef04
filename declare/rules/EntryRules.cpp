/*
 * Checks a declaration window's values against named rules and groups those rules into the ordered
 * lists each window runs. FirstFailure builds a Checker over a RuleContext and its
 * DeclarationFields. It asks the Checker about each rule in list order and stops at the first
 * RuleFailure. Most rules return a fixed message and the objectName to focus; C14 instead asks the
 * user through the RuleQuestion. Amounts are read strictly where a non-number must stop the step,
 * and leniently (as 0) elsewhere. The file also derives the price with tax, reads the VAT factor
 * from the configuration and words the late-fee notice.
 */
#include "declare/rules/EntryRules.h"

#include "store/AppDirectory.h"
#include "store/util/Ini.h"

#include <QLocale>

#include <cmath>

namespace vpt {
namespace {

// Identity document codes the rules tell apart.
constexpr char kTaxpayerNumberType[] = "101";
constexpr char kIdentityCardType[] = "201";

// The rule compares the absolute value of (price without tax × factor − price with tax) against
// this; a bare 0.02 could fail a difference of exactly two fen once the product is rounded in
// binary.
constexpr double kPriceTolerance = 0.020001;   // two fen, and a little for the floating point
// C14 warns only when the price without tax is more than this many times the minimum taxable
// price: with a minimum of 100000, it warns above 200000.
constexpr double kPriceRatioWarning = 2.0;

// Only ASCII digits and Latin letters pass, so a space, a hyphen or a full-width digit fails;
// empty text passes, and callers trim before calling.
bool LettersAndDigits(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}

QString FactorText(double factor)
{
    // The shortest text that reads back as the same double, so the default factor shows as 1.13
    // rather than with the trailing digits of its binary value.
    return QString::number(factor, 'g', QLocale::FloatingPointShortest);
}

// A rule that fails with a fixed text and focus.
std::optional<RuleFailure> Fail(Rule rule, const char16_t *message, const char *focus = "")
{
    // An empty focus means no control is focused, as RuleFailure documents.
    return RuleFailure{rule, QString::fromUtf16(message), QString::fromLatin1(focus)};
}

// An amount that must be a number: the step stops on text that is not one.
struct Strict {
    // ReadStrict sets exactly one of value and failure.
    std::optional<double> value;
    std::optional<RuleFailure> failure;
};
// StrictAmount trims the text, so " 12.5 " passes, while an empty box, letters or a non-finite
// value fail with the text quoted in the message.
Strict ReadStrict(Rule rule, const QString &text, const char *focus)
{
    if (const std::optional<double> value = StrictAmount(text))
        return {value, std::nullopt};
    return {std::nullopt, RuleFailure{rule, QStringLiteral("“%1”不是有效的数值。").arg(text), QString::fromLatin1(focus)}};
}

// Holds only references, so it must not outlive the context, its fields or the question;
// FirstFailure builds one per call.
class Checker {
public:
    Checker(const RuleContext &context, const RuleQuestion &ask) : c_(context), f_(context.fields), ask_(ask) {}

    // Paired names such as I1 and S2 share one check but keep their own Rule in the failure; a
    // rule the switch does not handle passes.
    std::optional<RuleFailure> check(Rule rule) const
    {
        // Both are false while no place is chosen, so every place-dependent rule passes until C5
        // or S9 demands a choice.
        const bool domestic = f_.place == PurchasePlace::Domestic;
        const bool abroad = f_.place == PurchasePlace::Abroad;
        switch (rule) {
        case Rule::I1: case Rule::S2: return idTypeChosen(rule);
        case Rule::I2: case Rule::S3: return taxpayerNumberLength(rule);
        case Rule::I3: return taxpayerNumberCharacters(rule);
        case Rule::I4: case Rule::S4: return identityCardLength(rule);
        case Rule::I5: case Rule::S5: return otherIdPresent(rule);
        case Rule::I6: return idNumberCharacters(rule);

        case Rule::C1:
            return c_.verified ? std::nullopt : Fail(rule, u"请先进行【身份验证】。");
        case Rule::C2:
            return c_.vehicleFetched ? std::nullopt : Fail(rule, u"请先【获取车辆信息】。");
        case Rule::C3:
            return !f_.gbhy.isEmpty() ? std::nullopt : Fail(rule, u"请选择国标行业。", "cbb_Gbhy");
        case Rule::C4:
            // A window that hides 行业明细 passes this even with hymx empty.
            return !c_.industryDetailShown || !f_.hymx.isEmpty() ? std::nullopt : Fail(rule, u"请选择行业明细。", "cbb_Hymx");
        case Rule::C5: case Rule::S9:
            return f_.place != PurchasePlace::None ? std::nullopt : Fail(rule, u"请选择购置地属性。", "rb_Jn");
        case Rule::C6: case Rule::S11: return domestic ? invoiceCode(rule) : std::nullopt;
        case Rule::C7: case Rule::S12: return domestic ? invoiceNumber(rule) : std::nullopt;
        case Rule::C8: case Rule::S13: return domestic ? priceAboveZero(rule) : std::nullopt;
        case Rule::C9: case Rule::S15:
            return !domestic || f_.fpkjrq <= c_.today ? std::nullopt
                                                      : Fail(rule, u"发票开具日期不能大于系统时间。", "dtpckr_Fpkjrq");
        case Rule::C10: case Rule::S17:
            return !abroad || !f_.gsjkshm.isEmpty()
                ? std::nullopt
                : Fail(rule, u"海关关税专用缴款书（或进出口货物征免税证明）号码不能为空。", "edt_Gsjkshm");
        case Rule::C11: case Rule::S18:
            // A lenient read, so text that is not a number counts as 0 and fails as "not above
            // zero" rather than as "not a number"; C12 and C13 read the same way.
            return !abroad || LenientAmount(f_.wsjg) > 0 ? std::nullopt : Fail(rule, u"海关完税价格必须大于0。", "edt_Wsjg");
        case Rule::C12: case Rule::S19:
            return !abroad || LenientAmount(f_.gs) > 0 ? std::nullopt : Fail(rule, u"关税必须大于0。", "edt_Gs");
        case Rule::C13: case Rule::S20:
            return !abroad || LenientAmount(f_.xfs) > 0 ? std::nullopt : Fail(rule, u"消费税必须大于0。", "edt_Xfs");
        case Rule::C14: return priceRatio(rule);

        case Rule::S1:
            // Only account kind "2" needs a default agent name.
            return c_.nsrsf != QLatin1String("2") || !f_.dlrmc.isEmpty()
                ? std::nullopt
                : Fail(rule, u"您没有设置默认代理人，请先到【代理人信息管理】设置默认代理人。");
        case Rule::S6:
            return !f_.lxdh.isEmpty() ? std::nullopt : Fail(rule, u"联系电话不能为空。", "edt_Lxdh");
        case Rule::S7:
            // Counts UTF-16 units only: any 17 characters pass, whatever they are.
            return f_.clsbdm.size() == 17 ? std::nullopt : Fail(rule, u"车辆识别代码为17位。", "edt_Clsbdm");
        case Rule::S8:
            return !f_.cdsx.isEmpty() ? std::nullopt : Fail(rule, u"请选择产地属性类型。", "cbb_Cdsx");
        case Rule::S10:
            return f_.gzrq <= c_.today ? std::nullopt : Fail(rule, u"购置日期不能大于系统时间。", "dtpckr_Gzrq");
        case Rule::S14: return domestic ? priceWithTaxMatches(rule) : std::nullopt;
        case Rule::S16:
            return !domestic || f_.fpkjrq <= f_.gzrq ? std::nullopt
                                                     : Fail(rule, u"当前开票日期晚于购置日期，请核实！", "dtpckr_Fpkjrq");
        case Rule::S21:
            // Full-process mode "Y" skips the hall; H1 asks for it in either mode.
            return c_.fullProcessFlag == QLatin1String("Y") || !f_.bsdt.isEmpty()
                ? std::nullopt
                : Fail(rule, u"请选择办税服务厅信息。", "cbb_Bsdt");
        case Rule::H1:
            return !f_.bsdt.isEmpty() ? std::nullopt : Fail(rule, u"请选择办税服务厅信息。", "cbb_Bsdt");

        case Rule::E1:
            return c_.exemptionRecorded ? std::nullopt : Fail(rule, u"请先进行减免备案。");
        case Rule::E2:
            return !f_.cdsx.isEmpty() ? std::nullopt : Fail(rule, u"请选择产地属性。", "cbb_Cdsx");
        case Rule::E3:
            return f_.postcode.size() == 6 ? std::nullopt : Fail(rule, u"邮政编码必须为6位。", "edt_Postcode");
        case Rule::E4: return newEnergyExemption(rule);
        case Rule::E5:
            return !f_.mjtj.isEmpty() ? std::nullopt : Fail(rule, u"请选择减免条件。", "cbb_Mjtj");
        case Rule::R1:
            return !f_.tslx.isEmpty() ? std::nullopt : Fail(rule, u"请选择退税类型。", "cbb_Tslx");
        case Rule::R2:
            return !abroad || !f_.gsjkshm.isEmpty() ? std::nullopt
                                                   : Fail(rule, u"海关关税专用缴款书号码不能为空。", "edt_Gsjkshm");

        case Rule::T3: return typedDocumentNumber(rule);
        case Rule::T6:
            // A blank brand while the vehicle fields are closed means the lookup has not run, so
            // the message then points at the lookup instead of the box.
            if (!f_.cp.trimmed().isEmpty())
                return std::nullopt;
            return c_.vehicleFieldsOpen ? Fail(rule, u"厂牌必须填写。", "edt_Cp") : Fail(rule, u"请先【获取车辆信息】。");
        case Rule::T7: return filled(rule, f_.hgzbh, u"合格证编号(或货物进口证明书号)必须填写。", "edt_Clhgzbh");
        case Rule::T9: return filled(rule, f_.cllb, u"请选择车辆类别代码。", "cbb_Cllb");
        case Rule::T10: return filled(rule, f_.cllx, u"请选择车辆类型。", "cbb_Cllx");
        case Rule::T11: return filled(rule, f_.rlnyzl, u"请选择燃料（能源）种类。", "cbb_Rlnyzl");
        case Rule::T12: return filled(rule, f_.dw, u"吨位必须填写。", "edt_Dw");
        case Rule::T13: return filled(rule, f_.zw, u"座位必须填写。", "edt_Zw");
        case Rule::T14: return filled(rule, f_.xh, u"型号必须填写。", "edt_Xh");
        case Rule::T15: return filled(rule, f_.pql, u"排气量（CC）必须填写。", "edt_Pql");
        }
        return std::nullopt;
    }

private:
    // Compares the dictionary code held by the context, not the name held in f_.idType.
    bool idType(const char *code) const { return c_.idTypeCode == QLatin1String(code); }

    std::optional<RuleFailure> idTypeChosen(Rule rule) const
    {
        return !f_.idType.isEmpty() ? std::nullopt : Fail(rule, u"请选择证件名称。", "cbb_IDType");
    }
    std::optional<RuleFailure> taxpayerNumberLength(Rule rule) const
    {
        const qsizetype n = f_.nsrsbh.size();
        // The length is taken untrimmed and must be 15 to 20 inclusive; any other document type
        // passes.
        return !idType(kTaxpayerNumberType) || (n >= 15 && n <= 20)
            ? std::nullopt
            : Fail(rule, u"纳税人识别号长度在15~20之间。", "edt_Nsrsbh");
    }
    std::optional<RuleFailure> taxpayerNumberCharacters(Rule rule) const
    {
        // Trimmed first, so an empty number passes here, and its length is left to the length
        // rule.
        return !idType(kTaxpayerNumberType) || LettersAndDigits(f_.nsrsbh.trimmed())
            ? std::nullopt
            : Fail(rule, u"纳税人识别号由字母、数字组成。", "edt_Nsrsbh");
    }
    std::optional<RuleFailure> identityCardLength(Rule rule) const
    {
        // Checks only the length of 18 units, untrimmed; characters are checked by I6.
        return !idType(kIdentityCardType) || f_.idNum.size() == 18 ? std::nullopt
                                                                    : Fail(rule, u"居民身份证件号码为18位。", "edt_IDNum");
    }
    std::optional<RuleFailure> otherIdPresent(Rule rule) const
    {
        // Applies only to document types other than the two coded ones, which have their own
        // length checks.
        return idType(kTaxpayerNumberType) || idType(kIdentityCardType) || !f_.idNum.isEmpty()
            ? std::nullopt
            : Fail(rule, u"证件号码不能为空。", "edt_IDNum");
    }
    std::optional<RuleFailure> idNumberCharacters(Rule rule) const
    {
        const QString id = f_.idNum.trimmed();
        // An empty number passes; I5 is the rule that demands one.
        return id.isEmpty() || LettersAndDigits(id) ? std::nullopt : Fail(rule, u"证件号码由字母、数字组成。", "edt_IDNum");
    }

    static std::optional<RuleFailure> filled(Rule rule, const QString &text, const char16_t *message, const char *focus)
    {
        // Text made only of whitespace counts as empty.
        return !text.trimmed().isEmpty() ? std::nullopt : Fail(rule, message, focus);
    }

    // The 2D-code form checks the number of the document chosen. A taxpayer
    // identification number stands in its own box (证件号码 is emptied and
    // closed for it), so that is the box it checks.
    std::optional<RuleFailure> typedDocumentNumber(Rule rule) const
    {
        // S2 runs before T3 in the 2D-code save list and reports a missing choice, so there is
        // nothing to check here.
        if (c_.idTypeCode.isEmpty())
            return std::nullopt;
        if (idType(kTaxpayerNumberType))
            return taxpayerNumberLength(rule);
        if (idType(kIdentityCardType))
            return identityCardLength(rule);
        return otherIdPresent(rule);
    }

    // The relief of a new-energy vehicle follows the day the tax became due
    // (the invoice; for an import the purchase): from 2026 it is halved,
    // no longer exempt.
    std::optional<RuleFailure> newEnergyExemption(Rule rule) const
    {
        // The purchase date for an import, the invoice date otherwise.
        const QDate due = f_.place == PurchasePlace::Abroad ? f_.gzrq : f_.fpkjrq;
        // Fails only for that exact condition text with a valid due date in or after the halved
        // year; an unset date passes.
        if (f_.mjtj != QStringLiteral("新能源汽车免征") || !due.isValid() || due.year() < kNewEnergyHalvedFromYear)
            return std::nullopt;
        return Fail(rule, u"自2026年1月1日起开具发票的新能源汽车不再免征车辆购置税，改为减半征收，"
                          u"请将免（减）税条件选为“新能源汽车减半征收”。",
                    "cbb_Mjtj");
    }

    // A paper invoice has a 12-digit code and an 8-digit number; a fully
    // digital invoice has no code and a 20-digit number.
    std::optional<RuleFailure> invoiceCode(Rule rule) const
    {
        // An empty code passes and marks the invoice as fully digital for the number rule.
        return f_.fpdm.isEmpty() || f_.fpdm.size() == 12 ? std::nullopt : Fail(rule, u"发票代码必须为12位", "edt_Fpdm");
    }
    std::optional<RuleFailure> invoiceNumber(Rule rule) const
    {
        // With no code, 20 characters pass. With a code, 8 characters pass, so a 12-character code
        // with a 20-character number fails. Only lengths are checked.
        if (f_.fpdm.isEmpty())
            return f_.fphm.size() == 20
                ? std::nullopt
                : Fail(rule, u"未填写发票代码时按数电发票处理，发票号码必须为20位；纸质发票请填写12位发票代码。", "edt_Fphm");
        return f_.fphm.size() == 8 ? std::nullopt : Fail(rule, u"发票号码必须为8位", "edt_Fphm");
    }
    std::optional<RuleFailure> priceAboveZero(Rule rule) const
    {
        // A non-number fails with the not-a-number message before the above-zero test runs.
        const Strict price = ReadStrict(rule, f_.bhsjg, "edt_Bhsjg");
        if (price.failure)
            return price.failure;
        return *price.value > 0 ? std::nullopt : Fail(rule, u"机动车销售统一发票不含税价格必须大于0", "edt_Bhsjg");
    }
    // Since 2019 most vehicles have no minimum taxable price (0): there is
    // nothing to compare a price with.
    std::optional<RuleFailure> priceRatio(Rule rule) const
    {
        // Both values are read leniently: an unreadable minimum counts as 0 and skips the check,
        // and an unreadable price counts as 0 and never warns. With a minimum of 100000 and a
        // price of 250000, 250000 > 200000, so the user is asked.
        const double minimum = LenientAmount(f_.zdjsjg);
        if (minimum <= 0 || LenientAmount(f_.bhsjg) <= kPriceRatioWarning * minimum)
            return std::nullopt;
        if (ask_(QStringLiteral("申报计税价格远大于最低计税价格，请核实车辆价格信息录入是否正确？")))
            return std::nullopt;
        // The user declined the question: a failure with an empty message that focuses the price
        // box.
        return RuleFailure{rule, QString(), QStringLiteral("edt_Bhsjg")};
    }
    std::optional<RuleFailure> priceWithTaxMatches(Rule rule) const
    {
        const Strict withTax = ReadStrict(rule, f_.hsjg, "edt_hsjg");
        if (withTax.failure)
            return withTax.failure;
        const Strict withoutTax = ReadStrict(rule, f_.bhsjg, "edt_Bhsjg");
        if (withoutTax.failure)
            return withoutTax.failure;
        // With a factor of 1.13, 150000.00 gives 169500.00 and a difference of 0, which passes; a
        // price with tax of 169500.03 is 0.03 off and fails.
        if (std::abs(*withoutTax.value * c_.vatFactor - *withTax.value) <= kPriceTolerance)
            return std::nullopt;
        return RuleFailure{rule,
                           QStringLiteral("机动车销售统一发票含税价格是不含税价格乘以%1，允许2分钱误差").arg(FactorText(c_.vatFactor)),
                           QStringLiteral("edt_hsjg")};
    }

    const RuleContext &c_;
    const DeclarationFields &f_;
    const RuleQuestion &ask_;
};

} // namespace

std::optional<double> StrictAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double LenientAmount(const QString &text)
{
    // Any text that StrictAmount rejects, empty text included, becomes 0.0.
    return StrictAmount(text).value_or(0.0);
}

std::optional<RuleFailure> FirstFailure(const QList<Rule> &rules, const RuleContext &context, const RuleQuestion &ask)
{
    const Checker checker(context, ask);
    for (Rule rule : rules)
        if (std::optional<RuleFailure> failure = checker.check(rule))
            return failure;
    return std::nullopt;
}

const QList<Rule> &IdentityRules()
{
    // A function-local static, built once on the first call; every caller shares the same list by
    // reference.
    static const QList<Rule> rules{Rule::I1, Rule::I2, Rule::I3, Rule::I4, Rule::I5, Rule::I6};
    return rules;
}

const QList<Rule> &CalculationRules()
{
    static const QList<Rule> rules{Rule::C1, Rule::C2, Rule::C3, Rule::C4,  Rule::C5,  Rule::C6,  Rule::C7,
                                   Rule::C8, Rule::C9, Rule::C10, Rule::C11, Rule::C12, Rule::C13, Rule::C14};
    return rules;
}

const QList<Rule> &SaveRules()
{
    static const QList<Rule> rules{Rule::S1,  Rule::S2,  Rule::S3,  Rule::S4,  Rule::S5,  Rule::S6,  Rule::S7,
                                   Rule::S8,  Rule::S9,  Rule::S10, Rule::S11, Rule::S12, Rule::S13, Rule::S14,
                                   Rule::S15, Rule::S16, Rule::S17, Rule::S18, Rule::S19, Rule::S20, Rule::S21};
    return rules;
}

const RuleSets &RulesOf(DeclarationWindow window)
{
    using R = Rule;
    // The exempt and refund windows check a verified buyer's number less
    // strictly, need the postcode and a hall, and skip the origin, purchase
    // date, price-with-tax and invoice-before-purchase rules when saving.
    static const QList<Rule> variantIdentity{R::I1, R::I2, R::I4, R::I5};
    // The new-car window uses the shared lists and has no exemption-record list.
    static const RuleSets newCar{IdentityRules(), CalculationRules(), SaveRules(), {}};
    // E4 sits in the calculation, save and exemption-record lists, so the halved relief is caught
    // at each of these steps.
    static const RuleSets exempt{
        variantIdentity,
        {R::C1, R::C2, R::E1, R::C3, R::C4, R::C5, R::E2, R::E4, R::C6, R::C7, R::C8, R::C9, R::C10, R::C11, R::C12,
         R::C13, R::C14},
        {R::S1, R::S2, R::S3, R::S4, R::S5, R::S6, R::E3, R::S7, R::S9, R::S11, R::S12, R::S13, R::S15, R::S17, R::S18,
         R::S19, R::S20, R::E4, R::H1},
        {R::E5, R::E4}};
    // The refund window puts R2 where the exempt window has S17, and has no exemption-record list.
    static const RuleSets refund{
        variantIdentity,
        {R::C1, R::C2, R::C3, R::C4, R::C5, R::E2, R::R1, R::C6, R::C7, R::C8, R::C9, R::C10, R::C11, R::C12, R::C13,
         R::C14},
        {R::S1, R::S2, R::S3, R::S4, R::S5, R::S6, R::E3, R::S7, R::S9, R::S11, R::S12, R::S13, R::S15, R::R2, R::S18,
         R::S19, R::S20, R::H1},
        {}};
    // Filled offline, often by hand: every vehicle field the form prints.
    static const RuleSets twoDCode{
        IdentityRules(),
        {},
        {R::S1, R::S2, R::T3, R::S6, R::S7, R::T6, R::T7, R::S8, R::T9, R::T10, R::T11, R::T12, R::T13, R::T14, R::T15,
         R::S9, R::C6, R::C7, R::C8, R::S14, R::C9, R::C10, R::C11, R::C12, R::C13},
        {}};
    // NewCar breaks out to the return after the switch, which also serves any value outside the
    // enum.
    switch (window) {
    case DeclarationWindow::NewCar: break;
    case DeclarationWindow::Exempt: return exempt;
    case DeclarationWindow::Refund: return refund;
    case DeclarationWindow::TwoDCode: return twoDCode;
    }
    return newCar;
}

QString PriceWithTax(const QString &priceWithoutTax, double vatFactor)
{
    // Whole fen times the factor in ten-thousandths, rounded half up once:
    // no binary fraction decides a half fen.
    const double price = LenientAmount(priceWithoutTax);
    // Rounds the price to whole fen first: 150000.00 gives 15000000.
    const long long fen = std::llround(price * 100.0);
    // The factor is kept to four decimal places, so 1.13 becomes exactly 11300.
    const long long factor = std::llround(vatFactor * 10000.0);
    const long long product = fen * factor;
    // Integer division truncates toward zero, so adding or subtracting 5000 rounds halves away
    // from zero. A price of 0.05 gives 5 × 11300 = 56500, then 61500 / 10000 = 6 fen; 15000000 ×
    // 11300 gives 16950000 fen.
    const long long rounded = (product >= 0 ? product + 5000 : product - 5000) / 10000;
    const QString sign = rounded < 0 ? QStringLiteral("-") : QString();
    // Splitting off the sign makes -6 fen print as "-0.06"; formatting the negative value directly
    // would give a negative remainder.
    const long long magnitude = rounded < 0 ? -rounded : rounded;
    // 16950000 fen prints as "169500" + "." + "00".
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

double VatFactorFromConfig()
{
    const QString text = ReadIniString(appDirectory() + QStringLiteral("Config/UserConfig.ini"), QStringLiteral("price"),
                                       QStringLiteral("vatFactor"));
    const std::optional<double> factor = StrictAmount(text);
    // The bounds 1.0 and 2.0 are inclusive; a value such as "0.13" or "113", or a missing key,
    // falls back to kDefaultVatFactor.
    return factor && *factor >= 1.0 && *factor <= 2.0 ? *factor : kDefaultVatFactor;
}

std::optional<QString> LateFeeNotice(const QString &znj, const QString &deadline)
{
    // A zero, negative or unreadable late fee gives no notice.
    if (LenientAmount(znj) <= 0)
        return std::nullopt;
    QString text = QStringLiteral("车辆购置税的缴纳期限为购车发票开具之日起60天，从第六十一天开始，按照应纳税额的万分之五，每日加收滞纳金。");
    // Without a deadline, the sentence that names the date is left out.
    if (!deadline.isEmpty())
        text += QStringLiteral("本车的税款限缴日期为%1，").arg(deadline);
    // The late fee is appended exactly as given, not reformatted.
    return text + QStringLiteral("您当前需要交纳税收滞纳金") + znj + QStringLiteral("元。");
}

} // namespace vpt
