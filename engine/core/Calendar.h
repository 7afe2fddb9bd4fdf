#pragma once
#include <functional>

namespace kite {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1–12
    int day = 1;    // 1–31
    bool operator==(const CalendarDate&) const = default;
};

// A date that exists: month 1–12 and a day within that month.
bool isValidDate(const CalendarDate& date);
// Day of the year, 0 = 1 January.
int dayOfYear(const CalendarDate& date);
// Whole days since 1 January 1970.
long daysSinceEpoch(const CalendarDate& date);

// Today's local date. Tests and scripted runs replace the source.
CalendarDate today();
void setCalendarSource(std::function<CalendarDate()> source);  // empty = the local clock

}  // namespace kite
