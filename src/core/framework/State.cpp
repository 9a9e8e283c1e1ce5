/*
 * Tracks progress over a number of steps: Start resets, then sets the maximum and message, and
 * SetProgress turns steps done into a whole percentage that notifies only when it changes.
 */
#include "core/framework/State.h"

#include <algorithm>
#include <cstdint>

namespace mivo {

void TState::Reset() {
    message_.clear();
    percentage_ = 0;
    tag_ = 0;
    maximum_ = 1;
    NotifySelf();
}

void TState::Start(std::int32_t maximum, const std::string& message) {
    // Start therefore notifies twice: once from Reset, once after the new maximum and message.
    Reset();
    maximum_ = maximum;
    message_ = message;
    NotifySelf();
}

void TState::SetPosition(std::int32_t value) {
    SetIntegerAndNotify(position_, value, SelfSubject());
}

void TState::SetMessage(const std::string& value) {
    SetStringAndNotify(message_, value, SelfSubject());
}

void TState::SetProgress(std::int32_t value) {
    if (maximum_ <= 0)
        return;
    // Whole percent, kept within 0..100 also when more steps are reported than announced.
    const std::int64_t percent = std::int64_t{std::max(value, 0)} * 100 / maximum_;
    // With Maximum 3, two steps give 200 / 3 = 66; five steps give 166, capped to 100; negative
    // steps count as 0.
    SetIntegerAndNotify(percentage_, static_cast<std::int32_t>(std::min<std::int64_t>(percent, 100)),
                        SelfSubject());
}

void TState::SetTag(std::int32_t value) {
    SetIntegerAndNotify(tag_, value, SelfSubject());
}

}  // namespace mivo
