// The tax by the law in force, on whole fen: cases from the published rules
// and the edges where rounding, caps and deadlines change the answer.
#include "sandbox/domain/TaxRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace vpt::sandbox;

namespace {

// Precondition: the text must name a real date as YYYY-MM-DD, because the optional from Parse is
// unwrapped without a check.
CivilDate D(const char *text) { return *CivilDate::Parse(text); }

// The deadline cases below expect this set to know the 2026 rest days and make-up working days,
// but nothing for 2027.
const RestDays &Shipped()
{
    // A function-local static, so the rest days are loaded once on first use and shared by every
    // test that calls Shipped.
    static const RestDays days = LoadRestDays({});
    return days;
}

// ParseFen keeps at most two decimals and scales to fen: one decimal digit counts as tenths, so
// "1234.5" is 123450. Surrounding spaces are allowed.
TEST(Money, ParsesAndFormatsTwoDecimalAmounts)
{
    EXPECT_EQ(ParseFen("1234.56"), Fen{123456});
    EXPECT_EQ(ParseFen(" 1234.5 "), Fen{123450});
    EXPECT_EQ(ParseFen("-3.1"), Fen{-310});
    EXPECT_EQ(ParseFen(".5"), Fen{50});
    // Rejected: more than two decimals, trailing letters, a second point, a lone sign or point,
    // and an integer part too large to hold.
    for (const char *bad : {"", "1.234", "12a", "1.2.3", "-", ".", "99999999999999999999"})
        EXPECT_EQ(ParseFen(bad), std::nullopt) << bad;
    // ParseFenOrZero still returns an optional, as its unwrapping in the tax case shows, but gives
    // zero for empty text where ParseFen gives nullopt.
    EXPECT_EQ(ParseFenOrZero(""), Fen{0});
    EXPECT_EQ(FormatFen(123456), "1234.56");
    EXPECT_EQ(FormatFen(-5), "-0.05");
    EXPECT_EQ(FormatFen(0), "0.00");
}

TEST(Money, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(MulDivHalfUp(5, 1, 10), 1);      // 0.5 fen
    EXPECT_EQ(MulDivHalfUp(4, 1, 10), 0);
    // Negative halves round away from zero to -1, not up towards zero.
    EXPECT_EQ(MulDivHalfUp(-5, 1, 10), -1);
    // 123455 x 10 / 100 is 12345.5, which rounds to 12346.
    EXPECT_EQ(MulDivHalfUp(123455, 10, 100), 12346);
}

// 2026 has no February 29 but 2028 does, and month and day need two digits each.
TEST(CivilDateTest, ParsesOnlyRealDaysAndCountsAcrossMonths)
{
    EXPECT_FALSE(CivilDate::Parse("2026-02-29").has_value());
    EXPECT_FALSE(CivilDate::Parse("2026-2-1").has_value());
    EXPECT_TRUE(CivilDate::Parse("2028-02-29").has_value());
    EXPECT_EQ(D("2026-01-31").plusDays(1).text(), "2026-02-01");
    // 2026-03-06 is a Friday, numbered 5 here.
    EXPECT_EQ(D("2026-03-06").weekday(), 5);
    EXPECT_EQ(D("2026-02-10").monthEnd().text(), "2026-02-28");
    // 2026-12-31 16:00 UTC is already the next day in Beijing.
    EXPECT_EQ(CivilDate::FromEpochSeconds(1798732800).text(), "2027-01-01");
}

// One row of the table: the inputs as text, then the expected tax, relief, late fee, total and
// deadline as FormatFen and date text.
struct TaxCase {
    const char *label;
    bool imported;
    const char *price;        // domestic invoice price without VAT, or dutiable value
    const char *duty;
    const char *consumption;
    const char *newEnergy;    // "", "car", "other"
    bool exempt;
    const char *invoiceDate;
    const char *filingDate;
    // Total is tax minus relief plus late fee, as every row below bears out.
    const char *tax, *relief, *lateFee, *total, *deadline;
};

// Test names and failures show the case by its label.
void PrintTo(const TaxCase &c, std::ostream *os) { *os << c.label; }

class TaxByLaw : public testing::TestWithParam<TaxCase> {};

TEST_P(TaxByLaw, ComputesEveryFigure)
{
    const TaxCase &c = GetParam();
    TaxInput in;
    in.imported = c.imported;
    (c.imported ? in.dutiableValue : in.invoicePrice) = *ParseFen(c.price);
    // Empty duty or consumption text stands for zero, which domestic rows rely on.
    in.customsDuty = *ParseFenOrZero(c.duty);
    in.consumptionTax = *ParseFenOrZero(c.consumption);
    // Any non-empty newEnergy marks the vehicle as new energy.
    in.newEnergy = *c.newEnergy != '\0';
    // Also true for "", but that only matters when newEnergy is set.
    in.passengerCar = std::string(c.newEnergy) != "other";
    in.statutoryExempt = c.exempt;
    in.invoiceDate = D(c.invoiceDate);
    in.filingDate = D(c.filingDate);
    const TaxResult r = ComputeTax(in, Shipped());
    EXPECT_EQ(FormatFen(r.tax), c.tax);
    EXPECT_EQ(FormatFen(r.relief), c.relief);
    EXPECT_EQ(FormatFen(r.lateFee), c.lateFee);
    EXPECT_EQ(FormatFen(r.total), c.total);
    EXPECT_EQ(r.deadline.text(), c.deadline);
}

// Tax is 10 % of the invoice price, or for an import of dutiable value plus duty plus consumption
// tax: 300,000.00 + 45,000.00 + 38,333.33 = 383,333.33 gives 38,333.33. The deadline is the
// invoice date plus 60 days, moved past rest days: 2026-01-05 + 60 is 2026-03-06.
INSTANTIATE_TEST_SUITE_P(Tax, TaxByLaw, testing::Values(
    TaxCase{"DomesticOnTime", false, "100000.00", "", "", "", false, "2026-01-05", "2026-03-06",
            "10000.00", "0.00", "0.00", "10000.00", "2026-03-06"},
    // 14 days late on 20,000.00 of tax: 140.00 (0.05 % a day).
    TaxCase{"FourteenDaysLate", false, "200000.00", "", "", "", false, "2026-01-05", "2026-03-20",
            "20000.00", "0.00", "140.00", "20140.00", "2026-03-06"},
    TaxCase{"TaxRoundsHalfUp", false, "123456.75", "", "", "", false, "2026-04-01", "2026-04-02",
            "12345.68", "0.00", "0.00", "12345.68", "2026-06-01"},
    TaxCase{"ImportAddsDutyAndConsumptionTax", true, "300000.00", "45000.00", "38333.33", "", false, "2026-06-01",
            "2026-06-01", "38333.33", "0.00", "0.00", "38333.33", "2026-07-31"},
    TaxCase{"NewEnergy2026HalvedBelowCap", false, "200000.00", "", "", "car", false, "2026-02-01", "2026-02-01",
            "20000.00", "10000.00", "0.00", "10000.00", "2026-04-02"},
    TaxCase{"NewEnergy2026CappedAt15000", false, "400000.00", "", "", "car", false, "2026-02-01", "2026-02-01",
            "40000.00", "15000.00", "0.00", "25000.00", "2026-04-02"},
    // 150,000.05: the tax rounds 15,000.005 up, the relief is 5 % of the
    // price (7,500.0025), not half of the rounded tax (7,500.005 up).
    TaxCase{"NewEnergy2026ReliefFromThePrice", false, "150000.05", "", "", "car", false, "2026-02-01", "2026-02-01",
            "15000.01", "7500.00", "0.00", "7500.01", "2026-04-02"},
    TaxCase{"NewEnergyNonPassengerUncapped", false, "400000.00", "", "", "other", false, "2026-02-01", "2026-02-01",
            "40000.00", "20000.00", "0.00", "20000.00", "2026-04-02"},
    TaxCase{"NewEnergy2025ExemptUpTo30000", false, "400000.00", "", "", "car", false, "2025-12-31", "2026-01-05",
            "40000.00", "30000.00", "0.00", "10000.00", "2026-03-02"},
    TaxCase{"NewEnergy2028NoRelief", false, "200000.00", "", "", "car", false, "2028-01-03", "2028-01-03",
            "20000.00", "0.00", "0.00", "20000.00", "2028-03-03"},
    TaxCase{"StatutoryExemptionOwesNothingEvenLate", false, "900000.00", "", "", "", true, "2026-01-05", "2026-06-01",
            "90000.00", "90000.00", "0.00", "0.00", "2026-03-06"},
    // 2026-03-03 + 60 days is 2026-05-02, inside the Labour Day holiday:
    // the last day is 05-06, so a filing on it owes no late fee.
    TaxCase{"DeadlineAfterLabourDayHoliday", false, "100000.00", "", "", "", false, "2026-03-03", "2026-05-06",
            "10000.00", "0.00", "0.00", "10000.00", "2026-05-06"},
    TaxCase{"OneDayAfterTheMovedDeadline", false, "100000.00", "", "", "", false, "2026-03-03", "2026-05-07",
            "10000.00", "0.00", "5.00", "10005.00", "2026-05-06"}),
    [](const testing::TestParamInfo<TaxCase> &info) { return std::string(info.param.label); });

struct DeadlineCase {
    const char *label;
    const char *invoiceDate;
    const char *deadline;
};

void PrintTo(const DeadlineCase &c, std::ostream *os) { *os << c.label; }

// The deadline rows are mostly 2026 dates, judged against the shipped rest days; two 2027 rows
// cover a year that has none.
class DeadlineIn2026 : public testing::TestWithParam<DeadlineCase> {};

TEST_P(DeadlineIn2026, MovesToTheNextWorkingDay)
{
    const DeadlineCase &c = GetParam();
    EXPECT_EQ(FilingDeadline(D(c.invoiceDate), Shipped()).text(), c.deadline);
}

// A weekend day that the calendar makes a working day stays as the deadline: 2025-12-30 + 60 is
// Saturday 2026-02-28.
INSTANTIATE_TEST_SUITE_P(Calendar, DeadlineIn2026, testing::Values(
    DeadlineCase{"SixtiethDayIsAWorkingDay", "2026-01-05", "2026-03-06"},
    DeadlineCase{"SaturdayAndSundayToMonday", "2026-03-31", "2026-06-01"},
    DeadlineCase{"LabourDayHoliday", "2026-03-03", "2026-05-06"},
    DeadlineCase{"SundayInsideLabourDay", "2026-03-04", "2026-05-06"},
    DeadlineCase{"SpringFestival", "2025-12-17", "2026-02-24"},
    DeadlineCase{"QingmingSaturday", "2026-02-03", "2026-04-07"},
    DeadlineCase{"NationalDayFirstDay", "2026-08-02", "2026-10-08"},
    DeadlineCase{"NationalDaySunday", "2026-08-05", "2026-10-08"},
    DeadlineCase{"MakeUpSaturdayInFebruary", "2025-12-30", "2026-02-28"},
    DeadlineCase{"MakeUpSaturdayInOctober", "2026-08-11", "2026-10-10"},
    DeadlineCase{"MakeUpSundayInSeptember", "2026-07-22", "2026-09-20"},
    // No announcement for 2027 is shipped: weekends only, so 10-01 (a
    // Friday) stays and Saturday 10-02 moves to Monday.
    DeadlineCase{"YearWithoutCalendarKeepsWeekdays", "2027-08-02", "2027-10-01"},
    DeadlineCase{"YearWithoutCalendarMovesWeekends", "2027-08-03", "2027-10-04"}),
    [](const testing::TestParamInfo<DeadlineCase> &info) { return std::string(info.param.label); });

// Builds a private data folder with a rest-days subfolder for one test and removes it afterwards.
class RestDaysFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps separate runs of this binary from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() / ("rest-days-test-" + std::to_string(getpid()));
        // Clears anything left in a folder of the same name before it is created again.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "rest-days");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LoadRestDays reads it.
    void Write(const char *name, const char *text) { std::ofstream(folder_ / "rest-days" / name) << text; }

    std::filesystem::path folder_;
};

TEST_F(RestDaysFolder, AYearFileOfTheDataFolderCountsForItsYear)
{
    // Format: '#' starts a comment, "rest FROM TO name" marks an inclusive range, and "work DATE"
    // marks a make-up working day.
    Write("2027.txt", "# announced in November\nrest 2027-10-01 2027-10-07 国庆节\nwork 2027-10-09\n");
    // The folder's years are added to those already known, so 2026 stays.
    const RestDays days = LoadRestDays(folder_.string());
    EXPECT_TRUE(days.knowsYear(2026));
    EXPECT_TRUE(days.knowsYear(2027));
    // 2027-08-02 + 60 is 10-01, which falls inside the rest range, so the deadline moves to 10-08.
    EXPECT_EQ(FilingDeadline(D("2027-08-02"), days).text(), "2027-10-08");
    EXPECT_EQ(FilingDeadline(D("2027-08-10"), days).text(), "2027-10-09");   // a make-up Saturday
    EXPECT_EQ(FilingDeadline(D("2026-03-03"), days).text(), "2026-05-06");   // the shipped year stays
}

TEST_F(RestDaysFolder, ABadFileIsNamedWithItsLine)
{
    // A "work" day must be a Saturday or Sunday, so this line is rejected.
    Write("2027.txt", "rest 2027-10-01 2027-10-07\nwork 2027-10-11\n");   // a Monday
    try {
        LoadRestDays(folder_.string());
        ADD_FAILURE() << "a working Monday was taken";
    } catch (const std::runtime_error &error) {
        // The loader throws std::runtime_error naming the file and the line of the first bad
        // entry.
        EXPECT_NE(std::string(error.what()).find("2027.txt: line 2: 2027-10-11 is not a Saturday or Sunday"), std::string::npos)
            << error.what();
    }
    std::string message;
    RestDays days;
    // addYear reports failure through its return value and message rather than by throwing, and
    // every date must lie in the given year.
    EXPECT_FALSE(days.addYear(2027, "rest 2026-10-01\n", message));
    EXPECT_EQ(message, "line 1: expected a date of 2027 as YYYY-MM-DD");
    // An unknown keyword is rejected, and a failed addYear leaves the year unknown.
    EXPECT_FALSE(days.addYear(2027, "holiday 2027-10-01\n", message));
    EXPECT_FALSE(days.knowsYear(2027));
}

TEST(LateFee, RunsFromTheDeadlineToTheDayOfPayment)
{
    // Filed in time, paid 135 days after the deadline: 20,000.00 x 0.05 % x 135.
    EXPECT_EQ(FormatFen(LateFeeUntil(2000000, D("2026-03-06"), D("2026-07-19"))), "1350.00");
    // Payment on the deadline day owes nothing.
    EXPECT_EQ(LateFeeUntil(2000000, D("2026-03-06"), D("2026-03-06")), 0);
    // Payment before the deadline gives zero, not a negative fee.
    EXPECT_EQ(LateFeeUntil(2000000, D("2026-03-06"), D("2026-03-01")), 0);
}

TEST(Refund, LosesTenPercentForEachFullYear)
{
    // One day short of a full year keeps the whole amount.
    EXPECT_EQ(RefundAmount(2000000, D("2025-03-10"), D("2026-03-09")), 2000000);
    EXPECT_EQ(RefundAmount(2000000, D("2025-03-10"), D("2026-03-10")), 1800000);
    // Eleven full years would take 110 %, but the refund stops at zero.
    EXPECT_EQ(RefundAmount(2000000, D("2015-03-10"), D("2026-03-10")), 0);
}

} // namespace
