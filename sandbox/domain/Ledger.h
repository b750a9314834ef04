#pragma once
// The sandbox's domain operations shared by the services: who is asking,
// who a taxpayer is, what a declaration's tax comes to, and the numbers the
// tax office hands out.
#include "sandbox/Service.h"
#include "sandbox/domain/CivilDate.h"
#include "sandbox/domain/TaxMl.h"
#include "sandbox/domain/TaxRules.h"

#include <optional>
#include <string>

namespace vpt::sandbox {

// A registered taxpayer as identity verification reports it.
struct Taxpayer {
    std::string kind;   // "person", "enterprise" or "dealer"
    std::string nsrsbh, djxh, sfzjlx_dm, sfzjhm, nsrmc, gj_dm, csrq, xb, lxdh, yzbm, lxdz, gjhy, hydm, djzclx;
};

// By taxpayer identification number or ID number.
std::optional<Taxpayer> FindTaxpayer(SandboxDb &db, const std::string &id);
// The fourteen elements of `nsrxx` (CG28) for `taxpayer`.
void WriteTaxpayer(TaxMlWriter &out, const Taxpayer &taxpayer);

// The taxpayer the request's session belongs to.
std::string SessionTaxpayer(ServiceContext &context, const ServiceRequest &request);
CivilDate Today(const ServiceContext &context);

// "prefix" + the next value of the named counter, zero-padded to `width`.
std::string NextNumber(SandboxDb &db, const std::string &counter, const std::string &prefix, int width);

// The parts of a calculation or filing request (CG30, CG03, CG06) that
// decide the tax; `group` is the element holding nsrxxForm, clgzssbxxForm
// and fpcjGrid.
struct DeclarationInput {
    std::string buyer, buyerDjxh, buyerName;
    std::string clsbdh, gzdsx, mjstj, sblx;
    std::string invoiceDate, invoicePrice, purchaseDate;
    std::string invoiceCode, invoiceNumber;   // fpDm, jdcxstyfphm
    std::string dutiableValue, customsDuty, consumptionTax;
};
DeclarationInput ReadDeclarationInput(const xml::Node &group);

// The server's own calculation of a declaration on the sandbox's day (never
// a day the request names: a client cannot date its way out of a late fee);
// a message for the user instead when the request cannot be calculated.
struct Calculation {
    std::string error;
    bool refund = false;
    TaxResult result;
    Fen alreadyPaid = 0;   // refund: the tax paid earlier
    Fen balance = 0;       // what is still to pay (negative: to refund)
    Fen total = 0;         // balance plus late fee
};
Calculation Calculate(ServiceContext &context, const DeclarationInput &input);

// Declaration kinds as the server records them.
inline constexpr char kKindNewCar[] = "0100";
inline constexpr char kKindExempt[] = "0202";
inline constexpr char kKindRefund[] = "0203";

// The levy item of the vehicle purchase tax.
inline constexpr char kLevyItemCode[] = "10118";
inline constexpr char kLevyItemName[] = "车辆购置税";

// The tax-due download (CG32 unpaid, CG18 paid): the records of the
// session's taxpayer (as filer or buyer), narrowed by the request's buyer
// number, vehicle and date range (paid ones by payment date, unpaid ones by
// filing date), each a child of the root.
Answer TaxRecordsAnswer(ServiceContext &context, const ServiceRequest &request, bool paid);

// The tax due `id` of buyer `nsrsbh`/`djxh`, when the session's taxpayer
// filed it or is that buyer.
std::optional<Row> FindOwnTaxDue(ServiceContext &context, const ServiceRequest &request, const std::string &id,
                                 const std::string &nsrsbh, const std::string &djxh);

// What a tax due row (`ybtse`, `deadline`) comes to on `day`: the tax and
// the late fee accrued until then.
Fen AmountDue(Row &taxDue, const CivilDate &day);

// Marks a pending QR payment paid (the simulated scan) with the amount of
// its ticket. False with a message when the ticket is unknown, was voided
// or is from an earlier day (a ticket is valid on the day it is issued).
bool SettlePayment(SandboxDb &db, const std::string &dzsphm, const CivilDate &today, std::string &message);
// Pays `amount` (tax and late fee) of a tax due at once under a new ticket;
// returns the ticket.
std::string PayNow(SandboxDb &db, Row &taxDue, const std::string &way, const CivilDate &today, Fen amount);

} // namespace vpt::sandbox
