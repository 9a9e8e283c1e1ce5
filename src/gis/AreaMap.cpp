/*
 * Reads the polygon map of an area level through GDAL for read-only use. The constructor opens the
 * file's first layer and finds the code and optional name fields by case-insensitive name. ForEach
 * turns each feature into a TAreaFeature holding code, name, extent and little-endian ISO WKB.
 * ForLevel decides which file to open: the result explorer's shape file when its settings name an
 * existing one, otherwise the matching entry of the geo dataset list that Mivo2010.ini in the
 * program folder names.
 */
#include "gis/AreaMap.h"

#include <pugixml.hpp>

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "gis/GdalSupport.h"
#include "gis/GisError.h"
#include "studio/core/Settings.h"

namespace mivo::gis {

struct TAreaMap::TImpl {
    TGdalDatasetPtr Dataset;
    OGRLayer* Layer = nullptr;
    // -1 means the field was not found. A missing name field leaves every Name empty, while a
    // missing code field makes the constructor throw.
    int CodeField = -1;
    int NameField = -1;
};

TAreaMap::TAreaMap(const std::string& fileName, const std::string& codeField, const std::string& nameField)
    : impl_(std::make_unique<TImpl>()), fileName_(fileName) {
    EnsureGdalDrivers();
    if (!FileExists(fileName))
        throw EGisError("The map file does not exist: " + fileName);
    impl_->Dataset.reset(GDALDataset::Open(fileName.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!impl_->Dataset || impl_->Dataset->GetLayerCount() < 1)
        throw EGisError("The map file cannot be read: " + fileName + " (" + GdalErrorText() + ")");
    // Only the first layer is read; any further layers are ignored.
    impl_->Layer = impl_->Dataset->GetLayer(0);
    OGRFeatureDefn* defn = impl_->Layer->GetLayerDefn();
    for (int f = 0; f < defn->GetFieldCount(); ++f) {
        const std::string name = defn->GetFieldDefn(f)->GetNameRef();
        // If several fields match the name apart from case, the last one is kept.
        if (SameText(name, codeField))
            impl_->CodeField = f;
        if (!nameField.empty() && !SameText(nameField, "NULL") && SameText(name, nameField))
            impl_->NameField = f;
    }
    if (impl_->CodeField < 0)
        throw EGisError("The map file " + fileName + " has no code field \"" + codeField + "\"");
}

TAreaMap::~TAreaMap() = default;

std::string TAreaMap::SettingsKey(const std::string& level) {
    // For example, "GridCell" gives "GridID", and "NUTS1" stays "NUTS1".
    return SameText(level, "GridCell") ? std::string("GridID") : level;
}

namespace {

std::string ConfiguredPath(const std::string& value) {
    // A relative path is read against the program folder, e.g. "xml/GeoDatasets.xml" becomes
    // ProgramFolder() + "xml/GeoDatasets.xml", then expanded.
    std::string path = NormalizeConfiguredPath(value);
    if (!IsAbsolutePath(path))
        path = ProgramFolder() + path;
    return ExpandFileName(path);
}

struct TGeoDataset {
    std::string Location;
    std::string NameField;
};

// The dataset of that identity in the model application's geo dataset list; empty when none.
TGeoDataset FindGeoDataset(const std::string& identity) {
    // The ini file is read anew on each call; nothing is cached.
    const std::string ini = ProgramFolder() + "Mivo2010.ini";
    const std::string listFile = ReadIniValue(ini, "XMLGeoDatasets", "FileName", "");
    if (listFile.empty())
        return {};
    const std::string path = ConfiguredPath(listFile);
    pugi::xml_document document;
    // A list file that cannot be loaded gives the empty result, so ForLevel goes on to its error.
    if (!document.load_file(path.c_str()))
        return {};
    for (const pugi::xml_node node : document.child("GeoDatasets").children("GeoDataset")) {
        // Identities are compared exactly after trimming, and the first match wins. The location
        // is resolved against the program folder, not against the list file's folder.
        if (Trim(node.child_value("GeoDatasetID")) == identity)
            return {ConfiguredPath(Trim(node.child_value("DatasetLocation"))),
                    Trim(node.child_value("NameField"))};
    }
    return {};
}

}  // namespace

std::unique_ptr<TAreaMap> TAreaMap::ForLevel(const std::string& level) {
    const std::string key = SettingsKey(level);
    const auto& settings = studio::GetSettings();
    // The settings are used only when both the settings file and the shape file it names exist;
    // otherwise the search falls through without a message.
    if (FileExists(settings.FileName())) {
        const std::string shapeFile = settings.ShapeFile(key);
        if (FileExists(shapeFile))
            return std::make_unique<TAreaMap>(shapeFile, settings.NutsColumn(key));
    }
    const bool grid = key == "GridID";
    // For example, "NUTS1" looks up "NUTS1_10K", and "GridCell" (key "GridID") looks up
    // "GRID_10K".
    const TGeoDataset dataset = FindGeoDataset(grid ? "GRID_10K" : level + "_10K");
    if (!dataset.Location.empty()) {
        const std::string ini = ProgramFolder() + "Mivo2010.ini";
        const std::string codeField = grid ? ReadIniValue(ini, "GeoCellFields", "Field_XYKey", "")
                                           : ReadIniValue(ini, "GeoRegionFields", "Field_Code", "");
        // An empty configured code field falls back to the settings key, e.g. "NUTS1" or "GridID".
        return std::make_unique<TAreaMap>(dataset.Location, codeField.empty() ? key : codeField,
                                          dataset.NameField);
    }
    throw EGisError(
        "No map of the level " + level + " is configured: neither MivoStudio.ini ([ShapeFiles] " + key +
        ") nor the geo dataset list of Mivo2010.ini names one (installation: " + ProgramFolder() + ")");
}

std::string TAreaMap::SpatialReferenceWkt() const {
    const OGRSpatialReference* srs = impl_->Layer->GetSpatialRef();
    if (!srs)
        return "";
    char* wkt = nullptr;
    // The WKT buffer is allocated by GDAL and freed with CPLFree. If export fails, it stays null
    // and the result is "".
    srs->exportToWkt(&wkt);
    std::string result = wkt ? wkt : "";
    CPLFree(wkt);
    return result;
}

void TAreaMap::ForEach(const std::function<void(const TAreaFeature&)>& visit) const {
    OGRLayer* layer = impl_->Layer;
    // Reading restarts at the first feature, so ForEach can be called repeatedly.
    layer->ResetReading();
    // One TAreaFeature is reused for every feature, so `visit` must copy whatever it keeps beyond
    // the call.
    TAreaFeature feature;
    for (auto& f : *layer) {
        const OGRGeometry* geometry = f->GetGeometryRef();
        if (!geometry || !f->IsFieldSetAndNotNull(impl_->CodeField))
            continue;
        feature.Code = Trim(f->GetFieldAsString(impl_->CodeField));
        feature.Name = impl_->NameField >= 0 ? Trim(f->GetFieldAsString(impl_->NameField)) : std::string();
        OGREnvelope envelope;
        geometry->getEnvelope(&envelope);
        feature.MinX = envelope.MinX;
        feature.MinY = envelope.MinY;
        feature.MaxX = envelope.MaxX;
        feature.MaxY = envelope.MaxY;
        // The buffer is sized by WkbSize before export. TGeoPackageWriter reads these bytes back
        // with createFromWkb.
        feature.Wkb.resize(static_cast<std::size_t>(geometry->WkbSize()));
        geometry->exportToWkb(wkbNDR, feature.Wkb.data(), wkbVariantIso);
        visit(feature);
    }
}

}  // namespace mivo::gis
