/*
 * Imports the countries (level 0) and level-1 regions of a vector file into an installation's
 * maps. ImportRegions finds the code, level, country and name fields, transforms each kept feature
 * to ETRS89-LAEA, repairs outlines that cross themselves, warns about or clips parts outside
 * EPSG:3035's area of use, and gathers the parts by code. It then dissolves the parts of each
 * region and each country (a country absent from the file is dissolved from its regions), writes
 * both shape files into a staging folder with feature ids kept from the maps already there, and
 * moves them into the maps folder. Last it rewrites the catalogues and area names and notes
 * changed cases and a grid made for the old regions.
 */
#include "core/dataimport/RegionImport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/dataimport/GdalFiles.h"
#include "core/dataimport/InstallationGeography.h"
#include "core/project/CaseRegionCheck.h"
#include "core/project/Project.h"
#include "core/project/ProjectFile.h"
#include "core/project/RegionCatalogue.h"
#include "core/refdata/ValidationRules.h"
#include "demo/ShapeFileWriter.h"

namespace mivo {

namespace {

namespace fs = std::filesystem;

// The attribute files hold codes of these widths; a longer code would be cut.
constexpr std::size_t kCountryCodeWidth = 2;
// ImportRegions refuses a code longer than these widths before anything is written.
constexpr std::size_t kRegionCodeWidth = 5;
// Passed to the field definitions of both maps as the width of the name field.
constexpr int kNameWidth = 254;

// Field indexes in the source layer, -1 when the layer has no such field; only Code must be found.
struct TSourceFields {
    int Code = -1, Level = -1, Country = -1, Name = -1;
};

TSourceFields FindFields(OGRLayer& layer, const TRegionImportOptions& options) {
    OGRFeatureDefn& definition = *layer.GetLayerDefn();
    TSourceFields fields;
    // The code field is the only one whose absence stops the import; without a level field the
    // code's length decides the level, without a country field the code's first two letters give
    // the country, and without a name field the code names the area.
    fields.Code = FindField(definition, options.CodeField, {"NUTS_ID", "NUTS", "NUTS_CODE", "CODE", "ID"},
                            options.File);
    if (fields.Code < 0)
        throw EMivoError(
            Format("The file %s has no field with the region codes; name it with --code-field. "
                   "Its fields are: %s.",
                   {options.File, FieldNames(definition)}));
    fields.Level =
        FindField(definition, options.LevelField, {"LEVL_CODE", "LEVEL", "STAT_LEVL_", "LEVL"}, options.File);
    fields.Country =
        FindField(definition, options.CountryField, {"CNTR_CODE", "NUTS0", "COUNTRY"}, options.File);
    fields.Name = FindField(definition, options.NameField, {"NAME_LATN", "NUTS_NAME", "NAME", "NAME_ENGL"},
                            options.File);
    return fields;
}

/// Keeps GDAL's own warnings (GEOS's "Self-intersection at or near point ...") off the terminal
/// while a geometry is checked and repaired; the import says what happened in its own words.
class TQuietGdal {
  public:
    // The quiet handler is pushed for exactly the lifetime of this object, so leaving the scope,
    // by return or exception, restores GDAL's previous handler.
    TQuietGdal() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~TQuietGdal() { CPLPopErrorHandler(); }
    TQuietGdal(const TQuietGdal&) = delete;
    TQuietGdal& operator=(const TQuietGdal&) = delete;
};

/// The polygons of a geometry in ETRS89-LAEA, repaired when they cross themselves (with a warning
/// naming the region); nullptr when nothing polygonal is left.
std::unique_ptr<OGRMultiPolygon> LaeaPolygons(const OGRGeometry& geometry,
                                              OGRCoordinateTransformation* transform, const std::string& what,
                                              std::vector<std::string>& warnings) {
    // The feature's own geometry is left untouched; with a null transform the coordinates stay as
    // they are.
    std::unique_ptr<OGRGeometry> copy(geometry.clone());
    if (transform && copy->transform(transform) != OGRERR_NONE)
        throw EMivoError(Format("%s cannot be transformed to EPSG:3035: %s", {what, GdalErrorText()}));
    TQuietGdal quiet;
    // Only an invalid outline is repaired, and only a repair produces a warning.
    if (!copy->IsValid()) {
        std::unique_ptr<OGRGeometry> valid(copy->MakeValid());
        if (!valid)
            throw EMivoError(Format("%s has an outline that crosses itself and cannot be repaired.", {what}));
        copy = std::move(valid);
        warnings.push_back(
            Format("%s has an outline that crosses itself; it was repaired (check the region's "
                   "area below).",
                   {what}));
    }
    auto polygons = std::make_unique<OGRMultiPolygon>();
    // A lambda cannot name itself, so it receives itself as `self` to recurse; it keeps non-empty
    // polygons, descends into collections (MakeValid can return a collection mixing polygons and
    // lines) and drops points and lines.
    const auto collect = [&polygons](const OGRGeometry& part, auto& self) -> void {
        const auto type = wkbFlatten(part.getGeometryType());
        if (type == wkbPolygon) {
            if (!part.IsEmpty())
                polygons->addGeometry(&part);
        } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
            for (const OGRGeometry* member : *part.toGeometryCollection())
                self(*member, self);
        }
    };
    collect(*copy, collect);
    // E.g. a feature whose geometry is a line, or whose repair left only lines, yields nullptr.
    if (polygons->IsEmpty())
        return nullptr;
    return polygons;
}

/// Where EPSG:3035 is valid, as longitudes and latitudes.
struct TAreaOfUse {
    // Used as they stand when PROJ reports no area of use.
    double West = -35.58, South = 24.6, East = 44.83, North = 84.73;
};

TAreaOfUse LaeaAreaOfUse() {
    TAreaOfUse area;
    double west = 0, south = 0, east = 0, north = 0;
    const char* name = nullptr;
    // The reported bounds are taken only when they form a proper box; a failed call or an inverted
    // box keeps the defaults.
    if (LaeaReference().GetAreaOfUse(&west, &south, &east, &north, &name) && west < east && south < north)
        area = {west, south, east, north};
    return area;
}

/// The area of use as a polygon in ETRS89-LAEA, its edges followed in steps of half a degree so that
/// their curve in the projection is kept.
std::unique_ptr<OGRGeometry> LaeaAreaOfUsePolygon(const TAreaOfUse& area) {
    OGRLinearRing ring;
    // With the default bounds the south edge gets 161 points, from -35.58 in steps of 0.5 up to
    // just below 44.83; each loop stops short of the corner the next one starts at, and closeRings
    // repeats the first point at the end.
    const double step = 0.5;
    for (double x = area.West; x < area.East; x += step)
        ring.addPoint(x, area.South);
    for (double y = area.South; y < area.North; y += step)
        ring.addPoint(area.East, y);
    for (double x = area.East; x > area.West; x -= step)
        ring.addPoint(x, area.North);
    for (double y = area.North; y > area.South; y -= step)
        ring.addPoint(area.West, y);
    ring.closeRings();
    auto polygon = std::make_unique<OGRPolygon>();
    polygon->addRing(&ring);
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // Traditional GIS order makes x the longitude and y the latitude, as the points were added.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    TTransformPtr toLaea = TransformToLaea(&wgs84, "The area of use of EPSG:3035");
    if (polygon->transform(toLaea.get()) != OGRERR_NONE)
        throw EMivoError("The area of use of EPSG:3035 cannot be transformed: " + GdalErrorText());
    return polygon;
}

/// Warns about the parts of a region that lie outside the area where EPSG:3035 is valid (an
/// overseas island of a European country); with `clip`, leaves them out. nullptr when nothing is left.
std::unique_ptr<OGRMultiPolygon> WithinAreaOfUse(std::unique_ptr<OGRMultiPolygon> polygons,
                                                 const OGRGeometry& areaOfUse, const TAreaOfUse& bounds,
                                                 bool clip, const std::string& what,
                                                 std::vector<std::string>& warnings) {
    TQuietGdal quiet;
    // A region lying wholly inside is returned unchanged and without a warning.
    if (areaOfUse.Contains(polygons.get()))
        return polygons;
    const std::string where =
        Format("lon %.1f to %.1f, lat %.1f to %.1f", {bounds.West, bounds.East, bounds.South, bounds.North});
    if (!clip) {
        warnings.push_back(
            Format("%s lies partly outside the area where EPSG:3035 is valid (%s); its grid cells "
                   "there are distorted. --clip-to-area-of-use leaves such parts out.",
                   {what, where}));
        return polygons;
    }
    // The intersection may come back as a collection of polygons and lines; only its polygons are
    // kept, as in LaeaPolygons.
    std::unique_ptr<OGRGeometry> inside(areaOfUse.Intersection(polygons.get()));
    auto kept = std::make_unique<OGRMultiPolygon>();
    const auto collect = [&kept](const OGRGeometry& part, auto& self) -> void {
        const auto type = wkbFlatten(part.getGeometryType());
        if (type == wkbPolygon) {
            if (!part.IsEmpty())
                kept->addGeometry(&part);
        } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
            for (const OGRGeometry* member : *part.toGeometryCollection())
                self(*member, self);
        }
    };
    if (inside)
        collect(*inside, collect);
    warnings.push_back(Format(
        "%s lies partly outside the area where EPSG:3035 is valid (%s); %s.",
        {what, where,
         std::string(kept->IsEmpty() ? "it is left out as a whole" : "the parts outside are left out")}));
    // A region lying wholly outside yields nullptr, which the caller counts as a skipped feature
    // rather than an error.
    if (kept->IsEmpty())
        return nullptr;
    return kept;
}

/// A projected file whose coordinates all fit in ±180 by ±90 holds degrees declared as metres: its
/// regions would come out a few square metres large.
void RefuseDegreesAsMetres(OGRLayer& layer, const OGRSpatialReference& source, const std::string& file) {
    // Geographic sources are meant to hold degrees, so only projected ones are tested.
    if (!source.IsProjected())
        return;
    OGREnvelope extent;
    // The extent is computed by scanning when the driver does not know it; when it cannot be had,
    // the test is skipped.
    if (layer.GetExtent(&extent, TRUE) != OGRERR_NONE)
        return;
    // E.g. a file declared in a UTM zone whose extent is 5.9 to 15.0 by 47.3 to 55.1 is refused
    // before any feature is read.
    if (extent.MinX >= -180 && extent.MaxX <= 180 && extent.MinY >= -90 && extent.MaxY <= 90)
        throw EMivoError(Format(
            "The file %s declares %s, whose coordinates are metres, but all its coordinates lie within "
            "±180 and ±90 (%.4f to %.4f, %.4f to %.4f), as longitudes and latitudes do: its regions would "
            "come out a few square metres large. Nothing was written. Declare the coordinate system the "
            "coordinates are in, for instance: ogr2ogr -a_srs EPSG:4326 fixed.gpkg %s",
            {file, ReferenceName(source), extent.MinX, extent.MaxX, extent.MinY, extent.MaxY, file}));
}

// No country is larger than this (Russia: about 17.1 million km²).
constexpr double kLargestCountry_km2 = 17.2e6;

/// Regions below 1 km² or above the largest country mostly mean a wrongly declared coordinate system.
void WarnImplausibleArea(const TImportedArea& area, const char* kind, std::vector<std::string>& warnings) {
    // Only a warning: the area is still written.
    if (area.Area_km2 < 1)
        warnings.push_back(
            Format("The %s %s (%s) covers only %.4f km²; is the file's coordinate system declared "
                   "right?",
                   {std::string(kind), area.Code, area.Name, area.Area_km2}));
    else if (area.Area_km2 > kLargestCountry_km2)
        warnings.push_back(
            Format("The %s %s (%s) covers %.0n km², more than any country; is the file's "
                   "coordinate system declared right?",
                   {std::string(kind), area.Code, area.Name, area.Area_km2}));
}

/// The union of several multipolygons (a region in several features, a country from its regions).
std::unique_ptr<OGRGeometry> Dissolve(const std::vector<const OGRMultiPolygon*>& parts,
                                      const std::string& what) {
    // A single part is copied without a union.
    if (parts.size() == 1)
        return std::unique_ptr<OGRGeometry>(parts.front()->clone());
    OGRMultiPolygon all;
    for (const OGRMultiPolygon* part : parts)
        for (const OGRPolygon* polygon : *part)
            all.addGeometry(polygon);
    // The cascaded union merges overlapping and adjacent polygons, and may return a polygon or a
    // multipolygon; Area_km2 handles both.
    std::unique_ptr<OGRGeometry> dissolved(all.UnionCascaded());
    if (!dissolved)
        throw EMivoError(Format("The parts of %s cannot be joined: %s", {what, GdalErrorText()}));
    return dissolved;
}

// The features gathered under one code: the country and name of the first one and the polygons of
// all.
struct TCollected {
    std::string Country, Name;
    std::vector<std::unique_ptr<OGRMultiPolygon>> Parts;
};

std::string FieldText(OGRFeature& feature, int field) {
    // An unset or null field reads as an empty string; text is trimmed.
    return field >= 0 && feature.IsFieldSetAndNotNull(field) ? Trim(feature.GetFieldAsString(field))
                                                             : std::string();
}

/// The level of a feature: the level field when there is one, else the length of the code (two
/// letters for a country, three characters for a region); -1 for any other.
int LevelOf(OGRFeature& feature, const TSourceFields& fields, const std::string& code) {
    if (fields.Level >= 0) {
        double level = 0;
        const std::string text = FieldText(feature, fields.Level);
        // The level is parsed as a number, so "1" and "1.0" give 1; text that is no number gives
        // -1 and the feature is left out.
        return TryParseNumber(text, level) ? static_cast<int>(level) : -1;
    }
    // E.g. "DE" is 0, "DE1" is 1, and "DE11" is -1.
    return code.size() == 2 ? 0 : code.size() == 3 ? 1 : -1;
}

std::vector<const OGRMultiPolygon*> PartsOf(const TCollected& collected) {
    std::vector<const OGRMultiPolygon*> parts;
    for (const auto& part : collected.Parts)
        parts.push_back(part.get());
    return parts;
}

// Square metres of the projection divided by 1e6; any other geometry type counts as 0.
double Area_km2(const OGRGeometry& geometry) {
    const auto type = wkbFlatten(geometry.getGeometryType());
    if (type == wkbPolygon)
        return geometry.toPolygon()->get_Area() / 1e6;
    if (type == wkbMultiPolygon)
        return geometry.toMultiPolygon()->get_Area() / 1e6;
    return 0;
}

/// The feature ids of the map that is there, by code. A region imported again keeps its id, so
/// the cases that store it (as "NUTS1_10K#<FeatureID>") keep naming the same region.
std::map<std::string, int> FeatureIdsByCode(const std::string& mapFile) {
    std::map<std::string, int> ids;
    std::error_code ec;
    if (!fs::is_regular_file(mapFile, ec))
        return ids;
    TGdalDataset dataset = OpenVectorFile(mapFile);
    OGRLayer& layer = VectorLayer(*dataset, mapFile, "");
    // A map without the NUTS or FeatureID field gives no ids, so every area then gets a fresh one.
    const int codeField = layer.GetLayerDefn()->GetFieldIndex("NUTS");
    const int idField = layer.GetLayerDefn()->GetFieldIndex("FeatureID");
    if (codeField < 0 || idField < 0)
        return ids;
    layer.ResetReading();
    while (OGRFeature* raw = layer.GetNextFeature()) {
        std::unique_ptr<OGRFeature> feature(raw);
        const std::string code = UpperCase(FieldText(*feature, codeField));
        // Codes are uppercased; for a code met twice the first id is kept.
        if (!code.empty() && feature->IsFieldSetAndNotNull(idField))
            ids.emplace(code, feature->GetFieldAsInteger(idField));
    }
    return ids;
}

/// Hands out feature ids: the id a code had, else the next one after every id in use.
class TFeatureIds {
  public:
    // The next id is one past the largest previous id, e.g. {DE: 3, FR: 7} starts new codes at 8;
    // with no previous map it starts at 1.
    explicit TFeatureIds(std::map<std::string, int> previous) : previous_(std::move(previous)) {
        for (const auto& [code, id] : previous_)
            next_ = std::max(next_, id + 1);
    }
    int For(const std::string& code) {
        const auto found = previous_.find(UpperCase(code));
        // Each new code takes the next id in turn, so no two codes of one map share an id.
        return found != previous_.end() ? found->second : next_++;
    }

  private:
    std::map<std::string, int> previous_;
    int next_ = 1;
};

/// Lists the cases of the installation's project files whose areas are no longer the regions they
/// were saved as on the new map.
void NoteChangedCases(const TInstallationGeography& geography, TRegionImportResult& result) {
    const std::string folder = geography.Folder() + "projects and cases/";
    std::error_code ec;
    // An installation without a projects folder has no cases to check.
    if (!fs::is_directory(folder, ec))
        return;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && SameText(entry.path().extension().string(), ".xml"))
            files.push_back(entry.path().string());
    // Sorted so the notes come in file-name order.
    std::sort(files.begin(), files.end());
    if (files.empty())
        return;
    // Read after the new maps were moved in, so cases are compared with the new regions.
    const TRegionCatalogue regions(geography.RegionsMap(), "NAME");
    for (const std::string& file : files) {
        Ref<IProject> project;
        try {
            // A file that cannot be read becomes a note, and the other files are still checked.
            project = TProjectFile::Read(file, nullptr);
        } catch (const std::exception& e) {
            result.Notes.push_back(Format("The project file %s cannot be read to check its cases: %s",
                                          {file, std::string(e.what())}));
            continue;
        }
        const auto changes = TCaseRegionCheck::Changes(*project, regions);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            result.Notes.push_back(changes[i].Text() + " (" + file + ")");
            // The remedy line follows the last of each run of adjacent changes with the same case
            // name, so it appears once per run.
            if (i + 1 == changes.size() || changes[i + 1].CaseName != changes[i].CaseName)
                result.Notes.push_back("  " + TCaseRegionCheck::Remedy(file, changes[i].CaseName));
        }
        // Counts the changed areas over all files.
        result.ChangedAreas += static_cast<int>(changes.size());
    }
}

}  // namespace

std::string TRegionImportResult::Text() const {
    std::ostringstream out;
    // Countries and regions are counted from the result lists; each country is followed by its own
    // regions.
    out << Format(
        "%d countries and %d regions read (%s, transformed to EPSG:3035); %d features of other "
        "levels or countries left out.\n",
        {int(Countries.size()), int(Regions.size()), SourceReference, FeaturesSkipped});
    for (const TImportedArea& country : Countries) {
        out << Format("  %s  %s: %d regions, %.0n km²%s\n",
                      {country.Code, country.Name, country.Regions, country.Area_km2,
                       country.Derived ? " (dissolved from its regions)" : ""});
        for (const TImportedArea& region : Regions)
            if (region.Country == country.Code)
                out << Format("    %s  %s: %.0n km²\n", {region.Code, region.Name, region.Area_km2});
    }
    for (const std::string& note : Notes)
        out << note << "\n";
    for (const std::string& warning : Warnings)
        out << "Warning: " << warning << "\n";
    return out.str();
}

TRegionImportResult ImportRegions(const TRegionImportOptions& options) {
    // The installation is checked before the source file is opened.
    const TInstallationGeography geography(options.Folder);
    TGdalDataset dataset = OpenVectorFile(options.File);
    OGRLayer& layer = VectorLayer(*dataset, options.File, options.Layer);
    const TSourceFields fields = FindFields(layer, options);
    TRegionImportResult result;
    const OGRSpatialReference* source = layer.GetSpatialRef();
    // The description names the layer in TransformToLaea's error messages.
    TTransformPtr transform =
        TransformToLaea(source, Format("The layer %s of %s", {layer.GetName(), options.File}));
    result.SourceReference = ReferenceName(*source);
    // Refused before any feature is read or anything written.
    RefuseDegreesAsMetres(layer, *source, options.File);
    const TAreaOfUse areaOfUseBounds = LaeaAreaOfUse();
    const std::unique_ptr<OGRGeometry> areaOfUse = LaeaAreaOfUsePolygon(areaOfUseBounds);

    std::vector<std::string> wanted;
    // Countries chosen are trimmed and uppercased; an empty list keeps every country.
    for (const std::string& c : options.Countries)
        wanted.push_back(UpperCase(Trim(c)));
    std::map<std::string, TCollected> countries, regions;  // sorted by code
    layer.ResetReading();
    while (OGRFeature* raw = layer.GetNextFeature()) {
        std::unique_ptr<OGRFeature> feature(raw);
        ++result.FeaturesRead;
        const std::string code = FieldText(*feature, fields.Code);
        const int level = LevelOf(*feature, fields, code);
        // Without a country field the first two letters of the code give the country; a country
        // feature whose country is empty takes its own code.
        std::string country = fields.Country >= 0 ? FieldText(*feature, fields.Country) : code.substr(0, 2);
        if (level == 0 && country.empty())
            country = code;
        // A feature is kept only at level 0 or 1, with a code, and in a chosen country when any
        // were chosen.
        const bool kept =
            (level == 0 || level == 1) && !code.empty() &&
            (wanted.empty() || std::find(wanted.begin(), wanted.end(), UpperCase(country)) != wanted.end());
        if (!kept) {
            ++result.FeaturesSkipped;
            continue;
        }
        const std::string what =
            Format("The %s %s (feature %d of %s)", {std::string(level == 0 ? "country" : "region"), code,
                                                    static_cast<int>(feature->GetFID()), options.File});
        // E.g. region "DE1" fits its five characters, while "DEU" read as a country with a level
        // field exceeds two and stops the import.
        const std::size_t width = level == 0 ? kCountryCodeWidth : kRegionCodeWidth;
        if (code.size() > width || country.size() > kCountryCodeWidth)
            throw EMivoError(Format(
                "%s: a %s code has at most %d characters and a country code %d.",
                {what, std::string(level == 0 ? "country" : "region"), int(width), int(kCountryCodeWidth)}));
        const OGRGeometry* geometry = feature->GetGeometryRef();
        std::unique_ptr<OGRMultiPolygon> polygons =
            geometry ? LaeaPolygons(*geometry, transform.get(), what, result.Warnings) : nullptr;
        if (!polygons)
            throw EMivoError(Format("%s has no area: its geometry is empty or not a polygon.", {what}));
        // Applied after the repair, so the area-of-use test sees a valid outline.
        polygons = WithinAreaOfUse(std::move(polygons), *areaOfUse, areaOfUseBounds, options.ClipToAreaOfUse,
                                   what, result.Warnings);
        if (!polygons) {
            ++result.FeaturesSkipped;
            continue;
        }
        // Features sharing a code gather into one entry; the first sets its country and name.
        TCollected& entry = (level == 0 ? countries : regions)[code];
        if (entry.Parts.empty()) {
            entry.Country = country;
            entry.Name = FieldText(*feature, fields.Name);
        }
        entry.Parts.push_back(std::move(polygons));
    }
    // Without a level field the length of a code decides, which reads three-letter country codes
    // (ISO 3166 alpha-3) as regions: say so, with the codes, so such a file is recognised.
    if (fields.Level < 0 && !regions.empty()) {
        std::string codes;
        int shown = 0;
        // Shows at most five codes, then ", ..." when there are more.
        for (const auto& [code, region] : regions)
            if (shown++ < 5)
                codes += (codes.empty() ? "" : ", ") + code;
        result.Notes.push_back(Format(
            "The file has no level field: two-letter codes were read as countries and three-character codes "
            "(%s%s) as regions of the country their first two letters name. If they are three-letter country "
            "codes, this is wrong: name the level and country fields with --level-field and --country-field.",
            {codes, std::string(regions.size() > 5 ? ", ..." : "")}));
    }
    // Countries alone are not enough: the country map is built from regions.
    if (regions.empty())
        throw EMivoError(
            Format("The file %s holds no region of level 1%s; nothing was written.",
                   {options.File, std::string(wanted.empty() ? "" : " in the countries chosen")}));

    // The maps are written beside the old ones and moved into place when complete.
    const std::string staging = geography.MapsFolder() + ".import-regions/";
    std::error_code ec;
    // A staging folder left by an earlier failed run is cleared first.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    std::map<std::string, std::vector<const OGRMultiPolygon*>> regionsOfCountry;
    std::map<std::string, std::unique_ptr<OGRGeometry>> regionShapes;
    // Besides each region's dissolved shape, its undissolved parts are gathered per country for
    // countries the file does not hold.
    for (const auto& [code, region] : regions) {
        regionShapes[code] = Dissolve(PartsOf(region), "the region " + code);
        for (const auto& part : region.Parts)
            regionsOfCountry[region.Country].push_back(part.get());
    }
    std::vector<TGeoArea> countryNames, regionNames;
    {
        // The braces end the writer's scope, so it is closed and destroyed before the files are
        // moved.
        demo::TShapeFileWriter countryMap(staging + fs::path(geography.CountriesMap()).filename().string(),
                                          demo::CountryMapFields(kNameWidth));
        // Ids are taken from the countries map already in the maps folder, not the staged one.
        TFeatureIds ids(FeatureIdsByCode(geography.CountriesMap()));
        // Only countries with at least one region are written; a country without regions gets a
        // note below.
        for (const auto& [code, parts] : regionsOfCountry) {
            TImportedArea area;
            area.Code = code;
            area.Country = code;
            const auto found = countries.find(code);
            std::unique_ptr<OGRGeometry> shape;
            if (found != countries.end()) {
                area.Name = found->second.Name;
                shape = Dissolve(PartsOf(found->second), "the country " + code);
            } else {
                area.Derived = true;
                shape = Dissolve(parts, "the country " + code);
            }
            // A --country-name entry, looked up by uppercased code, overrides the name from the
            // file.
            if (const auto named = options.CountryNames.find(UpperCase(code));
                named != options.CountryNames.end())
                area.Name = named->second;
            if (area.Name.empty()) {
                area.Name = code;
                result.Notes.push_back(
                    Format("The country %s has no name in the file; it is named by its code. "
                           "--country-name %s=NAME names it.",
                           {code, code}));
            }
            area.Area_km2 = Area_km2(*shape);
            WarnImplausibleArea(area, "country", result.Warnings);
            // Counts the regions whose country is this code.
            for (const auto& [regionCode, region] : regions)
                area.Regions += region.Country == code ? 1 : 0;
            const int featureId = ids.For(code);
            countryMap.Add(*shape, [&](OGRFeature& f) {
                f.SetField("FeatureID", featureId);
                f.SetField("NUTS", code.c_str());
                f.SetField("NUTS0", code.c_str());
                f.SetField("NAME", area.Name.c_str());
            });
            countryNames.push_back({code, code, area.Name, {}});
            result.Countries.push_back(area);
        }
        countryMap.Close();
    }
    // Such a country was read but its outline is not written.
    for (const auto& [code, collected] : countries)
        if (!regionsOfCountry.count(code))
            result.Notes.push_back(
                Format("The country %s has no region of level 1 in the file and is left out.", {code}));
    {
        demo::TShapeFileWriter regionMap(staging + fs::path(geography.RegionsMap()).filename().string(),
                                         demo::RegionMapFields(kNameWidth));
        // Ids come from the region map already in place, so a region imported again keeps its
        // FeatureID.
        TFeatureIds ids(FeatureIdsByCode(geography.RegionsMap()));
        for (const auto& [code, region] : regions) {
            TImportedArea area;
            area.Code = code;
            area.Country = region.Country;
            // A region without a name is named by its code, without a note.
            area.Name = region.Name.empty() ? code : region.Name;
            // Every region has a shape from the dissolve loop above.
            area.Area_km2 = Area_km2(*regionShapes[code]);
            WarnImplausibleArea(area, "region", result.Warnings);
            const int featureId = ids.For(code);
            regionMap.Add(*regionShapes[code], [&](OGRFeature& f) {
                f.SetField("FeatureID", featureId);
                f.SetField("NUTS", code.c_str());
                f.SetField("NUTS0", region.Country.c_str());
                f.SetField("NUTS1", code.c_str());
                f.SetField("NAME", area.Name.c_str());
            });
            regionNames.push_back({code, region.Country, area.Name, {}});
            result.Regions.push_back(area);
        }
        regionMap.Close();
    }
    // Moved only once both maps are complete, so a failure before this leaves the old maps.
    MoveMapsInto(staging, geography.MapsFolder());
    geography.WriteCatalogues();
    // The area names follow the move, so they describe the maps in place.
    geography.WriteAreaNames("NUTS0", countryNames);
    geography.WriteAreaNames("NUTS1", regionNames);
    NoteChangedCases(geography, result);
    // A grid present from an earlier import was made for the old regions.
    if (fs::is_regular_file(geography.GridMap(), ec))
        result.Notes.push_back(
            "The installation's grid was made for the regions it had before; import it again "
            "with `mivo import grid`.");
    return result;
}

}  // namespace mivo
