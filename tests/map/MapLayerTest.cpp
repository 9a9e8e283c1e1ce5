/*
 * Tests for map layers read from vector files, image layers placed by a world file, and the map
 * that combines layers into one view. Each test writes its input files into its own TempDir,
 * mostly through WriteRegions or TMapLayerWriter, and then opens them through the class under
 * test. The layer tests check in turn the records, expression and shape searches, invalid files,
 * and what the renderer and label placer hand over for drawing. The map test goes through extents,
 * fitting the window, coordinate conversion, panning, the draw list and overlays.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/Format.h"
#include "map/ImageLayer.h"
#include "map/Map.h"
#include "map/MapError.h"
#include "map/MapLayer.h"
#include "map/MapLayerWriter.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using test::TempDir;

// TMapRectangle takes left, top, right, bottom, as the extent checks below show, so Square(100, 0,
// 100) gives the rectangle (100, 100, 200, 0).
TMapPolygon Square(double left, double bottom, double size) {
    return TMapPolygon::FromRectangle(TMapRectangle(left, bottom + size, left + size, bottom));
}

// Three regions side by side (FeatureIDs 11, 12, 13), each 100 x 100, and a duplicate name.
std::string WriteRegions(const TempDir& dir, const std::string& name = "regions.shp") {
    // The three squares together cover x 0..300 and y 0..100, which is the extent the tests
    // expect.
    const std::string file = dir.File(name);
    TMapLayerWriter writer(file, moShapeTypePolygon,
                           {{"FeatureID", TMapFieldType::Integer},
                            {"NUTS", TMapFieldType::Text},
                            {"NAME", TMapFieldType::Text}});
    // Features 12 and 13 both carry NAME "West". The expression search and the label placer's
    // duplicate rule depend on that shared name.
    writer.AddFeature(Square(0, 0, 100), {std::int64_t{11}, std::string("NL1"), std::string("Noord")});
    writer.AddFeature(Square(100, 0, 100), {std::int64_t{12}, std::string("NL3"), std::string("West")});
    writer.AddFeature(Square(200, 0, 100), {std::int64_t{13}, std::string("NL4"), std::string("West")});
    // The writer is closed before the path is returned, so a layer opened on the file sees all
    // three features. Other tests get the same effect by ending the writer's scope before they
    // open the file.
    writer.Close();
    return file;
}

// Walks the recordset from MoveFirst to IsEOF, so the cursor position it gets does not matter. The
// codes come back in the recordset's own order.
std::vector<std::string> Codes(TMapRecordset records, const std::string& field = "NUTS") {
    std::vector<std::string> codes;
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext())
        codes.push_back(records.Value(field).AsString());
    return codes;
}

// HasField matches names regardless of case, which is why "nuts" is found for the field written as
// NUTS.
TEST(MapLayer, OpensAShapeFileAndWalksItsRecords) {
    TempDir dir;
    TMapLayer layer(WriteRegions(dir));
    ASSERT_TRUE(layer.IsValid()) << layer.LastError();
    EXPECT_EQ(layer.ShapeType(), moShapeTypePolygon);
    // The extent is the union of the three squares: left 0, top 100, right 300, bottom 0.
    EXPECT_EQ(layer.Extent(), TMapRectangle(0, 100, 300, 0));
    EXPECT_TRUE(layer.HasField("nuts"));
    EXPECT_FALSE(layer.HasField("NUTS0"));

    TMapRecordset records = layer.Records();
    EXPECT_EQ(records.RecordCount(), 3);
    EXPECT_EQ(Codes(records), (std::vector<std::string>{"NL1", "NL3", "NL4"}));
    records.MoveFirst();
    EXPECT_EQ(records.Value("FeatureID").AsInteger(), 11);
    // The "Shape" value gives the feature's geometry. The cast shows that a polygon layer hands
    // back TMapPolygon objects.
    auto shape = std::dynamic_pointer_cast<TMapPolygon>(records.Value("Shape").AsShape());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->Extent(), TMapRectangle(0, 100, 100, 0));
    // An unknown field throws, and the message names both the field and the layer's file.
    EXPECT_THROW_MSG(records.Value("NUTS0"), EMapError, "Field \"NUTS0\" not found in " + layer.FileName());
    // This empty loop only moves the cursor past the last record. Reading a value there must
    // throw, because there is no current record.
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
    }
    EXPECT_THROW(records.Value("NUTS"), EMapError);
}

TEST(MapLayer, SearchesByExpression) {
    TempDir dir;
    TMapLayer layer(WriteRegions(dir));
    ASSERT_TRUE(layer.IsValid());
    // Expressions match field names regardless of case ("Nuts") and compare text values in single
    // quotes. One match gives one code, two matches give both in record order, and no match gives
    // an empty recordset.
    EXPECT_EQ(Codes(layer.SearchExpression("FeatureID = 12")), std::vector<std::string>{"NL3"});
    EXPECT_EQ(Codes(layer.SearchExpression("Nuts = 'NL3'")), std::vector<std::string>{"NL3"});
    EXPECT_EQ(Codes(layer.SearchExpression("NAME = 'West'")), (std::vector<std::string>{"NL3", "NL4"}));
    EXPECT_EQ(layer.SearchExpression("FeatureID = 99").RecordCount(), 0);
    // The incomplete expression must throw EMapError. The message has to quote the expression and
    // name the file; FAIL catches the case where nothing is thrown.
    try {
        layer.SearchExpression("FeatureID = ");
        FAIL() << "an incomplete expression must fail";
    } catch (const EMapError& e) {
        EXPECT_NE(
            std::string(e.what()).find("Invalid search expression \"FeatureID = \" on " + layer.FileName()),
            std::string::npos)
            << e.what();
    }
}

// GeoJSON and GeoPackage files are written with only a CODE field, yet "FeatureID" can still be
// read and searched. Its value comes from the feature's own id, read here rather than assumed.
TEST(MapLayer, FeatureIdStandsInWhenTheFileHasNoSuchField) {
    TempDir dir;
    for (const std::string name : {"points.geojson", "points.gpkg"}) {
        const std::string file = dir.File(name);
        {
            TMapLayerWriter writer(file, moShapeTypePoint, {{"CODE", TMapFieldType::Text}});
            writer.AddFeature(TMapPoint(1, 1), {std::string("A")});
            writer.AddFeature(TMapPoint(5, 5), {std::string("B")});
        }
        TMapLayer layer(file);
        ASSERT_TRUE(layer.IsValid()) << layer.LastError();
        EXPECT_EQ(layer.ShapeType(), moShapeTypePoint);
        TMapRecordset all = layer.Records();
        // MoveFirst then MoveNext puts the cursor on the second feature, "B".
        all.MoveFirst();
        all.MoveNext();
        // The id read through the "FeatureID" field must equal FeatureID(), and a search on that
        // id must find only "B".
        const std::int64_t id = all.Value("FeatureID").AsInteger();
        EXPECT_EQ(all.FeatureID(), id);
        EXPECT_EQ(
            Codes(layer.SearchExpression(Format("FeatureID = %d", {static_cast<long long>(id)})), "CODE"),
            std::vector<std::string>{"B"})
            << name;
        // A quoted text that happens to read "FeatureID" is left alone.
        EXPECT_EQ(layer.SearchExpression("CODE = 'FeatureID'").RecordCount(), 0) << name;
    }
}

TEST(MapLayer, SearchesByRectangleAndPoint) {
    TempDir dir;
    TMapLayer layer(WriteRegions(dir));
    ASSERT_TRUE(layer.IsValid());
    // The strip x 150..250, y 40..50 reaches into the second and third squares only, so Intersects
    // gives NL3 and NL4.
    EXPECT_EQ(Codes(layer.SearchRectangle(TMapRectangle(150, 50, 250, 40), TSearchMode::Intersects)),
              (std::vector<std::string>{"NL3", "NL4"}));
    // x 90..310 holds the squares that start at 100 and 200 completely. The first square starts at
    // 0, left of 90, so it is left out.
    EXPECT_EQ(Codes(layer.SearchRectangle(TMapRectangle(90, 110, 310, -10), TSearchMode::ContainedBy)),
              (std::vector<std::string>{"NL3", "NL4"}));
    // The point (150, 50) lies inside the square from 100 to 200, so only NL3 contains it. The
    // point at 500 lies outside every square.
    EXPECT_EQ(Codes(layer.SearchShape(TMapPoint(150, 50), TSearchMode::Containing)),
              std::vector<std::string>{"NL3"});
    EXPECT_EQ(layer.SearchShape(TMapPoint(500, 50), TSearchMode::Containing).RecordCount(), 0);
    // Shape and expression together.
    EXPECT_EQ(Codes(layer.SearchShape(TMapPolygon::FromRectangle(TMapRectangle(0, 100, 300, 0)),
                                      TSearchMode::Intersects, "NAME = 'West'")),
              (std::vector<std::string>{"NL3", "NL4"}));
}

// An absent file gives an invalid layer, not an exception, and LastError names the path. Records()
// on such a layer throws.
TEST(MapLayer, MissingOrCorruptFilesAreNotValidAndSayWhy) {
    TempDir dir;
    TMapLayer missing(dir.File("absent.shp"));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_NE(missing.LastError().find(dir.File("absent.shp")), std::string::npos) << missing.LastError();
    EXPECT_THROW(missing.Records(), EMapError);

    // 300 identical bytes under a .shp name stand for a file that is present but unreadable. The
    // error must still name it.
    const std::string corrupt = dir.Write("corrupt.shp", std::string(300, '\x7f'));
    TMapLayer bad(corrupt);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_NE(bad.LastError().find(corrupt), std::string::npos) << bad.LastError();
}

TEST(MapLayer, RendererAndLabelPlacerDecideWhatIsDrawn) {
    TempDir dir;
    auto layer = std::make_shared<TMapLayer>(WriteRegions(dir));
    ASSERT_TRUE(layer->IsValid());
    // The renderer picks a symbol by the NUTS value: only NL3 gets symbol 0 (red), and every other
    // feature gets the transparent default.
    auto renderer = std::make_shared<TValueMapRenderer>();
    renderer->SetField("NUTS");
    renderer->SetValueCount(1);
    renderer->SetValue(0, "NL3");
    renderer->Symbol(0)->SetColor(clRed);
    renderer->DefaultSymbol()->SetStyle(moTransparentFill);
    layer->SetRenderer(renderer);
    // DrawFeatures keeps record order. Index 0 is NL1, which has the default symbol, and index 1
    // is NL3, which has the red one.
    auto features = layer->DrawFeatures();
    ASSERT_EQ(features.size(), 3u);
    EXPECT_TRUE(features[0].Symbol->IsTransparent());
    EXPECT_EQ(features[1].Symbol->Color(), clRed);
    EXPECT_FALSE(features[1].Symbol->IsTransparent());
    // Only features inside the view.
    EXPECT_EQ(layer->DrawFeatures(TMapRectangle(10, 90, 20, 80)).size(), 1u);

    auto placer = std::make_shared<TLabelPlacer>();
    placer->SetField("NAME");
    layer->SetLabelPlacer(placer);
    // By default a repeated label text is drawn once: "Noord" and "West" give 2 labels. The "West"
    // label sits at (150, 50), the centre of the first square with that name.
    auto labels = layer->DrawLabels();
    ASSERT_EQ(labels.size(), 2u);  // "West" once
    EXPECT_EQ(labels[1].Text, "West");
    EXPECT_EQ(labels[1].Position, (TMapCoord{150, 50}));
    placer->SetAllowDuplicates(true);
    // With duplicates allowed, each of the three features gets its label.
    EXPECT_EQ(layer->DrawLabels().size(), 3u);
}

// A 24-bit bitmap of w x h pixels, all of one colour, bottom-up as the format stores it.
std::string Bitmap(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    // Each pixel row is padded to a multiple of 4 bytes: a width of 3 gives 9 bytes, rounded up to
    // 12, and a width of 2 gives 6, rounded up to 8.
    const int rowSize = ((w * 3 + 3) / 4) * 4;
    const int dataSize = rowSize * h;
    std::string out;
    auto put16 = [&](int v) {
        out += static_cast<char>(v & 0xFF), out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](int v) { put16(v & 0xFFFF), put16((v >> 16) & 0xFFFF); };
    out += "BM";
    // File header: total size, reserved, and the offset 54 where the pixels start, which is the
    // 14-byte file header plus the 40-byte info header.
    put32(54 + dataSize), put32(0), put32(54);
    // Info header: its size 40, width, a positive height (which means rows run bottom-up), 1
    // plane, 24 bits, no compression, the pixel data size, the resolution in pixels per metre for
    // x and y, and no palette.
    put32(40), put32(w), put32(h), put16(1), put16(24), put32(0), put32(dataSize), put32(2835), put32(2835),
        put32(0), put32(0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out += static_cast<char>(b), out += static_cast<char>(g), out += static_cast<char>(r);
        out.append(static_cast<std::size_t>(rowSize - w * 3), '\0');
    }
    return out;
}

// The world file has six lines: x cell size, two rotation terms, y cell size (negative), and x, y
// of the top-left pixel centre. Left = 5000 - 10000/2 = 0, right = 0 + 3 * 10000 = 30000, top =
// 25000 + 5000 = 30000, bottom = 30000 - 2 * 10000 = 10000.
TEST(ImageLayer, PlacesABitmapByItsWorldFile) {
    TempDir dir;
    const std::string image = dir.Write("grid.bmp", Bitmap(3, 2, 255, 0, 0));
    // Cell size 10000; the centre of the top-left pixel at (5000, 25000).
    dir.Write("grid.bpw", "10000.00\r\n0.00\r\n0.00\r\n-10000.00\r\n5000.00\r\n25000.00\r\n");
    TImageLayer layer(image);
    ASSERT_TRUE(layer.IsValid()) << layer.LastError();
    EXPECT_EQ(layer.Extent(), TMapRectangle(0, 30000, 30000, 10000));
    ASSERT_EQ(layer.Image()->Width, 3);
    // The first pixel of the all-red bitmap must come back as this packed value.
    EXPECT_EQ(layer.Image()->Pixels[0], 0xFFFF0000u);

    // bare.bmp has no world file next to it, so it cannot be placed. The layer is then invalid and
    // names the file.
    const std::string bare = dir.Write("bare.bmp", Bitmap(2, 2, 0, 0, 0));
    TImageLayer unplaced(bare);
    EXPECT_FALSE(unplaced.IsValid());
    EXPECT_NE(unplaced.LastError().find(bare), std::string::npos);
}

TEST(Map, ExtentsWindowAndDrawList) {
    TempDir dir;
    auto regions = std::make_shared<TMapLayer>(WriteRegions(dir));
    regions->SetName("NUTS1_10K");
    const std::string pointsFile = dir.File("towns.shp");
    {
        TMapLayerWriter writer(pointsFile, moShapeTypePoint, {{"FeatureID", TMapFieldType::Integer}});
        writer.AddFeature(TMapPoint(50, 150), {std::int64_t{1}});
    }
    auto towns = std::make_shared<TMapLayer>(pointsFile);
    towns->SetName("Towns");

    TMap map;
    map.AddLayer(regions);
    // An empty map takes its extent from the first layer added; the second layer leaves Extent as
    // it is.
    EXPECT_EQ(map.Extent(), TMapRectangle(0, 100, 300, 0));  // the first layer sets the extent
    map.AddLayer(towns);
    // FullExtent is the union of all layers: the town at (50, 150) raises the top from 100 to 150.
    EXPECT_EQ(map.FullExtent(), TMapRectangle(0, 150, 300, 0));
    // FindLayer matches names regardless of case.
    EXPECT_EQ(map.FindLayer("nuts1_10k"), regions);

    map.SetExtent(TMapRectangle(0, 100, 100, 0));
    // A 200 x 100 window on a 100 x 100 extent gives 1 map unit per pixel. The width then grows to
    // 200 around the centre x 50, so the view runs from -50 to 150.
    map.SetWindowSize(200, 100);  // wider than the extent: the shown extent widens around its centre
    EXPECT_EQ(map.Extent(), TMapRectangle(-50, 100, 150, 0));
    // x = -50 + 100 * 1 = 50. y counts down from the top: 100 - 25 * 1 = 75.
    const TMapCoord p = map.ToMapPoint(100, 25);
    EXPECT_DOUBLE_EQ(p.X, 50);
    EXPECT_DOUBLE_EQ(p.Y, 75);
    EXPECT_EQ(map.FromMapPoint(p), (TMapCoord{100, 25}));
    // At 1 unit per pixel, a drag of 20 pixels moves the left edge from -50 to -70.
    map.Pan(20, 0);  // dragging right moves the view left
    EXPECT_DOUBLE_EQ(map.Extent().Left(), -70);

    map.SetExtent(map.FullExtent());
    towns->SetVisible(false);
    // Hidden layers are left out of the draw list, so only the regions remain, with all three
    // features inside the full extent.
    auto list = map.DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "NUTS1_10K");
    EXPECT_EQ(list[0].Features.size(), 3u);
    auto picked = std::make_shared<TMapSymbol>();
    picked->SetColor(RGBToColor(255, 182, 147));
    // An overlay is drawn after the layers, as its own entry named "overlay" that carries the
    // given symbol.
    map.AddOverlay(std::make_shared<TMapPolygon>(Square(100, 0, 100)), picked);
    list = map.DrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back().Name, "overlay");
    EXPECT_EQ(list.back().Features[0].Symbol->Color(), RGBToColor(255, 182, 147));
    // Removing index 0 drops the regions and leaves the towns. An index past the end throws
    // EMapError.
    map.RemoveLayer(0);
    EXPECT_EQ(map.LayerCount(), 1);
    EXPECT_THROW(map.RemoveLayer(5), EMapError);
}

}  // namespace
}  // namespace mivo
