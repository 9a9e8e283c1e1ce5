// A user's own data end to end, through the command-line tool: an empty installation filled with
// the demo's tables as exported to CSV and XLSX, the demo's maps added, the demo's region case run.
// The output must be the demo's own, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>

#include "common/TextUtils.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kRegionCase = "Garvale (XB1) 2009-2010";
const char* const kOutputName = "Demo project_Garvale (XB1) 2009-2010_2009_2010.csv";

/// Runs the command-line tool with these arguments (each quoted); returns its exit code.
int Mivo(const std::vector<std::string>& args, const std::string& log) {
    std::string command = std::string("'") + MIVO_CLI + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    const int status = std::system((command + " >>'" + log + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OwnDataTest, NewInstallationFilledFromExportedTablesRunsLikeTheDemo) {
    test::TempDir dir;
    const std::string log = dir.File("mivo.log");
    demo::TDemoOptions options;
    options.Folder = dir.File("demo");
    const demo::TDemoSummary demo = demo::CreateDemoInstallation(options);
    const std::string own = dir.File("own");
    ASSERT_EQ(Mivo({"new", own}, log), 0) << test::ReadFile(log);
    EXPECT_EQ(Mivo({"check", own}, log), 1) << "an empty installation cannot run yet";
    EXPECT_EQ(Mivo({"check", demo.Folder}, log), 0) << test::ReadFile(log);

    // Tables that others refer to come first; the shipped tables are replaced by the demo's.
    const struct {
        const char* Table;
        const char* Extension;
    } tables[] = {{"PARAMETERS", ".csv"},    {"APPLICATION_METHODS", ".csv"}, {"CROPS", ".xlsx"},
                  {"CROP_CALENDAR", ".csv"}, {"GRIDCELLS_10K", ".csv"},       {"TER_PARAMETERS", ".xlsx"},
                  {"TER_BIRDS_ASS", ".csv"}, {"TER_ANIMALS_ASS", ".csv"},     {"VARIABLE_DETAILS", ".csv"},
                  {"POEM", ".csv"},          {"COMPOUNDS", ".xlsx"},          {"APPLICATIONS", ".csv"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.Table);
        const std::string file = dir.File(std::string(t.Table) + t.Extension);
        ASSERT_EQ(Mivo({"export-table", demo.Folder, t.Table, "-o", file}, log), 0) << test::ReadFile(log);
        ASSERT_EQ(Mivo({"import", "table", own, t.Table, file, "--replace"}, log), 0) << test::ReadFile(log);
    }
    for (const auto& entry : fs::directory_iterator(demo.Folder + "maps"))
        fs::copy_file(entry.path(), fs::path(own) / "maps" / entry.path().filename());
    EXPECT_EQ(Mivo({"check", own}, log), 0) << test::ReadFile(log);

    // The demo's project, pointed at this installation's databases.
    const std::string project = own + "/projects and cases/Demo project.xml";
    std::string text = test::ReadFile(demo.ProjectFile);
    for (const char* kind : {"MIVO", "COMPOUND", "USAGE"})
        text = ReplaceAll(text, std::string(kind) + "_demo.sqlite", std::string(kind) + ".sqlite");
    {
        std::ofstream out(project, std::ios::binary);
        out << text;
    }
    for (const std::string& projectFile : {demo.ProjectFile, project})
        ASSERT_EQ(Mivo({"run", projectFile, "--case", kRegionCase, "--threads", "2"}, log), 0)
            << test::ReadFile(log);
    const std::string expected = test::ReadFile(demo.Folder + "output/" + kOutputName);
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_TRUE(test::ReadFile(own + "/output/" + kOutputName) == expected);
}

}  // namespace
}  // namespace mivo::e2e
