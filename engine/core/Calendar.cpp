/*
 * Does date arithmetic on plain year, month and day values, and takes today's date from a
 * replaceable source or, with none set, the local clock.
 */
#include "engine/core/Calendar.h"

#include <ctime>

namespace kite {
namespace {
std::function<CalendarDate()>& source() {
    static std::function<CalendarDate()> s;
    return s;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
}  // namespace

bool isValidDate(const CalendarDate& d) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1) return false;
    return d.day <= kDays[d.month - 1] + (d.month == 2 && isLeap(d.year) ? 1 : 0);
}

int dayOfYear(const CalendarDate& d) {
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // A month out of range is treated as January, which keeps the table index valid.
    int m = (d.month >= 1 && d.month <= 12) ? d.month : 1;
    return kBefore[m - 1] + (m > 2 && isLeap(d.year) ? 1 : 0) + d.day - 1;
}

long daysSinceEpoch(const CalendarDate& d) {
    // Days from civil date (proleptic Gregorian), valid for any year.
    long y = d.year - (d.month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so negative years are shifted to round down: year -1
    // gives era -1 and yoe 399.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long mp = (d.month + 9) % 12;
    // Years run from March here, putting the leap day last. 1 January 1970 has y 1969, mp 10 and
    // doy 306, and ends at day 0.
    long doy = (153 * mp + 2) / 5 + d.day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate today() {
    if (source()) return source()();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setCalendarSource(std::function<CalendarDate()> s) {
    source() = std::move(s);
}

}  // namespace kite
