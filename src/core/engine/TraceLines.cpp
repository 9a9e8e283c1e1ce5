/*
 * Stores trace messages back to back in one char buffer, with each line's end offset, plus an
 * optional last message in its own string and a bitmask of the groups seen.
 */
#include "core/engine/TraceLines.h"

namespace mivo {

void TTraceLines::Add(std::initializer_list<std::string_view> parts, TIndicatorGroup group) {
    for (std::string_view part : parts)
        texts_.insert(texts_.end(), part.begin(), part.end());
    lines_.push_back({texts_.size(), group});
    // Unknown (4) sets bit 16, so every group fits in the unsigned mask.
    groups_ |= 1u << static_cast<unsigned>(group);
}

void TTraceLines::AddLast(std::string& message, TIndicatorGroup group) {
    last_.swap(message);
    message.clear();
    hasLast_ = true;
    lastGroup_ = group;
    groups_ |= 1u << static_cast<unsigned>(group);
}

void TTraceLines::Clear() {
    texts_.clear();
    lines_.clear();
    groups_ = 0;
    hasLast_ = false;
}

void TTraceLines::Swap(TTraceLines& other) noexcept {
    texts_.swap(other.texts_);
    lines_.swap(other.lines_);
    std::swap(groups_, other.groups_);
    last_.swap(other.last_);
    std::swap(hasLast_, other.hasLast_);
    std::swap(lastGroup_, other.lastGroup_);
}

std::string_view TTraceLines::Message(size_t index) const {
    // An index equal to the line count is the AddLast message.
    if (index == lines_.size())
        return last_;
    // Message 0 starts at 0, and message i starts at the end of message i-1: ends 3 and 8 give
    // message 1 as characters 3 to 7.
    const size_t begin = index == 0 ? 0 : lines_[index - 1].End;
    return std::string_view(texts_.data() + begin, lines_[index].End - begin);
}

}  // namespace mivo
