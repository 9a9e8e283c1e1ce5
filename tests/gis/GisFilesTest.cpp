/*
 * Exports the fixture's small output file through TGisExport, then reads the GeoPackage and
 * GeoTIFF back with GDAL to check values, geometry, styles and grid placement. Each test builds a
 * GisFixture, which holds the maps and a CSV in a temporary folder. It aggregates the CSV, through
 * MakeExport or by hand, and only then calls a Write method and opens the written file. Warnings
 * are read from the exporter after the write. The last test checks that a refused or failing write
 * leaves neither the target file nor its .part sibling on disk.
 */
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "gis/CsvOutputSource.h"
#include "gis/GisError.h"
#include "gis/GisExport.h"
#include "gis/GisFixture.h"

namespace mivo::gis::test {
namespace {

// Deleter for unique_ptr, so every opened dataset is closed with GDALClose when the pointer leaves
// scope, also when an ASSERT returns early.
struct TDatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using TDataset = std::unique_ptr<GDALDataset, TDatasetCloser>;

// Always opens read-only, whatever type flags the caller passes; the pointer is empty when GDAL
// cannot open the file.
TDataset Open(const std::string& file, unsigned flags) {
    return TDataset(GDALDataset::Open(file.c_str(), flags | GDAL_OF_READONLY));
}

// E400N300 has two assessed values (1.5 and 2.5) and one row with status 4, which counts as not
// assessed. E403N302 has only a status-5 row. E999N999 is on no fixture map, so it gets region XA9
// and no geometry. Every row keeps the default bees value 0.5.
std::vector<TRowDef> Rows() {
    return {{"10kmE400N300", "X", "1.5", "0"}, {"10kmE400N300", "X", "2.5", "0"},
            {"10kmE400N300", "X", "0", "4"},   {"10kmE401N300", "X", "8", "0"},
            {"10kmE403N302", "X", "0", "5"},   {"10kmE999N999", "X", "1", "0"}};
}

// Builds a request for the given levels with both indicators and mean, max and count, then
// aggregates the CSV. The CSV source lives only for the Aggregate call; the returned exporter is
// ready to write.
std::unique_ptr<TGisExport> MakeExport(const GisFixture& fx, std::vector<std::string> levels,
                                       const std::string& file) {
    TGisRequest request;
    request.Levels = std::move(levels);
    request.Indicators = {"groundwater", "bees_acute_hazard"};
    request.Statistics = ParseStatistics("mean,max,count");
    auto exporter = std::make_unique<TGisExport>(request, fx.Maps());
    TCsvOutputSource source(file, ',', '.');
    exporter->Aggregate(source);
    return exporter;
}

// Geometry as the map holds it, made a multipolygon as the layer stores every unit.
std::map<std::string, std::pair<std::string, std::string>> MapShapes(const std::string& file,
                                                                     const char* codeField) {
    std::map<std::string, std::pair<std::string, std::string>> shapes;
    auto ds = Open(file, GDAL_OF_VECTOR);
    OGRLayer* layer = ds->GetLayer(0);
    const bool named = layer->GetLayerDefn()->GetFieldIndex("NAME") >= 0;
    for (auto& f : *layer) {
        // forceToMultiPolygon takes the clone and returns the converted geometry, which the
        // unique_ptr then owns. Plain squares and XA2's two-part shape thus both yield
        // MULTIPOLYGON WKT, comparable with the layer's.
        std::unique_ptr<OGRGeometry> g(OGRGeometryFactory::forceToMultiPolygon(f->GetGeometryRef()->clone()));
        char* wkt = nullptr;
        g->exportToWkt(&wkt);
        // The grid map has no NAME field, so its units get "" as name, which the layer's name
        // column must then match.
        shapes[f->GetFieldAsString(codeField)] = {wkt, named ? f->GetFieldAsString("NAME") : ""};
        CPLFree(wkt);
    }
    return shapes;
}

TEST(GisFiles, GeoPackageReadBackHoldsTheValuesAndTheMapsUnits) {
    GisFixture fx;
    auto exporterPtr = MakeExport(fx, {"GridCell", "NUTS1"}, fx.WriteOutput("out.csv", Rows()));
    TGisExport& exporter = *exporterPtr;
    const std::string gpkg = fx.Dir().File("result.gpkg");
    exporter.WriteGeoPackage(gpkg);
    // Exactly two warnings: E999N999 is missing from the grid map and its region XA9 from the
    // NUTS1 map.
    ASSERT_EQ(exporter.Warnings().size(), 2u);
    EXPECT_EQ(exporter.Warnings()[0], "1 unit(s) of level GridCell are not on the map " + fx.GridMapFile() +
                                          "; they are written without geometry");
    EXPECT_EQ(exporter.Warnings()[1], "1 unit(s) of level NUTS1 are not on the map " + fx.RegionMapFile() +
                                          "; they are written without geometry");
    // After a successful write no .part.gpkg file remains beside the result.
    EXPECT_FALSE(std::filesystem::exists(fx.Dir().File("result.part.gpkg")));

    auto ds = Open(gpkg, GDAL_OF_VECTOR);
    ASSERT_TRUE(ds);
    struct TLevel {
        const char* Layer;
        std::string MapFile;
        const char* MapCode;
        // code -> groundwater mean, max, count, not assessed (NaN: NULL)
        std::map<std::string, std::vector<double>> Expected;
    };
    // NaN marks a column expected to be NULL; isnan below then selects IsFieldNull instead of a
    // value comparison.
    const double null = std::nan("");
    // XA1 pools E400N300 and E401N300: mean (1.5 + 2.5 + 8) / 3 = 4, max 8, count 3, and the
    // status-4 row as one not assessed.
    const std::vector<TLevel> levels = {
        {"GridCell",
         fx.GridMapFile(),
         "GRIDID",
         {{"10kmE400N300", {2.0, 2.5, 2, 1}},
          {"10kmE401N300", {8, 8, 1, 0}},
          {"10kmE403N302", {null, null, 0, 1}},
          {"10kmE999N999", {1, 1, 1, 0}}}},
        {"NUTS1",
         fx.RegionMapFile(),
         "NUTS",
         {{"XA1", {12.0 / 3, 8, 3, 1}}, {"XA2", {null, null, 0, 1}}, {"XA9", {1, 1, 1, 0}}}},
    };
    for (const TLevel& level : levels) {
        OGRLayer* layer = ds->GetLayerByName(level.Layer);
        ASSERT_NE(layer, nullptr) << level.Layer;
        // One feature per code in the output, including units written without geometry.
        EXPECT_EQ(layer->GetFeatureCount(), static_cast<GIntBig>(level.Expected.size()));
        // Both layers carry EPSG:3035, the reference system of the fixture maps.
        EXPECT_STREQ(layer->GetSpatialRef()->GetAuthorityCode(nullptr), "3035");
        const auto shapes = MapShapes(level.MapFile, level.MapCode);
        std::size_t seen = 0;
        for (auto& f : *layer) {
            // Each layer has a column named after the level that holds the unit's code; at()
            // throws on an unexpected code, which fails the test.
            const std::string code = f->GetFieldAsString(level.Layer);
            const auto expected = level.Expected.at(code);
            const char* columns[] = {"groundwater_mean", "groundwater_max", "groundwater_count",
                                     "groundwater_not_assessed"};
            for (std::size_t c = 0; c < 4; ++c) {
                const int field = f->GetFieldIndex(columns[c]);
                if (std::isnan(expected[c])) {
                    EXPECT_TRUE(f->IsFieldNull(field)) << code << " " << columns[c];
                } else {
                    EXPECT_DOUBLE_EQ(f->GetFieldAsDouble(field), expected[c]) << code << " " << columns[c];
                }
            }
            // Every row's bees value is 0.5 with status 0, so each unit's bees mean is 0.5.
            EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("bees_acute_hazard_mean"), 0.5) << code;
            const auto shape = shapes.find(code);
            if (shape == shapes.end()) {
                EXPECT_EQ(f->GetGeometryRef(), nullptr) << code;  // not on the map
            } else {
                char* wkt = nullptr;
                // ASSERT leaves the test before exportToWkt could dereference a null geometry.
                ASSERT_NE(f->GetGeometryRef(), nullptr) << code;
                f->GetGeometryRef()->exportToWkt(&wkt);
                EXPECT_EQ(std::string(wkt), shape->second.first) << code;
                CPLFree(wkt);
                // The layer's name column must equal the map's NAME, or "" for grid cells.
                EXPECT_EQ(std::string(f->GetFieldAsString("name")), shape->second.second) << code;
            }
            ++seen;
        }
        // Counting catches a loop that sees fewer features than GetFeatureCount reported.
        EXPECT_EQ(seen, level.Expected.size());
    }

    // Each layer's default style classifies the first indicator's mean like the explorer's map.
    OGRLayer* styles = ds->GetLayerByName("layer_styles");
    ASSERT_NE(styles, nullptr);
    // One style row per level layer, GridCell and NUTS1.
    EXPECT_EQ(styles->GetFeatureCount(), 2);
    for (auto& f : *styles) {
        EXPECT_STREQ(f->GetFieldAsString("styleName"), "groundwater_mean");
        EXPECT_EQ(f->GetFieldAsInteger("useAsDefault"), 1);
        const std::string sld = f->GetFieldAsString("styleSLD");
        const std::string qml = f->GetFieldAsString("styleQML");
        EXPECT_NE(sld.find("<ogc:PropertyName>groundwater_mean</ogc:PropertyName>"), std::string::npos);
        EXPECT_NE(qml.find("attr=\"groundwater_mean\""), std::string::npos);
        // Classes of the map: green first, orange last, light yellow in the middle.
        EXPECT_NE(sld.find("#83cc20"), std::string::npos);
        EXPECT_NE(sld.find("#ffff80"), std::string::npos);
        EXPECT_NE(sld.find("#ff8000"), std::string::npos);
        if (std::string(f->GetFieldAsString("f_table_name")) == "GridCell") {
            // Largest grid mean 8: five classes 0-2, 2-4, ... 8-10 (width rounded up to whole numbers).
            EXPECT_NE(qml.find("lower=\"8\" upper=\"10\""), std::string::npos) << qml;
        }
    }
}

TEST(GisFiles, GeoTiffCellsOnTheGridWithNoData) {
    GisFixture fx;
    auto exporterPtr = MakeExport(fx, {"GridCell"}, fx.WriteOutput("out.csv", Rows()));
    TGisExport& exporter = *exporterPtr;
    const std::string tif = fx.Dir().File("grid.tif");
    // WriteGeoTiff returns the raster size in cells. E404N302 is on the grid map but has no rows,
    // so the extent stops at E403.
    const TRasterReport report = exporter.WriteGeoTiff(tif);
    EXPECT_EQ(report.Width, 4);   // E400 .. E403
    EXPECT_EQ(report.Height, 3);  // N300 .. N302
    EXPECT_EQ(exporter.Warnings().back(),
              "1 grid cell(s) are not on the grid map; they are not in the raster");

    auto ds = Open(tif, GDAL_OF_RASTER);
    ASSERT_TRUE(ds);
    EXPECT_STREQ(ds->GetDriver()->GetDescription(), "GTiff");
    // The file must be laid out as a cloud-optimised GeoTIFF.
    EXPECT_STREQ(ds->GetMetadataItem("LAYOUT", "IMAGE_STRUCTURE"), "COG");
    double transform[6];
    ASSERT_EQ(ds->GetGeoTransform(transform), CE_None);
    // The origin is the top-left corner: x = 400 * 10000, y = (302 + 1) * 10000. Pixels are 10 km
    // wide, with y decreasing downwards.
    const std::vector<double> expectedTransform = {4000000, 10000, 0, 3030000, 0, -10000};
    EXPECT_EQ(std::vector<double>(transform, transform + 6), expectedTransform);
    EXPECT_STREQ(ds->GetSpatialRef()->GetAuthorityCode(nullptr), "3035");
    // Three statistics per indicator; unlike the GeoPackage, there is no not-assessed band.
    ASSERT_EQ(ds->GetRasterCount(), 6);
    const char* descriptions[] = {"groundwater_mean",      "groundwater_max",
                                  "groundwater_count",     "bees_acute_hazard_mean",
                                  "bees_acute_hazard_max", "bees_acute_hazard_count"};
    for (int b = 0; b < 6; ++b) {
        EXPECT_STREQ(ds->GetRasterBand(b + 1)->GetDescription(), descriptions[b]);
        int hasNoData = 0;
        // Empty cells and NULL statistics hold -9999, which each band declares as its no-data
        // value.
        EXPECT_EQ(ds->GetRasterBand(b + 1)->GetNoDataValue(&hasNoData), -9999);
        EXPECT_TRUE(hasNoData);
    }
    // Reads one Float64 pixel of a 1-based band, at column E - 400 and row 302 - N.
    auto cell = [&](int band, int column, int row) {
        double value = 0;
        EXPECT_EQ(
            ds->GetRasterBand(band)->RasterIO(GF_Read, column, row, 1, 1, &value, 1, 1, GDT_Float64, 0, 0),
            CE_None);
        return value;
    };
    // Row 0 is the top (N302), row 2 the bottom (N300).
    EXPECT_EQ(cell(1, 0, 2), 2.0);    // E400N300 mean
    EXPECT_EQ(cell(2, 0, 2), 2.5);    // its max
    EXPECT_EQ(cell(1, 1, 2), 8.0);    // E401N300
    EXPECT_EQ(cell(1, 3, 0), -9999);  // E403N302: no assessed value
    EXPECT_EQ(cell(3, 3, 0), 0);      // ... but a count of 0
    EXPECT_EQ(cell(1, 2, 1), -9999);  // no rows
    EXPECT_EQ(cell(4, 0, 2), 0.5);    // bees_acute_hazard_mean
}

TEST(GisFiles, RasterRefusesABreakDownAndWrongFilesLeaveNothing) {
    GisFixture fx;
    TGisRequest request;
    request.Indicators = {"groundwater"};
    request.Statistics = ParseStatistics("mean");
    // A breakdown by compound gives several values per cell, which the raster write refuses.
    request.By = {"Compound"};
    TGisExport exporter(request, fx.Maps());
    TCsvOutputSource source(fx.WriteOutput("out.csv", Rows()), ',', '.');
    exporter.Aggregate(source);
    EXPECT_THROW_MSG(exporter.WriteGeoTiff(fx.Dir().File("x.tif")), EGisError,
                     "A raster holds one value per cell and band: it cannot be broken down by Compound");
    // The refusal leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(fx.Dir().File("x.tif")));

    // For any level, this provider returns a map whose file does not exist. Aggregation still
    // succeeds; only the write fails.
    TGisExport noMap(
        request, [](const std::string&) { return std::make_unique<TAreaMap>("/nonexistent.shp", "NUTS"); });
    TCsvOutputSource again(fx.Dir().File("out.csv"), ',', '.');
    noMap.Aggregate(again);
    EXPECT_THROW_MSG(noMap.WriteGeoPackage(fx.Dir().File("x.gpkg")), EGisError,
                     "The map file does not exist: /nonexistent.shp");
    EXPECT_FALSE(std::filesystem::exists(fx.Dir().File("x.gpkg")));
    // After the failure neither the target nor its .part.gpkg sibling remains.
    EXPECT_FALSE(std::filesystem::exists(fx.Dir().File("x.part.gpkg")));
}

}  // namespace
}  // namespace mivo::gis::test
