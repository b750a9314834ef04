/*
 * Turns a six-character "yyyymm" into the date of that month's last day, letting QDate supply the
 * month length and the leap-year rule.
 */
#include "store/util/Dates.h"

#include <QDate>

namespace vpt {

QString MonthEnd(const QString &yearMonth)
{
    if (yearMonth.size() != 6)
        return {};
    bool yearOk = false, monthOk = false;
    const int year = yearMonth.left(4).toInt(&yearOk);
    const int month = yearMonth.mid(4).toInt(&monthOk);
    // Day 1 exists in every real month, so this is invalid only when the month is outside 1 to 12;
    // "202402" gives "20240229".
    const QDate first(year, month, 1);
    if (!yearOk || !monthOk || !first.isValid())
        return {};
    return QDate(year, month, first.daysInMonth()).toString(QStringLiteral("yyyyMMdd"));
}

} // namespace vpt
