#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mivo::compare {

/// The rows of one output that wait for their match, by pair. The newest keep their text in memory
/// up to a bound; when the bound is passed, all but the newest move to a file on disk and only their
/// pair, region and place in the file stay in memory (a row that waits long is usually one the other
/// output lacks, e.g. a dropped compound's, and is read back once, when its region ends).
class TWaitingRows {
  public:
    /// `spillFile` is made when first needed and removed with this object.
    TWaitingRows(std::string spillFile, std::int64_t memoryBytes);
    ~TWaitingRows();
    TWaitingRows(const TWaitingRows&) = delete;
    TWaitingRows& operator=(const TWaitingRows&) = delete;

    std::size_t Size() const { return rows_.size(); }
    bool Contains(const std::string& key) const { return rows_.count(key) > 0; }
    void Add(const std::string& key, std::string_view line, std::string_view region);
    /// Takes the row of the pair out; false when it does not wait.
    bool Take(const std::string& key, std::string& line);
    /// Takes out every row whose region `over` says has ended and hands each line to `each`.
    void TakeIf(const std::function<bool(const std::string& region)>& over,
                const std::function<void(std::string_view line)>& each);
    /// Takes out every row.
    void TakeAll(const std::function<void(const std::string& key, std::string_view line)>& each);

  private:
    struct TEntry {
        std::string Line;  // empty once on disk
        std::int64_t Offset = -1;
        std::uint32_t Length = 0;
        std::string Region;
        std::uint64_t Order = 0;
    };
    void MoveOldToDisk();
    std::string LineOf(TEntry& entry);
    std::unordered_map<std::string, TEntry> rows_;
    std::string spillFile_;
    std::FILE* spill_ = nullptr;
    std::int64_t spillSize_ = 0;
    std::int64_t memoryBytes_;
    std::uint64_t keepNewest_;
    std::int64_t inMemory_ = 0;
    std::uint64_t added_ = 0;
};

}  // namespace mivo::compare
