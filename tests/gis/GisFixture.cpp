/*
 * Writes three EPSG:3035 shapefiles on construction (grid cells, NUTS1 regions and one country)
 * and writes CSV output files whose rows point at them. Square turns 10 km grid indices into
 * polygons, and WriteShape stores them with a code field and an optional NAME field. Maps gives
 * the export a provider that picks one of the files by level name. WriteOutput looks each row's
 * cell up in Cells to fill its coordinates and region.
 */
#include "gis/GisFixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <stdexcept>

namespace mivo::gis::test {

namespace {

// One index step along E or N is 10 000 map units (metres in EPSG:3035).
constexpr double kCell = 10000;

struct TDatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// Closed five-point ring from (e, n) to (e + width, n + height) in grid steps. Square(400, 300)
// spans x 4 000 000 to 4 010 000 and y 3 000 000 to 3 010 000.
OGRPolygon Square(int e, int n, int width = 1, int height = 1) {
    OGRLinearRing ring;
    const double x0 = e * kCell, y0 = n * kCell, x1 = (e + width) * kCell, y1 = (n + height) * kCell;
    ring.addPoint(x0, y0);
    ring.addPoint(x0, y1);
    ring.addPoint(x1, y1);
    ring.addPoint(x1, y0);
    ring.addPoint(x0, y0);
    OGRPolygon polygon;
    polygon.addRing(&ring);
    return polygon;
}

struct TFeatureDef {
    std::string Code;
    std::string Name;
    std::unique_ptr<OGRGeometry> Geometry;
};

void WriteShape(const std::string& file, const char* codeField, bool withName,
                std::vector<TFeatureDef> features) {
    // Drivers must be registered before the shapefile driver can be looked up by name.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    std::unique_ptr<GDALDataset, TDatasetCloser> ds(
        driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference srs;
    srs.importFromEPSG(3035);
    // One layer named "map"; XA2's multipolygon also goes into this polygon layer.
    OGRLayer* layer = ds->CreateLayer("map", &srs, wkbPolygon, nullptr);
    OGRFieldDefn code(codeField, OFTString);
    layer->CreateField(&code);
    if (withName) {
        OGRFieldDefn name("NAME", OFTString);
        layer->CreateField(&name);
    }
    for (const auto& f : features) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(codeField, f.Code.c_str());
        if (withName)
            feature.SetField("NAME", f.Name.c_str());
        // SetGeometry copies the geometry, so the vector keeps ownership of its own.
        feature.SetGeometry(f.Geometry.get());
        // A failed feature aborts fixture setup, naming the file. ds is closed when the function
        // returns, which completes the files on disk.
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            throw std::runtime_error("cannot write the test map " + file);
    }
}

}  // namespace

// E404N302 is on the grid map, but no output row ever names it.
const std::vector<TCellDef>& GisFixture::Cells() {
    static const std::vector<TCellDef> cells = {{"10kmE400N300", 400, 300, "XA1"},
                                                {"10kmE401N300", 401, 300, "XA1"},
                                                {"10kmE403N302", 403, 302, "XA2"},
                                                {"10kmE404N302", 404, 302, "XA2"}};
    return cells;
}

GisFixture::GisFixture() {
    std::vector<TFeatureDef> grid;
    for (const TCellDef& cell : Cells())
        grid.push_back({cell.Code, "", std::make_unique<OGRPolygon>(Square(cell.E, cell.N))});
    WriteShape(GridMapFile(), "GRIDID", false, std::move(grid));

    std::vector<TFeatureDef> regions;
    // XA1 spans the two cells E400 and E401 at N300.
    regions.push_back({"XA1", "Istmark", std::make_unique<OGRPolygon>(Square(400, 300, 2, 1))});
    // XA2 in two parts: a multipolygon in the map.
    auto parts = std::make_unique<OGRMultiPolygon>();
    parts->addGeometry(std::make_unique<OGRPolygon>(Square(403, 302, 2, 1)).get());
    // A detached square, far from XA2's cells.
    parts->addGeometry(std::make_unique<OGRPolygon>(Square(410, 310)).get());
    regions.push_back({"XA2", "Stendal", std::move(parts)});
    WriteShape(RegionMapFile(), "NUTS", true, std::move(regions));

    std::vector<TFeatureDef> countries;
    // The 11 x 11 square covers every cell and XA2's detached part at 410..411, 310..311.
    countries.push_back({"XA", "Norvania", std::make_unique<OGRPolygon>(Square(400, 300, 11, 11))});
    WriteShape(CountryMapFile(), "NUTS", true, std::move(countries));
}

TAreaMapProvider GisFixture::Maps() const {
    const std::string grid = GridMapFile(), regions = RegionMapFile(), countries = CountryMapFile();
    // The paths are copied into the lambda, which holds no reference to the fixture. Any level
    // other than GridCell and NUTS1 gets the country map.
    return [grid, regions, countries](const std::string& level) {
        if (level == "GridCell")
            return std::make_unique<TAreaMap>(grid, "GRIDID");
        return std::make_unique<TAreaMap>(level == "NUTS1" ? regions : countries, "NUTS");
    };
}

std::string GisFixture::WriteOutput(const std::string& name, const std::vector<TRowDef>& rows,
                                    char separator) const {
    auto join = [separator](const std::vector<std::string>& fields) {
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i ? std::string(1, separator) : std::string()) + fields[i];
        // Fields are joined by the separator, and each line ends with CRLF.
        return line + "\r\n";
    };
    std::string text =
        join({"GridCell", "X_map", "Y_map", "NUTS0", "NUTS1", "Year", "Compound", "WP8-GW", "groundwater",
              "STATUS_groundwater", "bees_acute_hazard", "STATUS_bees_acute_hazard"});
    for (const TRowDef& row : rows) {
        const TCellDef* cell = nullptr;
        for (const TCellDef& c : Cells())
            cell = c.Code == row.Cell ? &c : cell;
        // The cell centre in metres: E400 gives 400 * 10000 + 5000 = 4005000. A code not in Cells
        // gets 0 and region XA9.
        const std::string x = std::to_string(cell ? cell->E * 10000 + 5000 : 0);
        const std::string y = std::to_string(cell ? cell->N * 10000 + 5000 : 0);
        const std::string region = cell ? cell->Region : "XA9";
        // Region, year and compound are quoted. WP8-GW is always -9999 and the bees status always
        // 0.
        text += join({row.Cell, x, y, "\"XA\"", "\"" + region + "\"", "\"2010\"", "\"" + row.Compound + "\"",
                      "-9999", row.Groundwater, row.Status, row.Bees, "0"});
    }
    return dir_.Write(name, text);
}

}  // namespace mivo::gis::test
