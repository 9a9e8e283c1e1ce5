#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/InstallationCheck.h"
#include "core/dataimport/NewInstallation.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

std::set<std::string> ErrorFiles(const TValidationReport& report) {
    std::set<std::string> files;
    for (const TValidationProblem& p : report.Problems())
        if (!p.Warning)
            files.insert(p.File);
    return files;
}

TEST(CheckTest, NewInstallationListsWhatIsMissingAndShipsItsLookUpTables) {
    test::TempDir dir;
    const auto layout = CreateNewInstallation(dir.File("new"), false);
    const TValidationReport report = CheckInstallation(layout.Folder);
    const std::set<std::string> files = ErrorFiles(report);
    for (const char* missing : {"MIVO.sqlite table CROPS", "MIVO.sqlite table CROP_CALENDAR",
                                "MIVO.sqlite table GRIDCELLS_10K", "MIVO.sqlite table TER_PARAMETERS",
                                "COMPOUND.sqlite table COMPOUNDS", "USAGE.sqlite table APPLICATIONS", "maps"})
        EXPECT_TRUE(files.count(missing)) << missing << "\n" << report.Text();
    // The shipped tables are filled, the configuration and catalogues are complete.
    for (const char* shipped : {"PARAMETERS", "APPLICATION_METHODS", "TER_BIRDS_ASS", "TER_ANIMALS_ASS",
                                "VARIABLE_DETAILS", "POEM"})
        EXPECT_FALSE(files.count(std::string("MIVO.sqlite table ") + shipped)) << shipped;
    EXPECT_FALSE(files.count(layout.ConfigurationFile));
    EXPECT_EQ(report.Errors(), 6 + 9) << report.Text();  // six empty tables, three maps of three files
    EXPECT_THROW(CreateNewInstallation(layout.Folder, false), EMivoError);
}

TEST(CheckTest, DemoInstallationPassesAndBrokenPartsAreFound) {
    test::TempDir dir;
    demo::TDemoOptions options;
    options.Folder = dir.File("demo");
    const auto demo = demo::CreateDemoInstallation(options);
    const TValidationReport clean = CheckInstallation(demo.Folder);
    EXPECT_EQ(clean.Errors(), 0) << clean.Text();
    // The demo's applications with a defect on purpose are warnings: a run leaves them out.
    EXPECT_GT(clean.Warnings(), 0);
    for (const TValidationProblem& p : clean.Problems())
        EXPECT_EQ(p.File, "USAGE_demo.sqlite table APPLICATIONS");

    {
        SqliteDatabase db(demo.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        db.Execute("UPDATE GRIDCELLS_10K SET SOIL_PH = 'acid' WHERE rowid = 3");
        db.Execute("DELETE FROM CROPS");
    }
    std::filesystem::remove(demo.GridShapeFile);
    std::filesystem::remove(demo.Folder + "xml/Legends.xml");
    const TValidationReport broken = CheckInstallation(demo.Folder);
    std::vector<std::string> found;
    for (const TValidationProblem& p : broken.Problems())
        if (!p.Warning)
            found.push_back(p.File + "|" + p.Key + "|" + p.Column + "|" + p.Message);
    const std::vector<std::string> expected = {
        "maps|||the map " + demo.GridShapeFile + " of GRID_10K is missing",
        demo.Folder + "xml/Legends.xml|||the catalogue file of [XMLLegends] is missing",
        "MIVO_demo.sqlite table CROPS|||the table has no rows yet",
        "MIVO_demo.sqlite table GRIDCELLS_10K|ID_10K 10kmE431N318|SOIL_PH|'acid' is not a number",
    };
    EXPECT_EQ(found, expected) << broken.Text();
}

}  // namespace
}  // namespace mivo
