/*
 * Checks how TAreaMap::ForLevel finds the map file of a level: a shape file named in the
 * explorer's settings comes first, and the geo dataset list that Mivo2010.ini names serves
 * otherwise, including when the named shape file does not exist. The fixture builds a small
 * installation in the GisFixture's temporary folder and points the program folder and the settings
 * file at it. Tests may rewrite those files before calling ForLevel. TearDown puts the previous
 * program folder back and sets the settings file name to empty.
 */
#include "gis/AreaMap.h"

#include <gtest/gtest.h>

#include <map>

#include "common/ProgramFolders.h"
#include "gis/GisError.h"
#include "gis/GisFixture.h"
#include "studio/core/Settings.h"

namespace mivo::gis::test {
namespace {

// An installation folder with Mivo2010.ini and the geo dataset list; restores the program folder
// and the explorer's settings afterwards.
class InstallationMaps : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before SetProgramFolder replaces it, so TearDown can restore it.
        previousFolder_ = ProgramFolder();
        const mivo::test::TempDir& dir = fx_.Dir();
        dir.Write(
            "Mivo2010.ini",
            "[XMLGeoDatasets]\r\nFileName=xml/GeoDatasets.xml\r\n[GeoCellFields]\r\nField_XYKey=GRIDID\r\n"
            "[GeoRegionFields]\r\nField_Code=NUTS\r\nField_Name=NAME\r\n");
        std::filesystem::create_directories(dir.Path() / "xml");
        // Builds one GeoDataset element; the grid's NameField "NULL" is expected to give empty
        // names, as the first test checks.
        auto dataset = [](const std::string& id, const std::string& file, const std::string& nameField) {
            return "<GeoDataset><GeoDatasetID>" + id + "</GeoDatasetID><DatasetLocation>" + file +
                   "</DatasetLocation><NameField>" + nameField + "</NameField></GeoDataset>";
        };
        // NUTS1 is given as a bare file name, which the first test expects to resolve against the
        // installation folder to the fixture's region map.
        dir.Write("xml/GeoDatasets.xml", "<?xml version=\"1.0\"?><GeoDatasets>" +
                                             dataset("NUTS0_10K", fx_.CountryMapFile(), "NAME") +
                                             dataset("NUTS1_10K", "nuts1.shp", "NAME") +
                                             dataset("GRID_10K", fx_.GridMapFile(), "NULL") +
                                             "</GeoDatasets>");
        SetProgramFolder(dir.Path().string());
        // SetUp never writes this file, so a test that leaves it alone runs on the geo datasets
        // only.
        studio::SetSettingsFile(dir.File("MivoStudio.ini"));
    }
    void TearDown() override {
        studio::SetSettingsFile("");
        SetProgramFolder(previousFolder_);
    }

    // std::map keeps the codes sorted, so begin() in the first test is the smallest code.
    static std::map<std::string, std::string> NamesByCode(const TAreaMap& map) {
        std::map<std::string, std::string> names;
        map.ForEach([&](const TAreaFeature& f) { names[f.Code] = f.Name; });
        return names;
    }

    GisFixture fx_;
    std::string previousFolder_;
};

TEST_F(InstallationMaps, TheGeoDatasetsServeWithoutTheExplorersSettings) {
    const auto regions = TAreaMap::ForLevel("NUTS1");  // a location relative to the installation
    EXPECT_EQ(regions->FileName(), fx_.RegionMapFile());
    EXPECT_EQ(NamesByCode(*regions),
              (std::map<std::string, std::string>{{"XA1", "Istmark"}, {"XA2", "Stendal"}}));
    const auto grid = TAreaMap::ForLevel("GridCell");
    EXPECT_EQ(NamesByCode(*grid).size(), GisFixture::Cells().size());
    EXPECT_EQ(NamesByCode(*grid).begin()->second, "");  // NameField NULL
    EXPECT_EQ(TAreaMap::ForLevel("NUTS0")->FileName(), fx_.CountryMapFile());
}

TEST_F(InstallationMaps, TheExplorersShapeFilesComeFirst) {
    // The settings map NUTS1 onto the country map and the grid (key GridID) onto an absent file,
    // so one call checks precedence and the other the fallback.
    fx_.Dir().Write("MivoStudio.ini", "[ShapeFiles]\r\nNUTS1=" + fx_.CountryMapFile() +
                                          "\r\nGridID=" + fx_.Dir().File("missing.shp") +
                                          "\r\n[NUTS-Columns]\r\nNUTS1=NUTS\r\n");
    studio::SetSettingsFile(fx_.Dir().File("MivoStudio.ini"));
    EXPECT_EQ(TAreaMap::ForLevel("NUTS1")->FileName(), fx_.CountryMapFile());
    // A shape file that is not there falls back to the geo datasets.
    EXPECT_EQ(TAreaMap::ForLevel("GridCell")->FileName(), fx_.GridMapFile());
}

TEST_F(InstallationMaps, NoMapOrNoCodeFieldIsNamed) {
    // An empty dataset list and no written settings file leave NUTS1 without any source; the
    // message names both places and the installation folder.
    fx_.Dir().Write("xml/GeoDatasets.xml", "<?xml version=\"1.0\"?><GeoDatasets/>");
    EXPECT_THROW_MSG(
        TAreaMap::ForLevel("NUTS1"), EGisError,
        "No map of the level NUTS1 is configured: neither MivoStudio.ini ([ShapeFiles] NUTS1) nor the "
        "geo dataset list of Mivo2010.ini names one (installation: " +
            ProgramFolder() + ")");
    EXPECT_THROW_MSG(TAreaMap(fx_.GridMapFile(), "NUTS"), EGisError,
                     "The map file " + fx_.GridMapFile() + " has no code field \"NUTS\"");
}

}  // namespace
}  // namespace mivo::gis::test
