/*
 * Converts between civil dates and Delphi-style date-times, which count days from 1899-12-30 and
 * hold the time of day as the fraction. Every conversion goes through a count of days since
 * 1970-01-01 from DaysFromCivil and CivilFromDays, shifted by kDelphiEpoch, and the weekday and
 * ISO week helpers use that same count. Parsing tries a fixed-position reader for the common ISO
 * forms first and falls back to sscanf.
 */
#include "common/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mivo {

namespace {

// Days from 0001-01-01 (proleptic Gregorian) for the civil date, after H. Hinnant's algorithm.
long long DaysFromCivil(int y, int m, int d) {
    // January and February count as months of the year before, so a leap day falls at the end of a
    // counted year.
    y -= m <= 2;
    // Floor division into 400-year eras of 146097 days, which also holds for years before 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// This is negative, since 1899 is before 1970; EncodeDate(1899, 12, 31) is then 1 and
// EncodeDate(1900, 1, 1) is 2.
const long long kDelphiEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, month, day) - kDelphiEpoch);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // The time as a fraction of a day: 12:00 is 43200000 / 86400000 = 0.5.
    double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
    return EncodeDate(year, month, day) + time;
}

DateParts DecodeDateTime(TDateTime value) {
    DateParts p;
    // Work in whole milliseconds so that 0.5 days is exactly noon.
    long long totalMs = std::llround(value * 86400000.0);
    // Floor division, so a time before the epoch takes the earlier day. For -0.25, days is -1 and
    // ms is 64800000, which decodes as 1899-12-29 18:00.
    long long days = totalMs >= 0 ? totalMs / 86400000 : -((-totalMs + 86399999) / 86400000);
    long long ms = totalMs - days * 86400000;
    CivilFromDays(days + kDelphiEpoch, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

TDateTime Now() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, ms);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return days[(month - 1) % 12];
}

int DayOfYear(int year, int month, int day) {
    return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

int DayOfYear365(int year, int month, int day) {
    int n = DayOfYear(year, month, day);
    return IsLeapYear(year) && n > 60 ? n - 1 : n;
}

int IsoDayOfWeek(int year, int month, int day) {
    long long days = DaysFromCivil(year, month, day);  // 1970-01-01 was a Thursday (4)
    // Day 0 is a Thursday, index 3 counting from Monday, and adding 7 keeps a negative remainder
    // positive. For day 0, (0 + 7 + 3) % 7 = 3, which returns 4.
    long long dow = ((days % 7) + 7 + 3) % 7;          // Monday = 0
    return static_cast<int>(dow) + 1;
}

int IsoWeekOfYear(int year, int month, int day) {
    // The week belongs to the year of its Thursday.
    long long days = DaysFromCivil(year, month, day);
    // The Thursday of the same Monday-based week. 2021-01-01 is a Friday (5), so it gives
    // 2020-12-31 and the week counts in 2020: 365 / 7 = 52, plus 1 is week 53.
    long long thursday = days - (IsoDayOfWeek(year, month, day) - 1) + 3;
    int ty, tm, td;
    CivilFromDays(thursday, ty, tm, td);
    return static_cast<int>((thursday - DaysFromCivil(ty, 1, 1)) / 7) + 1;
}

namespace {

/// The plain forms "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss" (or with "T"), read as the scan below reads
/// them; a table of applications holds a date in every row, and the scan costs ten times as much.
bool ReadPlainIsoDateTime(const std::string& text, int& n, int& y, int& mo, int& d, char& sep, int& h,
                          int& mi, int& s) {
    auto digits = [&](size_t at, size_t count) {
        int number = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            number = number * 10 + (text[i] - '0');
        }
        return number;
    };
    // Only the exact lengths 10 and 19, with dashes at 4 and 7, take the fast path; any other text
    // goes to the scan.
    const bool date = (text.size() == 10 || text.size() == 19) && text[4] == '-' && text[7] == '-';
    if (!date || (y = digits(0, 4)) < 0 || (mo = digits(5, 2)) < 0 || (d = digits(8, 2)) < 0)
        return false;
    // n mirrors the count sscanf would return, 3 for a date and 7 with a time, so the checks below
    // treat both paths alike.
    n = 3;
    if (text.size() == 10)
        return true;
    if (text[13] != ':' || text[16] != ':' || (h = digits(11, 2)) < 0 || (mi = digits(14, 2)) < 0 ||
        (s = digits(17, 2)) < 0)
        return false;
    // Any separator is accepted here and checked by the caller, as with the scan's %c.
    sep = text[10];
    n = 7;
    return true;
}

}  // namespace

bool TryParseIsoDateTime(const std::string& text, TDateTime& value) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int n = 0;
    if (!ReadPlainIsoDateTime(text, n, y, mo, d, sep, h, mi, s)) {
        // The fast path may have filled some fields before it failed, so they are reset to the
        // scan's starting values.
        y = mo = d = h = mi = s = 0;
        sep = 0;
        n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    }
    if (n < 3)
        return false;
    // The reading checks only digits: "2024-02-30" gives three numbers, but day 30 exceeds the 29
    // days of that February.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo))
        return false;
    if (n >= 4 && sep != ' ' && sep != 'T')
        return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    value = EncodeDateTime(y, mo, d, h, mi, s);
    return true;
}

std::string FormatIsoDateTime(TDateTime value) {
    DateParts p = DecodeDateTime(value);
    char buf[32];
    // Milliseconds are left out, not rounded.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
    return buf;
}

}  // namespace mivo
