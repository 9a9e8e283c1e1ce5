/*
 * Holds a calculation period's start and end year and month. Each setter notifies through
 * AspectChanged only when its value actually changes. Month-week conversion uses a fixed 52-slot
 * table that is built once at compile time. Equality reads all four values of the other object
 * through its IPeriod interface.
 */
#include "core/framework/AggregatedPeriod.h"

#include <array>

#include "common/Error.h"

namespace mivo {

namespace {

const char* const kUnit = "Shared\\Period\\AggregatedPeriod";

// Month of each of the 52 weeks (weeks per month 4, 4, 5, 4, 5, 4, 4, 5, 4, 4, 5, 4).
constexpr std::array<std::uint16_t, 52> kWeekMonth = [] {
    // Weeks are filled in order, so month 1 gets weeks 1-4, month 2 weeks 5-8 and month 3 weeks
    // 9-13; the counts sum to 52, filling every slot.
    constexpr std::array<int, 12> weeksPerMonth{4, 4, 5, 4, 5, 4, 4, 5, 4, 4, 5, 4};
    std::array<std::uint16_t, 52> table{};
    std::size_t week = 0;
    for (std::size_t month = 0; month < weeksPerMonth.size(); ++month) {
        for (int i = 0; i < weeksPerMonth[month]; ++i)
            table[week++] = static_cast<std::uint16_t>(month + 1);
    }
    return table;
}();

}  // namespace

// Skipping equal values means a repeated set produces no notification.
void TAggregatedPeriod::SetAndNotify(std::int32_t& field, std::int32_t value) {
    if (field == value)
        return;
    field = value;
    AspectChanged();
}

// Years are not range-checked, unlike months.
void TAggregatedPeriod::SetStartYear(std::int32_t value) {
    SetAndNotify(startYear_, value);
}

void TAggregatedPeriod::SetEndYear(std::int32_t value) {
    SetAndNotify(endYear_, value);
}

void TAggregatedPeriod::SetStartMonth(std::int32_t value) {
    MIVO_ASSERT(value >= 1 && value <= 12, kUnit);
    SetAndNotify(startMonth_, value);
}

void TAggregatedPeriod::SetEndMonth(std::int32_t value) {
    MIVO_ASSERT(value >= 1 && value <= 12, kUnit);
    SetAndNotify(endMonth_, value);
}

std::uint16_t TAggregatedPeriod::MonthToWeek(std::uint16_t month, bool last) const {
    if (month == 0 || month > 12)
        return 0;
    std::size_t week = 0;
    // This loop always stops for months 1..12 because every month owns at least one slot; month 3
    // stops at index 8, giving week 9.
    while (kWeekMonth[week] != month)
        ++week;
    // With last set, the index advances across the month's run: month 3 ends at index 12 and
    // returns week 13.
    if (last) {
        while (week + 1 < kWeekMonth.size() && kWeekMonth[week + 1] == month)
            ++week;
    }
    return static_cast<std::uint16_t>(week + 1);
}

std::uint16_t TAggregatedPeriod::WeekToMonth(std::uint16_t week) const {
    if (week < 1 || week > kWeekMonth.size())
        return 0;
    // Week 13 reads index 12, which holds month 3.
    return kWeekMonth[week - 1];
}

bool TAggregatedPeriod::Equals(const Ref<IInterface>& other) const {
    auto period = Supports<IPeriod>(other);
    return period && period->GetStartYear() == startYear_ && period->GetEndYear() == endYear_ &&
           period->GetStartMonth() == startMonth_ && period->GetEndMonth() == endMonth_;
}

}  // namespace mivo
