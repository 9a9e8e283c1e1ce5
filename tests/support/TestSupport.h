#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Platform.h"

/// Expects `statement` to throw `ExceptionType` whose what() equals `expectedText` exactly.
#define EXPECT_THROW_MSG(statement, ExceptionType, expectedText)                                  \
    do {                                                                                          \
        try {                                                                                     \
            statement;                                                                            \
            ADD_FAILURE() << "Expected " #ExceptionType " from: " #statement;                     \
        } catch (const ExceptionType& e_) {                                                       \
            EXPECT_EQ(std::string(e_.what()), std::string(expectedText));                         \
        } catch (const std::exception& e_) {                                                      \
            ADD_FAILURE() << "Expected " #ExceptionType ", got another exception: " << e_.what(); \
        }                                                                                         \
    } while (0)

/// Relative tolerance compare for floating-point results.
#define EXPECT_NEAR_REL(actual, expected, relTol) \
    EXPECT_NEAR((actual), (expected), (relTol)*std::max(1e-300, std::abs(static_cast<double>(expected))))

namespace mivo::test {

/// A fresh temporary folder, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    /// Path of a file inside the folder, as text.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    /// Writes a text file inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

/// Installs a quiet, recording ConsolePlatform for the life of this object.
class ScopedConsolePlatform {
  public:
    ScopedConsolePlatform();
    ~ScopedConsolePlatform();
    ConsolePlatform& operator*() { return platform_; }
    ConsolePlatform* operator->() { return &platform_; }

  private:
    ConsolePlatform platform_;
};

/// Whole text of a file.
std::string ReadFile(const std::string& path);

}  // namespace mivo::test
