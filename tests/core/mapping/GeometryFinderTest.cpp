/*
 * Tests the geometry finder against a test fixture of legends, datasets and an ini file. The tests
 * cover how area identities split into dataset and scale parts, single lookups by feature id,
 * batch lookups that report progress to an observer, region lookups, and matching polygon extents
 * to regions within a tolerance. Each test builds a fresh GeoFixture first, because the finder
 * reads that fixture's files when it is created or prepared. Some tests rewrite those files before
 * they construct a finder. The small helpers build periods, areas, lists and rectangle polygons
 * and read an object's ID, so each case fits on one line.
 */
#include <gtest/gtest.h>

#include "GeoFixture.h"
#include "common/SupportContact.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/IntfList.h"
#include "core/framework/NameObject.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/GeometryFinder.h"
#include "core/mapping/PointGeometry.h"
#include "core/mapping/PolygonGeometry.h"
#include "core/refdata/entities/AdminRegion.h"

namespace mivo {
namespace {

using test::GeoFixture;

// Builds a period covering a single year, with the start year and the end year both set to year.
Ref<IPeriod> Period(int year) {
    return std::make_shared<TAggregatedPeriod>(year, year);
}

// Builds an area in the form the finder receives it: a name object whose identity is the
// dataset-and-feature text, such as "NUTS1_10K#12", and whose name is empty.
Ref<IInterface> Area(const std::string& identity) {
    return std::make_shared<TNameObject>(identity, "");
}

// Adds the items in the order given; the batch tests depend on this when they check result
// positions 1 and 2.
Ref<IIntfCollection> List(std::initializer_list<Ref<IInterface>> items) {
    auto list = std::make_shared<TIntfList>();
    for (const auto& item : items)
        list->Add(item);
    return list;
}

// Builds a polygon geometry whose shape is exactly the given rectangle; FindRegions compares this
// extent against the region extents.
Ref<IInterface> PolygonArea(const TMapRectangle& extent) {
    return std::make_shared<TPolygonGeometry>(
        std::make_shared<TMapPolygon>(TMapPolygon::FromRectangle(extent)));
}

// Dereferences the result of Supports directly, so the object must support IPersistent.
std::string Id(const Ref<IInterface>& object) {
    return Supports<IPersistent>(object)->GetID();
}

// Every EGeometryFinder message from the search methods starts with this prefix, followed by the
// specific reason.
const std::string kSearchError = "Error when searching for a geometry. \r\rReason: ";

// The cases pin down the split. The dataset is the text before '#' and is empty when there is no
// '#'. The scale is what follows the '_', so "NUTS1_10K#12" gives "10K#12", while "A#B#C" has no
// '_' and gives "".
TEST(GeometryFinder, IdentityParts) {
    GeoFixture geo;
    TGeometryFinder finder;
    struct Case {
        std::string identity, dataset, scaleOfIdentity;
    };
    for (const Case& c : {Case{"NUTS1_10K#12", "NUTS1_10K", "10K#12"}, Case{"NUTS1_10K", "", "10K"},
                          Case{"A#B#C", "A", ""}, Case{"", "", ""}}) {
        EXPECT_EQ(finder.GetDatasetID(c.identity), c.dataset) << c.identity;
        EXPECT_EQ(finder.GetScaleOf(c.identity), c.scaleOfIdentity) << c.identity;
    }
    // An unconfigured finder reports scale "10K" and the field names in this exact order, taken
    // from the fixture configuration.
    EXPECT_EQ(finder.GetScale(), "10K");
    EXPECT_EQ(finder.GetFieldNames(),
              (std::vector<std::string>{"X", "Y", "CELLCODE", "WLV", "NLV", "UC", "0", "NUTS", "NAME"}));
}

// The found geometry keeps the full identity, dataset plus feature id, as its ID, and takes its
// name from the dataset's name field.
TEST(GeometryFinder, FindsAGeometryByFeatureId) {
    GeoFixture geo;
    auto finder = std::make_shared<TGeometryFinder>();
    auto geometry = finder->FindGeometry(Period(2010), Area("NUTS1_10K#12"));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->GetGeometryType(), 23);
    EXPECT_EQ(Id(geometry), "NUTS1_10K#12");
    EXPECT_EQ(Supports<IDescriptive>(geometry)->GetName(), "West");
    EXPECT_EQ(geometry->GetShape()->Extent(), TMapRectangle(100, 100, 200, 0));

    // A point dataset gives a point geometry; a dataset with the name field "NULL" names nothing.
    auto town = finder->FindGeometry(Period(2010), Area("TOWNS_10K#7"));
    EXPECT_EQ(town->GetGeometryType(), 21);
    EXPECT_TRUE(Supports<IPointGeometry>(town));
    EXPECT_EQ(Supports<IDescriptive>(town)->GetName(), "Dorp");
    EXPECT_EQ(Supports<IDescriptive>(finder->FindGeometry(Period(2010), Area("NUTS0_10K#1")))->GetName(), "");

    // A layer opened once is reused.
    EXPECT_EQ(finder->GetMap().LayerCount(), 3);
    // Comparing two calls checks that the layer object is cached rather than opened again.
    EXPECT_EQ(finder->GetNuts1Layer(), finder->GetNuts1Layer());
    // Without the finder legend a layer is drawn light cyan; with it, in the colour of the item
    // named like the dataset.
    EXPECT_EQ(finder->GetNuts1Layer()->Symbol()->Color(), RGBToColor(240, 255, 255));
    // A separate finder is used because Prepare sets up the region layer from the fixture legend;
    // that legend gives it a red fill symbol instead of the light cyan default.
    auto prepared = std::make_shared<TGeometryFinder>();
    prepared->Prepare(Period(2010));
    ASSERT_TRUE(prepared->GetRegionLayer());
    EXPECT_EQ(prepared->GetRegionLayer()->Symbol()->Color(), clRed);
    EXPECT_EQ(prepared->GetRegionLayer()->Symbol()->SymbolType(), moFillSymbol);
}

// Each case fails at a different step: an identity without '#' has the dataset '', a year outside
// the dataset's validity makes the dataset unknown, a dataset with an unsupported geometry type,
// and feature ids that match no record.
TEST(GeometryFinder, FindGeometryFailures) {
    GeoFixture geo;
    TGeometryFinder finder;
    struct Case {
        std::string identity;
        int year;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"NUTS1_10K", 2010, "The dataset '' could not be found!"},
        {"NUTS1_10K#12", 2011, "The dataset 'NUTS1_10K' could not be found!"},  // not valid in 2011
        {"RIVERS_10K#1", 2010, "Geodataset contains unknown geometry-type!"},
        {"NUTS1_10K#99", 2010, "No geographical object found for id: 99"},
        {"NUTS1_10K#", 2010, "No geographical object found for id: "},
        {"NUTS1_10K#11 OR 1=1", 2010, "No geographical object found for id: 11 OR 1=1"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW_MSG(finder.FindGeometry(Period(c.year), Area(c.identity)), EGeometryFinder,
                         kSearchError + c.reason);
    }
    // A null period fails an assertion before any search, so the exception type is
    // EAssertionFailed and not EGeometryFinder.
    EXPECT_THROW_MSG(finder.FindGeometry(nullptr, Area("NUTS1_10K#12")), EAssertionFailed,
                     "Period undefined! (GeometryFinder, line 678)");
}

TEST(GeometryFinder, FindGeometriesReportsProgressAndResetsAtTheEnd) {
    GeoFixture geo;
    auto finder = std::make_shared<TGeometryFinder>();
    std::vector<std::string> messages;
    // The observer records a message only when it differs from the last one recorded, so a run of
    // notifications with the same state collapses into one entry.
    auto observer = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& s) {
        auto state = Supports<IState>(s);
        if (state && (messages.empty() || messages.back() != state->GetMessage()))
            messages.push_back(state->GetMessage());
    });
    finder->Attach(observer);
    auto found = finder->FindGeometries(Period(2010), List({Area("NUTS1_10K#13"), Area("NUTS1_10K#11")}));
    ASSERT_EQ(found->GetCount(), 2);
    EXPECT_EQ(Id(found->GetItem(1)), "NUTS1_10K#13");
    EXPECT_EQ(Id(found->GetItem(2)), "NUTS1_10K#11");
    // After collapsing, each phase message sits between empty messages: the state is cleared
    // before the first phase, between the two phases and after the last.
    EXPECT_EQ(messages, (std::vector<std::string>{"", "Initialize search for geometry ...", "",
                                                  "Reading geometry ...", ""}));
    EXPECT_EQ(finder->GetMessage(), "");

    // An empty list returns an empty result and does not throw.
    EXPECT_EQ(finder->FindGeometries(Period(2010), List({}))->GetCount(), 0);
    // One bad identity fails the whole batch even though it follows a good one; no partial list is
    // returned.
    EXPECT_THROW_MSG(finder->FindGeometries(Period(2010), List({Area("NUTS1_10K#11"), Area("bad")})),
                     EGeometryFinder, kSearchError + "The dataset '' could not be found!");
    EXPECT_EQ(finder->GetMessage(), "");  // reset after a failure too
}

TEST(GeometryFinder, FindRegionsMatchesExtentsWithinTenUnitsOnce) {
    GeoFixture geo;
    auto finder = std::make_shared<TGeometryFinder>();
    int steps = 0;
    auto observer = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>&) { ++steps; });
    finder->Attach(observer);
    // Worked numbers: the first rectangle is off by exactly 10 on two sides and still matches
    // region 13, while the third is off by 10.5 and matches nothing, so a difference of 10 is
    // accepted. The fourth matches region 11 again but is not added a second time, and the last
    // matches no region.
    auto regions = finder->FindRegions(
        Period(2010), List({PolygonArea(TMapRectangle(210, 90, 290, 10)),  // left 10 and top 10 off region 13
                            PolygonArea(TMapRectangle(5, 95, 100, 0)),     // region 11
                            PolygonArea(TMapRectangle(10.5, 100, 100, 0)),  // 10.5 off: no region
                            PolygonArea(TMapRectangle(0, 99, 300, 0)),      // region 11 again: listed once
                            PolygonArea(TMapRectangle(500, 600, 700, 500))}));
    ASSERT_EQ(regions->GetCount(), 2);
    EXPECT_EQ(Id(regions->GetItem(1)), "NUTS1_10K#13");
    EXPECT_EQ(Id(regions->GetItem(2)), "NUTS1_10K#11");
    // The regions come back as name objects, not as geometries.
    EXPECT_TRUE(Supports<INameObject>(regions->GetItem(1)));
    EXPECT_EQ(finder->GetRegionDatasetID(), "NUTS1_10K");
    // FindRegions leaves its final state in place, message and 100 percent, whereas FindGeometries
    // clears its message at the end.
    EXPECT_EQ(finder->GetMessage(), "Creating export ...");
    EXPECT_EQ(finder->GetPercentage(), 100);
    EXPECT_GT(steps, 15);  // 5 areas x 3 records, then the export

    // A plain name object has no geometry, so FindRegions rejects it as an area.
    EXPECT_THROW_MSG(finder->FindRegions(Period(2010), List({Area("NUTS1_10K#11")})), EGeometryFinder,
                     kSearchError + "The area 'NUTS1_10K#11' has no geometry");
}

TEST(GeometryFinder, PrepareFailuresNameTheMissingPart) {
    GeoFixture geo;
    const std::string prefix =
        kSearchError +
        "Problem while initializing the GeometryFinder when  searching for gridcells. \r\rReason: ";
    {
        test::ScopedConsolePlatform platform;
        // The only item in the legend is "Regions_1K". At the default scale "10K" the lookup for
        // 'Regions' fails; after SetScale("1k") the same legend works.
        geo.WriteLegends(GeoFixture::Legend(
            ".FinderLegend", GeoFixture::Item("NUTS1_10K", "Regions_1K", "sSimpleColorSymbol", "clRed")));
        TGeometryFinder finder;
        EXPECT_THROW_MSG(finder.FindRegions(Period(2010), List({})), EGeometryFinder,
                         prefix + "The item 'Regions' is missing in the legend '.FinderLegend'!");
        finder.SetScale("1k");  // the item name is compared ignoring case
        EXPECT_EQ(finder.FindRegions(Period(2010), List({}))->GetCount(), 0);
    }
    {
        geo.WriteLegends(GeoFixture::DefaultLegends());
        // Writes 200 bytes of 'x' as the shapefile, so opening fails on the file's content rather
        // than on a missing file; the message then names the file's path.
        const std::string corrupt = geo.dir.Write("maps/broken.shp", std::string(200, 'x'));
        geo.WriteDatasets(GeoFixture::Dataset("NUTS1_10K", "maps/broken.shp", 2000, 2010, "NAME"));
        TGeometryFinder finder;
        EXPECT_THROW_MSG(finder.FindRegions(Period(2010), List({})), EGeometryFinder,
                         prefix + "Required geographical information cannot be read!\r\rLocation:\r- " +
                             corrupt + "\r\rInformation is probably missing or corrupt.");
    }
    {
        // Removing the datasets XML makes preparation fail while reading configuration; the
        // wrapped message ends with the full path of the missing file.
        std::filesystem::remove(geo.dir.File("data/xml/GeoDatasets.xml"));
        TGeometryFinder finder;
        EXPECT_THROW_MSG(
            finder.FindRegions(Period(2010), List({})), EGeometryFinder,
            prefix +
                "An error occured while retrieving required information!\r\rError message:\r- The "
                "following file was not found. \r\rFilename:\r- " +
                geo.dir.File("data/xml/GeoDatasets.xml"));
    }
}

// The region code and name come from the fields configured in the ini. A record without a name
// gets "Unnamed NUTS area". An unknown dataset gives null rather than an exception.
TEST(GeometryFinder, GetRegionReadsCodeAndNameFromTheConfiguredFields) {
    GeoFixture geo;
    TGeometryFinder finder;
    auto west = finder.GetRegion(Period(2010), Area("NUTS1_10K#12"));
    ASSERT_TRUE(west);
    EXPECT_EQ(west->GetCode(), "NL3");
    EXPECT_EQ(west->GetName(), "West");
    auto geometry = Supports<IGeometry>(west->GetGeometry());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->GetShape()->Extent(), TMapRectangle(100, 100, 200, 0));

    EXPECT_EQ(finder.GetRegion(Period(2010), Area("NUTS1_10K#13"))->GetName(), "Unnamed NUTS area");
    EXPECT_FALSE(finder.GetRegion(Period(2010), Area("UNKNOWN_10K#1")));
    // Ids that match no record, including a non-numeric id, throw without the kSearchError prefix
    // that FindGeometry uses.
    EXPECT_THROW_MSG(
        finder.GetRegion(Period(2010), Area("NUTS1_10K#FeatureID")), EGeometryFinder,
        "An error occured while retrieving required information!\r\rError message:\r- No OR multiple "
        "geographical objects found for id: FeatureID");
    EXPECT_THROW_MSG(
        finder.GetRegion(Period(2010), Area("NUTS1_10K#99")), EGeometryFinder,
        "An error occured while retrieving required information!\r\rError message:\r- No OR multiple "
        "geographical objects found for id: 99");
}

TEST(GeometryFinder, GetRegionFollowsOtherConfiguredFields) {
    GeoFixture geo;
    std::string ini = GeoFixture::kIni;
    // "Field_Code=NUTS" is 15 characters, so exactly that text becomes "Field_Code=NUTS0", and the
    // rest of the line stays as it was.
    ini.replace(ini.find("Field_Code=NUTS"), 15, "Field_Code=NUTS0");
    geo.dir.Write("Mivo2010.ini", ini);
    // The program folder must point at the fixture again so that the finder constructed next reads
    // the rewritten ini.
    SetProgramFolder(geo.dir.Path().string());
    TGeometryFinder finder;
    auto region = finder.GetRegion(Period(2010), Area("NUTS1_10K#11"));
    EXPECT_EQ(region->GetCode(), "NL");
    EXPECT_EQ(region->GetName(), "Noord");
}

// The ini has only a GeoCellFields section and no GeoRegionFields, so the constructor itself
// throws. The reason is wrapped in the start-up text together with the support address.
TEST(GeometryFinder, CreationFailsWithTheStartUpTextWhenFieldsAreNotConfigured) {
    GeoFixture geo;
    geo.dir.Write("Mivo2010.ini",
                  "[GeoCellFields]\nField_X=X\nField_Y=Y\nField_XYKey=K\nField_WLV=W\nField_NLV=N\n");
    SetProgramFolder(geo.dir.Path().string());
    EXPECT_THROW_MSG(
        TGeometryFinder(), EGeometryFinder,
        std::string("The program tried to create an object of type TGeometryFinder, but initialization "
                    "of this object failed with the following error message: \r\r*****\rSection: "
                    "GeoRegionFields missing in Mivo2010.ini file\r*****\r\rThis object is necessary for "
                    "the program it therefore needs to terminate Contact Pellandor for support (") +
            kSupportEmailAddress +
            "). Please, when reporting this error give as much information about the circumstances "
            "under which the error occured. This text can be copied to the clipboard with Ctrl+C.");
}

}  // namespace
}  // namespace mivo
