/*
 * Locates an installation's maps folder and the map files in it, reads the region map back into
 * areas, and writes the catalogue files and area names that the programs and the result explorer
 * read. The constructor checks that the folder holds Mivo2010.ini and creates the maps folder, so
 * every path built later points into a folder that exists. ReadRegions turns each feature of the
 * region map into a TGeoArea, copying three attribute fields and the rings of its polygons.
 * MoveMapsInto commits a staged set of map files over the maps folder as one set and then deletes
 * the staging folder.
 */
#include "core/dataimport/InstallationGeography.h"

#include <algorithm>
#include <filesystem>

#include "common/FileSetCommit.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/GdalFiles.h"
#include "demo/DemoCatalogueFiles.h"
#include "demo/DemoShapeFiles.h"
#include "demo/InstallationLayout.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

// A field the layer does not have yields an empty string rather than an error, so a map without
// NUTS0 or NAME still reads, with those members left empty.
std::string Text(OGRFeature& feature, const char* field) {
    const int index = feature.GetFieldIndex(field);
    return index >= 0 ? std::string(feature.GetFieldAsString(index)) : std::string();
}

// Appends the exterior ring and then each interior ring, flagged as a hole, each as its list of x,
// y points; a ring GDAL returns as null is skipped.
void AddPolygon(TRegionShape& shape, const OGRPolygon& polygon) {
    auto add = [&shape](const OGRLinearRing* ring, bool hole) {
        if (!ring)
            return;
        std::vector<TRegionShape::TPoint> points;
        points.reserve(ring->getNumPoints());
        for (int i = 0; i < ring->getNumPoints(); ++i)
            points.push_back({ring->getX(i), ring->getY(i)});
        shape.AddRing(std::move(points), hole);
    };
    add(polygon.getExteriorRing(), false);
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i)
        add(polygon.getInteriorRing(i), true);
}

}  // namespace

// The folder is passed through ExpandFileName and given a trailing delimiter, so every map path
// below is built by plain concatenation, e.g. ".../inst" gives MapsFolder ".../inst/maps/".
TInstallationGeography::TInstallationGeography(const std::string& folder)
    : folder_(IncludeTrailingPathDelimiter(ExpandFileName(folder))) {
    std::error_code ec;
    if (!fs::is_regular_file(folder_ + "Mivo2010.ini", ec))
        throw EMivoError(Format(
            "\"%s\" is not an installation (it has no Mivo2010.ini); make one with `mivo new`.", {folder_}));
    // Errors are kept in `ec` and not raised; a maps folder that exists already is left as it is.
    fs::create_directories(MapsFolder(), ec);
}

// The three map file names come from TDemoShapeFiles, so an installation's maps carry the same
// names as the demo's.
std::string TInstallationGeography::CountriesMap() const {
    return MapsFolder() + demo::TDemoShapeFiles::kCountriesFile;
}

std::string TInstallationGeography::RegionsMap() const {
    return MapsFolder() + demo::TDemoShapeFiles::kRegionsFile;
}

std::string TInstallationGeography::GridMap() const {
    return MapsFolder() + demo::TDemoShapeFiles::kGridFile;
}

std::vector<TGeoArea> TInstallationGeography::ReadRegions() const {
    std::error_code ec;
    // Checked before opening so the user gets the hint to import the regions rather than GDAL's
    // open error.
    if (!fs::is_regular_file(RegionsMap(), ec))
        throw EMivoError(
            Format("The installation %s has no region map (%s) yet; import the regions first "
                   "with `mivo import regions`.",
                   {folder_, RegionsMap()}));
    TGdalDataset dataset = OpenVectorFile(RegionsMap());
    OGRLayer& layer = VectorLayer(*dataset, RegionsMap(), "");
    std::vector<TGeoArea> regions;
    // Reading starts from the first feature, so the regions come out in the order the map stores
    // them.
    layer.ResetReading();
    while (OGRFeature* raw = layer.GetNextFeature()) {
        // Each feature GetNextFeature hands out is owned here and freed at the end of its
        // iteration.
        std::unique_ptr<OGRFeature> feature(raw);
        TGeoArea region;
        region.Code = Text(*feature, "NUTS");
        region.Country = Text(*feature, "NUTS0");
        region.Name = Text(*feature, "NAME");
        if (const OGRGeometry* geometry = feature->GetGeometryRef()) {
            // wkbFlatten drops the Z and M flags, so 3D polygons are read as polygons; every part
            // of a multipolygon goes into one shape, and any other geometry type leaves the shape
            // empty while the region is still returned.
            const auto type = wkbFlatten(geometry->getGeometryType());
            if (type == wkbPolygon)
                AddPolygon(region.Shape, *geometry->toPolygon());
            else if (type == wkbMultiPolygon)
                for (const OGRPolygon* part : *geometry->toMultiPolygon())
                    AddPolygon(region.Shape, *part);
        }
        regions.push_back(std::move(region));
    }
    return regions;
}

void TInstallationGeography::WriteCatalogues() const {
    const demo::TInstallationLayout layout = demo::TInstallationLayout::In(folder_, "");
    // Map locations are read against the program folder, which for an installation is its folder.
    demo::TDemoCatalogueFiles::WriteGeoDatasets(layout.GeoDatasetsFile, "maps/");
    demo::TDemoCatalogueFiles::WriteLegends(layout.LegendsFile);
}

void TInstallationGeography::WriteAreaNames(const std::string& level,
                                            const std::vector<TGeoArea>& areas) const {
    const demo::TInstallationLayout layout = demo::TInstallationLayout::In(folder_, "");
    std::error_code ec;
    // Without the result database there is nothing to update, and that is not an error.
    if (!fs::is_regular_file(layout.ResultDatabase, ec))
        return;  // an installation without the result explorer's database has nowhere to show names
    SqliteDatabase db(layout.ResultDatabase, SqliteDatabase::OpenMode::ReadWrite);
    if (!db.HasTableOrView("AREA_ATTRIBUTES"))
        return;
    // The delete and all the inserts share one transaction, so the level's names change together
    // at Commit.
    SqliteTransaction transaction(db);
    // Deleting the whole level first means areas that are gone from `areas` lose their names
    // instead of lingering.
    auto remove = db.Prepare("DELETE FROM [AREA_ATTRIBUTES] WHERE LEVEL_NAME = ?");
    remove.Bind(1, level);
    remove.Execute();
    auto insert =
        db.Prepare("INSERT OR REPLACE INTO [AREA_ATTRIBUTES] (LEVEL_NAME, CODE, NAME) VALUES (?, ?, ?)");
    for (const TGeoArea& area : areas) {
        insert.Bind(1, level).Bind(2, area.Code).Bind(3, area.Name);
        insert.Execute();
        // Reset lets the one prepared statement be bound and run again for the next area.
        insert.Reset();
    }
    transaction.Commit();
}

// Every entry of `from` is handed to TFileSetCommit with its target path in `to` of the same file
// name, so all the files of one import are committed as one set.
void MoveMapsInto(const std::string& from, const std::string& to) {
    // The files of a map (a shape file is several) and the maps of one import change together.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(from))
        files.push_back(entry.path());
    // Sorting fixes the order of the set independently of the order the directory is listed in.
    std::sort(files.begin(), files.end());
    TFileSetCommit set;
    for (const fs::path& file : files)
        set.Add((fs::path(to) / file.filename()).string(), file.string());
    set.Commit();
    std::error_code ec;
    // The staging folder is removed only after Commit returned; errors of the removal are ignored.
    fs::remove_all(from, ec);
}

}  // namespace mivo
