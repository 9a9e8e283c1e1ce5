// What `mivo import regions` and `import grid` say about files from common sources: repaired
// outlines and parts outside EPSG:3035's area of use named by region, degrees declared as metres
// refused, implausible areas, dissolved countries named, duplicate cell codes refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "E2EFixture.h"

namespace mivo::e2e {
namespace {

class ImportWarningsTest : public E2ETest {};

// Three regions of a country without a level 0 feature: XC1 drawn as a bow tie, XC2 with a part in
// the Caribbean, XC3 a few hundred metres wide.
const char* const kRegions = R"({"type": "FeatureCollection",
"crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:OGC:1.3:CRS84"}},
"features": [
{"type": "Feature", "properties": {"NUTS_ID": "XC1", "NAME_LATN": "Bow"},
 "geometry": {"type": "Polygon", "coordinates": [[[10, 50], [10.5, 50.5], [10.5, 50], [10, 50.5], [10, 50]]]}},
{"type": "Feature", "properties": {"NUTS_ID": "XC2", "NAME_LATN": "Overseas"},
 "geometry": {"type": "MultiPolygon", "coordinates": [[[[11, 50], [11.5, 50], [11.5, 50.5], [11, 50.5], [11, 50]]],
   [[[-61, 15], [-60.5, 15], [-60.5, 15.5], [-61, 15.5], [-61, 15]]]]}},
{"type": "Feature", "properties": {"NUTS_ID": "XC3", "NAME_LATN": "Speck"},
 "geometry": {"type": "Polygon", "coordinates": [[[12, 50], [12.001, 50], [12.001, 50.001], [12, 50.001], [12, 50]]]}}
]})";

/// The area the report gives a region ("    XC2  Overseas: 1,990 km²"), in km².
double ReportedArea_km2(const std::string& report, const std::string& code) {
    // Looks for four spaces, the code, two spaces, a name up to the colon, and then digits with
    // commas before km. The code goes into the pattern as it is. Returns -1 when no line matches.
    std::smatch match;
    if (!std::regex_search(report, match, std::regex("    " + code + "  [^:]*: ([0-9,]+) km")))
        return -1;
    std::string digits = match[1];
    // Thousands separators are removed because stod stops at the first comma: "1,990" would read
    // as 1, while "1990" reads as 1990.
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::stod(digits);
}

TEST_F(ImportWarningsTest, RegionsAreNamedInEveryWarningAndTheirOverseasPartsCanBeLeftOut) {
    test::TempDir dir;
    const std::string log = dir.File("mivo.log");
    const std::string own = dir.File("own");
    // Each test works on a new installation of its own in a temporary folder.
    ASSERT_EQ(RunMivoProcess({"new", own}, log).ExitCode, 0);
    const std::string file = dir.Write("regions.geojson", kRegions);

    const TProcessOutcome kept =
        RunMivoProcess({"import", "regions", own, file, "--country-name", "XC=Testland"}, log);
    ASSERT_EQ(kept.ExitCode, 0) << kept.Text;
    // A self-crossing outline is reported with the region code, the feature index and the file,
    // and the region is still imported after repair.
    EXPECT_NE(kept.Text.find("The region XC1 (feature 0 of " + file +
                             ") has an outline that crosses itself; it was repaired"),
              std::string::npos)
        << kept.Text;
    EXPECT_EQ(kept.Text.find("Self-intersection"), std::string::npos) << "GDAL's own words stay out";
    EXPECT_NE(kept.Text.find("The region XC2 (feature 1 of " + file +
                             ") lies partly outside the area where EPSG:3035 is valid"),
              std::string::npos)
        << kept.Text;
    // The warning points to the option that drops the outside parts.
    EXPECT_NE(kept.Text.find("--clip-to-area-of-use"), std::string::npos);
    // XC3 is named by its name in parentheses rather than by feature and file.
    EXPECT_NE(kept.Text.find("The region XC3 (Speck) covers only"), std::string::npos) << kept.Text;
    // The summary counts all three regions under the given country name.
    EXPECT_NE(kept.Text.find("XC  Testland: 3 regions"), std::string::npos) << kept.Text;

    const TProcessOutcome clipped =
        RunMivoProcess({"import", "regions", own, file, "--clip-to-area-of-use"}, log);
    ASSERT_EQ(clipped.ExitCode, 0) << clipped.Text;
    EXPECT_NE(clipped.Text.find("the parts outside are left out"), std::string::npos) << clipped.Text;
    // Half a degree square at 50° north is about 2,000 km²; the Caribbean square adds about 3,000.
    const double withOverseas = ReportedArea_km2(kept.Text, "XC2");
    const double without = ReportedArea_km2(clipped.Text, "XC2");
    // A line missing from either report gives -1, which fails these checks; the difference between
    // the two areas is the Caribbean part alone.
    EXPECT_NEAR(without, 1990, 60) << clipped.Text;
    EXPECT_NEAR(withOverseas - without, 2970, 100) << kept.Text;
    EXPECT_NE(clipped.Text.find("The country XC has no name in the file; it is named by its code. "
                                "--country-name XC=NAME names it."),
              std::string::npos)
        << clipped.Text;
}

TEST_F(ImportWarningsTest, DegreesDeclaredAsMetresAreRefusedBeforeAnythingIsWritten) {
    test::TempDir dir;
    const std::string log = dir.File("mivo.log");
    const std::string own = dir.File("own");
    ASSERT_EQ(RunMivoProcess({"new", own}, log).ExitCode, 0);
    const std::string mislabelled = dir.File("mislabelled.gpkg");
    // -a_srs assigns EPSG:3857 to the copy without reprojecting, so its coordinates stay in
    // degrees while the file claims metres.
    ASSERT_EQ(std::system(("ogr2ogr -f GPKG -a_srs EPSG:3857 '" + mislabelled + "' '" + MIVO_TUTORIAL_DATA +
                           "regions.geojson' >>'" + log + "' 2>&1")
                              .c_str()),
              0);
    const TProcessOutcome outcome = RunMivoProcess({"import", "regions", own, mislabelled}, log);
    // Exit code 1 means the import refused the file.
    EXPECT_EQ(outcome.ExitCode, 1) << outcome.Text;
    EXPECT_NE(
        outcome.Text.find("declares EPSG:3857, whose coordinates are metres, but all its coordinates lie "
                          "within ±180 and ±90"),
        std::string::npos)
        << outcome.Text;
    // The message suggests assigning EPSG:4326 instead.
    EXPECT_NE(outcome.Text.find("ogr2ogr -a_srs EPSG:4326"), std::string::npos);
    // No region map appears, so the check runs before anything is written.
    EXPECT_FALSE(std::filesystem::exists(own + "/maps/NUTS1_10K.shp"));
}

TEST_F(ImportWarningsTest, AReferenceGridNamingACellTwiceIsRefused) {
    test::TempDir dir;
    const std::string log = dir.File("mivo.log");
    const std::string own = dir.File("own");
    ASSERT_EQ(RunMivoProcess({"new", own}, log).ExitCode, 0);
    // Regions are imported into the fresh installation before the grid.
    ASSERT_EQ(
        RunMivoProcess({"import", "regions", own, std::string(MIVO_TUTORIAL_DATA) + "regions.geojson"}, log)
            .ExitCode,
        0);
    // Three cells without geometry; the third repeats the first one's code.
    const std::string grid = dir.Write("grid.geojson",
                                       R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"CELLCODE": "10kmE432N321"}, "geometry": null},
{"type": "Feature", "properties": {"CELLCODE": "10kmE433N321"}, "geometry": null},
{"type": "Feature", "properties": {"CELLCODE": "10kmE432N321"}, "geometry": null}]})");
    const TProcessOutcome outcome = RunMivoProcess({"import", "grid", own, grid}, log);
    EXPECT_EQ(outcome.ExitCode, 1) << outcome.Text;
    // The message names the repeated cell and the earlier feature, 0, that named it first.
    EXPECT_NE(outcome.Text.find("is the cell 10kmE432N321, which feature 0 named already"), std::string::npos)
        << outcome.Text;
    // No grid map is written either.
    EXPECT_FALSE(std::filesystem::exists(own + "/maps/GRID_10K.shp"));
}

}  // namespace
}  // namespace mivo::e2e
