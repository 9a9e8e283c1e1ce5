/*
 * Tests CheckInstallation against three kinds of installation: a new, empty one that must list its
 * missing tables and maps, the demo that must pass with warnings only, and copies of the demo
 * damaged on purpose. Each damaged copy must produce one problem with the expected file, key,
 * column, start of message and severity. ErrorFiles reduces a report to the set of files that have
 * at least one error, so a test can ask which files failed without counting each row. Each
 * damaging case works on its own fresh copy, so the changes never pile up.
 */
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

// Warnings are skipped because only errors count as missing. A set keeps each file once, however
// many rows it reports.
std::set<std::string> ErrorFiles(const TValidationReport& report) {
    std::set<std::string> files;
    for (const TValidationProblem& p : report.Problems())
        if (!p.Warning)
            files.insert(p.File);
    return files;
}

// A fresh installation made with false as its second argument has its look-up tables filled but no
// data of its own yet.
TEST(CheckTest, NewInstallationListsWhatIsMissingAndShipsItsLookUpTables) {
    test::TempDir dir;
    const auto layout = CreateNewInstallation(dir.File("new"), false);
    const TValidationReport report = CheckInstallation(layout.Folder);
    const std::set<std::string> files = ErrorFiles(report);
    // Six tables and the maps folder are expected among the files with errors.
    for (const char* missing : {"MIVO.sqlite table CROPS", "MIVO.sqlite table CROP_CALENDAR",
                                "MIVO.sqlite table GRIDCELLS_10K", "MIVO.sqlite table TER_PARAMETERS",
                                "COMPOUND.sqlite table COMPOUNDS", "USAGE.sqlite table APPLICATIONS", "maps"})
        EXPECT_TRUE(files.count(missing)) << missing << "\n" << report.Text();
    // The shipped tables are filled, the configuration and catalogues are complete.
    for (const char* shipped : {"PARAMETERS", "APPLICATION_METHODS", "TER_BIRDS_ASS", "TER_ANIMALS_ASS",
                                "VARIABLE_DETAILS", "POEM"})
        EXPECT_FALSE(files.count(std::string("MIVO.sqlite table ") + shipped)) << shipped;
    // The configuration file written by CreateNewInstallation is complete, so it raises no error.
    EXPECT_FALSE(files.count(layout.ConfigurationFile));
    // The count is exact, so a new shipped table or map changes it.
    EXPECT_EQ(report.Errors(), 6 + 9) << report.Text();  // six empty tables, three maps of three files
    // Creating an installation again in a folder that already holds one throws instead of
    // overwriting it.
    EXPECT_THROW(CreateNewInstallation(layout.Folder, false), EMivoError);
}

// First the untouched demo is checked, then a copy broken in four ways at once, which must give
// exactly four errors in a fixed order.
TEST(CheckTest, DemoInstallationPassesAndBrokenPartsAreFound) {
    test::TempDir dir;
    demo::TDemoOptions options;
    options.Folder = dir.File("demo");
    const auto demo = demo::CreateDemoInstallation(options);
    // Only errors must be zero. Warnings are allowed and are checked below.
    const TValidationReport clean = CheckInstallation(demo.Folder);
    EXPECT_EQ(clean.Errors(), 0) << clean.Text();
    // The demo's applications with a defect on purpose are warnings: a run leaves them out.
    EXPECT_GT(clean.Warnings(), 0);
    // (and the crop whose system those applications' method does not suit).
    for (const TValidationProblem& p : clean.Problems())
        EXPECT_TRUE(p.File == "USAGE_demo.sqlite table APPLICATIONS" || p.Key == "APPLICATION_CROP_ID 33")
            << p.File << " " << p.Key;

    {
        // The database is opened in its own block so the connection closes before
        // CheckInstallation reads the file.
        SqliteDatabase db(demo.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        // A text value in a numeric column. In the demo, rowid 3 is the cell 10kmE431N318, as the
        // expected message shows.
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
    // Compared as an ordered vector, so the report must list map problems first, then catalogue
    // files, then tables.
    const std::vector<std::string> expected = {
        "maps|||the map " + demo.GridShapeFile + " of GRID_10K is missing",
        demo.Folder + "xml/Legends.xml|||the catalogue file of [XMLLegends] is missing",
        "MIVO_demo.sqlite table CROPS|||the table has no rows yet",
        "MIVO_demo.sqlite table GRIDCELLS_10K|ID_10K 10kmE431N318|SOIL_PH|'acid' is not a number",
    };
    EXPECT_EQ(found, expected) << broken.Text();
}

// Each case pairs one change with the single problem CheckInstallation must report for it. The
// flag separates errors, which mark something the run cannot get past, from warnings, which mark
// rows the run leaves out.
TEST(CheckTest, CheckForeseesWhatTheRunWouldDo) {
    test::TempDir dir;
    demo::TDemoOptions options;
    options.Folder = dir.File("demo");
    const auto demo = demo::CreateDemoInstallation(options);
    struct Case {
        // "" marks the one case that damages a map file instead of running SQL.
        std::string database;  ///< "MIVO", "USAGE" or "" for a file
        std::string change;
        std::string file, key, column, messageStart;
        bool warning;
    };
    const std::string mivo = "MIVO_demo.sqlite table ", usage = "USAGE_demo.sqlite table ";
    // Two cases apply the same TER_PARAMETERS change. One change there yields two problems, one on
    // the row and one on its scenario's species numbering, and each case checks one of them.
    const std::vector<Case> cases = {
        {"MIVO", "ALTER TABLE GRIDCELLS_10K DROP COLUMN SOIL_PH", mivo + "GRIDCELLS_10K", "", "SOIL_PH",
         "SP_BASE_10k has no column SOIL_PH; the run stops", false},
        {"MIVO",
         "UPDATE GRIDCELLS_10K SET CM_SWHE_HA = NULL, CM_DWHE_HA = NULL, CM_BARL_HA = NULL, CM_RYEM_HA = "
         "NULL, "
         "CM_OATS_HA = NULL, CM_MAIZ_HA = NULL, CM_RICE_HA = NULL, CM_POTA_HA = NULL, CM_SUGB_HA = NULL, "
         "CM_RAPE_HA = NULL, CM_SUNF_HA = NULL, CM_SOYA_HA = NULL, CM_TOBA_HA = NULL, CM_PULS_HA = NULL, "
         "CM_TOMA_HA = NULL, CM_OVEG_HA = NULL, CM_STRA_HA = NULL, CM_APPL_HA = NULL, CM_PEAR_HA = NULL, "
         "CM_CITR_HA = NULL, CM_OLIV_HA = NULL, CM_VINE_HA = NULL, CM_HOPS_HA = NULL, CM_NURS_HA = NULL, "
         "CM_FLOW_HA = NULL, CM_GRAS_HA = NULL",
         mivo + "GRIDCELLS_10K", "", "CM_<code>_HA", "every crop-area column is empty", false},
        {"MIVO", "UPDATE CROPS SET CN_CROP_GROUP = 'row frutis' WHERE APPLICATION_CROP_ID = 11",
         mivo + "CROPS", "APPLICATION_CROP_ID 11", "CN_CROP_GROUP", "'row frutis' is none of", true},
        {"MIVO", "UPDATE CROPS SET CROP_SYSTEM = 'glasshouse' WHERE APPLICATION_CROP_ID = 11", mivo + "CROPS",
         "APPLICATION_CROP_ID 11", "CROP_SYSTEM", "'glasshouse' is none of", true},
        {"MIVO", "UPDATE CROPS SET FOCUS_INTERCEPTION_CROP_ID = 4242 WHERE APPLICATION_CROP_ID = 11",
         mivo + "CROPS", "APPLICATION_CROP_ID 11", "FOCUS_INTERCEPTION_CROP_ID",
         "'4242' is not in CROP_CALENDAR", true},
        {"MIVO", "UPDATE GRIDCELLS_10K SET CROP_CALENDAR_REGION_ID = 77 WHERE ID_10K = '10kmE429N318'",
         mivo + "GRIDCELLS_10K", "ID_10K 10kmE429N318", "CROP_CALENDAR_REGION_ID",
         "'77' is not in CROP_CALENDAR", true},
        {"MIVO", "UPDATE GRIDCELLS_10K SET OC_TOPSOIL_PCT = -9999 WHERE ID_10K = '10kmE429N318'",
         mivo + "GRIDCELLS_10K", "ID_10K 10kmE429N318", "OC_TOPSOIL_PCT", "-9999 (unknown)", true},
        {"MIVO",
         "UPDATE POEM SET APPLIC_DERMAL = 9e999 WHERE METHOD_OF_APPLICATION = 'GS' AND FORMULATION = 'EC'",
         mivo + "POEM", "METHOD_OF_APPLICATION GS, FORMULATION EC", "APPLIC_DERMAL",
         "'inf' is not a finite number", false},
        {"USAGE", "UPDATE APPLICATIONS SET APPLICATION_DATE = '2008-06-01' WHERE APPLICATION_ID = 1",
         usage + "APPLICATIONS", "APPLICATION_ID 1", "APPLICATION_DATE", "2008-06-01 is not in YEAR 2009",
         true},
        {"USAGE", "UPDATE APPLICATIONS SET FORMULATION = 'Powder' WHERE APPLICATION_ID = 1",
         usage + "APPLICATIONS", "APPLICATION_ID 1", "FORMULATION",
         "'Powder' is none of 'EC', 'GRANULAR' or 'WP'", true},
        {"USAGE", "UPDATE APPLICATIONS SET REGION_NUTS1_ID = 'XA9' WHERE APPLICATION_ID = 1",
         usage + "APPLICATIONS", "REGION_NUTS1_ID XA9", "REGION_NUTS1_ID", "the maps have no region XA9",
         true},
        {"USAGE", "UPDATE APPLICATIONS SET APPLICATION_CROP_ID = 33 WHERE APPLICATION_ID = 1",
         usage + "APPLICATIONS", "APPLICATION_ID 1", "METHOD_OF_APPLICATION",
         "GS is not used in the greenhouse of crop 33", true},
        // A scenario's species are looked up by group, scenario and number: a row that leaves its
        // group or scenario leaves a gap, and the first row's count is the one the run uses.
        {"MIVO", "UPDATE TER_PARAMETERS SET NAME = 'mammals' WHERE ID = 'B002'", mivo + "TER_PARAMETERS",
         "NAME BIRDS, Treated_Crop_Scenario 1", "Species_Nr",
         "no row for Species_Nr 2 (Number_of_Species is 3)", true},
        {"MIVO", "UPDATE TER_PARAMETERS SET Treated_Crop_Scenario = NULL WHERE ID = 'B001'",
         mivo + "TER_PARAMETERS", "ID B001", "Treated_Crop_Scenario", "no value", true},
        {"MIVO", "UPDATE TER_PARAMETERS SET Treated_Crop_Scenario = NULL WHERE ID = 'B001'",
         mivo + "TER_PARAMETERS", "NAME BIRDS, Treated_Crop_Scenario 0", "Species_Nr",
         "no row for Species_Nr 2 to 3 (Number_of_Species is 3)", true},
        {"MIVO", "UPDATE TER_PARAMETERS SET Number_of_Species = 5 WHERE ID = 'B004'", mivo + "TER_PARAMETERS",
         "NAME BIRDS, Treated_Crop_Scenario 2", "Species_Nr",
         "no row for Species_Nr 4 to 5 (Number_of_Species is 5)", true},
        {"", "", "maps", "", "", "The file ", false},
    };
    for (const Case& c : cases) {
        // The label is the SQL change, or for the file case the start of the message.
        SCOPED_TRACE(c.change.empty() ? c.messageStart : c.change);
        test::TempDir copy;
        // The demo is copied recursively into a new temporary folder, so each case starts from the
        // clean demo.
        std::filesystem::copy(demo.Folder, copy.File("demo"), std::filesystem::copy_options::recursive);
        // The trailing slash matters because paths below are built by plain concatenation.
        const std::string folder = copy.File("demo") + "/";
        if (c.database.empty()) {
            // A region map cut short by a failed copy: the run could not read its regions.
            std::filesystem::resize_file(folder + "maps/NUTS1_10K.shp", 100);
            std::filesystem::resize_file(folder + "maps/NUTS1_10K.shx", 100);
        } else {
            SqliteDatabase db(folder + "databases/" + c.database + "_demo.sqlite",
                              SqliteDatabase::OpenMode::ReadWrite);
            db.Execute(c.change);
        }
        const TValidationReport report = CheckInstallation(folder);
        bool found = false;
        // Any matching problem is enough. The message only has to start with messageStart, because
        // rfind at position 0 is a prefix test.
        for (const TValidationProblem& p : report.Problems())
            found = found || (p.File == c.file && p.Key == c.key && p.Column == c.column &&
                              p.Message.rfind(c.messageStart, 0) == 0 && p.Warning == c.warning);
        EXPECT_TRUE(found) << report.Text(3);
    }
}

}  // namespace
}  // namespace mivo
