/*
 * Test helpers. TempDir makes a new, randomly named folder under the system temp path and removes
 * it with all its contents on destruction, and Write creates files inside it along with any parent
 * folders. ScopedConsolePlatform installs its own quiet, record-only console platform for its
 * lifetime, and ReadFile returns a file's bytes unchanged.
 */
#include "support/TestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace mivo::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("mivo-test-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, so the loop draws a new
        // random name until a new folder is made.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    auto file = path_ / name;
    // Creating the parent folders lets names such as "own/maps/x.shp" be written directly.
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps "\r\n" exactly as given.
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file.string();
}

ScopedConsolePlatform::ScopedConsolePlatform() {
    platform_.SetQuiet(true);
    platform_.SetRecordOnly(true);
    // The platform is installed by pointer to this member, so it stays in use only while this
    // object lives.
    SetPlatform(&platform_);
}

ScopedConsolePlatform::~ScopedConsolePlatform() {
    SetPlatform(nullptr);
}

std::string ReadFile(const std::string& path) {
    // Binary reading lets tests compare line ends byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace mivo::test
