/*
 * Exercises map geometry and colour conversion: rectangle edges, scaling, union and corner
 * ordering; polygon point tests with holes and boundaries, plus area; ShapeMatches search modes
 * against a concave L-shaped polygon; and colour name and number string round trips. Each test
 * builds its own inputs, so no state is shared and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "common/Format.h"
#include "map/MapColor.h"
#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"
#include "map/MapRectangle.h"
#include "map/MapSpatialTest.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

TEST(MapRectangle, EdgesSizesScaleAndUnion) {
    // Top is above bottom (y grows upward), so Height is 400 - 200 = 200.
    TMapRectangle r(100, 400, 300, 200);  // left, top, right, bottom
    EXPECT_EQ(r.Left(), 100);
    EXPECT_EQ(r.Top(), 400);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 200);

    // Width 200 becomes 250, so x spans 200 ± 125 = 75..325, and y spans 300 ± 125 = 175..425.
    r.ScaleRectangle(1.25);  // around the centre (200, 300)
    EXPECT_DOUBLE_EQ(r.Left(), 75);
    EXPECT_DOUBLE_EQ(r.Right(), 325);
    EXPECT_DOUBLE_EQ(r.Top(), 425);
    EXPECT_DOUBLE_EQ(r.Bottom(), 175);

    TMapRectangle u;
    EXPECT_TRUE(u.IsEmpty());
    u.Union(TMapRectangle(0, 10, 10, 0));
    u.Union(TMapRectangle(-5, 3, 2, -20));
    u.Union(TMapRectangle());  // an empty side changes nothing
    // The result takes the smallest left and bottom and the largest top and right of the non-empty
    // inputs; the empty starting rectangle adds nothing.
    EXPECT_EQ(u, TMapRectangle(-5, 10, 10, -20));

    // Corners given in any order make the same rectangle.
    EXPECT_EQ(TMapRectangle::FromCorners({10, 0}, {0, 10}), TMapRectangle(0, 10, 10, 0));
}

TEST(MapPolygon, PointInTestsHonourHolesAndEdges) {
    TMapPolygon square;
    square.AddPart({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});  // closing vertex dropped
    square.AddPart({{4, 4}, {6, 4}, {6, 6}, {4, 6}});              // hole
    ASSERT_EQ(square.Parts()[0].size(), 4u);
    struct Case {
        TMapCoord p;
        bool inside;
    };
    // Boundary points count as inside: (10,5) lies on the outer edge and (4,5) on the hole's edge.
    // (5,5) falls in the hole, so it is outside.
    for (const Case& c : {Case{{1, 1}, true}, Case{{5, 5}, false}, Case{{10, 5}, true}, Case{{11, 5}, false},
                          Case{{4, 5}, true}, Case{{-0.001, 5}, false}}) {
        EXPECT_EQ(square.ContainsPoint(c.p), c.inside) << c.p.X << "," << c.p.Y;
    }
    // The outer square's 100 minus the 2x2 hole gives 96.
    EXPECT_DOUBLE_EQ(square.Area(), 96.0);
}

TEST(MapSpatialTest, SearchModesAgainstAConcavePolygon) {
    // An L-shaped area: the notch at the top right is outside.
    TMapPolygon ell({{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}});
    // This rectangle lies wholly in the notch (x and y above 5), so it overlaps the L's extent but
    // not its area.
    const TMapPolygon inNotch = TMapPolygon::FromRectangle(TMapRectangle(6, 9, 9, 6));
    const TMapPolygon acrossNotch = TMapPolygon::FromRectangle(TMapRectangle(4, 9, 9, 6));
    const TMapPolygon insideLeg = TMapPolygon::FromRectangle(TMapRectangle(1, 9, 4, 1));
    const TMapPolygon cuttingNotch({{{1, 9}, {9, 4}, {1, 1}}});
    const TMapPolygon touching = TMapPolygon::FromRectangle(TMapRectangle(10, 3, 12, 1));

    EXPECT_TRUE(ShapeMatches(ell, inNotch, TSearchMode::ExtentOverlap));
    EXPECT_FALSE(ShapeMatches(ell, inNotch, TSearchMode::Intersects));
    EXPECT_TRUE(ShapeMatches(ell, acrossNotch, TSearchMode::Intersects));
    // Sharing only the edge x = 10 is enough for Intersects.
    EXPECT_TRUE(ShapeMatches(ell, touching, TSearchMode::Intersects));
    EXPECT_TRUE(ShapeMatches(ell, insideLeg, TSearchMode::Containing));
    EXPECT_FALSE(
        ShapeMatches(ell, cuttingNotch, TSearchMode::Containing));  // vertices inside, an edge cuts the notch
    // ContainedBy swaps the roles, so the first shape must lie inside the second.
    EXPECT_TRUE(ShapeMatches(insideLeg, ell, TSearchMode::ContainedBy));
    EXPECT_TRUE(ShapeMatches(ell, TMapPoint(2, 8), TSearchMode::Containing));
    EXPECT_FALSE(ShapeMatches(ell, TMapPoint(8, 8), TSearchMode::Containing));

    const TMapLine line({{{-5, 7}, {20, 7}}});
    EXPECT_TRUE(ShapeMatches(line, ell, TSearchMode::Intersects));
    // This diagonal stays inside the notch, so it never meets the L.
    EXPECT_FALSE(ShapeMatches(TMapLine({{{6, 9}, {9, 6}}}), ell, TSearchMode::Intersects));
}

TEST(MapColor, NamesAndNumbersRoundTrip) {
    EXPECT_EQ(StringToColor("clNavy"), RGBToColor(0, 0, 128));
    EXPECT_EQ(StringToColor("CLRED"), RGBToColor(255, 0, 0));
    // The hex form stores red in the low byte, then green, then blue.
    EXPECT_EQ(StringToColor("$00FF8000"), RGBToColor(0, 128, 255));
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(ColorToString(clNavy), "clNavy");
    EXPECT_EQ(ColorToString(RGBToColor(128, 128, 128)), "clGray");
    EXPECT_EQ(ColorToString(RGBToColor(1, 2, 3)), "$00030201");
    EXPECT_EQ(StringToColor(ColorToString(RGBToColor(1, 2, 3))), RGBToColor(1, 2, 3));
    EXPECT_EQ(ColorToString(StringToColor("clBtnFace")), "clBtnFace");
    // Names need the "cl" prefix; the Try form reports failure with an empty result instead of
    // throwing.
    EXPECT_FALSE(TryStringToColor("navy").has_value());
    EXPECT_THROW_MSG(StringToColor("blue-ish"), EConvertError, "'blue-ish' is not a valid integer value");
}

}  // namespace
}  // namespace mivo
