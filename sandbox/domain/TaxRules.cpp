/*
 * Computes the purchase tax figures. ComputeTax works out the taxable price, 10 % of it, the
 * relief, the deadline from RestDays and then the late fee, each step using the results before it.
 * RefundAmount stands alone and depends only on the two dates.
 */
#include "sandbox/domain/TaxRules.h"

#include <algorithm>

namespace vpt::sandbox {

CivilDate FilingDeadline(CivilDate invoiceDate, const RestDays &restDays)
{
    // An invoice of 2026-01-05 plus 60 days gives 2026-03-06, a Friday, which stays as the
    // deadline.
    return restDays.nextWorkingDay(invoiceDate.plusDays(60));
}

Fen NewEnergyRelief(Fen taxablePrice, Fen tax, CivilDate invoiceDate, bool passengerCar)
{
    // Relief by the invoice date: fully exempt (uncapped before 2024, capped at
    // 30,000 yuan per passenger car in 2024-25), halved with a 15,000 yuan cap
    // in 2026-27, nothing after.
    if (invoiceDate < CivilDate::FromYmd(2014, 9, 1) || invoiceDate > CivilDate::FromYmd(2027, 12, 31))
        return 0;
    if (invoiceDate < CivilDate::FromYmd(2024, 1, 1))
        return tax;
    if (invoiceDate < CivilDate::FromYmd(2026, 1, 1))
        return passengerCar ? std::min<Fen>(tax, 30'000'00) : tax;
    // At a price of 100,000.05 yuan, the halved relief is 500,000.25 fen rounded to 500,000. Half
    // of the rounded tax of 1,000,001 fen would round to 500,001.
    const Fen half = MulDivHalfUp(taxablePrice, 5, 100);
    return passengerCar ? std::min<Fen>(half, 15'000'00) : half;
}

Fen LateFee(Fen due, int64_t daysLate)
{
    if (due <= 0 || daysLate <= 0)
        return 0;
    // 0.05 % a day is 5 × days / 10,000. A due of 10,000.00 for ten days gives 1,000,000 × 50 /
    // 10,000 = 5,000 fen, which is 50.00.
    return MulDivHalfUp(due, 5 * daysLate, 10'000);
}

Fen LateFeeUntil(Fen due, CivilDate deadline, CivilDate day) { return LateFee(due, day.days - deadline.days); }

TaxResult ComputeTax(const TaxInput &input, const RestDays &restDays)
{
    TaxResult result;
    result.taxablePrice = input.imported ? input.dutiableValue + input.customsDuty + input.consumptionTax
                                         : input.invoicePrice;
    result.tax = MulDivHalfUp(result.taxablePrice, 10, 100);
    // A confirmed exemption takes precedence over the new-energy rule.
    if (input.statutoryExempt)
        result.relief = result.tax;
    else if (input.newEnergy)
        result.relief = NewEnergyRelief(result.taxablePrice, result.tax, input.invoiceDate, input.passengerCar);
    result.due = result.tax - result.relief;
    result.deadline = FilingDeadline(input.invoiceDate, restDays);
    result.daysLate = std::max<int64_t>(0, input.filingDate.days - result.deadline.days);
    result.lateFee = LateFee(result.due, result.daysLate);
    result.total = result.due + result.lateFee;
    return result;
}

Fen RefundAmount(Fen paid, CivilDate paidOn, CivilDate returnedOn)
{
    int years = returnedOn.year() - paidOn.year();
    // A year counts only once its anniversary is reached. Paid 2023-05-10 and returned 2025-05-09
    // counts one year, so 90 % comes back.
    if (years > 0 && (returnedOn.month() < paidOn.month()
                      || (returnedOn.month() == paidOn.month() && returnedOn.day() < paidOn.day())))
        --years;
    years = std::clamp(years, 0, 10);
    return MulDivHalfUp(paid, 10 - years, 10);
}

} // namespace vpt::sandbox
