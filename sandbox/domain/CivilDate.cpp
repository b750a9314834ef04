/*
 * Turns calendar dates into a signed day count from 1970-01-01 and back, using std::chrono's
 * Gregorian calendar. Parse is the checked way in. FromYmd assumes valid fields, and
 * FromEpochSeconds applies the China Standard Time offset. Each accessor rebuilds year, month and
 * day from `days`, so the count is the only state.
 */
#include "sandbox/domain/CivilDate.h"

#include <chrono>
#include <cstdio>

namespace vpt::sandbox {
namespace {

std::chrono::year_month_day Ymd(int64_t days)
{
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

} // namespace

std::optional<CivilDate> CivilDate::Parse(std::string_view text)
{
    // Only the exact form with dashes at positions 4 and 7 passes; a missing zero padding, as in
    // "2024-5-01", fails the length check.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            // Each field is accumulated digit by digit. "2024-02-30" gives 2024, 2 and 30 here,
            // and is then rejected by ok() below.
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    }
    const std::chrono::year_month_day ymd{std::chrono::year{parts[0]}, std::chrono::month{unsigned(parts[1])},
                                          std::chrono::day{unsigned(parts[2])}};
    // ok() rejects impossible days and months; years before 1900 are refused as well.
    if (!ymd.ok() || parts[0] < 1900)
        return std::nullopt;
    return CivilDate{std::chrono::sys_days{ymd}.time_since_epoch().count()};
}

// No validation here: the fields must form a real date, unlike Parse.
CivilDate CivilDate::FromYmd(int year, int month, int day)
{
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                          std::chrono::day{unsigned(day)}};
    return {std::chrono::sys_days{ymd}.time_since_epoch().count()};
}

CivilDate CivilDate::FromEpochSeconds(int64_t epochSeconds)
{
    // Eight hours ahead of UTC, so 16:00 UTC is already midnight of the next day at the tax
    // office.
    constexpr int64_t kChinaOffset = 8 * 3600;
    const int64_t local = epochSeconds + kChinaOffset;
    // Floor division: local = -1 gives (-1 - 86399) / 86400 = -1, that is 1969-12-31, where plain
    // division would give 0.
    return {local >= 0 ? local / 86400 : (local - 86399) / 86400};
}

int CivilDate::year() const { return int(Ymd(days).year()); }
int CivilDate::month() const { return int(unsigned(Ymd(days).month())); }
int CivilDate::day() const { return int(unsigned(Ymd(days).day())); }

int CivilDate::weekday() const
{
    // ISO encoding numbers Monday 1 through Sunday 7.
    return int(std::chrono::weekday{std::chrono::sys_days{std::chrono::days{days}}}.iso_encoding());
}

std::string CivilDate::text() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year(), month(), day());
    return buffer;
}

std::string CivilDate::compact() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year(), month(), day());
    return buffer;
}

CivilDate CivilDate::monthStart() const { return FromYmd(year(), month(), 1); }

CivilDate CivilDate::monthEnd() const
{
    // year_month_day_last picks the month's real last day, so February 2024 ends on the 29th.
    const auto last = std::chrono::year_month_day_last{std::chrono::year{year()},
                                                       std::chrono::month_day_last{std::chrono::month{unsigned(month())}}};
    return {std::chrono::sys_days{last}.time_since_epoch().count()};
}

} // namespace vpt::sandbox
