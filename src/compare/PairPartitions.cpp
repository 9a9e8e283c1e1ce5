/*
 * Sets rows of two outputs aside in per-side partition files inside a temporary folder and matches
 * them later, one partition at a time. Add appends a row to the file its key hashes to, so a key's
 * base row and alternative row share a partition number. Match flushes and closes all files, so
 * every Add must come before it, then matches each partition in memory.
 */
#include "compare/PairPartitions.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "compare/OutputComparison.h"
#include "outputviewer/core/CsvLineReader.h"

namespace mivo::compare {

// mkdtemp replaces the trailing XXXXXX in place to make the name unique and creates the folder, so
// the pattern must be a writable string; it becomes folder_ only on success.
TPairPartitions::TPairPartitions(const std::string& prefix, int count) : count_(count) {
    std::string pattern = prefix + "_partitions_XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw ECompare("Could not make the folder \"" + pattern +
                       "\" for the pairs waiting for their match: " + std::strerror(errno) + ".");
    folder_ = pattern;
    for (Side side : {Side::Base, Side::Alternative})
        for (int p = 0; p < count_; ++p) {
            std::FILE* file = std::fopen(FileName(side, p).c_str(), "wb");
            if (!file) {
                const std::string reason = std::strerror(errno);
                // A constructor that throws runs no destructor, so the files opened so far are
                // closed here.
                Close();
                throw ECompare("Could not create \"" + FileName(side, p) + "\": " + reason + ".");
            }
            files_.push_back(file);
        }
}

TPairPartitions::~TPairPartitions() {
    Close();
    // Files that Match has already removed simply fail to be removed again; rmdir succeeds only
    // once the folder is empty.
    for (Side side : {Side::Base, Side::Alternative})
        for (int p = 0; p < count_; ++p)
            std::remove(FileName(side, p).c_str());
    ::rmdir(folder_.c_str());
}

std::string TPairPartitions::FileName(Side side, int partition) const {
    return folder_ + (side == Side::Base ? "/base_" : "/alternative_") + std::to_string(partition) + ".txt";
}

void TPairPartitions::Close() {
    for (std::FILE*& file : files_)
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
}

void TPairPartitions::Add(Side side, std::string_view key, std::string_view line) {
    // Example with count 8: a key hashing to 1234567 goes to partition 7, which is file index 7
    // for the base and 8 + 7 = 15 for the alternative.
    const int partition = static_cast<int>(std::hash<std::string_view>{}(key) % static_cast<size_t>(count_));
    std::FILE* file =
        files_[static_cast<size_t>(side == Side::Base ? 0 : count_) + static_cast<size_t>(partition)];
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF)
        throw ECompare("Could not write \"" + FileName(side, partition) + "\" (is the disk full?).");
}

void TPairPartitions::Match(const std::function<std::string(std::string_view line)>& key,
                            const std::function<void(std::string_view, std::string_view)>& pair,
                            const std::function<void(Side, std::string_view)>& only) {
    for (std::FILE* file : files_)
        if (std::fflush(file) != 0)
            throw ECompare("Could not write the partition files in \"" + folder_ + "\" (is the disk full?).");
    Close();
    for (int p = 0; p < count_; ++p) {
        std::unordered_map<std::string, std::string> base;
        {
            TCsvLineReader reader(FileName(Side::Base, p));
            std::string_view line;
            while (reader.NextLine(line))
                base.emplace(key(line), std::string(line));
        }
        TCsvLineReader reader(FileName(Side::Alternative, p));
        std::string_view line;
        while (reader.NextLine(line)) {
            // A matched base row is erased, so the rows still in the map after the whole
            // alternative partition is read are the base's only.
            auto found = base.find(key(line));
            if (found == base.end()) {
                only(Side::Alternative, line);
            } else {
                pair(found->second, line);
                base.erase(found);
            }
        }
        for (const auto& [k, row] : base)
            only(Side::Base, row);
        // The disk space of a matched partition is given back at once.
        std::remove(FileName(Side::Base, p).c_str());
        std::remove(FileName(Side::Alternative, p).c_str());
    }
}

}  // namespace mivo::compare
