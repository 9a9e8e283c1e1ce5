/*
 * Tests the loading and behaviour of geo datasets, legends and their symbols. GeoFixture installs
 * a program folder with shape files and XML lists. LoadDatasets and LoadLegends read those lists
 * for a start year. The dataset tests cover filtering by year and the error text for missing or
 * malformed files. The legend tests cover item look-up, shown load errors, and change
 * notifications that travel from item to legend. The symbol tests cover colour parsing, text
 * settings round trips, and applying symbols to map symbols of the right kind only.
 */
#include <gtest/gtest.h>

#include "common/Error.h"
#include "common/Format.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/DataManagerGeoDatasets.h"
#include "core/mapping/DataManagerLegends.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/Legend.h"
#include "core/mapping/LegendItem.h"
#include "core/mapping/SimpleColorSymbol.h"
#include "core/mapping/SimpleTextSymbol.h"
#include "core/refdata/QueryObjects.h"
#include "map/MapSymbol.h"
#include "map/MapTextSymbol.h"
#include "GeoFixture.h"

namespace mivo {
namespace {

using test::GeoFixture;

// Registers the geo data managers first, then asks the global data manager for a query whose begin
// and end year are both startYear.
Ref<IIntfIndexedCollection> LoadDatasets(int startYear) {
    RegisterGeoDataManagers();
    return GetDataManager()->Load(TQueryGeoDatasets(startYear, startYear))->GetItems();
}

// Walks the collection from First to Last inclusive, so IDs come in load order and an empty
// collection gives an empty vector.
std::vector<std::string> Ids(const Ref<IIntfIndexedCollection>& items) {
    std::vector<std::string> ids;
    for (int i = items->First(); i <= items->Last(); ++i)
        ids.push_back(items->ItemAs<IPersistent>(i)->GetID());
    return ids;
}

// NUTS1_10K is valid from 2000 to 2010, so 2010 includes it and 2011 does not. No dataset starts
// before 2000, so 1999 yields none.
TEST(GeoDatasets, LoadOnlyThoseValidInTheStartYear) {
    GeoFixture geo;
    auto in2010 = LoadDatasets(2010);
    EXPECT_EQ(Ids(in2010), (std::vector<std::string>{"NUTS1_10K", "NUTS0_10K", "TOWNS_10K", "RIVERS_10K"}));
    EXPECT_EQ(Ids(LoadDatasets(2011)), (std::vector<std::string>{"NUTS0_10K", "TOWNS_10K", "RIVERS_10K"}));
    EXPECT_EQ(Ids(LoadDatasets(1999)), std::vector<std::string>{});

    // Index 2 is the second ID loaded, NUTS0_10K, so this collection numbers its items from 1.
    auto nuts0 = in2010->ItemAs<IGeoDataset>(2);
    EXPECT_EQ(nuts0->GetDatasetLocation(), geo.dir.File("maps/nuts0.shp"));  // backslash read as "/"
    EXPECT_EQ(nuts0->GetSpatialReference(), "EPSG:3035");
    EXPECT_EQ(nuts0->GetValidPeriodBeginYear(), 2000);
    EXPECT_EQ(nuts0->GetValidPeriodEndYear(), 2020);
    // The text NULL and the info text are kept as given; no default is substituted.
    EXPECT_EQ(nuts0->GetNameField(), "NULL");
    EXPECT_EQ(nuts0->GetDatasetInfo(), "empty");
    EXPECT_FALSE(nuts0->GetModified());
}

TEST(GeoDatasets, MissingOrBrokenFilesAreNamed) {
    GeoFixture geo;
    // A dataset of the year whose shape file is missing.
    geo.WriteDatasets(GeoFixture::Dataset("NUTS1_10K", "maps/gone.shp", 2000, 2010, "NAME"));
    // The shape file is only checked for datasets valid in the asked year: gone.shp ends in 2010,
    // so 2011 loads nothing and raises nothing.
    EXPECT_THROW_MSG(LoadDatasets(2005), EMivoError,
                     "The following file was not found. \r\rFilename:\r- " + geo.dir.File("maps/gone.shp"));
    // ... but not when the dataset is not valid in the year asked for.
    EXPECT_EQ(LoadDatasets(2011)->GetCount(), 0);

    geo.dir.Write("data/xml/GeoDatasets.xml",
                  "<GeoDatasets><GeoDataset><GeoDatasetID>X</GeoDatasetID>"
                  "<ValidPeriodBeginYear>20x0</ValidPeriodBeginYear></GeoDataset></GeoDatasets>");
    // A year that is not an integer is reported with the dataset ID, the list's path and the
    // offending text in quotes.
    EXPECT_THROW_MSG(LoadDatasets(2005), EMivoError,
                     "The geo dataset X in " + geo.dir.File("data/xml/GeoDatasets.xml") +
                         " has no valid ValidPeriodBeginYear: \"20x0\"");

    // The GeoDataset element is never closed. The parser fails on the closing GeoDatasets tag on
    // the third line, which the message must name.
    geo.dir.Write("data/xml/GeoDatasets.xml", "<GeoDatasets>\n<GeoDataset>\n</GeoDatasets>");
    try {
        LoadDatasets(2005);
        FAIL() << "a malformed list must fail";
    } catch (const EMivoError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("The XML file " + geo.dir.File("data/xml/GeoDatasets.xml") + " cannot be read"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("(line 3)"), std::string::npos) << text;
    }

    std::filesystem::remove(geo.dir.File("data/xml/GeoDatasets.xml"));
    // A missing list gives the same not-found message as a missing shape file.
    EXPECT_THROW_MSG(
        LoadDatasets(2005), EMivoError,
        "The following file was not found. \r\rFilename:\r- " + geo.dir.File("data/xml/GeoDatasets.xml"));
}

// A name-field change notifies but leaves Modified false, a name change notifies and sets
// Modified, and an ID change does neither. A repeated equal value notifies nothing.
TEST(GeoDatasets, ANameChangeMarksTheDatasetModifiedAndNotifies) {
    auto dataset = std::make_shared<TGeoDataset>("NUTS1_10K");
    int notifications = 0;
    auto observer = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& s) {
        ++notifications;
        EXPECT_TRUE(SameObject(s, Ref<IInterface>(dataset)));
    });
    dataset->Attach(observer);
    dataset->SetNameField("NAME");
    dataset->SetNameField("NAME");  // unchanged: no notification
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(dataset->GetModified());
    dataset->SetName("Regions");
    EXPECT_TRUE(dataset->GetModified());
    EXPECT_EQ(notifications, 2);
    dataset->SetID("OTHER");  // the identity only stores
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(dataset->GetID(), "OTHER");
}

// Uses a freshly made legends data manager directly, so no registration step is needed as it is
// for datasets.
Ref<IIntfIndexedCollection> LoadLegends() {
    return TDataManagerLegends().Load(TQueryLegends(2010, 2010))->GetItems();
}

TEST(Legends, LoadWithTheirItemsAndSymbols) {
    GeoFixture geo;
    test::ScopedConsolePlatform platform;
    auto legends = LoadLegends();
    ASSERT_EQ(legends->GetCount(), 2);
    EXPECT_TRUE(platform->Messages().empty());
    // Item 2 is the Region legend, which follows .FinderLegend in the default list.
    auto region = legends->ItemAs<ILegend>(2);
    EXPECT_EQ(Supports<IDescriptive>(region)->GetName(), "Region");
    EXPECT_FALSE(region->GetModified());
    ASSERT_EQ(region->GetItems()->GetCount(), 3);

    // The stored name is NUTS0_10k, so this look-up succeeds only because names are matched
    // without regard to case.
    auto countries = region->FindItemByName("nuts0_10K");  // ignoring case
    ASSERT_TRUE(countries);
    EXPECT_EQ(countries->GetGeoDatasetID(), "NUTS0_10K");
    EXPECT_TRUE(countries->GetVisible());
    EXPECT_FALSE(countries->GetSelectable());
    EXPECT_EQ(countries->GetSymbologyType(), stSimpleColor);
    EXPECT_EQ(Supports<ISimpleColorSymbol>(countries->GetSymbology())->GetColor(), clSilver);

    auto regions = region->FindItemByGeoDatasetID("NUTS1_10K");
    EXPECT_EQ(regions->GetName(), "NUTS1_10k");
    EXPECT_TRUE(regions->GetSelectable());
    // This item's symbology data is empty, so its colour falls back to the grey 128, 128, 128.
    EXPECT_EQ(Supports<ISimpleColorSymbol>(regions->GetSymbology())->GetColor(), RGBToColor(128, 128, 128));
    EXPECT_FALSE(region->FindItemByGeoDatasetID("nuts1_10k"));  // exact

    auto labels = region->FindItemByName("Labels");
    EXPECT_EQ(labels->GetSymbologyType(), stSimpleText);
    auto text = std::dynamic_pointer_cast<TSimpleTextSymbol>(labels->GetSymbology());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetField(), "NAME");
    EXPECT_TRUE(text->GetAllowDuplicates());
    EXPECT_EQ(text->GetRelativeHeight(), 200);
    EXPECT_EQ(text->GetFont().Name, "Arial");
    EXPECT_EQ(text->GetFont().Size, 9);

    const std::string id = Supports<IPersistent>(labels)->GetID();
    // Item identities are generated IDs, so the ID is read back from the item instead of written
    // into the test.
    EXPECT_EQ(region->FindItemByIdentity(id), labels);
    EXPECT_FALSE(region->FindItemByIdentity("x"));
}

// Legend load errors are shown as one message rather than thrown, and they leave no legends at
// all. In the first case, the bad symbol type in legend B also discards the valid legend A.
TEST(Legends, AnyLoadErrorIsShownAndGivesNoLegends) {
    GeoFixture geo;
    struct Case {
        std::string legends;
        std::string message;
    };
    const std::vector<Case> cases{
        {GeoFixture::Legend("A", GeoFixture::Item("NUTS1_10K", "x", "sSimpleColorSymbol", "clRed")) +
             GeoFixture::Legend("B", GeoFixture::Item("NUTS1_10K", "y", "sHatchSymbol", "clRed")),
         "Unknown symboltype. \r\rSymboltype:\r- sHatchSymbol"},
        {GeoFixture::Legend(
             "A", GeoFixture::Item("NUTS1_10K", "x", "sSimpleTextSymbol", "Field=NAME,FontSize=big")),
         "Invalid text symbology data detected"},
        {GeoFixture::Legend("A", GeoFixture::Item("NUTS1_10K", "x", "sSimpleColorSymbol", "ochre")),
         "'ochre' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        // A new console platform per case, so each case sees only its own message.
        test::ScopedConsolePlatform platform;
        geo.WriteLegends(c.legends);
        EXPECT_EQ(LoadLegends()->GetCount(), 0);
        ASSERT_EQ(platform->Messages().size(), 1u);
        EXPECT_EQ(platform->Messages()[0].Text, c.message);
    }
    test::ScopedConsolePlatform platform;
    std::filesystem::remove(geo.dir.File("data/xml/Legends.xml"));
    EXPECT_EQ(LoadLegends()->GetCount(), 0);
    ASSERT_EQ(platform->Messages().size(), 1u);
    // Unlike the dataset list, a missing legend list is reported as a message and gives an empty
    // collection.
    EXPECT_EQ(platform->Messages()[0].Text,
              "The following file was not found. \r\rFilename:\r- " + geo.dir.File("data/xml/Legends.xml"));
}

TEST(Legends, ItemChangesReachTheLegendWithTheItemAsSubject) {
    auto legend = std::make_shared<TLegend>();
    auto item = std::make_shared<TLegendItem>();
    legend->GetItems()->Add(item);
    // Adding the item marked the legend modified, so this is cleared to prove the later change
    // sets it again.
    legend->SetModified(false);
    std::vector<Ref<IInterface>> subjects;
    auto observer =
        std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& s) { subjects.push_back(s); });
    legend->Attach(observer);

    item->SetVisible(false);
    ASSERT_EQ(subjects.size(), 1u);
    EXPECT_TRUE(SameObject(subjects[0], Ref<IInterface>(item)));
    EXPECT_TRUE(legend->GetModified());

    // A change of the item's colour marks the item modified and travels up the same way.
    Supports<ISimpleColorSymbol>(item->GetSymbology())->SetColor(clRed);
    EXPECT_TRUE(item->GetModified());
    EXPECT_GE(subjects.size(), 2u);
    EXPECT_TRUE(SameObject(subjects.back(), Ref<IInterface>(item)));

    subjects.clear();
    // A change on the legend itself reports the legend as subject.
    legend->SetName("Renamed");
    ASSERT_EQ(subjects.size(), 1u);
    EXPECT_TRUE(SameObject(subjects[0], Ref<IInterface>(legend)));
}

TEST(SimpleColorSymbol, ColoursFromDataAndTheRandomGrey) {
    EXPECT_EQ(TSimpleColorSymbol("").GetColor(), RGBToColor(128, 128, 128));
    EXPECT_EQ(TSimpleColorSymbol("clNavy").GetColor(), RGBToColor(0, 0, 128));
    // Decimal 16711680 is $00FF0000, which in this colour layout is blue.
    EXPECT_EQ(TSimpleColorSymbol("16711680").GetColor(), clBlue);
    EXPECT_EQ(TSimpleColorSymbol("clNavy").GetData(), "clNavy");
    // Without data a random grey is chosen; every draw must have equal channels, a multiple of 16,
    // and at most 224.
    for (int i = 0; i < 50; ++i) {
        const TColorValue grey = TSimpleColorSymbol().GetColor();
        EXPECT_EQ(GetRValue(grey), GetGValue(grey));
        EXPECT_EQ(GetRValue(grey), GetBValue(grey));
        EXPECT_EQ(GetRValue(grey) % 16, 0);
        EXPECT_LE(GetRValue(grey), 224);
    }
}

TEST(Symbology, ApplyToSetsUpMapSymbolsAndRefusesTheWrongKind) {
    TSimpleColorSymbol colour("clRed");
    auto fill = std::make_shared<TMapSymbol>(moPointSymbol);
    colour.ApplyTo(fill);
    EXPECT_EQ(fill->SymbolType(), 2);
    EXPECT_EQ(fill->Color(), clRed);
    colour.ApplyTo(nullptr);  // ignored
    auto made = std::dynamic_pointer_cast<TMapSymbol>(colour.CreateMapSymbol());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Color(), clRed);

    TSimpleTextSymbol text;
    EXPECT_EQ(text.GetData(),
              "Field=OMSCHRIJVI,AllowDuplicates=false,DrawBackground=false,FontName=Tahoma,FontSize=8,"
              "FontColor=clNavy,RelativeHeight=300");
    // The default data says FontSize=8, yet the font reads 18 until data is parsed into it.
    EXPECT_EQ(text.GetFont().Size, 18);  // the font keeps its own start value until data is set
    auto label = std::make_shared<TMapTextSymbol>();
    text.ApplyTo(label);
    EXPECT_EQ(label->Font().Name, "Tahoma");
    EXPECT_EQ(label->Color(), clNavy);
    EXPECT_EQ(label->HorizontalAlignment(), 5);
    EXPECT_EQ(label->VerticalAlignment(), 5);
    EXPECT_EQ(label->Height(), 10.0);
    EXPECT_FALSE(label->Fitted());
    // A symbol made by CreateMapSymbol gets height 50, while one set up by ApplyTo gets 10.
    EXPECT_EQ(std::dynamic_pointer_cast<TMapTextSymbol>(text.CreateMapSymbol())->Height(), 50.0);

    // ApplyTo checks the target's kind, and the assertion text carries the unit name and line it
    // was raised from.
    EXPECT_THROW_MSG(colour.ApplyTo(label), EAssertionFailed,
                     "Can not assign to non IMoSymbol object (SimpleColorSymbol, line 133)");
    EXPECT_THROW_MSG(text.ApplyTo(fill), EAssertionFailed,
                     "Can not assign to non IMoTextSymbol object (SimpleTextSymbol, line 154)");
}

TEST(SimpleTextSymbol, SettingsTextRoundTrip) {
    TSimpleTextSymbol text(
        "Field=NAME,FontName=\"Times New Roman\",FontSize=12,FontColor=$00FF0000,"
        "DrawBackground=TRUE");
    EXPECT_EQ(text.GetFont().Name, "Times New Roman");
    EXPECT_EQ(text.GetFont().Color, clBlue);
    EXPECT_TRUE(text.GetDrawBackground());
    EXPECT_FALSE(text.GetAllowDuplicates());
    text.SetAllowDuplicates(true);
    text.SetRelativeHeight(150);
    // The quoted font name comes back with the quotes around the whole pair, and that form parses
    // to the same settings.
    EXPECT_EQ(text.GetData(),
              "Field=NAME,\"FontName=Times New Roman\",FontSize=12,FontColor=$00FF0000,DrawBackground=TRUE,"
              "AllowDuplicates=true,RelativeHeight=150");
    TSimpleTextSymbol copy(text.GetData());
    EXPECT_EQ(copy.GetData(), text.GetData());
    EXPECT_EQ(copy.GetFont().Name, "Times New Roman");

    // Each bad text lacks FontName or has a size or colour that does not parse, and each gives the
    // same generic error.
    for (const std::string bad : {"FontSize=8,FontColor=clNavy", "FontName=Arial,FontSize=x,FontColor=clNavy",
                                  "FontName=Arial,FontSize=8,FontColor=navyish"}) {
        EXPECT_THROW_MSG(TSimpleTextSymbol{bad}, EMivoError, "Invalid text symbology data detected");
    }
}

}  // namespace
}  // namespace mivo
