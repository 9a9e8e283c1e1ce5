/*
 * Keeps one output's unmatched rows by pair key. Their text stays in memory until the bytes held
 * pass the bound; then the text of all but the newest rows moves to one spill file, and only its
 * offset and length are kept. Take, TakeIf and TakeAll all go through LineOf, which returns the
 * in-memory text or reads the row back from the file.
 */
#include "compare/WaitingRows.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compare/OutputComparison.h"

namespace mivo::compare {

TWaitingRows::TWaitingRows(std::string spillFile, std::int64_t memoryBytes)
    : spillFile_(std::move(spillFile)),
      memoryBytes_(memoryBytes),
      // The newest rows stay in memory when the others move to disk: they are the ones the other
      // output is about to match. Their number takes an eighth of the bound at rows of 1 KB.
      keepNewest_(static_cast<std::uint64_t>(memoryBytes / 8192)) {}

TWaitingRows::~TWaitingRows() {
    if (spill_) {
        std::fclose(spill_);
        std::remove(spillFile_.c_str());
    }
}

void TWaitingRows::Add(const std::string& key, std::string_view line, std::string_view region) {
    TEntry entry;
    entry.Line = line;
    entry.Region = region;
    entry.Order = ++added_;
    inMemory_ += static_cast<std::int64_t>(line.size());
    // A row added under a key that already waits replaces the earlier entry.
    rows_.insert_or_assign(key, std::move(entry));
    if (inMemory_ > memoryBytes_)
        MoveOldToDisk();
}

void TWaitingRows::MoveOldToDisk() {
    if (!spill_) {
        spill_ = std::fopen(spillFile_.c_str(), "w+b");
        if (!spill_)
            throw ECompare("Could not create \"" + spillFile_ +
                           "\" for the pairs waiting for their match: " + std::strerror(errno) + ".");
    }
    for (auto& [key, entry] : rows_) {
        // Skips rows already on disk and the keepNewest_ newest. With added_ 5000 and keepNewest_
        // 2048, rows 2953 to 5000 stay (2953 + 2048 > 5000), and rows 1 to 2952 move.
        if (entry.Offset >= 0 || entry.Order + keepNewest_ > added_)
            continue;
        if (std::fwrite(entry.Line.data(), 1, entry.Line.size(), spill_) != entry.Line.size())
            throw ECompare("Could not write \"" + spillFile_ + "\" (is the disk full?).");
        entry.Offset = spillSize_;
        entry.Length = static_cast<std::uint32_t>(entry.Line.size());
        spillSize_ += static_cast<std::int64_t>(entry.Line.size());
        inMemory_ -= static_cast<std::int64_t>(entry.Line.size());
        std::string().swap(entry.Line);
    }
}

std::string TWaitingRows::LineOf(TEntry& entry) {
    if (entry.Offset < 0) {
        inMemory_ -= static_cast<std::int64_t>(entry.Line.size());
        return std::move(entry.Line);
    }
    std::string line(entry.Length, '\0');
    // pread reads the file descriptor directly, past the stdio buffer, so rows still buffered by
    // fwrite must be flushed first or the read would come up short.
    if (std::fflush(spill_) != 0 || ::pread(fileno(spill_), line.data(), entry.Length, entry.Offset) !=
                                        static_cast<ssize_t>(entry.Length))
        throw ECompare("Could not read \"" + spillFile_ + "\" back.");
    return line;
}

bool TWaitingRows::Take(const std::string& key, std::string& line) {
    auto found = rows_.find(key);
    if (found == rows_.end())
        return false;
    line = LineOf(found->second);
    rows_.erase(found);
    return true;
}

void TWaitingRows::TakeIf(const std::function<bool(const std::string&)>& over,
                          const std::function<void(std::string_view)>& each) {
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (over(it->second.Region)) {
            each(LineOf(it->second));
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
}

void TWaitingRows::TakeAll(const std::function<void(const std::string&, std::string_view)>& each) {
    for (auto& [key, entry] : rows_)
        each(key, LineOf(entry));
    rows_.clear();
    inMemory_ = 0;
}

}  // namespace mivo::compare
