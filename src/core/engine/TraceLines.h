#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

/// The indicator group of a trace message.
enum class TIndicatorGroup : int { Terrestrial = 0, Aquatic = 1, GroundWater = 2, Workers = 3, Unknown = 4 };
inline constexpr int IndicatorGroupCount = 5;

/// Trace messages collected in order, each with its group. The texts share one buffer, so a list
/// that is cleared and filled again for every pair allocates nothing once it has grown.
class TTraceLines {
  public:
    /// Adds one message made of `parts` written one after the other.
    void Add(std::initializer_list<std::string_view> parts, TIndicatorGroup group);
    void Add(std::string_view message, TIndicatorGroup group) { Add({message}, group); }
    /// Adds `message` as the last message without copying it: the list takes its storage and leaves
    /// `message` empty. Nothing may be added after it until Clear.
    void AddLast(std::string& message, TIndicatorGroup group);
    /// Forgets the messages and keeps the storage.
    void Clear();
    void Swap(TTraceLines& other) noexcept;

    size_t Count() const { return lines_.size() + (hasLast_ ? 1 : 0); }
    bool Empty() const { return Count() == 0; }
    /// The groups of the messages, one bit each (bit `1 << group`).
    unsigned Groups() const { return groups_; }
    std::string_view Message(size_t index) const;
    TIndicatorGroup Group(size_t index) const {
        return index < lines_.size() ? lines_[index].Group : lastGroup_;
    }

  private:
    struct Line {
        size_t End;  ///< one past the message's last character in texts_
        TIndicatorGroup Group;
    };
    // Not a std::string: clearing one writes its terminator into storage that, handed back from the
    // window, another thread wrote last; clearing a vector touches only the vector itself.
    std::vector<char> texts_;
    std::vector<Line> lines_;
    unsigned groups_ = 0;
    // The message added with AddLast. Clearing leaves its storage alone (see texts_); the next
    // AddLast swaps it out.
    std::string last_;
    bool hasLast_ = false;
    TIndicatorGroup lastGroup_ = TIndicatorGroup::Unknown;
};

}  // namespace mivo
