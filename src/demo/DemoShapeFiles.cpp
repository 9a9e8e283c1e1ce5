/*
 * Turns the generated geography into three shape files: countries, regions and grid cells. Each
 * file is written by its own TShapeFileWriter inside a scope, so one file is closed before the
 * next one opens. Country and region shapes come from the geography's outline of their cells, and
 * Geometry converts them to OGR geometry. Grid cells are built here as squares from their E and N
 * indices. Regions and cells find their country or region by index, so those indices must be valid
 * positions in the geography's vectors.
 */
#include "demo/DemoShapeFiles.h"

#include <ogrsf_frmts.h>

#include <memory>

#include "common/FileUtils.h"
#include "demo/DemoGeography.h"
#include "demo/ShapeFileWriter.h"

namespace mivo::demo {

namespace {

/// The polygon or multipolygon of an outline.
std::unique_ptr<OGRGeometry> Geometry(const std::vector<TDemoPolygon>& shape) {
    // Points are added in the given order with nothing appended, so closing a ring depends on the
    // list repeating its first point, as the grid square below does.
    auto ring = [](const TDemoRing& points) {
        auto r = std::make_unique<OGRLinearRing>();
        for (const auto& [x, y] : points)
            r->addPoint(x, y);
        return r;
    };
    auto polygon = [&ring](const TDemoPolygon& part) {
        auto p = std::make_unique<OGRPolygon>();
        // The outer ring is added first because OGR treats a polygon's first ring as the exterior
        // and later rings as holes; release hands ownership of each ring to the polygon.
        p->addRingDirectly(ring(part.Outer).release());
        for (const auto& hole : part.Holes)
            p->addRingDirectly(ring(hole).release());
        return p;
    };
    // One part gives a plain polygon and several parts give a multipolygon; an empty shape also
    // takes the multipolygon branch and yields an empty multipolygon.
    if (shape.size() == 1)
        return polygon(shape[0]);
    auto multi = std::make_unique<OGRMultiPolygon>();
    for (const auto& part : shape)
        multi->addGeometryDirectly(polygon(part).release());
    return multi;
}

}  // namespace

// The demo's names are short; the attribute file keeps the width it always had.
constexpr int kNameWidth = 60;

void TDemoShapeFiles::Write(const std::string& folder, const TDemoGeography& geography) {
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    const auto& countries = geography.Countries();
    const auto& regions = geography.Regions();
    {
        TShapeFileWriter w(dir + kCountriesFile, CountryMapFields(kNameWidth));
        for (std::size_t c = 0; c < countries.size(); ++c) {
            // The country index c is both the position in the countries vector and the argument to
            // CountryCells, so the outline and the attributes always describe the same country.
            w.Add(*Geometry(geography.Outline(geography.CountryCells(static_cast<int>(c)))),
                  [&](OGRFeature& f) {
                      f.SetField("FeatureID", countries[c].FeatureID);
                      f.SetField("NUTS", countries[c].Code.c_str());
                      f.SetField("NUTS0", countries[c].Code.c_str());
                      f.SetField("NAME", countries[c].Name.c_str());
                  });
        }
        w.Close();
    }
    {
        TShapeFileWriter w(dir + kRegionsFile, RegionMapFields(kNameWidth));
        for (const TDemoRegion& region : regions) {
            w.Add(*Geometry(geography.Outline(region.Cells)), [&](OGRFeature& f) {
                f.SetField("FeatureID", region.FeatureID);
                f.SetField("NUTS", region.Code.c_str());
                // NUTS0 comes from the region's country, so region.Country must be a valid index
                // into countries.
                f.SetField("NUTS0", countries[region.Country].Code.c_str());
                f.SetField("NUTS1", region.Code.c_str());
                f.SetField("NAME", region.Name.c_str());
            });
        }
        w.Close();
    }
    {
        TShapeFileWriter w(dir + kGridFile, GridMapFields());
        for (const TDemoCell& cell : geography.Cells()) {
            // E and N count cells, and multiplying by kCellSize_m gives the lower-left corner in
            // metres; with 10 km cells, E 430 gives x0 = 4,300,000 and x1 = 4,310,000.
            const double x0 = double(cell.E) * kCellSize_m, y0 = double(cell.N) * kCellSize_m;
            const double x1 = x0 + kCellSize_m, y1 = y0 + kCellSize_m;
            // The five corners end on the first one to close the square, and the empty braces give
            // it no holes.
            const TDemoPolygon square{{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}, {}};
            const TDemoRegion& region = regions[cell.Region];
            w.Add(*Geometry({square}), [&](OGRFeature& f) {
                f.SetField("FeatureID", cell.FeatureID);
                f.SetField("CELLCODE", cell.Id.c_str());
                f.SetField("GRIDID", cell.Id.c_str());
                f.SetField("X", cell.CentreX_m());
                f.SetField("Y", cell.CentreY_m());
                f.SetField("WLV", cell.E);
                f.SetField("NLV", cell.N);
                f.SetField("NUTS0", countries[region.Country].Code.c_str());
                f.SetField("NUTS1", region.Code.c_str());
            });
        }
        w.Close();
    }
}

}  // namespace mivo::demo
