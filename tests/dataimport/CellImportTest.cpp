// Grid-cell values from rasters and tables, on a region of two cells (E400N300 and E401N300).
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "GeoTestFiles.h"
#include "common/Error.h"
#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/CellImport.h"
#include "core/dataimport/GridImport.h"
#include "core/dataimport/NewInstallation.h"
#include "core/dataimport/RegionImport.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

// The lower-left corner of the region in EPSG:3035 metres. The polygon in SetUp spans x 4000000 to
// 4020000 and y 3000000 to 3010000, so the west cell covers x below kLeft + 10000 and the east
// cell the rest.
constexpr double kLeft = 4000000, kBottom = 3000000;
// NaN makes WriteRaster leave the band without a nodata value, because it only calls
// SetNoDataValue for a non-NaN value.
const double kNoNodata = std::numeric_limits<double>::quiet_NaN();

// Each test gets a fresh temporary folder with a new installation holding one region, XA1 at level
// 1, and the two grid cells built for it.
class CellImportTest : public ::testing::Test {
  protected:
    // Regions are imported before the grid, and ImportGrid is given only the folder. The tests
    // then expect exactly two rows in GRIDCELLS_10K.
    void SetUp() override {
        layout = CreateNewInstallation(dir.File("inst"), false);
        test::WriteVectorFile(dir.File("regions.gpkg"), "GPKG", 3035, {"NUTS_ID", "LEVL_CODE"},
                              {{"POLYGON((4000000 3000000,4020000 3000000,4020000 3010000,4000000 3010000,"
                                "4000000 3000000))",
                                {"XA1", "1"}}});
        TRegionImportOptions regions;
        regions.Folder = layout.Folder;
        regions.File = dir.File("regions.gpkg");
        ImportRegions(regions);
        TGridImportOptions grid;
        grid.Folder = layout.Folder;
        ImportGrid(grid);
    }
    /// "value of E400N300|value of E401N300".
    std::string Values(const std::string& column) const {
        // NULLs become the text NULL, and the inner ORDER BY ID_10K puts 10kmE400N300 before
        // 10kmE401N300. A query with no value returns an empty string.
        SqliteDatabase db(layout.MivoDatabase, SqliteDatabase::OpenMode::ReadOnly);
        return db
            .QueryText("SELECT group_concat(IFNULL(" + column + ", 'NULL'), '|') FROM (SELECT " + column +
                       " FROM GRIDCELLS_10K ORDER BY ID_10K)")
            .value_or("");
    }
    // Each raster string is parsed as COLUMN=FILE or COLUMN=FILE:BAND. The key names the table's
    // cell-code column and defaults to ID_10K.
    TCellImportResult Import(const std::vector<std::string>& rasters, const std::string& table = "",
                             const std::string& key = "ID_10K") const {
        TCellImportOptions options;
        options.Folder = layout.Folder;
        for (const std::string& r : rasters)
            options.Rasters.push_back(TRasterSource::Parse(r));
        options.Table = table;
        options.Key = key;
        return ImportCells(options);
    }

    // Declared before layout, because SetUp builds the installation inside this folder.
    test::TempDir dir;
    demo::TInstallationLayout layout;
};

// Shows that continuous rasters are averaged and class rasters take the majority, always skipping
// nodata, and that the source may use another reference system or single precision.
TEST_F(CellImportTest, RastersGiveTheMeanOrTheMajorityAndNodataNeverCounts) {
    // pH at 5 km: the west cell has 6, 5, 7 and a nodata pixel (mean 6, not 4.25); the east cell
    // only nodata, so it stays without a value.
    test::WriteRaster(dir.File("ph.tif"), 3035, kLeft, kBottom + 10000, 5000, 4,
                      {6, -1, -1, -1, 5, 7, -1, -1}, -1);
    // Texture at 2.5 km, 16 pixels a cell: west 7 x class 3, 7 x class 2, 2 x class 5 (a tie: the
    // smaller class wins); east 5 x class 4, 4 x class 1 and 7 nodata pixels that would outvote them.
    const double N = 255;
    // Eight columns of 2.5 km: columns 0 to 3 fall in the west cell and 4 to 7 in the east.
    test::WriteRaster(dir.File("texture.tif"), 3035, kLeft, kBottom + 10000, 2500, 8,
                      {3, 3, 3, 3, 4, 4, 4, 4,  //
                       3, 3, 3, 2, 4, 1, 1, 1,  //
                       2, 2, 2, 2, N, N, N, N,  //
                       2, 2, 5, 5, 1, N, N, N},
                      N);
    // Temperature in EPSG:4326 at 0.002°: each pixel holds 10 when its centre falls in the west
    // cell and 20 otherwise, so only a correct transformation gives the means 10 and 20.
    OGRSpatialReference wgs84, laea;
    wgs84.importFromEPSG(4326);
    laea.importFromEPSG(3035);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    laea.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformation* toLaea = OGRCreateCoordinateTransformation(&wgs84, &laea);
    OGRCoordinateTransformation* toWgs = OGRCreateCoordinateTransformation(&laea, &wgs84);
    // The region widened by 2 km on each side, then turned into longitude and latitude so the
    // raster covers both cells with a margin.
    double west = kLeft - 2000, south = kBottom - 2000, east = kLeft + 22000, north = kBottom + 12000;
    toWgs->Transform(1, &west, &south);
    toWgs->Transform(1, &east, &north);
    const double pixel = 0.002;
    // The +1 keeps the last partial pixel, so the grid reaches at least east and north.
    const int columns = static_cast<int>((east - west) / pixel) + 1,
              rows = static_cast<int>((north - south) / pixel) + 1;
    std::vector<double> temperature;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Each pixel centre is mapped back to EPSG:3035, and its value is set by which side of
            // x = kLeft + 10000 it lands on.
            double x = west + (c + 0.5) * pixel, y = north - (r + 0.5) * pixel;
            toLaea->Transform(1, &x, &y);
            temperature.push_back(x < kLeft + 10000 ? 10 : 20);
        }
    OGRCoordinateTransformation::DestroyCT(toLaea);
    OGRCoordinateTransformation::DestroyCT(toWgs);
    test::WriteRaster(dir.File("temperature.tif"), 4326, west, north, pixel, columns, temperature, kNoNodata);

    // Slope in single precision with a nodata value no float holds exactly (as many tools write it):
    // the east cell's pixel is nodata all the same.
    test::WriteRaster(dir.File("slope.tif"), 3035, kLeft, kBottom + 10000, 10000, 2, {4.5, -3.4e38}, -3.4e38,
                      true);

    // The lower-case soil_ph is still checked below as SOIL_PH. The texture raster names band 1
    // explicitly.
    const TCellImportResult result =
        Import({"soil_ph=" + dir.File("ph.tif"), "SOILTEXTURECLASS=" + dir.File("texture.tif") + ":1",
                "TEMP_ANN_C=" + dir.File("temperature.tif"), "SLOPE_PCT=" + dir.File("slope.tif")});
    EXPECT_TRUE(result.Passed) << result.Text();
    // SOIL_PH comes back as 6.0 and SOILTEXTURECLASS as 2, showing the first is stored as a real
    // and the second as an integer.
    EXPECT_EQ(Values("SOIL_PH"), "6.0|NULL");
    EXPECT_EQ(Values("SOILTEXTURECLASS"), "2|4");
    EXPECT_EQ(Values("TEMP_ANN_C"), "10.0|20.0");
    EXPECT_EQ(Values("SLOPE_PCT"), "4.5|NULL");
    // One entry per raster, in the order they were given.
    ASSERT_EQ(result.Rasters.size(), 4u);
    EXPECT_FALSE(result.Rasters[0].Majority);
    // Three of pH's four west pixels are valid, and only the west cell gets a value.
    EXPECT_EQ(result.Rasters[0].PixelsUsed, 3);
    EXPECT_EQ(result.Rasters[0].CellsFilled, 1);
    EXPECT_TRUE(result.Rasters[1].Majority);
    // The texture raster counts 16 west pixels and 9 valid east pixels, 25 in all.
    EXPECT_EQ(result.Rasters[1].PixelsUsed, 25);
    // The report names the cells still without a value, here the east cell's pH.
    bool phNamed = false;
    // A later SOIL_PH entry would overwrite the flag.
    for (const TMissingValues& m : result.Missing)
        if (m.Column == "SOIL_PH")
            phNamed = m.Cells == 1 && m.FirstCells == std::vector<std::string>{"10kmE401N300"};
    EXPECT_TRUE(phNamed) << result.Text();
    EXPECT_NE(result.Text().find("SOIL_PH: 1 of 2 cells without a value: 10kmE401N300"), std::string::npos)
        << result.Text();
}

// Shows that one out-of-range value fails the whole raster import, that a table fills cells by
// code in any row order and under any key column, and that wrong arguments throw.
TEST_F(CellImportTest, ValuesBreakingTheRulesWriteNothingAndTablesFillByCellCode) {
    // One 10 km pixel per cell: the west cell gets pH 6.5 and the east cell 15.
    test::WriteRaster(dir.File("ph.tif"), 3035, kLeft, kBottom + 10000, 10000, 2, {6.5, 15}, kNoNodata);
    test::WriteRaster(dir.File("slope.tif"), 3035, kLeft, kBottom + 10000, 10000, 2, {2, 3}, kNoNodata);
    const TCellImportResult bad =
        Import({"SOIL_PH=" + dir.File("ph.tif"), "SLOPE_PCT=" + dir.File("slope.tif")});
    EXPECT_FALSE(bad.Passed);
    ASSERT_EQ(bad.Report.Errors(), 1);
    EXPECT_EQ(bad.Report.Problems()[0].Column, "SOIL_PH");
    EXPECT_EQ(bad.Report.Problems()[0].Message, "GRIDCELLS_10K, ID_10K 10kmE401N300: 15 is outside 0 to 14");
    // The valid slope raster stays unwritten too, because the pH error stops every raster.
    EXPECT_EQ(Values("SLOPE_PCT"), "NULL|NULL");

    {
        std::ofstream out(dir.File("soil.csv"));
        // The rows are listed east cell first, yet Values below shows each value landing on its
        // own cell.
        out << "CELLCODE,SOIL_PH,HYDROSOILGROUP\n10kmE401N300,7.25,3\n10kmE400N300,5.5,2\n";
    }
    const TCellImportResult table =
        Import({"SLOPE_PCT=" + dir.File("slope.tif")}, dir.File("soil.csv"), "CELLCODE");
    EXPECT_TRUE(table.Passed) << table.Text();
    EXPECT_EQ(table.Table.RowsWritten, 2);
    EXPECT_EQ(Values("SOIL_PH"), "5.5|7.25");
    EXPECT_EQ(Values("HYDROSOILGROUP"), "2|3");
    EXPECT_EQ(Values("SLOPE_PCT"), "2.0|3.0");

    // Grid columns are refused by throwing, not by a report problem.
    EXPECT_THROW_MSG(Import({"NUTS1=" + dir.File("slope.tif")}), EMivoError,
                     "The column NUTS1 belongs to the grid; `mivo import grid` writes it.");
    EXPECT_THROW_MSG(TRasterSource::Parse("SOIL_PH"), EMivoError,
                     "--raster \"SOIL_PH\": write COLUMN=FILE or COLUMN=FILE:BAND.");
}

/// A table and rasters are written together or not at all; a pixel beyond single precision or an
/// infinity is refused, naming the table, the cell and the column.
TEST_F(CellImportTest, ANonFinitePixelLeavesTheTableAndEveryRasterUnwritten) {
    {
        std::ofstream out(dir.File("soil.csv"));
        out << "ID_10K,SOIL_PH\n10kmE400N300,5.5\n10kmE401N300,7.25\n";
    }
    test::WriteRaster(dir.File("slope.tif"), 3035, kLeft, kBottom + 10000, 10000, 2, {2, 3}, kNoNodata);
    const struct {
        const char* Name;
        double Pixel;
        bool SinglePrecision;
        const char* Value;
    } cases[] = {{"float32 1e39", 1e39, true, "inf"},
                 {"float64 infinity", std::numeric_limits<double>::infinity(), false, "inf"},
                 {"float64 minus infinity", -std::numeric_limits<double>::infinity(), false, "-inf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::WriteRaster(dir.File("temp.tif"), 3035, kLeft, kBottom + 10000, 10000, 2, {4, c.Pixel},
                          kNoNodata, c.SinglePrecision);
        TCellImportOptions options;
        options.Folder = layout.Folder;
        options.Table = dir.File("soil.csv");
        options.Rasters = {TRasterSource::Parse("SLOPE_PCT=" + dir.File("slope.tif")),
                           TRasterSource::Parse("TEMP_JAN_C=" + dir.File("temp.tif"))};
        // The report file is written even though the import fails, and it is read below.
        options.ReportFile = dir.File("report.csv");
        const TCellImportResult result = ImportCells(options);
        EXPECT_FALSE(result.Passed);
        ASSERT_EQ(result.Report.Errors(), 1) << result.Text();
        EXPECT_EQ(result.Report.Problems()[0].Column, "TEMP_JAN_C");
        EXPECT_EQ(result.Report.Problems()[0].Message,
                  Format("GRIDCELLS_10K, ID_10K 10kmE401N300: '%s' is not a finite number",
                         {std::string(c.Value)}));
        EXPECT_EQ(Values("SOIL_PH"), "NULL|NULL");
        EXPECT_EQ(Values("SLOPE_PCT"), "NULL|NULL");
        EXPECT_EQ(Values("TEMP_JAN_C"), "NULL|NULL");
        EXPECT_NE(test::ReadFile(dir.File("report.csv")).find("is not a finite number"), std::string::npos);
    }
}

}  // namespace
}  // namespace mivo
