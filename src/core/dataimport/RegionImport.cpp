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
#include "core/refdata/ValidationRules.h"
#include "demo/ShapeFileWriter.h"

namespace mivo {

namespace {

namespace fs = std::filesystem;

// The attribute files hold codes of these widths; a longer code would be cut.
constexpr std::size_t kCountryCodeWidth = 2;
constexpr std::size_t kRegionCodeWidth = 5;
constexpr int kNameWidth = 254;

struct TSourceFields {
    int Code = -1, Level = -1, Country = -1, Name = -1;
};

TSourceFields FindFields(OGRLayer& layer, const TRegionImportOptions& options) {
    OGRFeatureDefn& definition = *layer.GetLayerDefn();
    TSourceFields fields;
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

/// The polygons of a geometry in ETRS89-LAEA, repaired when they cross themselves; nullptr when
/// nothing polygonal is left.
std::unique_ptr<OGRMultiPolygon> LaeaPolygons(const OGRGeometry& geometry,
                                              OGRCoordinateTransformation* transform,
                                              const std::string& what) {
    std::unique_ptr<OGRGeometry> copy(geometry.clone());
    if (transform && copy->transform(transform) != OGRERR_NONE)
        throw EMivoError(Format("%s cannot be transformed to EPSG:3035: %s", {what, GdalErrorText()}));
    if (!copy->IsValid()) {
        std::unique_ptr<OGRGeometry> valid(copy->MakeValid());
        if (!valid)
            throw EMivoError(Format("%s has an outline that crosses itself and cannot be repaired.", {what}));
        copy = std::move(valid);
    }
    auto polygons = std::make_unique<OGRMultiPolygon>();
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
    if (polygons->IsEmpty())
        return nullptr;
    return polygons;
}

/// The union of several multipolygons (a region in several features, a country from its regions).
std::unique_ptr<OGRGeometry> Dissolve(const std::vector<const OGRMultiPolygon*>& parts,
                                      const std::string& what) {
    if (parts.size() == 1)
        return std::unique_ptr<OGRGeometry>(parts.front()->clone());
    OGRMultiPolygon all;
    for (const OGRMultiPolygon* part : parts)
        for (const OGRPolygon* polygon : *part)
            all.addGeometry(polygon);
    std::unique_ptr<OGRGeometry> dissolved(all.UnionCascaded());
    if (!dissolved)
        throw EMivoError(Format("The parts of %s cannot be joined: %s", {what, GdalErrorText()}));
    return dissolved;
}

struct TCollected {
    std::string Country, Name;
    std::vector<std::unique_ptr<OGRMultiPolygon>> Parts;
};

std::string FieldText(OGRFeature& feature, int field) {
    return field >= 0 && feature.IsFieldSetAndNotNull(field) ? Trim(feature.GetFieldAsString(field))
                                                             : std::string();
}

/// The level of a feature: the level field when there is one, else the length of the code (two
/// letters for a country, three characters for a region); -1 for any other.
int LevelOf(OGRFeature& feature, const TSourceFields& fields, const std::string& code) {
    if (fields.Level >= 0) {
        double level = 0;
        const std::string text = FieldText(feature, fields.Level);
        return TryParseNumber(text, level) ? static_cast<int>(level) : -1;
    }
    return code.size() == 2 ? 0 : code.size() == 3 ? 1 : -1;
}

std::vector<const OGRMultiPolygon*> PartsOf(const TCollected& collected) {
    std::vector<const OGRMultiPolygon*> parts;
    for (const auto& part : collected.Parts)
        parts.push_back(part.get());
    return parts;
}

double Area_km2(const OGRGeometry& geometry) {
    const auto type = wkbFlatten(geometry.getGeometryType());
    if (type == wkbPolygon)
        return geometry.toPolygon()->get_Area() / 1e6;
    if (type == wkbMultiPolygon)
        return geometry.toMultiPolygon()->get_Area() / 1e6;
    return 0;
}

}  // namespace

std::string TRegionImportResult::Text() const {
    std::ostringstream out;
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
    return out.str();
}

TRegionImportResult ImportRegions(const TRegionImportOptions& options) {
    const TInstallationGeography geography(options.Folder);
    TGdalDataset dataset = OpenVectorFile(options.File);
    OGRLayer& layer = VectorLayer(*dataset, options.File, options.Layer);
    const TSourceFields fields = FindFields(layer, options);
    TRegionImportResult result;
    const OGRSpatialReference* source = layer.GetSpatialRef();
    TTransformPtr transform =
        TransformToLaea(source, Format("The layer %s of %s", {layer.GetName(), options.File}));
    result.SourceReference = ReferenceName(*source);

    std::vector<std::string> wanted;
    for (const std::string& c : options.Countries)
        wanted.push_back(UpperCase(Trim(c)));
    std::map<std::string, TCollected> countries, regions;  // sorted by code
    layer.ResetReading();
    while (OGRFeature* raw = layer.GetNextFeature()) {
        std::unique_ptr<OGRFeature> feature(raw);
        ++result.FeaturesRead;
        const std::string code = FieldText(*feature, fields.Code);
        const int level = LevelOf(*feature, fields, code);
        std::string country = fields.Country >= 0 ? FieldText(*feature, fields.Country) : code.substr(0, 2);
        if (level == 0 && country.empty())
            country = code;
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
        const std::size_t width = level == 0 ? kCountryCodeWidth : kRegionCodeWidth;
        if (code.size() > width || country.size() > kCountryCodeWidth)
            throw EMivoError(Format(
                "%s: a %s code has at most %d characters and a country code %d.",
                {what, std::string(level == 0 ? "country" : "region"), int(width), int(kCountryCodeWidth)}));
        const OGRGeometry* geometry = feature->GetGeometryRef();
        std::unique_ptr<OGRMultiPolygon> polygons =
            geometry ? LaeaPolygons(*geometry, transform.get(), what) : nullptr;
        if (!polygons)
            throw EMivoError(Format("%s has no area: its geometry is empty or not a polygon.", {what}));
        TCollected& entry = (level == 0 ? countries : regions)[code];
        if (entry.Parts.empty()) {
            entry.Country = country;
            entry.Name = FieldText(*feature, fields.Name);
        }
        entry.Parts.push_back(std::move(polygons));
    }
    if (regions.empty())
        throw EMivoError(
            Format("The file %s holds no region of level 1%s; nothing was written.",
                   {options.File, std::string(wanted.empty() ? "" : " in the countries chosen")}));

    // The maps are written beside the old ones and moved into place when complete.
    const std::string staging = geography.MapsFolder() + ".import-regions/";
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    std::map<std::string, std::vector<const OGRMultiPolygon*>> regionsOfCountry;
    std::map<std::string, std::unique_ptr<OGRGeometry>> regionShapes;
    for (const auto& [code, region] : regions) {
        regionShapes[code] = Dissolve(PartsOf(region), "the region " + code);
        for (const auto& part : region.Parts)
            regionsOfCountry[region.Country].push_back(part.get());
    }
    std::vector<TGeoArea> countryNames, regionNames;
    {
        demo::TShapeFileWriter countryMap(staging + fs::path(geography.CountriesMap()).filename().string(),
                                          demo::CountryMapFields(kNameWidth));
        int featureId = 0;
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
            if (area.Name.empty())
                area.Name = code;
            area.Area_km2 = Area_km2(*shape);
            for (const auto& [regionCode, region] : regions)
                area.Regions += region.Country == code ? 1 : 0;
            ++featureId;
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
    for (const auto& [code, collected] : countries)
        if (!regionsOfCountry.count(code))
            result.Notes.push_back(
                Format("The country %s has no region of level 1 in the file and is left out.", {code}));
    {
        demo::TShapeFileWriter regionMap(staging + fs::path(geography.RegionsMap()).filename().string(),
                                         demo::RegionMapFields(kNameWidth));
        int featureId = 0;
        for (const auto& [code, region] : regions) {
            TImportedArea area;
            area.Code = code;
            area.Country = region.Country;
            area.Name = region.Name.empty() ? code : region.Name;
            area.Area_km2 = Area_km2(*regionShapes[code]);
            ++featureId;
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
    MoveMapsInto(staging, geography.MapsFolder());
    geography.WriteCatalogues();
    geography.WriteAreaNames("NUTS0", countryNames);
    geography.WriteAreaNames("NUTS1", regionNames);
    if (fs::is_regular_file(geography.GridMap(), ec))
        result.Notes.push_back(
            "The installation's grid was made for the regions it had before; import it again "
            "with `mivo import grid`.");
    return result;
}

}  // namespace mivo
