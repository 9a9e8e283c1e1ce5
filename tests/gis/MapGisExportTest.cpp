/*
 * Checks that saving a map selection from the explorer gives the same GridCell values as the
 * command-line export of the same rows and filter. It also checks that the explorer's style
 * carries the classification's category captions and that its GeoTIFF covers only the selected
 * cells. The same five rows go into a result database, read through TAggregatorProxy into a result
 * set for TMapGisExport, and into a CSV aggregated by TGisExport. ReadLayer then compares both
 * GridCell layers column by column, as strings.
 */
#include "gis/MapGisExport.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <map>

#include "gis/CsvOutputSource.h"
#include "gis/GisFixture.h"
#include "gis/LayerStyle.h"
#include "studio/StudioFixture.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ResultSet.h"

namespace mivo::gis::test {
namespace {

using mivo::test::ScopedConsolePlatform;

// Deleter so each opened dataset is closed with GDALClose when its pointer leaves scope.
struct TDatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// code -> the layer's values of the columns, in order ("" for NULL).
std::map<std::string, std::vector<std::string>> ReadLayer(const std::string& file,
                                                          const std::string& layerName,
                                                          const std::vector<std::string>& columns) {
    std::unique_ptr<GDALDataset, TDatasetCloser> ds(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR));
    std::map<std::string, std::vector<std::string>> values;
    // A missing file or layer gives an empty map, which then fails the comparisons.
    OGRLayer* layer = ds ? ds->GetLayerByName(layerName.c_str()) : nullptr;
    if (!layer)
        return values;
    for (auto& f : *layer) {
        // Rows are keyed by the column named after the layer, which holds each unit's code.
        auto& row = values[f->GetFieldAsString(layerName.c_str())];
        for (const std::string& column : columns)
            row.push_back(f->IsFieldSetAndNotNull(f->GetFieldIndex(column.c_str()))
                              ? f->GetFieldAsString(column.c_str())
                              : "");
    }
    return values;
}

// The explorer's "Save as GeoPackage" of a grid map of region XA1 writes what `mivo gis` writes for
// the same indicator, level and selection (the status rule included), styled with the map's classes.
TEST(MapGisExport, SavesWhatTheCommandLineWrites) {
    ScopedConsolePlatform platform;
    GisFixture fx;
    studio::test::ResultDbFixture db;
    // E400N300 gets 1.5 and 2.5 (statuses 0 and 1) and 0 with status 3. E403N302 lies in XA2,
    // outside the NUTS1=XA1 selection.
    const std::vector<TRowDef> rows = {{"10kmE400N300", "X", "1.5", "0"},
                                       {"10kmE400N300", "X", "2.5", "1"},
                                       {"10kmE400N300", "X", "0", "3"},
                                       {"10kmE401N300", "X", "8", "0"},
                                       {"10kmE403N302", "X", "6", "0"}};
    // All rows go in within one transaction.
    db.Db().BeginTransaction();
    for (const TRowDef& row : rows) {
        const auto& cells = GisFixture::Cells();
        // Every row's cell is in Cells, so the iterator is never end().
        const auto cell =
            std::find_if(cells.begin(), cells.end(), [&](const TCellDef& c) { return c.Code == row.Cell; });
        db.AddRow({{"GridCell", row.Cell},
                   {"NUTS0", "XA"},
                   {"NUTS1", cell->Region},
                   {"Compound", row.Compound},
                   {"groundwater", row.Groundwater},
                   {"STATUS_groundwater", row.Status}});
    }
    db.Db().Commit();
    studio::TAggregatorProxy proxy(db.Path());
    studio::TResultSet& set = proxy.GetMapResultSet("groundwater", "GridID=grid\r\n", "NUTS1=XA1\r\n");
    // The classification is built from the selection's largest mean, then passed to the saver so
    // its classes reach the style.
    const auto classification = TLayerStyle::MapClassification(set.GetMaxMean());

    TMapGisExport saver(set, db.Path(), fx.Maps());
    // The saver takes its only level from the grid selection.
    EXPECT_EQ(saver.Request().Levels, std::vector<std::string>{"GridCell"});
    const std::string fromExplorer = fx.Dir().File("explorer.gpkg");
    saver.SaveGeoPackage(fromExplorer, *classification);

    TGisRequest request;
    request.Indicators = {"groundwater"};
    request.Statistics = ParseStatistics("mean,max,count");
    // The same selection as the explorer's NUTS1=XA1.
    request.Filters = {{"NUTS1", "XA1"}};
    TGisExport command(request, fx.Maps());
    TCsvOutputSource source(fx.WriteOutput("out.csv", rows), ',', '.');
    command.Aggregate(source);
    const std::string fromCommand = fx.Dir().File("command.gpkg");
    command.WriteGeoPackage(fromCommand);

    const std::vector<std::string> columns = {"groundwater_mean", "groundwater_max", "groundwater_count",
                                              "groundwater_not_assessed"};
    const auto saved = ReadLayer(fromExplorer, "GridCell", columns);
    // Both files must hold identical strings for every unit and column.
    EXPECT_EQ(saved, ReadLayer(fromCommand, "GridCell", columns));
    // Only E400N300 and E401N300 lie in XA1.
    ASSERT_EQ(saved.size(), 2u);
    // Mean (1.5 + 2.5) / 2 = 2 and max 2.5 come from the two counted rows; the status-3 row is the
    // one not assessed.
    EXPECT_EQ(saved.at("10kmE400N300"), (std::vector<std::string>{"2", "2.5", "2", "1"}));

    // The style holds the map's classes.
    std::unique_ptr<GDALDataset, TDatasetCloser> ds(GDALDataset::Open(fromExplorer.c_str(), GDAL_OF_VECTOR));
    OGRLayer* styles = ds->GetLayerByName("layer_styles");
    ASSERT_NE(styles, nullptr);
    OGRFeatureUniquePtr style(styles->GetNextFeature());
    const std::string sld = style->GetFieldAsString("styleSLD");
    const auto& categories = classification->Categories();
    // Each category caption must appear as a rule name in the SLD.
    for (std::size_t i = 0; i < categories.Count(); ++i)
        EXPECT_NE(sld.find("<se:Name>" + categories.Category(i).Caption() + "</se:Name>"), std::string::npos)
            << i;

    // The GeoTIFF of the same selection holds its grid cells.
    const TRasterReport report = saver.SaveGeoTiff(fx.Dir().File("explorer.tif"));
    // E400 and E401 side by side: two columns, one row.
    EXPECT_EQ(report.Width, 2);
    EXPECT_EQ(report.Height, 1);
}

}  // namespace
}  // namespace mivo::gis::test
