#pragma once
// Calendar dates as a count of days, for deadlines and late fees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vpt::sandbox {

struct CivilDate {
    int64_t days = 0;   // since 1970-01-01

    static std::optional<CivilDate> Parse(std::string_view yyyyMmDd);   // "YYYY-MM-DD", a real calendar day
    static CivilDate FromYmd(int year, int month, int day);
    // The tax office's calendar day (China Standard Time) at `epochSeconds`.
    static CivilDate FromEpochSeconds(int64_t epochSeconds);

    int year() const;
    int month() const;
    int day() const;
    int weekday() const;                       // 1 Monday ... 7 Sunday
    std::string text() const;                  // "YYYY-MM-DD"
    std::string compact() const;               // "YYYYMMDD"
    CivilDate plusDays(int64_t n) const { return {days + n}; }
    CivilDate monthStart() const;
    CivilDate monthEnd() const;

    friend auto operator<=>(const CivilDate &, const CivilDate &) = default;
};

} // namespace vpt::sandbox
