#pragma once
// The checks a declaration window runs on its own values before each server
// step and before saving, as plain functions: each rule either passes or
// names its message and the control that gets the focus. The windows differ
// by which rules they run and in which order, so a rule set is a list.
#include "declare/messages/DeclarationWindow.h"
#include "declare/record/DeclarationFields.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vpt {

// Our names for the rules: identity (I), calculation (C) and save (S) of
// the new-car window; the exempt window's own (E), the refund window's (R),
// the 2D-code form's checks of what its user typed by hand (T, numbered
// after the place they take in its list), and the hall that the exempt and
// refund windows need whatever the process (H1).
enum class Rule {
    I1, I2, I3, I4, I5, I6,
    C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14,
    S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12, S13, S14, S15, S16, S17, S18, S19, S20, S21,
    E1,   // exemption recorded
    E2,   // 产地属性 chosen ("请选择产地属性。", also the refund window's)
    E3,   // 邮政编码 of six digits (also the refund window's)
    E4,   // "新能源汽车免征" ended with 2025: halved since
    E5,   // 免（减）税条件 chosen for the exemption record
    R1,   // 退税类型 chosen
    R2,   // the customs book number, as the refund window words S17
    H1,   // a hall chosen, full process or not
    T3, T6, T7, T9, T10, T11, T12, T13, T14, T15,
};

// What the rules look at besides the window's values.
struct RuleContext {
    const DeclarationFields &fields;
    QString idTypeCode;        // dictionary code of the chosen 证件名称
    QString nsrsf;             // account kind: "1" natural person, "2" dealer
    QString fullProcessFlag;   // "Y" in full-process mode
    bool verified = false;
    bool vehicleFetched = false;
    QDate today;
    double vatFactor = 1.13;   // price with tax / price without tax
    // Whether the window shows 行业明细. A window that keeps it hidden does
    // not send it, and its user could not choose one.
    bool industryDetailShown = true;
    // The exempt window: the server confirmed the vehicle's exemption record.
    bool exemptionRecorded = false;
    // The 2D-code form: the vehicle fields are open for typing (the lookup
    // failed or was not needed); while they are closed, an empty one means
    // the lookup has not run yet.
    bool vehicleFieldsOpen = true;
};

struct RuleFailure {
    Rule rule;
    QString message;   // empty when the user declined a question (nothing more to say)
    QString focus;     // objectName of the control to focus; empty for none
};

// Asks a yes/no question; true to go on.
using RuleQuestion = std::function<bool(const QString &)>;

// Runs the rules in order; the first that fails ends the check.
std::optional<RuleFailure> FirstFailure(const QList<Rule> &rules, const RuleContext &context, const RuleQuestion &ask);

// The new-car window's sets: before identity verification, before the tax
// calculation, before saving and filing.
const QList<Rule> &IdentityRules();
const QList<Rule> &CalculationRules();
const QList<Rule> &SaveRules();

// What each window checks before each step. The 2D-code form is never
// calculated; its save list is also checked before it is printed.
struct RuleSets {
    QList<Rule> identity;
    QList<Rule> calculation;
    QList<Rule> save;
    QList<Rule> exemptionRecord;   // the exempt window's 减免备案
};
const RuleSets &RulesOf(DeclarationWindow window);

// The first day on which a new-energy vehicle is no longer exempt but
// taxed at half (at most 15,000 yuan of relief per passenger car).
inline constexpr int kNewEnergyHalvedFromYear = 2026;

// The price with tax that goes with a price without tax: the price read
// leniently (not a number counts as 0) times the factor, "0.00", rounded half
// up on whole fen.
QString PriceWithTax(const QString &priceWithoutTax, double vatFactor);

// The factor from price without tax to price with tax: Config/UserConfig.ini
// [price] vatFactor, 1.13 when missing or not a number between 1 and 2.
double VatFactorFromConfig();
inline constexpr double kDefaultVatFactor = 1.13;

// The late-fee notice for a calculation's answer: nothing when the late fee
// (read leniently) is not above 0.
std::optional<QString> LateFeeNotice(const QString &znj, const QString &deadline);

// An amount read strictly: nothing when the text is not a number.
std::optional<double> StrictAmount(const QString &text);
// An amount read leniently: 0 when the text is not a number.
double LenientAmount(const QString &text);

} // namespace vpt
