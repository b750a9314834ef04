#pragma once
// The vehicle purchase tax by the law in force: 10 % of the taxable price,
// the new-energy relief of the purchase year, the 60-day deadline and the
// daily late fee, the refund for a returned vehicle. Pure functions on fen.
#include "sandbox/domain/CivilDate.h"
#include "sandbox/domain/Money.h"
#include "sandbox/domain/RestDays.h"

namespace vpt::sandbox {

struct TaxInput {
    bool imported = false;
    Fen invoicePrice = 0;       // domestic: the invoice price without VAT
    Fen dutiableValue = 0;      // imports: customs dutiable value
    Fen customsDuty = 0;
    Fen consumptionTax = 0;
    bool newEnergy = false;     // in the new-energy catalogue
    bool passengerCar = false;  // the relief cap applies to passenger cars only
    bool statutoryExempt = false;   // a confirmed exemption record
    CivilDate invoiceDate;      // the day the obligation arose (imports: the customs document's)
    CivilDate filingDate;       // the tax office's day of the calculation: the late fee runs to it
};

struct TaxResult {
    Fen taxablePrice = 0;
    Fen tax = 0;                // 10 % of the taxable price
    Fen relief = 0;             // exempted or reduced amount
    Fen due = 0;                // tax - relief
    Fen lateFee = 0;
    Fen total = 0;              // due + late fee
    CivilDate deadline;
    int64_t daysLate = 0;
};

// Last day to file and pay: 60 days counted from the day after the invoice;
// a last day that is a rest day moves to the next working day.
CivilDate FilingDeadline(CivilDate invoiceDate, const RestDays &restDays);

// The relief of a new-energy vehicle bought on `invoiceDate` at
// `taxablePrice` whose full tax is `tax`. The halved relief is taken from the
// price (price x 10 % x 50 %, rounded once), not from the rounded tax: at a
// price ending in 5 fen the two differ by a fen.
Fen NewEnergyRelief(Fen taxablePrice, Fen tax, CivilDate invoiceDate, bool passengerCar);

// 0.05 % of `due` for each day after the deadline.
Fen LateFee(Fen due, int64_t daysLate);
// The late fee on unpaid `due` counted from `deadline` to `day`, the day it
// is paid (or asked about): filing in time does not stop it.
Fen LateFeeUntil(Fen due, CivilDate deadline, CivilDate day);

TaxResult ComputeTax(const TaxInput &input, const RestDays &restDays);

// What is refunded for a vehicle returned `returnedOn` whose tax `paid` was
// paid on `paidOn`: the tax less 10 % for each full year since payment.
Fen RefundAmount(Fen paid, CivilDate paidOn, CivilDate returnedOn);

// The rate as the server names it in `sl1`.
inline constexpr char kStandardRateName[] = "10%";

} // namespace vpt::sandbox
