// A user's own geography end to end, through the command-line tool: the demo's maps exported as a
// NUTS-style GeoPackage in EPSG:4326, imported into an empty installation with a generated grid and
// the grid-cell values from the demo's table; the demo's region case must give the demo's output,
// and the maps open as the model application's area frame opens them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "E2EFixture.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfList.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/Legend.h"
#include "core/mapping/LegendItem.h"
#include "core/project/AreaSelector.h"
#include "map/MapLayer.h"
#include "map/MapRecordset.h"

namespace mivo::e2e {
namespace {

const char* const kRegionCase = "Garvale (XB1) 2009-2010";
const char* const kOutputName = "Demo project_Garvale (XB1) 2009-2010_2009_2010.csv";

class OwnGeographyTest : public E2ETest {};

/// Runs a command line; returns its exit code.
int Shell(const std::string& command, const std::string& log) {
    return std::system((command + " >>'" + log + "' 2>&1").c_str());
}

TEST_F(OwnGeographyTest, DemoMapsAsGeoPackageImportedRunLikeTheDemo) {
    test::TempDir dir;
    const std::string log = dir.File("mivo.log");
    const demo::TDemoSummary& demo = Summary();
    const std::string own = dir.File("own");
    ASSERT_EQ(RunMivoProcess({"new", own}, log).ExitCode, 0);

    // Countries (level 0) and regions (level 1) in one layer, fields as the statistical office names them.
    const std::string nuts = dir.File("nuts.gpkg");
    const struct {
        const char* Map;
        int Level;
    } levels[] = {{"NUTS0_10K", 0}, {"NUTS1_10K", 1}};
    for (const auto& l : levels) {
        const std::string sql = std::string("SELECT NUTS AS NUTS_ID, ") + std::to_string(l.Level) +
                                " AS LEVL_CODE, NUTS0 AS CNTR_CODE, NAME AS NAME_LATN FROM " + l.Map;
        ASSERT_EQ(Shell(std::string("ogr2ogr -f GPKG ") + (l.Level ? "-append " : "") +
                            "-nln nuts -t_srs EPSG:4326 '" + nuts + "' '" + demo.Folder + "maps/" + l.Map +
                            ".shp' -sql '" + sql + "'",
                        log),
                  0)
            << test::ReadFile(log);
    }
    const std::string cells = dir.File("cells.csv");
    ASSERT_EQ(RunMivoProcess({"export-table", demo.Folder, "GRIDCELLS_10K", "-o", cells}, log).ExitCode, 0);
    for (const std::vector<std::string>& import :
         std::vector<std::vector<std::string>>{{"import", "regions", own, nuts},
                                               {"import", "grid", own},
                                               {"import", "cells", own, "--table", cells}}) {
        const TProcessOutcome outcome = RunMivoProcess(import, log);
        ASSERT_EQ(outcome.ExitCode, 0) << outcome.Text;
    }
    const struct {
        const char* Table;
        const char* Extension;
    } tables[] = {{"PARAMETERS", ".csv"},      {"APPLICATION_METHODS", ".csv"}, {"CROPS", ".xlsx"},
                  {"CROP_CALENDAR", ".csv"},   {"TER_PARAMETERS", ".csv"},      {"TER_BIRDS_ASS", ".csv"},
                  {"TER_ANIMALS_ASS", ".csv"}, {"VARIABLE_DETAILS", ".csv"},    {"POEM", ".csv"},
                  {"COMPOUNDS", ".csv"},       {"APPLICATIONS", ".csv"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.Table);
        const std::string file = dir.File(std::string(t.Table) + t.Extension);
        ASSERT_EQ(RunMivoProcess({"export-table", demo.Folder, t.Table, "-o", file}, log).ExitCode, 0);
        ASSERT_EQ(RunMivoProcess({"import", "table", own, t.Table, file, "--replace"}, log).ExitCode, 0)
            << test::ReadFile(log);
    }
    const TProcessOutcome check = RunMivoProcess({"check", own}, log);
    EXPECT_EQ(check.ExitCode, 0) << check.Text;

    // The demo's project, pointed at this installation's databases; it finds the installation's own
    // maps through the Mivo2010.ini above it.
    const std::string project = own + "/projects and cases/Demo project.xml";
    std::string text = test::ReadFile(demo.ProjectFile);
    for (const char* kind : {"MIVO", "COMPOUND", "USAGE"})
        text = ReplaceAll(text, std::string(kind) + "_demo.sqlite", std::string(kind) + ".sqlite");
    std::ofstream(project, std::ios::binary) << text;
    for (const std::string& projectFile : {demo.ProjectFile, project}) {
        const TProcessOutcome run =
            RunMivoProcess({"run", projectFile, "--case", kRegionCase, "--threads", "2"}, log);
        ASSERT_EQ(run.ExitCode, 0) << run.Text;
    }
    const std::string expected = test::ReadFile(demo.Folder + "output/" + kOutputName);
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_TRUE(test::ReadFile(own + "/output/" + kOutputName) == expected);

    // Every layer of every legend opens as the area selection map opens it, with the demo's features.
    ResetAll();
    SetProgramFolder(own);
    auto selector = std::make_shared<TAreaSelector>();
    selector->Load(std::make_shared<TAggregatedPeriod>(2009, 2010));
    auto datasets = selector->GetGeoDatasets();
    ASSERT_EQ(datasets->GetCount(), 3);
    const std::map<std::string, int> features = {
        {"NUTS0_10K", demo.Countries}, {"NUTS1_10K", demo.Regions}, {"GRID_10K", demo.GridCells}};
    for (int i = datasets->First(); i <= datasets->Last(); ++i) {
        auto dataset = Supports<IGeoDataset>(datasets->GetItem(i));
        const std::string id = Supports<IPersistent>(dataset)->GetID();
        SCOPED_TRACE(id);
        TMapLayer layer(dataset->GetDatasetLocation());
        ASSERT_TRUE(layer.IsValid());
        EXPECT_EQ(layer.Records().RecordCount(), features.at(id));
        EXPECT_EQ(layer.SearchExpression("FeatureID = 1").RecordCount(), 1);
    }
    EXPECT_EQ(selector->GetLegends()->GetCount(), 2);
}

}  // namespace
}  // namespace mivo::e2e
