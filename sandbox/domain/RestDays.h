#pragma once
// The official calendar of rest days: Saturdays and Sundays, changed each
// year by the State Council's announcement of public holidays (days off)
// and of the weekend days worked instead (调休上班). A year whose
// announcement the sandbox does not have counts weekends only.
#include "sandbox/domain/CivilDate.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace vpt::sandbox {

class RestDays {
public:
    // Takes one year's announcement: lines "rest FIRST [LAST]" (days off,
    // inclusive) and "work DAY", dates as YYYY-MM-DD within `year`; text
    // after the dates and lines starting with '#' are comments. A later
    // announcement of the same year replaces the earlier one. False, with
    // the line named in `error`, when the text is not such an announcement.
    bool addYear(int year, std::string_view text, std::string &error);

    bool knowsYear(int year) const { return years_.count(year) != 0; }
    bool isWorkingDay(CivilDate day) const;
    // `day` itself when it is a working day, else the next one.
    CivilDate nextWorkingDay(CivilDate day) const;

private:
    std::set<int> years_;
    std::set<int64_t> rest_, work_;
};

// The announcements shipped with the sandbox, then those of the data
// folder (DIR/rest-days/YYYY.txt), which take precedence for their year;
// the shipped ones alone for an empty `dataFolder`.
// Raises std::runtime_error naming the file and line of a bad one.
RestDays LoadRestDays(const std::string &dataFolder);

} // namespace vpt::sandbox
