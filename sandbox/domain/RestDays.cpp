/*
 * Builds the calendar of working days from yearly announcements of days off and of weekend days
 * worked. addYear parses one year into local sets and replaces that year's earlier entries only
 * when every line is valid. isWorkingDay then lets a listed working day beat the weekend, and a
 * listed rest day beat a weekday. LoadRestDays feeds the shipped announcements first and the data
 * folder's files after them, so a file's year overrides the shipped one.
 */
#include "sandbox/domain/RestDays.h"

#include "sandbox/ShippedRestDays.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vpt::sandbox {
namespace {

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        // Carriage returns count as spaces, so files with CRLF line ends read the same.
        const size_t begin = line.find_first_not_of(" \t\r", at);
        if (begin == std::string_view::npos)
            break;
        const size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
        words.push_back(line.substr(begin, end - begin));
        at = end;
    }
    return words;
}

} // namespace

bool RestDays::addYear(int year, std::string_view text, std::string &error)
{
    std::set<int64_t> rest, work;
    int number = 0;
    while (!text.empty()) {
        // Counts every line, blank and comment lines included, so an error names the line as it
        // stands in the file.
        ++number;
        const size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words.front().front() == '#')
            continue;
        auto fail = [&](const std::string &why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        const bool isRest = words.front() == "rest";
        if (!isRest && words.front() != "work")
            return fail("expected \"rest\" or \"work\", found \"" + std::string(words.front()) + "\"");
        const std::optional<CivilDate> first = words.size() > 1 ? CivilDate::Parse(words[1]) : std::nullopt;
        if (!first || first->year() != year)
            return fail("expected a date of " + std::to_string(year) + " as YYYY-MM-DD");
        // A third word that is not a date leaves last empty, and last then falls back to first, so
        // trailing text acts as a comment.
        std::optional<CivilDate> last = words.size() > 2 ? CivilDate::Parse(words[2]) : std::nullopt;
        if (!isRest) {
            // Only a weekday() of 6 or more passes, the values this code treats as Saturday and
            // Sunday.
            if (first->weekday() < 6)
                return fail(first->text() + " is not a Saturday or Sunday");
            work.insert(first->days);
            continue;
        }
        if (!last)
            last = first;
        if (last->year() != year || *last < *first)
            return fail("the last day off must follow the first within " + std::to_string(year));
        for (CivilDate day = *first; day <= *last; day = day.plusDays(1))
            rest.insert(day.days);
    }
    // A half-open range from January 1 of the year to January 1 of the next. The year's old
    // entries are erased before the new ones go in, so a replaced announcement leaves none of its
    // days behind.
    const int64_t from = CivilDate::FromYmd(year, 1, 1).days;
    const int64_t to = CivilDate::FromYmd(year + 1, 1, 1).days;
    rest_.erase(rest_.lower_bound(from), rest_.lower_bound(to));
    work_.erase(work_.lower_bound(from), work_.lower_bound(to));
    rest_.insert(rest.begin(), rest.end());
    work_.insert(work.begin(), work.end());
    years_.insert(year);
    return true;
}

bool RestDays::isWorkingDay(CivilDate day) const
{
    if (work_.count(day.days))
        return true;
    return day.weekday() < 6 && !rest_.count(day.days);
}

CivilDate RestDays::nextWorkingDay(CivilDate day) const
{
    while (!isWorkingDay(day))
        day = day.plusDays(1);
    return day;
}

RestDays LoadRestDays(const std::string &dataFolder)
{
    RestDays days;
    std::string error;
    for (const auto &[year, text] : ShippedRestDays()) {
        if (!days.addYear(year, text, error))
            throw std::runtime_error("rest days of " + std::to_string(year) + " shipped with the sandbox, " + error);
    }
    if (dataFolder.empty())
        return days;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(dataFolder) / "rest-days";
    // With the error_code overload, a missing folder simply yields no entries.
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path path = entry.path();
        const std::string stem = path.stem().string();
        // Only files named by four digits plus ".txt" count, and the stem gives the year:
        // "2026.txt" is read as 2026.
        if (path.extension() != ".txt" || stem.size() != 4 || stem.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file || !days.addYear(std::stoi(stem), text.str(), error))
            throw std::runtime_error(path.string() + ": " + (file ? error : std::string("cannot be read")));
    }
    return days;
}

} // namespace vpt::sandbox
