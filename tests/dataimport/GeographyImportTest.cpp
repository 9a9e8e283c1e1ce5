// Regions and the 10 km grid from small GIS files made here with GDAL: a region with a lake that
// swallows a whole cell, a region in two parts (an island), a border through a cell at 60/40 and
// one at exactly half, in EPSG:3035 and in EPSG:4326.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "GeoTestFiles.h"
#include "common/Error.h"
#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/GridImport.h"
#include "core/dataimport/InstallationCheck.h"
#include "core/dataimport/NewInstallation.h"
#include "core/dataimport/RegionImport.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

/// A point of the fixture in km from (4,000 km E, 3,000 km N).
std::string P(double eastKm, double northKm) {
    // Turns kilometres east and north of the fixture origin into an EPSG:3035 coordinate pair in
    // metres, x before y as WKT wants; P(26, 20) is the point 4,026,000 m E, 3,020,000 m N, where
    // the West/East border steps from 26 km to 25 km.
    return Format("%g %g", {4000000 + eastKm * 1000, 3000000 + northKm * 1000});
}

// West (XA2): 26 km wide below 20 km north, 25 km above, with a lake filling the cell E401N301.
const std::string kWest = "POLYGON((" + P(0, 0) + "," + P(26, 0) + "," + P(26, 20) + "," + P(25, 20) + "," +
                          P(25, 30) + "," + P(0, 30) + "," + P(0, 0) + "),(" + P(10, 10) + "," + P(20, 10) +
                          "," + P(20, 20) + "," + P(10, 20) + "," + P(10, 10) + "))";
// East (XA1): the rest up to 40 km, and an island of 5 x 5 km in the cell E405N300.
const std::string kEast = "MULTIPOLYGON(((" + P(26, 0) + "," + P(40, 0) + "," + P(40, 30) + "," + P(25, 30) +
                          "," + P(25, 20) + "," + P(26, 20) + "," + P(26, 0) + ")),((" + P(50, 0) + "," +
                          P(55, 0) + "," + P(55, 5) + "," + P(50, 5) + "," + P(50, 0) + ")))";
// A triangle far off, with corners at (100,100), (110,100) and (110,110) km, belonging to another
// country (XB); it appears only in the GeoPackage case, where the country filter must keep it out
// of the maps and the grid.
const std::string kElsewhere =
    "POLYGON((" + P(100, 100) + "," + P(110, 100) + "," + P(110, 110) + "," + P(100, 100) + "))";
// The 40 x 30 km rectangle that West and East fill together, 1,200 km², used as the level-0
// country and as the outline of the files that cannot be imported.
const std::string kWhole =
    "POLYGON((" + P(0, 0) + "," + P(40, 0) + "," + P(40, 30) + "," + P(0, 30) + "," + P(0, 0) + "))";

// The grid by hand, in table order: region by code, north to south, west to east. E402N302 is cut
// in half (the tie goes to XA1, whose code sorts first), E402N301 and E402N300 are 60 % West;
// E401N301 is all lake and E404N300 all sea.
const std::vector<std::string> kExpectedCells = {
    "10kmE402N302|4025000|3025000|XA|XA1", "10kmE403N302|4035000|3025000|XA|XA1",
    "10kmE403N301|4035000|3015000|XA|XA1", "10kmE403N300|4035000|3005000|XA|XA1",
    "10kmE405N300|4055000|3005000|XA|XA1", "10kmE400N302|4005000|3025000|XA|XA2",
    "10kmE401N302|4015000|3025000|XA|XA2", "10kmE400N301|4005000|3015000|XA|XA2",
    "10kmE402N301|4025000|3015000|XA|XA2", "10kmE400N300|4005000|3005000|XA|XA2",
    "10kmE401N300|4015000|3005000|XA|XA2", "10kmE402N300|4025000|3005000|XA|XA2"};

// Deleter for std::unique_ptr so that a dataset opened with GDALDataset::Open is released by
// GDALClose on every way out of a test, failed assertions included.
struct TCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using TDataset = std::unique_ptr<GDALDataset, TCloser>;

// Runs `sql` on a SQLite file opened read-only and joins each row's columns with "|", so a whole
// table can be compared with literal rows such as kExpectedCells.
std::vector<std::string> Rows(const std::string& database, const std::string& sql) {
    SqliteDatabase db(database, SqliteDatabase::OpenMode::ReadOnly);
    auto statement = db.Prepare(sql);
    std::vector<std::string> rows;
    while (statement.Step()) {
        std::string row;
        for (int i = 0; i < statement.ColumnCount(); ++i)
            row += (i ? "|" : "") + statement.GetText(i);
        rows.push_back(row);
    }
    return rows;
}

/// The features of a map: "FeatureID|NUTS|NUTS0|NAME|area in km²".
std::vector<std::string> MapRows(const std::string& file) {
    // GDAL drivers must be registered before GDALDataset::Open can find the shapefile driver.
    GDALAllRegister();
    TDataset dataset(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR));
    std::vector<std::string> rows;
    // Only the first layer is read; each feature goes into a unique_ptr because GetNextFeature
    // hands its ownership to the caller.
    OGRLayer* layer = dataset->GetLayer(0);
    while (OGRFeature* raw = layer->GetNextFeature()) {
        std::unique_ptr<OGRFeature> f(raw);
        const OGRGeometry* g = f->GetGeometryRef();
        // A region is stored as a polygon or, like East with its island, as a multipolygon;
        // get_Area is in the map's units, square metres here, so dividing by 1e6 gives km², e.g.
        // West 26·20 + 25·10 − 100 (lake) = 670.
        const double area = wkbFlatten(g->getGeometryType()) == wkbPolygon ? g->toPolygon()->get_Area()
                                                                           : g->toMultiPolygon()->get_Area();
        rows.push_back(Format("%d|%s|%s|%s|%.3f",
                              {f->GetFieldAsInteger("FeatureID"), f->GetFieldAsString("NUTS"),
                               f->GetFieldAsString("NUTS0"), f->GetFieldAsString("NAME"), area / 1e6}));
    }
    return rows;
}

class GeographyImportTest : public ::testing::Test {
  protected:
    // Each test starts from a new installation in its own temporary folder, so the region and grid
    // imports of one test cannot reach another.
    void SetUp() override { layout = CreateNewInstallation(dir.File("inst"), false); }
    std::vector<std::string> GridRows() const {
        // ORDER BY rowid gives the order in which the grid import wrote the cells, the order that
        // kExpectedCells spells out.
        return Rows(layout.MivoDatabase,
                    "SELECT ID_10K, X_MAP, Y_MAP, NUTS0, NUTS1 FROM GRIDCELLS_10K ORDER BY rowid");
    }
    TGridImportResult Grid(const std::string& file = "") const {
        // With no file name the cells come from the region map alone; with one, only the cells
        // that file names are considered.
        TGridImportOptions options;
        options.Folder = layout.Folder;
        options.File = file;
        return ImportGrid(options);
    }

    test::TempDir dir;
    demo::TInstallationLayout layout;
};

TEST_F(GeographyImportTest, RegionsFromGeoJsonAndGeoPackageGiveTheHandComputedGrid) {
    // Two sources must give the same maps and grid: GeoJSON in EPSG:4326 with default field names,
    // its own level-0 country and a level-2 region that level 1 ignores; and a GeoPackage in
    // EPSG:3035 whose fields are named in the options and which is limited to the country "xa", in
    // lower case, which leaves XB1 out.
    const struct {
        const char* Name;
        const char* Driver;
        int Epsg;
        std::vector<std::string> Fields;
        std::vector<test::TGeoFeature> Features;
        TRegionImportOptions Options;
        std::string Country;  // the country map's row
    } cases[] = {
        {"nuts.geojson",
         "GeoJSON",
         4326,
         {"NUTS_ID", "LEVL_CODE", "CNTR_CODE", "NAME_LATN"},
         {{kWhole, {"XA", "0", "XA", "Testland"}},
          {kEast, {"XA1", "1", "XA", "East"}},
          {kWest, {"XA2", "1", "XA", "West"}},
          {kWest, {"XA21", "2", "XA", "West, level 2"}}},
         {},
         "1|XA|XA|Testland|1200.000"},
        // No countries in the file: the country is dissolved from its regions (lake and island kept).
        {"regions.gpkg",
         "GPKG",
         3035,
         {"CODE_X", "LVL", "CTRY", "LABEL"},
         {{kWest, {"XA2", "1", "XA", "West"}},
          {kElsewhere, {"XB1", "1", "XB", "Elsewhere"}},
          {kEast, {"XA1", "1", "XA", "East"}}},
         {"", "", "", "CODE_X", "LVL", "CTRY", "LABEL", {"xa"}, {}, false},
         "1|XA|XA|XA|1125.000"},
    };
    // Both cases import into the same installation, so equal rows on the second pass also show
    // that regions and grid are replaced, not added to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File(c.Name);
        test::WriteVectorFile(file, c.Driver, c.Epsg, c.Fields, c.Features);
        TRegionImportOptions options = c.Options;
        options.Folder = layout.Folder;
        options.File = file;
        const TRegionImportResult regions = ImportRegions(options);
        // The reported reference is the source file's own; the 4326 file is read and still gives
        // the areas of the 3035 file to three decimals of a km².
        EXPECT_EQ(regions.SourceReference, Format("EPSG:%d", {c.Epsg}));
        // The country's area is 1,200 km² when the file brings the whole rectangle, and 1,125 when
        // it is dissolved from the regions: the lake stays out and the island stays in, 1,200 −
        // 100 + 25.
        EXPECT_EQ(MapRows(layout.Folder + "maps/NUTS0_10K.shp"), std::vector<std::string>{c.Country});
        EXPECT_EQ(MapRows(layout.Folder + "maps/NUTS1_10K.shp"),
                  (std::vector<std::string>{"1|XA1|XA|East|455.000", "2|XA2|XA|West|670.000"}));
        EXPECT_EQ(Rows(layout.ResultDatabase,
                       "SELECT LEVEL_NAME, CODE, NAME FROM AREA_ATTRIBUTES WHERE LEVEL_NAME "
                       "LIKE 'NUTS%' ORDER BY LEVEL_NAME, CODE"),
                  (std::vector<std::string>{
                      "NUTS0|XA|" + std::string(c.Options.Countries.empty() ? "Testland" : "XA"),
                      "NUTS1|XA1|East", "NUTS1|XA2|West"}));

        const TGridImportResult grid = Grid();
        EXPECT_EQ(GridRows(), kExpectedCells);
        // The regions reach 55 km east because of the island, so the columns E400 to E405 and the
        // rows N300 to N302 make 6 × 3 = 18 cells; six have no land: the lake cell E401N301, the
        // sea cell E404N300, and E404N301, E404N302, E405N301, E405N302.
        EXPECT_EQ(grid.CellsConsidered, 18);
        EXPECT_EQ(grid.CellsWithoutLand, 6);
        ASSERT_EQ(grid.Regions.size(), 2u);
        // East keeps 375 of its 455 km² (it loses the 40 % slices of two border cells), West 620 of 670.
        EXPECT_EQ(grid.Regions[0].Cells, 5);
        EXPECT_NEAR(grid.Regions[0].CoveredShare, 375.0 / 455.0, 1e-6);
        EXPECT_EQ(grid.Regions[1].Cells, 7);
        EXPECT_NEAR(grid.Regions[1].CoveredShare, 620.0 / 670.0, 1e-6);
        // 620 / 670 = 0.9254, shown with one decimal as 92.5 %.
        EXPECT_NE(grid.Text().find("XA2  West: 7 cells, 92.5 % of its 670 km² covered"), std::string::npos)
            << grid.Text();
        // The grid map holds the same cells with their attributes.
        GDALAllRegister();
        TDataset map(GDALDataset::Open((layout.Folder + "maps/GRID_10K.shp").c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(map);
        std::unique_ptr<OGRFeature> first(map->GetLayer(0)->GetNextFeature());
        // The first feature is the first row of the table; WLV and NLV are the 402 and 302 of its
        // code, X the centre's easting in metres.
        EXPECT_STREQ(first->GetFieldAsString("CELLCODE"), "10kmE402N302");
        EXPECT_EQ(first->GetFieldAsInteger("X"), 4025000);
        EXPECT_EQ(first->GetFieldAsInteger("WLV"), 402);
        EXPECT_EQ(first->GetFieldAsInteger("NLV"), 302);
        // One feature for each of the 12 rows of kExpectedCells.
        EXPECT_EQ(map->GetLayer(0)->GetFeatureCount(), 12);
    }
    // The maps and catalogues are complete: the check finds nothing missing about them.
    const TValidationReport check = CheckInstallation(layout.Folder);
    // The check runs once, after both cases; problems about other parts of the installation, such
    // as tables never imported here, are allowed, and only those about the maps or an .xml file
    // fail.
    for (const TValidationProblem& problem : check.Problems())
        EXPECT_TRUE(problem.File != "maps" && problem.File.find(".xml") == std::string::npos)
            << problem.Message;
}

TEST_F(GeographyImportTest, ReferenceGridFileLimitsTheCellsAndValuesOfKeptCellsStay) {
    // The file has no country field and stores LEVL_CODE as an integer; the grid rows below still
    // carry XA as the country.
    test::WriteVectorFile(dir.File("regions.gpkg"), "GPKG", 3035, {"NUTS_ID", "LEVL_CODE", "NAME_LATN"},
                          {{kWest, {"XA2", "1", "West"}}, {kEast, {"XA1", "1", "East"}}}, {"LEVL_CODE"});
    TRegionImportOptions options;
    options.Folder = layout.Folder;
    options.File = dir.File("regions.gpkg");
    ImportRegions(options);
    // A full grid first, so that each reference file then limits a table that already has cells.
    Grid();
    {
        SqliteDatabase db(layout.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        // A value on a cell that every reference file keeps; it must still be there after the
        // three grid imports below.
        db.Execute("UPDATE GRIDCELLS_10K SET SOIL_PH = 6.5 WHERE ID_10K = '10kmE402N300'");
    }
    // The cell E40eN30n as a closed WKT square; square(2, 0) runs from 20 to 30 km east and 0 to
    // 10 km north, the cell E402N300.
    auto square = [](int e, int n) {
        return "POLYGON((" + P(e * 10, n * 10) + "," + P(e * 10 + 10, n * 10) + "," +
               P(e * 10 + 10, n * 10 + 10) + "," + P(e * 10, n * 10 + 10) + "," + P(e * 10, n * 10) + "))";
    };
    // The same three cells named by code, by origin, and by their squares alone; the sea cell E404N300
    // has no land and is left out.
    const struct {
        const char* Name;
        std::vector<std::string> Fields;
        std::vector<std::string> Values[4];
    } files[] = {
        {"codes.gpkg",
         {"CELLCODE"},
         {{"10kmE402N300"}, {"10kmE402N302"}, {"10kmE404N300"}, {"10kmE400N301"}}},
        {"origins.gpkg",
         {"EOFORIGIN", "NOFORIGIN"},
         {{"4020000", "3000000"}, {"4020000", "3020000"}, {"4040000", "3000000"}, {"4000000", "3010000"}}},
        {"squares.gpkg", {"ID"}, {{"a"}, {"b"}, {"c"}, {"d"}}},
    };
    // The four cells in the order of each file's Values: E402N300, E402N302, the sea cell E404N300
    // and E400N301; every file gets their squares as geometry whatever its fields say.
    const int cells[4][2] = {{2, 0}, {2, 2}, {4, 0}, {0, 1}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        std::vector<test::TGeoFeature> features;
        for (int i = 0; i < 4; ++i)
            features.push_back({square(cells[i][0], cells[i][1]), f.Values[i]});
        test::WriteVectorFile(dir.File(f.Name), "GPKG", 3035, f.Fields, features);
        const TGridImportResult grid = Grid(dir.File(f.Name));
        // Four cells named, one without land, so three are kept, in table order: XA1's cell before
        // XA2's, north before south.
        EXPECT_EQ(grid.CellsConsidered, 4);
        EXPECT_EQ(grid.CellsWithoutLand, 1);
        EXPECT_EQ(GridRows(), (std::vector<std::string>{"10kmE402N302|4025000|3025000|XA|XA1",
                                                        "10kmE400N301|4005000|3015000|XA|XA2",
                                                        "10kmE402N300|4025000|3005000|XA|XA2"}));
        // Only E402N300, a kept cell, had a value before the import; the query below finds its
        // SOIL_PH unchanged.
        EXPECT_EQ(grid.CellsWithValues, 1);
        EXPECT_EQ(
            Rows(layout.MivoDatabase, "SELECT SOIL_PH FROM GRIDCELLS_10K WHERE ID_10K = '10kmE402N300'"),
            std::vector<std::string>{"6.5"});
    }
}

TEST_F(GeographyImportTest, UnusableInputChangesNothingAndSaysWhy) {
    // A grid import before any region import is refused with the path of the missing region map.
    EXPECT_THROW_MSG(Grid(), EMivoError,
                     "The installation " + layout.Folder + " has no region map (" + layout.Folder +
                         "maps/NUTS1_10K.shp) yet; import the regions first with `mivo import regions`.");
    // Three unusable files: a country at level 0 only, a file without a code field, and a cell
    // file with a 1 km code.
    test::WriteVectorFile(dir.File("countries.gpkg"), "GPKG", 3035, {"NUTS_ID", "LEVL_CODE"},
                          {{kWhole, {"XA", "0"}}});
    test::WriteVectorFile(dir.File("nocode.gpkg"), "GPKG", 3035, {"LABEL"}, {{kWhole, {"XA"}}});
    test::WriteVectorFile(dir.File("badcell.gpkg"), "GPKG", 3035, {"CELLCODE"},
                          {{kWhole, {"1kmE4000N3000"}}});
    TRegionImportOptions options;
    options.Folder = layout.Folder;
    options.File = dir.File("countries.gpkg");
    // A level-0 feature alone gives no region of level 1.
    EXPECT_THROW_MSG(ImportRegions(options), EMivoError,
                     "The file " + options.File + " holds no region of level 1; nothing was written.");
    options.File = dir.File("nocode.gpkg");
    // Without --code-field the code field is looked for among the file's fields, and LABEL is not
    // taken for it.
    EXPECT_THROW_MSG(
        ImportRegions(options), EMivoError,
        "The file " + options.File +
            " has no field with the region codes; name it with --code-field. Its fields are: LABEL.");
    // A named field that the file lacks is refused with the list of the fields it has.
    options.CodeField = "NUTS_ID";
    EXPECT_THROW_MSG(ImportRegions(options), EMivoError,
                     "The file " + options.File + " has no field \"NUTS_ID\"; its fields are: LABEL.");
    // None of the three refusals wrote a region map.
    EXPECT_FALSE(std::filesystem::exists(layout.Folder + "maps/NUTS1_10K.shp"));

    test::WriteVectorFile(dir.File("regions.gpkg"), "GPKG", 3035, {"NUTS_ID", "LEVL_CODE"},
                          {{kEast, {"XA1", "1"}}});
    // Cleared so that NUTS_ID is found without being named; this import must succeed to give the
    // grid import a region map.
    options.CodeField.clear();
    options.File = dir.File("regions.gpkg");
    ImportRegions(options);
    // A code with a 1 km prefix is refused as a 10 km cell code.
    EXPECT_THROW_MSG(
        Grid(dir.File("badcell.gpkg")), EMivoError,
        "The cell of feature 1 of " + dir.File("badcell.gpkg") +
            " has the code \"1kmE4000N3000\", which is not a 10 km cell code such as 10kmE432N321.");
    // The refused grid import left GRIDCELLS_10K without rows.
    EXPECT_EQ(GridRows(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mivo
