/*
 * Builds an installation's 10 km grid: it takes the cells a reference grid file names, or with no
 * file every cell the regions reach, gives each cell to one region by the area that region holds
 * in it, and writes both the grid map and the GRIDCELLS_10K rows. ImportGrid runs the steps in
 * order. It reads the regions and sorts their indexes by code, ReadGridFile yields candidate cell
 * keys, AssignCells measures shares and fills the covered area per region, WriteGridMap builds the
 * map in a staging folder, WriteGridRows rewrites the table, and only then is the map moved into
 * place. Cells travel as GridCellKey keys, E in the upper 32 bits and N in the lower, and
 * AssignCells unpacks them the same way.
 */
#include "core/dataimport/GridImport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/GdalFiles.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/InstallationGeography.h"
#include "core/dataimport/ReferenceTable.h"
#include "demo/ShapeFileWriter.h"

namespace mivo {

namespace {

namespace fs = std::filesystem;

// A cell with less land than this (0.1 ha, a sliver that a border moved by a few millimetres in a
// change of coordinate system leaves along a cell edge) counts as without land.
constexpr double kMinLand_m2 = 1000.0;
// Shares that differ by less than this are equal, so that such a shift does not decide a tie.
constexpr double kTie_m2 = 10.0;

using TCellKey = std::int64_t;

// A cell by its column E and row N in 10 km units, the index into the regions vector it went to
// (-1 until AssignCells picks one) and the summed area of all regions inside it; Code() turns E
// 432, N 321 into 10kmE432N321.
struct TCell {
    int E = 0, N = 0;
    int Region = -1;
    double Land_m2 = 0;
    std::string Code() const { return Format("10kmE%dN%d", {E, N}); }
};

/// "10kmE432N321" -> 432, 321; false for any other text.
bool ParseCellCode(const std::string& code, int& e, int& n) {
    // Upper-casing lets 10kmE and 10KME both match the prefix; the search for N starts after the
    // five prefix characters, so the E part is whatever lies between.
    const std::string text = UpperCase(Trim(code));
    if (!StartsWithText(text, "10KME"))
        return false;
    const std::size_t north = text.find('N', 5);
    // Rejects an empty E part (10KMEN321) and an empty N part (10KME432N).
    if (north == std::string::npos || north == 5 || north + 1 == text.size())
        return false;
    double east = 0, northing = 0;
    if (!TryParseNumber(text.substr(5, north - 5), east) || !TryParseNumber(text.substr(north + 1), northing))
        return false;
    e = static_cast<int>(east);
    n = static_cast<int>(northing);
    // Whole numbers only: 10kmE432.5N321 parses, but 432.5 truncates to 432, which differs, so the
    // text is refused.
    return e == east && n == northing;
}

// Turns a coordinate in metres into a grid index: 4,320,000 m gives 432, while 4,325,000 m gives
// 432.5, which is 0.5 off a whole number and throws; the 1e-6 tolerance only absorbs rounding of
// the division.
int CellIndex(double metres, const std::string& what) {
    const double index = metres / kGridCellSize_m;
    if (std::abs(index - std::round(index)) > 1e-6)
        throw EMivoError(Format("%s: %g m is not on the 10 km grid.", {what, metres}));
    return static_cast<int>(std::round(index));
}

/// The cells a reference grid file names, by key.
std::unordered_set<TCellKey> ReadGridFile(const TGridImportOptions& options) {
    TGdalDataset dataset = OpenVectorFile(options.File);
    OGRLayer& layer = VectorLayer(*dataset, options.File, options.Layer);
    OGRFeatureDefn& definition = *layer.GetLayerDefn();
    // A cell is read by the first way the layer allows: a code field, then the EOFORIGIN and
    // NOFORIGIN pair, then the feature's geometry; a field that is not found gives a negative
    // index.
    const int codeField =
        FindField(definition, "", {"CELLCODE", "GRIDID", "ID_10K", "CELL_CODE"}, options.File);
    const int eastField = FindField(definition, "", {"EOFORIGIN"}, options.File);
    const int northField = FindField(definition, "", {"NOFORIGIN"}, options.File);
    TTransformPtr transform;
    // A transformation is only needed when cells come from geometry, so a layer with codes or
    // origins needs no usable spatial reference.
    if (codeField < 0 && (eastField < 0 || northField < 0))
        transform = TransformToLaea(layer.GetSpatialRef(),
                                    Format("The layer %s of %s", {layer.GetName(), options.File}));
    std::unordered_set<TCellKey> cells;
    // Maps each key to the FID of the feature that first named it, so a duplicate's message can
    // name both features.
    std::unordered_map<TCellKey, long long> firstFeature;
    layer.ResetReading();
    while (OGRFeature* raw = layer.GetNextFeature()) {
        // GetNextFeature hands the feature to the caller; the unique_ptr frees it at the end of
        // each pass, also when a throw leaves the loop.
        std::unique_ptr<OGRFeature> feature(raw);
        const std::string what =
            Format("The cell of feature %d of %s", {static_cast<int>(feature->GetFID()), options.File});
        int e = 0, n = 0;
        if (codeField >= 0) {
            const std::string code = feature->GetFieldAsString(codeField);
            if (!ParseCellCode(code, e, n))
                throw EMivoError(
                    Format("%s has the code \"%s\", which is not a 10 km cell code such as 10kmE432N321.",
                           {what, code}));
        } else if (eastField >= 0 && northField >= 0) {
            e = CellIndex(feature->GetFieldAsDouble(eastField), what);
            n = CellIndex(feature->GetFieldAsDouble(northField), what);
        } else {
            const OGRGeometry* geometry = feature->GetGeometryRef();
            if (!geometry || geometry->IsEmpty())
                throw EMivoError(Format("%s has neither a cell code nor a geometry.", {what}));
            // transform changes a geometry in place, so it works on a clone and the feature's own
            // geometry stays as read.
            std::unique_ptr<OGRGeometry> copy(geometry->clone());
            if (transform && copy->transform(transform.get()) != OGRERR_NONE)
                throw EMivoError(
                    Format("%s cannot be transformed to EPSG:3035: %s", {what, GdalErrorText()}));
            OGREnvelope box;
            copy->getEnvelope(&box);
            // The lower-left corner is rounded to the nearest grid line, not floored: a corner
            // that transformation left at 4,319,999.7 m gives floor(431.99997 + 0.5) = 432, the
            // intended cell, where a plain floor would give 431.
            e = static_cast<int>(std::floor(box.MinX / kGridCellSize_m + 0.5));
            n = static_cast<int>(std::floor(box.MinY / kGridCellSize_m + 0.5));
        }
        // A cell named twice would be kept once and the other row lost without a word.
        const auto [first, added] =
            firstFeature.emplace(GridCellKey(e, n), static_cast<long long>(feature->GetFID()));
        // Throwing here stops the import before WriteGridMap or WriteGridRows run, which is why
        // the message can say nothing was written.
        if (!added)
            throw EMivoError(
                Format("%s is the cell %s, which feature %d named already: a reference grid names "
                       "each cell once. Nothing was written.",
                       {what, TCell{e, n}.Code(), first->second}));
        cells.insert(GridCellKey(e, n));
    }
    return cells;
}

/// Measures every cell against every region it touches and gives it to the largest share.
/// `candidates`, when given, limits the cells to those.
std::vector<TCell> AssignCells(const std::vector<TGeoArea>& regions, const std::vector<int>& codeOrder,
                               const std::unordered_set<TCellKey>* candidates,
                               std::vector<double>& covered_m2) {
    // rank[r] is the position of region r in code order, so a lower rank means a code that sorts
    // first; tie-breaking and the output order both use it.
    std::vector<int> rank(regions.size());
    for (std::size_t i = 0; i < codeOrder.size(); ++i)
        rank[codeOrder[i]] = static_cast<int>(i);
    std::unordered_map<TCellKey, TCell> cells;
    std::unordered_map<TCellKey, std::vector<std::pair<int, double>>> shares;
    const double size = kGridCellSize_m;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const TRegionShape& shape = regions[r].Shape;
        const TMapBox& bounds = shape.Bounds();
        // Each region scans only the rows its bounding box spans: MinY 4,315,000 and MaxY
        // 4,338,000 give n0 431 and n1 434, rows 431 to 433. Each row first clips the shape to the
        // band, so the columns come from that band's own extent.
        const int n0 = static_cast<int>(std::floor(bounds.MinY / size));
        const int n1 = static_cast<int>(std::ceil(bounds.MaxY / size));
        for (int n = n0; n < n1; ++n) {
            const TRegionShape band = shape.Band(n * size, (n + 1) * size);
            const TMapBox& row = band.Bounds();
            const int e0 = static_cast<int>(std::floor(row.MinX / size));
            const int e1 = static_cast<int>(std::ceil(row.MaxX / size));
            for (int e = e0; e < e1; ++e) {
                const TCellKey key = GridCellKey(e, n);
                // With a reference file, cells it does not name are skipped, so a region's land
                // outside those cells lies in no cell.
                if (candidates && !candidates->count(key))
                    continue;
                const double area = band.AreaInside({e * size, n * size, (e + 1) * size, (n + 1) * size});
                // Only positive overlaps are recorded; a cell no region reaches never gets an
                // entry, and ImportGrid counts it as without land by subtraction.
                if (area <= 0)
                    continue;
                shares[key].push_back({static_cast<int>(r), area});
            }
        }
    }
    std::vector<TCell> result;
    result.reserve(shares.size());
    for (const auto& [key, list] : shares) {
        TCell cell;
        cell.E = static_cast<int>(key >> 32);
        // N was stored as an unsigned 32-bit value; casting back through int32 restores a negative
        // row.
        cell.N = static_cast<int>(static_cast<std::int32_t>(key & 0xffffffff));
        double best = -1;
        // Sums every share into Land_m2 while picking the winner. A later share must beat the best
        // by more than kTie_m2 to win; within kTie_m2 the lower rank wins. Example: A (rank 1)
        // with 5,000 m², then B (rank 0) with 5,008 m²: 5,008 is not above 5,010, but the 8 m² gap
        // is a tie and B sorts first, so B takes the cell and best becomes 5,008.
        for (const auto& [region, area] : list) {
            cell.Land_m2 += area;
            const bool first = cell.Region < 0;
            const bool larger = !first && area > best + kTie_m2;
            const bool tie = !first && std::abs(area - best) <= kTie_m2 && rank[region] < rank[cell.Region];
            if (first || larger || tie) {
                best = area;
                cell.Region = region;
            }
        }
        // The test is on the total of all regions, so a cell split into slivers of several regions
        // stays when they sum to 1,000 m² or more.
        if (cell.Land_m2 < kMinLand_m2)
            continue;
        // Only the winner's share counts as covered, so a region's land inside cells given to a
        // neighbour lowers its covered share.
        covered_m2[cell.Region] += best;
        result.push_back(cell);
    }
    // Region by region in code order, then north to south and west to east, the order in which a
    // run walks a region's cells.
    std::sort(result.begin(), result.end(), [&rank](const TCell& a, const TCell& b) {
        if (rank[a.Region] != rank[b.Region])
            return rank[a.Region] < rank[b.Region];
        if (a.N != b.N)
            return a.N > b.N;
        return a.E < b.E;
    });
    return result;
}

/// Writes the grid map into a staging folder, whose path it returns; the caller moves it into place.
std::string WriteGridMap(const TInstallationGeography& geography, const std::vector<TGeoArea>& regions,
                         const std::vector<TCell>& cells) {
    // The staging name is derived from the maps folder, so every run reuses it; remove_all clears
    // what an earlier interrupted run left, and the error codes let a missing folder pass without
    // a throw.
    const std::string staging = geography.MapsFolder() + ".import-grid/";
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    // The shapefile takes the grid map's file name, so MoveMapsInto puts it where the current grid
    // map is.
    demo::TShapeFileWriter map(staging + fs::path(geography.GridMap()).filename().string(),
                               demo::GridMapFields());
    int featureId = 0;
    const double size = kGridCellSize_m;
    for (const TCell& cell : cells) {
        const double x0 = cell.E * size, y0 = cell.N * size;
        // The square runs from the lower-left corner up, across and down, and closes by repeating
        // its first point.
        OGRLinearRing ring;
        ring.addPoint(x0, y0);
        ring.addPoint(x0, y0 + size);
        ring.addPoint(x0 + size, y0 + size);
        ring.addPoint(x0 + size, y0);
        ring.addPoint(x0, y0);
        OGRPolygon square;
        square.addRing(&ring);
        const TGeoArea& region = regions[cell.Region];
        const std::string code = cell.Code();
        // Feature IDs count from 1 in the cells' sorted order.
        ++featureId;
        map.Add(square, [&](OGRFeature& f) {
            f.SetField("FeatureID", featureId);
            f.SetField("CELLCODE", code.c_str());
            f.SetField("GRIDID", code.c_str());
            // The centre of the cell: E 432 gives 4,320,000 + 5,000 = 4,325,000 m.
            f.SetField("X", cell.E * kGridCellSize_m + kGridCellSize_m / 2);
            f.SetField("Y", cell.N * kGridCellSize_m + kGridCellSize_m / 2);
            f.SetField("WLV", cell.E);
            f.SetField("NLV", cell.N);
            f.SetField("NUTS0", region.Country.c_str());
            f.SetField("NUTS1", region.Code.c_str());
        });
    }
    // Closing before returning leaves the files complete before the caller moves them.
    map.Close();
    return staging;
}

// Wraps a column name in double quotes for use as an SQL identifier.
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

/// Rewrites the grid cell rows in the cells' order, keeping the other values of the cells the
/// table held. Returns how many cells kept their values.
int WriteGridRows(const std::string& folder, const std::vector<TGeoArea>& regions,
                  const std::vector<TCell>& cells) {
    // The MIVO database is opened writable because the table is rewritten.
    TInstallationDatabases databases(folder);
    SqliteDatabase& db = databases.Open("MIVO", true);
    const char* const table = "GRIDCELLS_10K";
    // Every column apart from the five this import writes; their values are carried over from the
    // old rows.
    std::vector<std::string> others;
    for (const TTableColumn& column : SchemaColumns(db, table))
        if (!IsInList(UpperCase(column.Name), "ID_10K,X_MAP,Y_MAP,NUTS0,NUTS1", ","))
            others.push_back(Quoted(column.Name));
    SqliteTransaction transaction(db);
    // The old rows are copied to a temporary table and the table emptied, so new rows go in in the
    // cells' sorted order while the old values stay reachable for the update below.
    db.Execute(
        "DROP TABLE IF EXISTS temp.KEPT_GRIDCELLS; CREATE TEMP TABLE KEPT_GRIDCELLS AS SELECT * FROM "
        "GRIDCELLS_10K;"
        "DELETE FROM GRIDCELLS_10K;");
    // Prepared once and reset after each row, so one statement serves every cell.
    auto insert =
        db.Prepare("INSERT INTO GRIDCELLS_10K (ID_10K, X_MAP, Y_MAP, NUTS0, NUTS1) VALUES (?, ?, ?, ?, ?)");
    for (const TCell& cell : cells) {
        const TGeoArea& region = regions[cell.Region];
        insert.Bind(1, cell.Code())
            .Bind(2, cell.E * kGridCellSize_m + kGridCellSize_m / 2)
            .Bind(3, cell.N * kGridCellSize_m + kGridCellSize_m / 2)
            .Bind(4, region.Country)
            .Bind(5, region.Code);
        insert.Execute();
        insert.Reset();
    }
    int kept = 0;
    if (!others.empty()) {
        const std::string list = JoinStrings(others, ", ");
        // Copies the other columns back, matched by cell code, only for cells the old table held;
        // a new cell keeps whatever the insert left in them.
        db.Execute("UPDATE GRIDCELLS_10K SET (" + list + ") = (SELECT " + list +
                   " FROM temp.KEPT_GRIDCELLS k WHERE k.ID_10K = GRIDCELLS_10K.ID_10K) "
                   "WHERE ID_10K IN (SELECT ID_10K FROM temp.KEPT_GRIDCELLS)");
        // Builds k.A IS NOT NULL OR k.B IS NOT NULL over the other columns, so a cell counts as
        // kept only when it is in both tables and at least one old value was not null.
        std::string anyValue;
        for (const std::string& column : others)
            anyValue += (anyValue.empty() ? "k." : " OR k.") + column + " IS NOT NULL";
        kept =
            static_cast<int>(db.QueryInt("SELECT COUNT(*) FROM temp.KEPT_GRIDCELLS k JOIN GRIDCELLS_10K g ON "
                                         "g.ID_10K = k.ID_10K WHERE " +
                                         anyValue)
                                 .value_or(0));
    }
    // The temporary table is dropped inside the transaction, before the commit.
    db.Execute("DROP TABLE temp.KEPT_GRIDCELLS");
    transaction.Commit();
    return kept;
}

}  // namespace

// One summary line with the counts, adding the kept count only when above zero, then a line per
// region in code order with its cells and its covered share as a percentage.
std::string TGridImportResult::Text() const {
    std::ostringstream out;
    out << Format(
        "%s: %d cells of 10 km considered, %d without land in any region left out, %d written",
        {std::string(Generated ? "Grid generated over the regions" : "Grid from the reference grid file"),
         CellsConsidered, CellsWithoutLand, Cells});
    if (CellsWithValues > 0)
        out << Format(" (%d kept the values they had)", {CellsWithValues});
    out << ".\n";
    for (const TGridRegionCover& region : Regions)
        out << Format("  %s  %s: %d cells, %.1f %% of its %.0n km² covered\n",
                      {region.Code, region.Name, region.Cells, region.CoveredShare * 100, region.Area_km2});
    return out.str();
}

TGridImportResult ImportGrid(const TGridImportOptions& options) {
    const TInstallationGeography geography(options.Folder);
    const std::vector<TGeoArea> regions = geography.ReadRegions();
    // Without regions no cell can be assigned, so the import stops before reading any file.
    if (regions.empty())
        throw EMivoError(
            Format("The region map %s holds no region; import the regions again.", {geography.RegionsMap()}));
    // Region indexes sorted by code; AssignCells breaks ties and orders its output by this, and
    // the report lists regions in it.
    std::vector<int> codeOrder(regions.size());
    std::iota(codeOrder.begin(), codeOrder.end(), 0);
    std::sort(codeOrder.begin(), codeOrder.end(),
              [&regions](int a, int b) { return regions[a].Code < regions[b].Code; });

    TGridImportResult result;
    // An empty file name selects generation, and AssignCells then gets no candidate set.
    result.Generated = options.File.empty();
    std::unordered_set<TCellKey> fromFile;
    if (!result.Generated)
        fromFile = ReadGridFile(options);
    std::vector<double> covered_m2(regions.size(), 0.0);
    const std::vector<TCell> cells =
        AssignCells(regions, codeOrder, result.Generated ? nullptr : &fromFile, covered_m2);
    // Thrown before any write, so map and table keep their state.
    if (cells.empty())
        throw EMivoError("No cell of the grid lies on the regions' land; nothing was written.");
    if (result.Generated) {
        TMapBox all = regions.front().Shape.Bounds();
        for (const TGeoArea& region : regions) {
            const TMapBox& b = region.Shape.Bounds();
            all = {std::min(all.MinX, b.MinX), std::min(all.MinY, b.MinY), std::max(all.MaxX, b.MaxX),
                   std::max(all.MaxY, b.MaxY)};
        }
        // A border a hair beyond a cell edge (after a change of coordinate system) adds no row.
        const double size = kGridCellSize_m, hair_m = 1.0;
        // Cells of the box around all regions, with 1 m trimmed from each side: MinX 4,300,000.4
        // and MaxX 4,340,000.6 give ceil(433.99996) - floor(430.00014) = 434 - 430 = 4 columns,
        // where the untrimmed box would give 5.
        const auto columns = std::ceil((all.MaxX - hair_m) / size) - std::floor((all.MinX + hair_m) / size);
        const auto rows = std::ceil((all.MaxY - hair_m) / size) - std::floor((all.MinY + hair_m) / size);
        result.CellsConsidered = static_cast<int>(columns * rows);
    } else {
        result.CellsConsidered = static_cast<int>(fromFile.size());
    }
    result.Cells = static_cast<int>(cells.size());
    // Covers both cells that got no share and cells whose total stayed under kMinLand_m2.
    result.CellsWithoutLand = result.CellsConsidered - result.Cells;

    // The map is complete before the rows change, and moved into place once they have: a failure on
    // the way leaves map and rows as they were.
    const std::string staging = WriteGridMap(geography, regions, cells);
    result.CellsWithValues = WriteGridRows(geography.Folder(), regions, cells);
    MoveMapsInto(staging, geography.MapsFolder());
    // Counts the cells per region for the report.
    std::vector<int> cellCount(regions.size(), 0);
    for (const TCell& cell : cells)
        ++cellCount[cell.Region];
    for (int r : codeOrder) {
        TGridRegionCover cover;
        cover.Code = regions[r].Code;
        cover.Name = regions[r].Name;
        cover.Cells = cellCount[r];
        const double area = regions[r].Shape.Area_m2();
        cover.Area_km2 = area / 1e6;
        // A region of zero area reports a share of 0 instead of dividing by zero.
        cover.CoveredShare = area > 0 ? covered_m2[r] / area : 0;
        result.Regions.push_back(cover);
    }
    return result;
}

}  // namespace mivo
