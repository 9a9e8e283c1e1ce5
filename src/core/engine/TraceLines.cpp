#include "core/engine/TraceLines.h"

namespace mivo {

void TTraceLines::Add(std::initializer_list<std::string_view> parts, TIndicatorGroup group) {
    for (std::string_view part : parts)
        texts_.insert(texts_.end(), part.begin(), part.end());
    lines_.push_back({texts_.size(), group});
}

void TTraceLines::Clear() {
    texts_.clear();
    lines_.clear();
}

void TTraceLines::Swap(TTraceLines& other) noexcept {
    texts_.swap(other.texts_);
    lines_.swap(other.lines_);
}

std::string_view TTraceLines::Message(size_t index) const {
    const size_t begin = index == 0 ? 0 : lines_[index - 1].End;
    return std::string_view(texts_.data() + begin, lines_[index].End - begin);
}

}  // namespace mivo
