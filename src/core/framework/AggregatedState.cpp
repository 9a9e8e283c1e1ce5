/*
 * Tracks an operation's progress as a position against a maximum, with a message and a tag, and
 * notifies through AspectChanged on changes. Percentages use integer floor division of 64-bit
 * products, so position times 100 cannot overflow.
 */
#include "core/framework/AggregatedState.h"

#include <cstdint>

namespace mivo {

namespace {

// floor(numerator / denominator) in integers (denominator > 0), free of rounding surprises such as
// 29 / 100 * 100 giving 28.999...
std::int64_t FloorDiv(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    // C++ division truncates toward zero, so an inexact negative quotient is lowered by one: -7 /
    // 2 gives -4, not -3.
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return quotient;
}

}  // namespace

void TAggregatedState::Reset() {
    message_.clear();
    position_ = 0;
    tag_ = 0;
    maximum_ = 1;
    AspectChanged();
}

void TAggregatedState::Start(std::int32_t maximum, const std::string& message) {
    // Start notifies twice, once from Reset and once after the new maximum and message are stored.
    Reset();
    maximum_ = maximum;
    message_ = message;
    AspectChanged();
}

void TAggregatedState::SetPosition(std::int32_t value) {
    if (position_ == value)
        return;
    position_ = value;
    AspectChanged();
}

void TAggregatedState::SetMessage(const std::string& value) {
    if (message_ == value)
        return;
    message_ = value;
    AspectChanged();
}

std::int32_t TAggregatedState::GetPercentage() const {
    if (maximum_ <= 0)
        return position_;
    // For position 1 of maximum 3, 100 / 3 floors to 33.
    if (position_ < maximum_)
        return static_cast<std::int32_t>(FloorDiv(std::int64_t{position_} * 100, maximum_));
    return 100;
}

void TAggregatedState::SetProgress(std::int32_t value) {
    if (maximum_ <= 0) {
        position_ = value;  // no notification
        return;
    }
    // Turns a percentage back into a position: 50 with maximum 3 gives 150 / 100, which floors to
    // position 1.
    SetPosition(static_cast<std::int32_t>(FloorDiv(std::int64_t{value} * maximum_, 100)));
}

void TAggregatedState::SetTag(std::int32_t value) {
    if (tag_ == value)
        return;
    tag_ = value;
    AspectChanged();
}

}  // namespace mivo
