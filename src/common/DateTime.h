#pragma once

#include <string>

namespace mivo {

/// A Delphi date-time: days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

struct DateParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
DateParts DecodeDateTime(TDateTime value);
/// Current local date and time.
TDateTime Now();
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
/// Day of the year, 1 January = 1.
int DayOfYear(int year, int month, int day);
/// Day of the year counted as if every year had 365 days: in a leap year every day from
/// 1 March on counts one less, so 29 February and 1 March both give 60.
int DayOfYear365(int year, int month, int day);
/// ISO 8601 week of the year (weeks start on Monday; week 1 holds the year's first Thursday): 1..53.
int IsoWeekOfYear(int year, int month, int day);
/// ISO 8601 day of the week: Monday = 1 .. Sunday = 7.
int IsoDayOfWeek(int year, int month, int day);
/// Parses "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-ddThh:nn:ss"; false when the text is no date.
bool TryParseIsoDateTime(const std::string& text, TDateTime& value);
/// "yyyy-mm-dd hh:nn:ss"
std::string FormatIsoDateTime(TDateTime value);

}  // namespace mivo
