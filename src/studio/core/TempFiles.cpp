/*
 * Creates uniquely named empty files in the system temporary folder and remembers each in a
 * process-wide registry guarded by a mutex. The registry is a function-local static, so it is
 * built on first use and its destructor deletes every remembered file when the program ends;
 * RemoveTempFiles empties it earlier.
 */
#include "studio/core/TempFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "common/Error.h"
#include "common/Format.h"

namespace mivo::studio {

namespace {

class TempFileRegistry {
  public:
    ~TempFileRegistry() { RemoveAll(); }
    void Add(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.push_back(path);
    }
    void RemoveAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& file : files_) {
            std::error_code ec;
            // Errors are ignored so that one file that cannot be deleted does not stop the others;
            // the list is cleared either way.
            std::filesystem::remove(file, ec);
        }
        files_.clear();
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> files_;
};

TempFileRegistry& Registry() {
    static TempFileRegistry registry;
    return registry;
}

}  // namespace

std::string NewTempFileName(const std::string& ext) {
    TempFileRegistry& registry = Registry();
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        throw EFileError("No temporary folder: " + ec.message());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = (folder / "_XXXXXX").string();
        // mkstemp replaces the six X characters and creates the file exclusively, so the name
        // without extension is new at that moment.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw EFileError(Format("Cannot create a temporary file in \"%s\"", {folder.string()}));
        ::close(fd);
        std::filesystem::path target(pattern);
        // With ext ".csv", a file "/tmp/_ab12cd" becomes the target "/tmp/_ab12cd.csv".
        target.replace_extension(ext);
        // mkstemp vouches only for the name without extension, so the extended name may already
        // belong to another file.
        if (std::filesystem::exists(target)) {  // taken: discard and try another name
            std::filesystem::remove(pattern, ec);
            continue;
        }
        std::filesystem::rename(pattern, target, ec);
        if (ec) {
            std::filesystem::remove(pattern, ec);
            throw EFileError(Format("Cannot create temporary file \"%s\"", {target.string()}));
        }
        // Only a file that reached its final name is remembered for deletion.
        registry.Add(target.string());
        return target.string();
    }
    // Reached only when all 100 attempts met names that were already taken.
    throw EFileError(Format("Cannot create a temporary file in \"%s\"", {folder.string()}));
}

void RemoveTempFiles() {
    Registry().RemoveAll();
}

}  // namespace mivo::studio
