/*
 * GUI tests of the studio's wizard window and the views it opens, run against the fixture's small
 * result database and shape files. The StudioWizardTest fixture sets up the application, a quiet
 * console platform that records message dialogs, and a TfrmMain over a TAggregatorProxy. Choose
 * walks the pages from area to visualization, and ShowAs shows the selection in the chosen kind of
 * view. The tests cover page actions, how the area level limits the detail and break-down choices,
 * map colours, legends and world files, reports, graphs, saving and printing, switching databases,
 * and failure messages. Further tests cover startup, debug mode, the splash screen and the shape
 * button, plus two renderers that run only when environment variables name an output directory.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QValueAxis>

#include "common/FileUtils.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "map/Map.h"
#include "map/widget/MapWidget.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/DivergingClassification.h"
#include "studio/core/Settings.h"
#include "studio/gui/ShapeButton.h"
#include "studio/gui/StudioStartup.h"
#include "studio/gui/fraBreakDownList.h"
#include "studio/gui/fraCumGraph.h"
#include "studio/gui/fraLineGraph.h"
#include "studio/gui/fraMapView.h"
#include "studio/gui/fraPieGraph.h"
#include "studio/gui/fraReport.h"
#include "studio/gui/frmMain.h"
#include "studio/gui/frmModelView.h"
#include "studio/gui/frmSplash.h"
#include "StudioGuiFixture.h"

namespace mivo::studio::test {
namespace {

constexpr const char* kIndicator = "bees_acute_hazard";
constexpr const char* kCaption = "Bees: acute hazard";

// TColour keeps red in the lowest byte, green in the next and blue in the third, so each channel
// is masked out in turn before comparing with QImage pixels.
QColor Rgb(TColour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

class StudioWizardTest : public ::testing::Test {
  protected:
    // The QApplication must exist before any widget is created, so App() comes first. Quiet makes
    // the platform record messages instead of showing dialogs.
    void SetUp() override {
        App();
        platform_->SetQuiet(true);
        // false keeps debug mode off; StudioDebugMode passes true to show the SQL log.
        window_ = std::make_unique<TfrmMain>(std::make_unique<TAggregatorProxy>(data_.DbPath()), false);
    }
    // The window goes first, while data_ still points the settings at the fixture's files.
    void TearDown() override { window_.reset(); }

    // Looks up a break-down dimension by name, ignoring case, and returns -1 if no dimension has
    // that name.
    int Dimension(const std::string& name) {
        for (int d = 0; d < window_->BreakDown()->DimensionCount(); ++d) {
            if (SameText(window_->BreakDown()->DimensionName(d), name))
                return d;
        }
        return -1;
    }

    /// Area NUTS0 = XX, the indicator, Map or other, on to the visualization page.
    void Choose(bool map, const std::string& detail = "", const std::string& breakDimension = "",
                const std::string& breakLevel = "") {
        // Starting from the area page each time lets a test call Choose more than once, as
        // RenderViewsToPng does.
        window_->GoToPage(TfrmMain::pgArea);
        ASSERT_TRUE(window_->SelectArea("NUTS0"));
        ASSERT_TRUE(window_->SelectUnit("XX"));
        window_->Next();
        ASSERT_TRUE(window_->SelectIndicator(kIndicator));
        (map ? window_->MapChoice() : window_->OtherChoice())->setChecked(true);
        if (!detail.empty()) {
            ASSERT_TRUE(window_->SelectDetail(detail));
        }
        window_->Next();
        // Every dimension is reset to none first, so a break-down left by an earlier Choose does
        // not carry over into this one.
        for (int d = 0; d < window_->BreakDown()->DimensionCount(); ++d)
            window_->BreakDown()->Select(d, TfraBreakDownList::kNone);
        // A failed ASSERT here only returns from Choose; the calling test carries on and fails on
        // its own checks.
        if (!breakDimension.empty()) {
            ASSERT_TRUE(window_->BreakDown()->Select(Dimension(breakDimension), breakLevel));
        }
        window_->Next();
        ASSERT_EQ(window_->Page(), TfrmMain::pgVisualization);
    }

    template <class View>
    View* ShowAs(QRadioButton* choice) {
        // Returns nullptr when no view opened or when the view is of another type; front() is read
        // only when a message exists.
        choice->setChecked(true);
        window_->ShowSelection();
        EXPECT_TRUE(platform_->Messages().empty())
            << (platform_->Messages().empty() ? "" : platform_->Messages().front().Text);
        if (!window_->LastView())
            return nullptr;
        return dynamic_cast<View*>(window_->LastView()->View());
    }

    StudioData data_;
    mivo::test::ScopedConsolePlatform platform_;
    std::unique_ptr<TfrmMain> window_;
};

TEST_F(StudioWizardTest, ActionsFollowThePages) {
    TfrmMain& w = *window_;
    EXPECT_EQ(w.windowTitle(), "Mivo-Studio");
    EXPECT_TRUE(w.VersionLabel()->text().startsWith("v. "));
    EXPECT_EQ(w.DataVersionLabel()->text(), "no output exported yet");
    EXPECT_EQ(w.Page(), TfrmMain::pgArea);
    EXPECT_FALSE(w.BackAction()->isEnabled());
    EXPECT_TRUE(w.NextAction()->isEnabled());  // the first level and its first unit are chosen
    EXPECT_FALSE(w.ShowAction()->isEnabled());
    EXPECT_EQ(w.AreaCombo()->currentText(), "country");
    EXPECT_EQ(w.UnitCombo()->currentText(), "Xland");

    w.Next();
    EXPECT_EQ(w.Page(), TfrmMain::pgIndicator);
    EXPECT_TRUE(w.BackAction()->isEnabled());
    EXPECT_FALSE(w.NextAction()->isEnabled());  // neither Map nor other chosen yet
    w.OtherChoice()->setChecked(true);
    EXPECT_TRUE(w.NextAction()->isEnabled());
    // Detail levels apply only to maps, so the combo shows only while Map is chosen.
    EXPECT_TRUE(w.DetailCombo()->isHidden());
    w.MapChoice()->setChecked(true);
    EXPECT_FALSE(w.DetailCombo()->isHidden());

    w.Next();
    EXPECT_EQ(w.Page(), TfrmMain::pgBreakDown);
    EXPECT_TRUE(w.BreakDown()->DimensionHidden(Dimension("area")));  // the map's detail takes its place
    EXPECT_FALSE(w.BreakDown()->DimensionHidden(Dimension("time")));
    EXPECT_EQ(w.NextButton()->text(), "Next");

    w.Next();
    EXPECT_EQ(w.Page(), TfrmMain::pgVisualization);
    EXPECT_TRUE(w.ShowAction()->isEnabled());
    EXPECT_TRUE(w.VisMap()->isEnabled());
    EXPECT_TRUE(w.VisMap()->isChecked());
    // A map selection leaves Map as the only view that can be chosen.
    for (QRadioButton* rb : {w.VisTable(), w.VisCumulative(), w.VisPie(), w.VisTimeSeries()})
        EXPECT_FALSE(rb->isEnabled()) << rb->text().toStdString();
    // On the last page the Next button becomes Home and takes its own colour; pressing it returns
    // to the first page.
    EXPECT_EQ(w.NextButton()->text(), "Home");
    EXPECT_EQ(w.NextButton()->CurrentColor(), QColor(0xFF, 0x80, 0x00));

    w.Next();  // Home
    EXPECT_EQ(w.Page(), TfrmMain::pgArea);
    EXPECT_FALSE(w.BackAction()->isEnabled());
    EXPECT_EQ(w.NextButton()->text(), "Next");
}

TEST_F(StudioWizardTest, AreaLevelDecidesTheDetailListAndTheFinerBreakDown) {
    TfrmMain& w = *window_;
    ASSERT_TRUE(w.SelectArea("NUTS0"));
    // A country offers its regions and the grid as map details; the grid's item shows the caption
    // from the settings' [Grid] section.
    EXPECT_EQ(w.DetailLevels(), (TStrings{"NUTS1", "GRIDID"}));
    EXPECT_EQ(w.DetailCombo()->itemText(1), "10 km grid cells");
    // "***" is the no-break-down level. Below a country the area dimension offers the region
    // level; below a region it offers nothing.
    EXPECT_EQ(w.BreakDown()->VisibleLevels(Dimension("area")), (TStrings{"***", "NUTS1"}));

    ASSERT_TRUE(w.BreakDown()->Select(Dimension("area"), "NUTS1"));
    ASSERT_TRUE(w.SelectArea("NUTS1"));
    EXPECT_EQ(w.DetailLevels(), (TStrings{"GRIDID"}));
    EXPECT_EQ(w.BreakDown()->VisibleLevels(Dimension("area")), (TStrings{"***"}));
    // The hidden choice is deselected: the dimension falls back to "none".
    EXPECT_EQ(w.BreakDown()->SelectedLevel(Dimension("area")), "***");
    // The five regions of the fixture, sorted by name, so East north comes before East south.
    EXPECT_EQ(w.UnitCombo()->count(), 5);
    EXPECT_EQ(w.UnitCombo()->itemText(0), "East north");  // sorted by name
}

TEST_F(StudioWizardTest, TimeSeriesNeedsATimeLevelAndNoMap) {
    Choose(false, "", "time", "Year");
    // A time break-down enables the time series, and the table is the default view for a selection
    // that is not a map.
    EXPECT_TRUE(window_->VisTimeSeries()->isEnabled());
    EXPECT_TRUE(window_->VisTable()->isChecked());
    Choose(false, "", "crop", "MivoCrop");
    EXPECT_FALSE(window_->VisTimeSeries()->isEnabled());
    window_->VisTable()->setChecked(true);
    // A map turns the time series off even with a time break-down, and Map stays the checked view.
    Choose(true, "NUTS1", "time", "Year");
    EXPECT_FALSE(window_->VisTimeSeries()->isEnabled());
    EXPECT_TRUE(window_->VisMap()->isChecked());
}

TEST_F(StudioWizardTest, MapByRegionColoursUnitsAndDrawsTheLegend) {
    Choose(true, "NUTS1");
    auto* view = ShowAs<TfraMapView>(window_->VisMap());
    ASSERT_NE(view, nullptr);
    // The filter is the chosen country, and the map's detail level is the only grouping.
    EXPECT_EQ(window_->LastFilter(), (TStrings{"NUTS0=XX"}));
    EXPECT_EQ(window_->LastGroupBy(), (TStrings{"NUTS1=region (NUTS1)"}));
    EXPECT_EQ(window_->LastView()->windowTitle(), "Mivo Model View");
    EXPECT_EQ(view->TitleText().toStdString(), kCaption);
    EXPECT_EQ(view->SelectionText(), "current selection: ");
    EXPECT_TRUE(view->MessageWindowText().isEmpty());  // removed after building

    // Five classes from 0 to 25 in steps of 5.
    const QStringList legend = view->LegendTexts();
    ASSERT_EQ(legend.size(), 10);  // lower and upper text of five categories
    // One number of digits throughout: with none, 15 and 20 would both read 2E+001.
    EXPECT_EQ(legend[0].toStdString(), "0.0E+000 - ");
    EXPECT_EQ(legend[1].toStdString(), "5.0E+000");
    EXPECT_EQ(legend[2].toStdString(), "5.0E+000 - ");
    EXPECT_EQ(legend[6].toStdString(), "1.5E+001 - ");
    EXPECT_EQ(legend[8].toStdString(), "2.0E+001 - ");
    EXPECT_EQ(legend[9].toStdString(), "2.5E+001");
    // Each legend category takes a 16-pixel-high row, so five classes give 80 pixels.
    EXPECT_EQ(view->LegendImage().height(), 5 * 16);
    EXPECT_GE(view->LegendImage().width(), 150);

    // The image is 1200 pixels wide: the map fills the left 1000, with a black line at x = 1000,
    // and the legend fills the rest. The map copy is therefore sized to 1000 × 800 to turn map
    // coordinates into the image's pixels.
    const QImage image = view->GetImage();
    ASSERT_EQ(image.size(), QSize(1200, 800));
    TMap map = view->MapWidget()->Map();
    map.SetWindowSize(1000, 800);
    auto pixel = [&](double x, double y) {
        const TMapCoord p = map.FromMapPoint({x, y});
        return image.pixelColor(static_cast<int>(p.X), static_cast<int>(p.Y));
    };
    // Each region holds 6 rows of each of the 15 compounds, so its mean is its base plus 0.1 × 7,
    // the mean compound number. That gives 2.7, 12.7 and 24.7, in classes 1, 3 and 5.
    EXPECT_EQ(pixel(50000, 100000), Rgb(kGreen));         // XX1, mean 2.7: first class
    EXPECT_EQ(pixel(150000, 150000), Rgb(kLightYellow));  // XX2, mean 12.7: middle class
    EXPECT_EQ(pixel(250000, 50000),
              Rgb(view->Classification().Categories().Category(4).Colour()));  // XX3, mean 24.7: last class
    // Neighbouring classes are told apart: no two colours of the ramp lie close together.
    for (std::size_t i = 1; i < 5; ++i) {
        const QColor a = Rgb(view->Classification().Categories().Category(i - 1).Colour());
        const QColor b = Rgb(view->Classification().Categories().Category(i).Colour());
        EXPECT_GE(
            std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 60)
            << i;
    }
    EXPECT_EQ(pixel(150000, 50000), QColor(Qt::white));   // XX4 without data: the white area beneath
    EXPECT_EQ(pixel(250000, 150000), Rgb(kLightBlue));    // XX5 without data, last record: no-data colour
    EXPECT_EQ(pixel(350000, 100000), QColor(Qt::white));  // YY, outside the selection, covered
    EXPECT_EQ(image.pixelColor(2, 2), Rgb(kLightBlue));   // background
    EXPECT_EQ(image.pixelColor(1000, 400), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1010 + 6, 40 + 2 + 6), Rgb(kGreen));  // first legend swatch

    const std::string bmp = data_.Dir().File("map.bmp");
    // The file extension picks the format: .bmp saves the rendered image and .csv the geo table.
    view->SaveToFile(QString::fromStdString(bmp));
    QImage saved(QString::fromStdString(bmp));
    EXPECT_EQ(saved.size(), QSize(1200, 800));
    EXPECT_EQ(saved.pixelColor(1000, 10), QColor(Qt::black));

    const std::string csv = data_.Dir().File("map.csv");
    view->SaveToFile(QString::fromStdString(csv));
    const auto lines = ReadLines(csv);
    ASSERT_EQ(lines.size(), 4u);  // header and the three regions with data
    EXPECT_EQ(lines[0], "\"geo_unit\",\"x\",\"y\",\"count\",\"values\",\"mean\"");
    // XX1 counts 90 records: its three CZZ rows hold -9999, a missing value, and are not counted.
    // x and y stay empty for region rows.
    EXPECT_TRUE(StartsWithText(lines[1], "\"XX1\",,,90,")) << lines[1];
}

TEST_F(StudioWizardTest, MapByGridDrawsEveryCellWithAConsistentWorldFile) {
    Choose(true, "GRIDID");
    auto* view = ShowAs<TfraMapView>(window_->VisMap());
    ASSERT_NE(view, nullptr);
    // Grid maps group by cell ID together with the cell's coordinates.
    EXPECT_EQ(window_->LastGroupBy(), (TStrings{"GridID=GridID", "X=X", "Y=Y"}));

    // The extent of the outline layer (both countries): 400 km x 200 km from (0, 0).
    const QImage grid(QString::fromStdString(view->GridImageFile()));
    // 400 km × 200 km at 10 km per pixel gives 40 × 20 pixels.
    ASSERT_EQ(grid.size(), QSize(40, 20));
    // The world file lists pixel width, two rotation terms, the negative pixel height and the
    // centre of the top-left pixel. That centre is (5000, 195000) because the outline's top edge
    // lies at 200 km.
    EXPECT_EQ(mivo::test::ReadFile(ChangeFileExt(view->GridImageFile(), ".bpw")),
              "10000.00\r\n0.00\r\n0.00\r\n-10000.00\r\n5000.00\r\n195000.00\r\n");
    const auto colourOf = [&](int x, int y) { return grid.pixelColor(x, y); };
    const auto classColour = [&](double value) { return Rgb(view->Classification().ColourOf(value)); };
    // Cell means reach 25.4: five classes of 6 from 0 to 30.
    EXPECT_EQ(view->LegendTexts().last().toStdString(), "3.0E+001");
    // XX1's cells: columns 0-9, rows 0-8 from the bottom (the lowest row included), values 2-3.4.
    EXPECT_EQ(colourOf(0, 19), Rgb(kGreen));
    EXPECT_EQ(colourOf(9, 11), Rgb(kGreen));
    // Image row r covers 200 − 10(r + 1) to 200 − 10r km, so row 19 is the lowest. Row 10 (90–100
    // km) lies above XX1's nine rows of cells, which span 0–90 km.
    EXPECT_EQ(colourOf(0, 10), QColor(Qt::white));   // no cell there
    EXPECT_EQ(colourOf(9, 0), Rgb(kLightBlue));      // the cell of CZZ: no records
    // Column 25 is x 250–260 km, XX3's sixth column. Its value 24 + 0.5 = 24.5 falls in the last
    // class, 24 to 30.
    EXPECT_EQ(colourOf(25, 19), classColour(24.5));  // XX3, lowest row: i = 5, compound 5
    EXPECT_EQ(colourOf(25, 19), Rgb(view->Classification().Categories().Category(4).Colour()));
    // Row 5 is y 140–150 km, XX2's fifth row from its bottom, and column 15 is its sixth column.
    // So i = 4 × 10 + 5 = 45, and 45 mod 15 = 0 gives value 12.0.
    EXPECT_EQ(colourOf(15, 5), classColour(12.0));   // XX2: i = 45, compound 0
    EXPECT_EQ(colourOf(35, 10), QColor(Qt::white));  // YY: no cells

    // In the view image the lowest row of cells shows in place.
    const QImage image = view->GetImage();
    TMap map = view->MapWidget()->Map();
    map.SetWindowSize(1000, 800);
    // (5000, 5000) is the centre of XX1's first cell, which has value 2.
    const TMapCoord p = map.FromMapPoint({5000, 5000});
    EXPECT_EQ(image.pixelColor(static_cast<int>(p.X), static_cast<int>(p.Y)), Rgb(kGreen));
}

TEST_F(StudioWizardTest, MapFailuresAreReportedAndTheWizardStaysUsable) {
    // A detail level whose shape file column is not configured.
    data_.Dir().Write("broken.ini", "[ShapeFiles]\r\nNUTS0=" + data_.Dir().File("countries.shp") +
                                        "\r\nNUTS1=" + data_.Dir().File("nuts1.shp") +
                                        "\r\n[NUTS-Columns]\r\nNUTS1=CODE\r\n");
    // These settings map NUTS1 to a column CODE that the shape file lacks; its only field is NUTS.
    SetSettingsFile(data_.Dir().File("broken.ini"));
    Choose(true, "NUTS1");
    window_->VisMap()->setChecked(true);
    window_->ShowSelection();
    // The failure reaches the user as exactly one error message, and no exception escapes
    // ShowSelection.
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_EQ(platform_->Messages()[0].Text, "Field \"CODE\" not found; check Nuts-Coloumns in ini-file");
    EXPECT_EQ(platform_->Messages()[0].Type, TMsgDlgType::mtError);

    // The filter's shape file cannot be opened.
    platform_->ClearMessages();
    // These settings have no [ShapeFiles] section, so no shape file is found for the filter level.
    data_.Dir().Write("missing.ini", "[NUTS-Columns]\r\nNUTS1=NUTS\r\n");
    SetSettingsFile(data_.Dir().File("missing.ini"));
    window_->ShowSelection();
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_TRUE(StartsWithText(platform_->Messages()[0].Text,
                               "program error: failure to select geographic extent. (Internal message: \""))
        << platform_->Messages()[0].Text;
    // The wizard stays on its last page with Show still enabled, so the user can try again.
    EXPECT_EQ(window_->Page(), TfrmMain::pgVisualization);
    EXPECT_TRUE(window_->ShowAction()->isEnabled());

    // A unit without any rows: nothing to draw.
    platform_->ClearMessages();
    SetSettingsFile(data_.Dir().File("MivoStudio.ini"));
    // The full settings are restored. YY has no rows in the result database, so its result set
    // comes back empty.
    Choose(true, "NUTS1");
    window_->GoToPage(TfrmMain::pgArea);
    ASSERT_TRUE(window_->SelectUnit("YY"));
    window_->GoToPage(TfrmMain::pgVisualization);
    window_->ShowSelection();
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_EQ(platform_->Messages()[0].Text, "the result set is empty...");
    EXPECT_EQ(window_->LastFilter(), (TStrings{"NUTS0=YY"}));

    // A result set without an area column is no map.
    TResultSet& plain =
        window_->Proxy().GetResultSet(kIndicator, TStrings{"Year=year"}, 1, TStrings{"NUTS0=XX"});
    // Grouped by year only, the result set has no area column, and ShowResult refuses to map it.
    EXPECT_THROW_MSG(ShowResult(TViewKind::Map, plain), EMivoError,
                     "program error: not a geo-dataset (MapView)");
}

TEST_F(StudioWizardTest, TableShowsTheReportAndSavesIt) {
    // Breaking down by compound gives 15 compounds plus CZZ.
    Choose(false, "", "compound", "Compound");
    auto* view = ShowAs<TfraReport>(window_->VisTable());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window_->LastGroupBy(), (TStrings{"Compound=compound"}));
    const QString html = view->Browser()->toHtml();
    EXPECT_TRUE(html.contains("Indicator: Bees: acute hazard")) << html.left(400).toStdString();
    EXPECT_TRUE(html.contains("C14"));
    EXPECT_TRUE(html.contains("-.-"));  // CZZ has no records

    const std::string csv = data_.Dir().File("report.CSV");
    view->SaveToFile(QString::fromStdString(csv));
    const auto lines = ReadLines(csv);
    // The header plus one line per group: 1 + 15 + 1 = 17.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "compound,mean,(n),p0.05,p0.10,p0.25,p0.50,p0.75,p0.90,p0.95");
    view->CopyToClipboard();
    // The clipboard copy uses tabs where the saved file uses commas.
    EXPECT_TRUE(StartsWithText(platform_->GetClipboardText(), "compound\tmean\t(n)"));
}

TEST_F(StudioWizardTest, CumulativeGraphFollowsTheTreeAndShowsAnEmptySelection) {
    Choose(false, "", "compound", "Compound");
    auto* view = ShowAs<TfraCumGraph>(window_->VisCumulative());
    ASSERT_NE(view, nullptr);
    // n = 270 is 3 regions × 90 records, since CZZ's rows hold no values.
    EXPECT_EQ(view->Data().Title, std::string(kCaption) + " cumulative distribution (n = 270)");
    EXPECT_EQ(view->Data().Points.size(), 241u);
    EXPECT_DOUBLE_EQ(view->Data().Points.back().Y, 100.0);
    ASSERT_EQ(view->Data().Markers.size(), 3u);
    EXPECT_EQ(view->Data().Markers[0].Name, "median");
    // Half of the records lie below XX2's values (12 to 13.4), 5 % below 2.2, 95 % below 25.
    EXPECT_GT(view->Data().Markers[0].Value, 11.0);
    EXPECT_LT(view->Data().Markers[0].Value, 13.5);
    EXPECT_LT(view->Data().Markers[1].Value, 2.5);
    EXPECT_GT(view->Data().Markers[2].Value, 23.0);
    EXPECT_DOUBLE_EQ(view->Data().Markers[0].Line[0].Y, 50.0);
    EXPECT_TRUE(view->EmptyText().isEmpty());

    // C01 has 6 rows in each region, so n = 18.
    ASSERT_TRUE(view->SelectPath({"C01"}));
    EXPECT_EQ(view->Data().Title, std::string(kCaption) + " cumulative distribution (n = 18)");
    EXPECT_EQ(view->SelectionText(), "current selection: compound = \"C01\"");
    // The filter is in force only while the view draws.
    EXPECT_FALSE(window_->LastView()->View()->ResultSet()->GetTable().Filtered());

    // CZZ has no records: the view shows an empty-selection text and drops the markers, but still
    // renders an image.
    ASSERT_TRUE(view->SelectPath({"CZZ"}));
    EXPECT_EQ(view->Data().Title, std::string(kCaption) + " cumulative distribution (n = 0)");
    EXPECT_FALSE(view->EmptyText().isEmpty());
    EXPECT_TRUE(view->Data().Markers.empty());
    EXPECT_FALSE(view->GetImage().isNull());
}

TEST_F(StudioWizardTest, AGrandchildFiltersOnBothColumnsAndTheFrameSavesPrintsAndCloses) {
    window_->GoToPage(TfrmMain::pgArea);
    Choose(false, "", "compound", "Compound");
    // Adding the NUTS1 break-down after Choose nests the regions above the compounds in the tree.
    window_->GoToPage(TfrmMain::pgBreakDown);
    ASSERT_TRUE(window_->BreakDown()->Select(Dimension("area"), "NUTS1"));
    window_->GoToPage(TfrmMain::pgVisualization);
    auto* view = ShowAs<TfraCumGraph>(window_->VisCumulative());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window_->LastGroupBy(), (TStrings{"NUTS1=region (NUTS1)", "Compound=compound"}));
    // XX1 together with C01 selects 6 rows. The path text shows the region's caption and name
    // (West), not its code.
    ASSERT_TRUE(view->SelectPath({"XX1", "C01"}));
    EXPECT_EQ(view->Data().Title, std::string(kCaption) + " cumulative distribution (n = 6)");
    EXPECT_EQ(view->SelectionText(), "current selection: region (NUTS1) = \"West\" and compound = \"C01\"");
    // The path to the selected node is bold, other nodes are not.
    QTreeWidgetItem* selected = view->TreeWidget()->currentItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->font(0).bold());
    EXPECT_TRUE(selected->parent()->font(0).bold());
    EXPECT_FALSE(selected->parent()->child(0)->font(0).bold());

    // The frame's saving: a bitmap of the chart, the result table as delimited text.
    const std::string bmp = data_.Dir().File("graph.BMP");
    view->SaveToFile(QString::fromStdString(bmp));
    EXPECT_FALSE(QImage(QString::fromStdString(bmp)).isNull());
    const std::string csv = data_.Dir().File("graph.csv");
    view->SaveToFile(QString::fromStdString(csv));
    const auto lines = ReadLines(csv);
    ASSERT_EQ(lines.size(), 1u + 3 * 15 + 1);  // header, 3 regions x 15 compounds, and XX1 x CZZ
    EXPECT_TRUE(StartsWithText(lines[0], "\"NUTS1\",\"Compound\",\"mean\"")) << lines[0];
    // .txt is not one of the graph's save formats, so no file is written.
    view->SaveToFile(QString::fromStdString(data_.Dir().File("graph.txt")));
    EXPECT_FALSE(FileExists(data_.Dir().File("graph.txt")));

    // Printing goes to a PDF file so the output can be checked; a size over 1000 bytes shows that
    // something was drawn.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(data_.Dir().File("graph.pdf")));
    view->Print(printer);
    EXPECT_GT(FileSize(data_.Dir().File("graph.pdf")), 1000);

    EXPECT_EQ(view->SaveAction()->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(view->PrintAction()->toolTip(), "print current output (Ctrl+P)");
    for (QAction* action : {view->CopyAction(), view->SaveAction(), view->PrintAction(), view->CloseAction()})
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    view->CloseAction()->trigger();
    // Closing schedules the view's deletion. Processing the DeferredDelete events carries it out,
    // after which LastView reports none.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_->LastView() == nullptr);
}

// Save filters come as description|pattern pairs. QtFilter keeps the descriptions, drops the
// pattern halves and joins the rest with ";;".
TEST(StudioViewFrame, SaveFiltersBecomeQtFilters) {
    EXPECT_EQ(
        TfraAbstractView::QtFilter("bitmap (*.bmp)|*.bmp|comma separated files (*.csv)|*.csv").toStdString(),
        "bitmap (*.bmp);;comma separated files (*.csv)");
    EXPECT_EQ(
        TfraAbstractView::QtFilter(TReportDocument::kSaveFilter).toStdString(),
        "html (*.htm *.html);;comma separated files (*.csv);;text files (*.txt *.dat);;all files (*.*)");
}

TEST_F(StudioWizardTest, PieGathersTheSmallestGroupsInOther) {
    Choose(false, "", "compound", "Compound");
    auto* view = ShowAs<TfraPieGraph>(window_->VisPie());
    ASSERT_NE(view, nullptr);
    const auto& pie = view->Data();
    EXPECT_EQ(pie.Title, std::string(kCaption) + " relative frequencies (n = 270)");
    // Fifteen compounds and CZZ make 16 groups: the 12 with the highest means, then one other
    // slice for the remaining 4.
    ASSERT_EQ(pie.Slices.size(), 13u);
    EXPECT_EQ(pie.Slices[0].LegendText, "[1] C14");  // highest mean first
    EXPECT_EQ(pie.Slices[11].LegendText, "[12] C03");
    EXPECT_EQ(pie.Slices[12].LegendText, "other (4 items)");  // C02, C01, C00 and CZZ
    // Each compound has 18 records (6 per region) and CZZ none. So other holds 3 × 18 = 54, which
    // is 54 / 270 = 20.0 %, and C14 is 18 / 270 = 6.7 %.
    EXPECT_DOUBLE_EQ(pie.Slices[12].Value, 54);
    EXPECT_EQ(pie.Slices[0].MarkText, "C14: 6.7%");
    const QStringList legend = view->LegendTexts();
    ASSERT_EQ(legend.size(), 13);
    // Thirteen slices are too many to label beside the pie: the legend names them with their shares.
    EXPECT_EQ(legend.last(), "other (4 items) (20.0%)");
    EXPECT_EQ(legend.first(), "[1] C14 (6.7%)");
}

TEST_F(StudioWizardTest, TimeSeriesAveragesPerYear) {
    Choose(false, "", "time", "Year");
    auto* view = ShowAs<TfraLineGraph>(window_->VisTimeSeries());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window_->LastGroupBy(), (TStrings{"Year=year"}));
    const auto& points = view->Data();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].Key, "2019");
    EXPECT_EQ(points[2].Key, "2021");
    // Rows with i mod 3 = 0 fall in 2019. That is 30 of each region's 90 rows, so 90 records in
    // all.
    EXPECT_EQ(points[0].Count, 90);
    ASSERT_TRUE(points[0].Value.has_value());
    // 2019 holds every third row: compounds 0, 3, 6, 9 and 12 in each region.
    EXPECT_NEAR(*points[0].Value, (2 + 12 + 24) / 3.0 + 0.6, 1e-9);
    EXPECT_EQ(view->Chart()->title().toStdString(), std::string(kCaption) + " - all records");
    const auto horizontal = view->Chart()->axes(Qt::Horizontal);
    const auto vertical = view->Chart()->axes(Qt::Vertical);
    ASSERT_EQ(horizontal.size(), 1);
    ASSERT_EQ(vertical.size(), 1);
    EXPECT_EQ(horizontal.first()->titleText(), "year");
    EXPECT_EQ(vertical.first()->titleText().toStdString(), "mean of " + std::string(kCaption));
    // Ticks on round values: the axis ends on a multiple of its tick interval.
    const auto* axis = qobject_cast<QValueAxis*>(vertical.first());
    ASSERT_NE(axis, nullptr);
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    EXPECT_NEAR(std::fmod(axis->max(), step), 0, 1e-9);
    const double mantissa = step / std::pow(10, std::floor(std::log10(step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                std::abs(mantissa - 2.5) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << step;
}

TEST_F(StudioWizardTest, OpeningAnotherDatabaseRestoresThePreviousOneOnFailure) {
    const std::string original = window_->Proxy().GetDatabaseName();
    Choose(false, "", "compound", "Compound");
    ShowAs<TfraPieGraph>(window_->VisPie());
    const std::string missing = data_.Dir().File("nothing.sqlite");
    // A missing file fails to open; the proxy reopens the previous database, and the message says
    // so.
    EXPECT_FALSE(window_->OpenDatabase(missing));
    ASSERT_EQ(platform_->Messages().size(), 1u);
    const std::string& text = platform_->Messages()[0].Text;
    EXPECT_TRUE(StartsWithText(text, "Could not open database \"" + missing + "\": ")) << text;
    EXPECT_NE(text.find(".\r\n\r\nRestored database \"" + original + "\"."), std::string::npos) << text;
    EXPECT_EQ(window_->Proxy().GetDatabaseName(), original);
    // Even a failed switch sends the wizard back to the area page.
    EXPECT_EQ(window_->Page(), TfrmMain::pgArea);
    EXPECT_TRUE(window_->LastView() != nullptr);  // nothing was closed

    platform_->ClearMessages();
    mivo::test::TempDir other;
    CreateResultDatabase(other.File("other.sqlite"));
    // Queues No as the reply to the confirmation that the successful open asks.
    platform_->PushAnswer(mrNo);
    EXPECT_TRUE(window_->OpenDatabase(other.File("other.sqlite")));
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_EQ(
        platform_->Messages()[0].Text,
        "Database \"" + other.File("other.sqlite") +
            "\" successfully opened. Would you like to use this database next time you start MivoStudio?");
    EXPECT_EQ(platform_->Messages()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(window_->Proxy().GetDatabaseName(), other.File("other.sqlite"));
    // Views of the old database close through queued events, which are processed here.
    QApplication::processEvents();
    EXPECT_TRUE(window_->LastView() == nullptr);  // views of the old database are closed
    EXPECT_EQ(GetSettings().Read(TSettings::DatabaseName), data_.DbPath());  // answered No
}

TEST_F(StudioWizardTest, AnUnreachableResultServerIsReportedAndTheFileStaysOpen) {
    const std::string original = window_->Proxy().GetDatabaseName();
    EXPECT_TRUE(window_->DataVersionCombo()->isHidden());  // a file holds one data version
    mivo::test::TempDir nowhere;
    // A PostgreSQL URL whose host is an empty temporary directory and whose port is 5, so no
    // server answers.
    const std::string server = "postgresql:///results?host=" + nowhere.Path().string() + "&port=5";
    EXPECT_FALSE(window_->OpenDatabase(server, "2010"));
    ASSERT_EQ(platform_->Messages().size(), 1u);
    const std::string& text = platform_->Messages()[0].Text;
    EXPECT_TRUE(StartsWithText(text, "Could not open database \"" + server +
                                         "\": Cannot connect to the result server \"" + server + "\": "))
        << text;
    EXPECT_EQ(window_->Proxy().GetDatabaseName(), original);
    // After the failure the data-version combo stays hidden, just as for the file that remains
    // open.
    EXPECT_TRUE(window_->DataVersionCombo()->isHidden());
}

TEST(StudioStartup, AFailingDatabaseEndsTheProgramWithAbort) {
    App();
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    mivo::test::TempDir dir;
    // No proxy is created for a missing file, and the error offers only an Abort button.
    EXPECT_EQ(CreateStartupProxy(dir.File("absent.sqlite")), nullptr);
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(platform->Messages()[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbAbort}));

    char program[] = "MivoStudio";
    char debug[] = "DeBuG";
    char* argv[] = {program, debug, nullptr};
    // Only the first argc arguments are looked at: with argc 1 the DeBuG word is not seen. The
    // mixed-case spelling is accepted.
    EXPECT_TRUE(IsDebugArgument(2, argv));
    EXPECT_FALSE(IsDebugArgument(1, argv));
}

TEST(StudioStartup, AFailingQueryIsShownAndTheWizardStaysUsable) {
    App();
    StudioData data;
    {
        // Replaces the stored GetIndicators query with one on a missing table; the inner block
        // limits the connection to this edit.
        SqliteDatabase db(data.DbPath(), SqliteDatabase::OpenMode::ReadWrite);
        db.Execute(
            "UPDATE [SYS$CLIENTQUERIES] SET SQL_Text = 'SELECT NAME, CAPTION FROM [NO_SUCH_TABLE]' "
            "WHERE Identifier = 'GetIndicators';");
    }
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    std::unique_ptr<TfrmMain> window;
    // Building the window must not throw; the failing query turns into an error message instead.
    ASSERT_NO_THROW(window =
                        std::make_unique<TfrmMain>(std::make_unique<TAggregatorProxy>(data.DbPath()), false));
    ASSERT_FALSE(platform->Messages().empty());
    EXPECT_EQ(platform->Messages().front().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(StartsWithText(platform->Messages().front().Text, "error in query \"GetIndicators\""))
        << platform->Messages().front().Text;
    // The area page still works; the next page has no indicator to offer.
    EXPECT_TRUE(window->SelectArea("NUTS1"));
    EXPECT_TRUE(window->SelectUnit("XX1"));
    window->Next();
    EXPECT_EQ(window->Page(), TfrmMain::pgIndicator);
    // No indicator could be loaded, so none can be chosen.
    EXPECT_FALSE(window->SelectIndicator("bees_acute_hazard"));

    // A query failing on a page change is shown; the wizard stays where it works.
    {
        SqliteDatabase db(data.DbPath(), SqliteDatabase::OpenMode::ReadWrite);
        // Renaming the table breaks GetDimensionLvls, which runs on the way to the visualization
        // page.
        db.Execute("ALTER TABLE [DIMENSION_LEVELS] RENAME TO [GONE];");
    }
    platform->ClearMessages();
    window->OtherChoice()->setChecked(true);
    window->GoToPage(TfrmMain::pgVisualization);
    ASSERT_FALSE(platform->Messages().empty());
    EXPECT_TRUE(StartsWithText(platform->Messages().front().Text, "error in query \"GetDimensionLvls\""));
    // The page change stops on the indicator page, and Back still works from there.
    EXPECT_EQ(window->Page(), TfrmMain::pgIndicator);
    window->Back();
    EXPECT_EQ(window->Page(), TfrmMain::pgArea);
}

TEST(StudioMapLegend, AMapWithoutSpreadSaysSo) {
    App();
    // false leaves the VALUES table empty, so only the rows inserted below exist.
    StudioData data(false);
    {
        SqliteDatabase db(data.DbPath(), SqliteDatabase::OpenMode::ReadWrite);
        // Three regions with the same value 7, so there is no spread to classify.
        db.Execute(
            "INSERT INTO [VALUES] (GridCell, NUTS0, NUTS1, bees_acute_hazard) VALUES "
            "(1, 'XX', 'XX1', 7), (2, 'XX', 'XX2', 7), (3, 'XX', 'XX3', 7);");
    }
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    TfrmMain window(std::make_unique<TAggregatorProxy>(data.DbPath()), false);
    TResultSet& set = window.Proxy().GetMapResultSet(kIndicator, "NUTS1=region", "NUTS0=XX");
    TfraMapView view;
    view.SetResultSet(&set);
    EXPECT_EQ(view.SpreadNote(), "No spread: every area has the value 7.");
    // The single legend swatch still has the colour that the classification gives to 7.
    EXPECT_EQ(view.LegendImage().pixelColor(8, 10), Rgb(view.Classification().ColourOf(7)));

    // YY has no rows, and its empty result set gives the other note.
    TResultSet& none = window.Proxy().GetMapResultSet(kIndicator, "NUTS1=region", "NUTS0=YY");
    TfraMapView empty;
    empty.SetResultSet(&none);
    EXPECT_EQ(empty.SpreadNote(), "No values to show on this map.");
}

TEST(StudioMapLegend, AChangeMapDivergesAroundZero) {
    App();
    StudioData data(false);
    {
        SqliteDatabase db(data.DbPath(), SqliteDatabase::OpenMode::ReadWrite);
        // Adds a change indicator with the values −8, 0 and 2 in three regions.
        db.Execute(
            "ALTER TABLE [VALUES] ADD COLUMN [change_bees_acute_hazard] FLOAT;"
            "INSERT INTO [INDICATORS] VALUES (30, 'change_bees_acute_hazard', 'Change of bees');"
            "INSERT INTO [VALUES] (GridCell, NUTS0, NUTS1, change_bees_acute_hazard) VALUES "
            "(1, 'XX', 'XX1', -8), (2, 'XX', 'XX2', 0), (3, 'XX', 'XX3', 2);");
    }
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    TfrmMain window(std::make_unique<TAggregatorProxy>(data.DbPath()), false);
    TResultSet& set = window.Proxy().GetMapResultSet("change_bees_acute_hazard", "NUTS1=region", "NUTS0=XX");
    TfraMapView view;
    view.SetResultSet(&set);
    ASSERT_TRUE(view.SpreadNote().empty());
    const auto& categories = view.Classification().Categories();
    ASSERT_EQ(categories.Count(), 9u);  // four reductions, no change, four increases
    // −8 lands in the strongest reduction, 0 in no change and 2 in the strongest increase.
    EXPECT_EQ(view.ColourOfUnit("XX1"), TDivergingClassification::kStrongReduction);
    EXPECT_EQ(view.ColourOfUnit("XX2"), TDivergingClassification::kNoChange);
    EXPECT_EQ(view.ColourOfUnit("XX3"), TDivergingClassification::kStrongIncrease);
    EXPECT_EQ(view.LegendTexts()[8].toStdString(), "no change");
    // Nine categories at 16 pixels each.
    EXPECT_EQ(view.LegendImage().height(), 9 * 16);
    EXPECT_EQ(view.LegendImage().pixelColor(8, 10), Rgb(TDivergingClassification::kStrongReduction));

    // The model's own indicators keep their five classes from zero.
    TfraMapView plain;
    // The same regions under kIndicator get the usual five classes.
    plain.SetResultSet(&window.Proxy().GetMapResultSet(kIndicator, "NUTS1=region", "NUTS0=XX"));
    EXPECT_EQ(plain.Classification().Categories().Count(), 5u);
}

TEST(StudioDebugMode, LogsEveryQueryAndShowsTheResultTable) {
    App();
    StudioData data;
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    // true turns on debug mode: the SQL log is shown, and each query is written to it under a
    // header line naming it.
    TfrmMain window(std::make_unique<TAggregatorProxy>(data.DbPath()), true);
    EXPECT_TRUE(window.SqlLog()->isVisibleTo(&window));
    const QString log = window.SqlLog()->toPlainText();
    EXPECT_TRUE(log.contains(
        "--- query: GetIndicators ---\nSELECT NAME, CAPTION FROM [INDICATORS] WHERE NAME IN (SELECT name "
        "FROM pragma_table_info('VALUES')) ORDER BY IND_ORDER\n\n"))
        << log.toStdString();
    // Next, Other, then Next twice reach the visualization page with the default choices.
    window.Next();
    window.OtherChoice()->setChecked(true);
    window.Next();
    window.Next();
    window.VisTable()->setChecked(true);
    window.ShowSelection();
    EXPECT_EQ(window.DataGrid()->rowCount(), 1);  // everything lumped together: one group ALL
    EXPECT_EQ(window.DataGrid()->horizontalHeaderItem(0)->text(), "ALL");
    EXPECT_EQ(window.DataGrid()->columnWidth(0), 200);
    EXPECT_TRUE(window.SqlLog()->toPlainText().contains("--- query: GetDistrib_Mean ---"));

    // Without debug mode the log stays hidden.
    TfrmMain quiet(std::make_unique<TAggregatorProxy>(data.DbPath()), false);
    EXPECT_FALSE(quiet.SqlLog()->isVisibleTo(&quiet));
}

TEST(StudioSplash, OneScreenThatClosesAtOnceOrAfterItsDelay) {
    App();
    TfrmSplash::ShowSplash();
    TfrmSplash* first = TfrmSplash::Instance();
    ASSERT_NE(first, nullptr);
    TfrmSplash::ShowSplash();
    EXPECT_EQ(TfrmSplash::Instance(), first);  // at most one
    // A delay of 0 closes the splash screen at once.
    TfrmSplash::HideSplash(0);
    EXPECT_EQ(TfrmSplash::Instance(), nullptr);
    TfrmSplash::ShowSplash();
    // With a delay of 20 it is still open right after the call; QTRY then processes events for up
    // to 2000 ms until it closes.
    TfrmSplash::HideSplash(20);
    EXPECT_NE(TfrmSplash::Instance(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(TfrmSplash::Instance() == nullptr, 2000);
}

TEST(StudioShapeButton, OnlyTwoModes) {
    App();
    TShapeButton button("Show");
    // Mode 1 is accepted and mode 2 throws.
    EXPECT_NO_THROW(button.SetMode(1));
    EXPECT_THROW_MSG(button.SetMode(2), EMivoError, "unsupported Mode");
    button.SetBaseColor(Qt::red);
    EXPECT_EQ(button.HoverColor(), QColor(Qt::red));  // unset colours follow the base colour
    // Disabling the button switches it to the disabled colour.
    button.SetDisabledColor(Qt::blue);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentColor(), QColor(Qt::blue));
}

/// Renders every view into PNG files for a person to look at (MIVO_STUDIO_RENDER_DIR).
TEST_F(StudioWizardTest, RenderViewsToPng) {
    // Skipped unless MIVO_STUDIO_RENDER_DIR names a directory; an empty value skips too.
    const char* dirEnv = std::getenv("MIVO_STUDIO_RENDER_DIR");
    if (!dirEnv || !*dirEnv)
        GTEST_SKIP() << "MIVO_STUDIO_RENDER_DIR not set";
    const QString dir = QString::fromLocal8Bit(dirEnv);
    QDir().mkpath(dir);
    // Saves the view's own image, then grabs the view window at 1000 × 600, processing events
    // first so the resize is laid out before the grab.
    auto save = [&](TfraAbstractView* view, const char* name) {
        ASSERT_NE(view, nullptr) << name;
        const QImage image = view->GetImage();
        EXPECT_TRUE(image.save(dir + "/" + name + ".png", "PNG")) << name;
        // The whole window as a user sees it, too.
        window_->LastView()->resize(1000, 600);
        QApplication::processEvents();
        EXPECT_TRUE(window_->LastView()->grab().save(dir + "/" + name + "-window.png", "PNG")) << name;
    };
    Choose(true, "NUTS1");
    save(ShowAs<TfraMapView>(window_->VisMap()), "map-region");
    Choose(true, "GRIDID");
    save(ShowAs<TfraMapView>(window_->VisMap()), "map-grid");
    Choose(false, "", "compound", "Compound");
    save(ShowAs<TfraReport>(window_->VisTable()), "table");
    Choose(false, "", "compound", "Compound");
    save(ShowAs<TfraCumGraph>(window_->VisCumulative()), "cumulative");
    Choose(false, "", "compound", "Compound");
    save(ShowAs<TfraPieGraph>(window_->VisPie()), "pie");
    Choose(false, "", "time", "Month");
    save(ShowAs<TfraLineGraph>(window_->VisTimeSeries()), "time-series");
    // The wizard itself, at 640 × 480 on its indicator page.
    window_->resize(640, 480);
    window_->GoToPage(TfrmMain::pgIndicator);
    EXPECT_TRUE(window_->grab().save(dir + "/wizard.png", "PNG"));
}

// Screenshots of the explorer on a real installation's result database, each view in its window at
// the size it opens with: MIVO_STUDIO_DEMO_DB names the result database, MIVO_STUDIO_DEMO_INI the
// settings file with its shape files, MIVO_STUDIO_RENDER_DIR where the pictures go.
TEST(StudioDemoScreens, RenderTheViewsOfAnInstallation) {
    const char* dirEnv = std::getenv("MIVO_STUDIO_RENDER_DIR");
    const char* dbEnv = std::getenv("MIVO_STUDIO_DEMO_DB");
    const char* iniEnv = std::getenv("MIVO_STUDIO_DEMO_INI");
    // All three variables are needed; if any is unset the test is skipped.
    if (!dirEnv || !dbEnv || !iniEnv)
        GTEST_SKIP() << "MIVO_STUDIO_RENDER_DIR, MIVO_STUDIO_DEMO_DB and MIVO_STUDIO_DEMO_INI not set";
    App();
    mivo::test::ScopedConsolePlatform platform;
    platform->SetQuiet(true);
    // The installation's settings file must be in force, with its shape files, before the window
    // is built.
    SetSettingsFile(iniEnv);
    const QString dir = QString::fromLocal8Bit(dirEnv);
    QDir().mkpath(dir);
    // The indicator is fixed to groundwater, so the installation's database must hold it.
    std::string country, indicator = "groundwater";
    {
        SqliteDatabase db(dbEnv, SqliteDatabase::OpenMode::ReadOnly);
        // Takes the first country in the data; an empty table leaves it blank and the test stops.
        country = db.QueryText("SELECT NUTS0 FROM [VALUES] LIMIT 1").value_or("");
    }
    ASSERT_FALSE(country.empty());
    TfrmMain window(std::make_unique<TAggregatorProxy>(dbEnv), false);
    window.show();
    // Works like the fixture's Choose, but resets each dimension to none and sets the matching one
    // to level in the same pass. A failed ASSERT only leaves the lambda.
    auto choose = [&](bool map, const std::string& detail, const std::string& dimension,
                      const std::string& level) {
        window.GoToPage(TfrmMain::pgArea);
        ASSERT_TRUE(window.SelectArea("NUTS0"));
        ASSERT_TRUE(window.SelectUnit(country));
        window.Next();
        ASSERT_TRUE(window.SelectIndicator(indicator));
        (map ? window.MapChoice() : window.OtherChoice())->setChecked(true);
        if (!detail.empty()) {
            ASSERT_TRUE(window.SelectDetail(detail));
        }
        window.Next();
        for (int d = 0; d < window.BreakDown()->DimensionCount(); ++d) {
            window.BreakDown()->Select(d, TfraBreakDownList::kNone);
            if (SameText(window.BreakDown()->DimensionName(d), dimension)) {
                ASSERT_TRUE(window.BreakDown()->Select(d, level));
            }
        }
        window.Next();
    };
    auto shoot = [&](QRadioButton* choice, const char* name) {
        choice->setChecked(true);
        window.ShowSelection();
        ASSERT_TRUE(platform->Messages().empty()) << platform->Messages().front().Text;
        ASSERT_NE(window.LastView(), nullptr);
        window.LastView()->show();
        // About half a second of event processing (20 × 25 ms) lets the view lay out and paint
        // before it is grabbed.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QTest::qWait(25);
        }
        EXPECT_TRUE(window.LastView()->grab().save(dir + "/" + name + ".png", "PNG")) << name;
        window.LastView()->close();
    };
    choose(true, "NUTS1", "", "");
    shoot(window.VisMap(), "map-region");
    choose(true, "GRIDID", "", "");
    shoot(window.VisMap(), "map-grid");
    choose(false, "", "crop", "MivoCrop");
    shoot(window.VisPie(), "pie");
    choose(false, "", "crop", "MivoCrop");
    shoot(window.VisCumulative(), "cumulative");
    choose(false, "", "time", "Month");
    shoot(window.VisTimeSeries(), "time-series");
    choose(false, "", "compound", "Compound");
    shoot(window.VisTable(), "report");
    window.GoToPage(TfrmMain::pgBreakDown);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir + "/wizard-breakdown.png", "PNG"));
    // Clears the settings file set at the start of the test.
    SetSettingsFile("");
}

}  // namespace
}  // namespace mivo::studio::test
