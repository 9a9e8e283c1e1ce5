/*
 * Checks that the map view's GeoPackage save agrees with the command-line GIS export and with the
 * map on screen. The test drives the main window through its pages: country XX, the indicator, a
 * NUTS1 map, and every break-down dimension set to none. It then shows the map, finds its
 * TGisSaveActions child and saves through it. Next it builds the matching gis::TGisRequest by
 * hand, aggregates the same database and writes a second GeoPackage. Both files are read back with
 * ReadMeans and compared with each other, with the view's geo table and with the stored layer
 * style.
 */
#include "studio/gui/GisSaveActions.h"

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QToolBar>

#include "common/sqlite/SqliteDatabase.h"
#include "gis/GisExport.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/gui/fraBreakDownList.h"
#include "studio/gui/fraMapView.h"
#include "studio/gui/frmMain.h"
#include "studio/gui/frmModelView.h"
#include "StudioGuiFixture.h"

namespace mivo::studio::test {
namespace {

constexpr const char* kIndicator = "bees_acute_hazard";

// code -> mean and count of a GeoPackage layer (a GeoPackage is an SQLite database).
std::map<std::string, std::pair<double, std::int64_t>> ReadMeans(const std::string& file,
                                                                 const std::string& level) {
    // The level name is both the layer's table and its code column; the two value columns are the
    // indicator's mean and count fields.
    SqliteDatabase db(file, SqliteDatabase::OpenMode::ReadOnly);
    auto rows = db.Prepare("SELECT [" + level + "], bees_acute_hazard_mean, bees_acute_hazard_count FROM [" +
                           level + "]");
    std::map<std::string, std::pair<double, std::int64_t>> values;
    // One entry per code: a repeated code would keep only its last row.
    while (rows.Step())
        values[rows.GetText(0)] = {rows.GetDouble(1), rows.GetInt64(2)};
    return values;
}

// The explorer's map of the regions of XX offers "Save as GeoPackage…" and "Save as GeoTIFF…"; the
// GeoPackage holds what `mivo gis` writes from the same database, and the means the map colours by.
TEST(StudioGisSave, MapSavesForDesktopGisWhatMivoGisWrites) {
    App();
    StudioData data;
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    TfrmMain window(std::make_unique<TAggregatorProxy>(data.DbPath()), false);
    window.GoToPage(TfrmMain::pgArea);
    ASSERT_TRUE(window.SelectArea("NUTS0"));
    ASSERT_TRUE(window.SelectUnit("XX"));
    window.Next();
    ASSERT_TRUE(window.SelectIndicator(kIndicator));
    window.MapChoice()->setChecked(true);
    ASSERT_TRUE(window.SelectDetail("NUTS1"));
    window.Next();
    // With every dimension set to none, the map's NUTS1 detail is the only grouping, which matches
    // the single level of the request below.
    for (int d = 0; d < window.BreakDown()->DimensionCount(); ++d)
        window.BreakDown()->Select(d, TfraBreakDownList::kNone);
    window.Next();
    window.VisMap()->setChecked(true);
    window.ShowSelection();
    // A quiet platform records errors as messages instead of showing them, so any message means
    // the view failed; the first one is printed.
    ASSERT_TRUE(platform->Messages().empty()) << platform->Messages().front().Text;
    ASSERT_NE(window.LastView(), nullptr);
    auto* view = dynamic_cast<TfraMapView*>(window.LastView()->View());
    ASSERT_NE(view, nullptr);

    auto* actions = view->findChild<TGisSaveActions*>();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->SaveGeoPackageAction()->text(), QString::fromUtf8("Save as GeoPackage…"));
    EXPECT_EQ(actions->SaveGeoTiffAction()->text(), QString::fromUtf8("Save as GeoTIFF…"));
    EXPECT_TRUE(view->findChild<QToolBar*>()->actions().contains(actions->SaveGeoTiffAction()));

    const std::string saved = data.Dir().File("map.gpkg");
    actions->SaveGeoPackage(QString::fromStdString(saved));

    gis::TGisRequest request;
    request.Levels = {"NUTS1"};
    request.Indicators = {kIndicator};
    // Only the mean and count columns are compared below.
    request.Statistics = gis::ParseStatistics("mean,max,count");
    request.Filters = {{"NUTS0", "XX"}};
    gis::TGisExport command(request);
    auto source = gis::TGisExport::OpenSource(data.DbPath());
    command.Aggregate(*source);
    const std::string written = data.Dir().File("command.gpkg");
    command.WriteGeoPackage(written);

    const auto values = ReadMeans(saved, "NUTS1");
    EXPECT_EQ(values, ReadMeans(written, "NUTS1"));
    ASSERT_EQ(values.size(), 3u);  // the regions with data
    // Columns 0, 3 and 5 of the geo table are the unit code, record count and mean, the order of
    // the map CSV's header (geo_unit, x, y, count, values, mean). at() throws if a drawn unit is
    // missing from the file.
    TMemTable& geo = view->ResultSet()->GetGeoTable();
    for (geo.First(); !geo.Eof(); geo.Next()) {
        const auto& unit = values.at(geo.AsString(0));
        EXPECT_NEAR(unit.first, geo.AsFloat(5), 1e-12) << geo.AsString(0);
        EXPECT_EQ(unit.second, geo.AsInteger(3)) << geo.AsString(0);
    }
    SqliteDatabase db(saved, SqliteDatabase::OpenMode::ReadOnly);
    // The saved layer's style is named after the mean field, the column the map colours by.
    EXPECT_EQ(db.QueryText("SELECT styleName FROM layer_styles WHERE f_table_name = 'NUTS1'"),
              std::optional<std::string>("bees_acute_hazard_mean"));
}

}  // namespace
}  // namespace mivo::studio::test
