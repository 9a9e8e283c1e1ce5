/*
 * Checks that SafeFileName keeps ordinary names, including non-ASCII letters and inner dots, and
 * maps everything that could lead out of a folder or name a device. It then checks that each
 * mapped name, joined to a folder and normalized, stays directly inside that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/SafeFileName.h"

namespace mivo {
namespace {

TEST(SafeFileNameTest, MapsWhatCouldLeaveTheFolderAndKeepsOrdinaryNames) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Slashes, backslashes, control characters and ':*?"<>|' become '_'; each ".." becomes one '_'
    // ("a....b" gives "a__b"); a name that is empty or only dots and spaces becomes "_"; device
    // names such as CON, nul or LPT9, with or without an extension, get a leading '_', but COM0
    // and CONSOLE do not.
    const Case cases[] = {
        {"Case 1 - NL", "Case 1 - NL"},
        {"Ärger über Öl", "Ärger über Öl"},
        {"v1.2 final", "v1.2 final"},
        {"../escape/evil", "__escape_evil"},
        {"..\\escape\\evil", "__escape_evil"},
        {"/etc/passwd", "_etc_passwd"},
        {"a....b", "a__b"},
        {"..", "_"},
        {".", "_"},
        {"", "_"},
        {" . ", "_"},
        {"tab\there\nnl", "tab_here_nl"},
        {"c:x*y?\"<>|", "c_x_y_____"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com1", "_com1"},
        {"LPT9.prj", "_LPT9.prj"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.name), c.expected) << c.name;
}

TEST(SafeFileNameTest, JoinedNameStaysInItsFolder) {
    const std::filesystem::path folder = "/data/project";
    for (const char* name : {"../escape/evil", "../../..", "a/../../b", "..\\..\\x"}) {
        const std::filesystem::path joined = (folder / SafeFileName(name)).lexically_normal();
        // The parent being the folder itself means the mapped name is one path part with no ".."
        // left.
        EXPECT_EQ(joined.parent_path(), folder) << name;
    }
}

}  // namespace
}  // namespace mivo
