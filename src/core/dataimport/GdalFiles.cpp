/*
 * Wraps GDAL for the import code. Drivers are registered once before any file opens, and files
 * open read-only with GDAL's own error text carried into EMivoError messages. Coordinate systems
 * are brought to one shared ETRS89-LAEA reference with easting first, built on first use. When a
 * layer or field name is not found, the error lists what the file does have.
 */
#include "core/dataimport/GdalFiles.h"

#include <mutex>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo {

void EnsureGdalDrivers() {
    // std::call_once makes concurrent first callers wait until GDALAllRegister has finished, so no
    // thread opens a file with drivers half registered.
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
}

std::string GdalErrorText(const std::string& fallback) {
    const char* text = CPLGetLastErrorMsg();
    // A null or empty message falls back, so the error text never ends in a blank.
    return text && *text ? std::string(text) : fallback;
}

namespace {

TGdalDataset Open(const std::string& fileName, unsigned int kind, const char* what) {
    EnsureGdalDrivers();
    // Clearing GDAL's last error first makes the message in the exception belong to this open, not
    // to an earlier failure.
    CPLErrorReset();
    // `kind` limits the drivers tried to vector or raster ones, and the verbose flag has GDAL
    // record why opening failed.
    TGdalDataset dataset(GDALDataset::Open(fileName.c_str(), kind | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                           nullptr, nullptr, nullptr));
    if (!dataset)
        throw EMivoError(
            Format("The file %s cannot be read as a %s: %s", {fileName, what, GdalErrorText("not found")}));
    return dataset;
}

}  // namespace

TGdalDataset OpenVectorFile(const std::string& fileName) {
    return Open(fileName, GDAL_OF_VECTOR, "map");
}

TGdalDataset OpenRasterFile(const std::string& fileName) {
    return Open(fileName, GDAL_OF_RASTER, "raster");
}

OGRLayer& VectorLayer(GDALDataset& dataset, const std::string& fileName, const std::string& name) {
    // With an empty name a file without layers yields null here and gets the "holds no layer"
    // message.
    OGRLayer* layer = name.empty() ? dataset.GetLayer(0) : dataset.GetLayerByName(name.c_str());
    if (layer)
        return *layer;
    std::vector<std::string> names;
    for (int i = 0; i < dataset.GetLayerCount(); ++i)
        names.push_back(dataset.GetLayer(i)->GetName());
    if (name.empty())
        throw EMivoError(Format("The file %s holds no layer.", {fileName}));
    throw EMivoError(Format("The file %s has no layer \"%s\"; its layers are: %s.",
                            {fileName, name, JoinStrings(names, ", ")}));
}

const OGRSpatialReference& LaeaReference() {
    // If the import throws, the static stays uninitialised and the next call tries again.
    static const OGRSpatialReference reference = [] {
        OGRSpatialReference r;
        if (r.importFromEPSG(3035) != OGRERR_NONE)
            throw EMivoError(
                "The coordinate system EPSG:3035 is unknown to this program's PROJ installation.");
        // Easting comes first whatever axis order EPSG declares, so transformed x is always
        // easting.
        r.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        return r;
    }();
    return reference;
}

std::string ReferenceName(const OGRSpatialReference& reference) {
    const char* authority = reference.GetAuthorityName(nullptr);
    const char* code = reference.GetAuthorityCode(nullptr);
    if (authority && code)
        return std::string(authority) + ":" + code;
    const char* name = reference.GetName();
    return name ? name : "an unnamed coordinate system";
}

TTransformPtr TransformToLaea(const OGRSpatialReference* source, const std::string& what) {
    if (!source)
        throw EMivoError(Format(
            "%s has no coordinate system; give it one (for instance EPSG:4326 or EPSG:3035).", {what}));
    OGRSpatialReference from(*source);
    // The copy keeps the caller's reference untouched, and both sides share one axis order before
    // IsSame compares them, so a source already in EPSG:3035 returns nullptr.
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (from.IsSame(&LaeaReference()))
        return nullptr;
    TTransformPtr transform(OGRCreateCoordinateTransformation(&from, &LaeaReference()));
    if (!transform)
        throw EMivoError(Format("%s is in %s, which cannot be transformed to EPSG:3035: %s",
                                {what, ReferenceName(from), GdalErrorText()}));
    return transform;
}

std::string FieldNames(OGRFeatureDefn& definition) {
    std::vector<std::string> names;
    for (int i = 0; i < definition.GetFieldCount(); ++i)
        names.push_back(definition.GetFieldDefn(i)->GetNameRef());
    return JoinStrings(names, ", ");
}

int FindField(OGRFeatureDefn& definition, const std::string& chosen,
              const std::vector<std::string>& candidates, const std::string& fileName) {
    auto find = [&definition](const std::string& name) {
        for (int i = 0; i < definition.GetFieldCount(); ++i)
            if (SameText(definition.GetFieldDefn(i)->GetNameRef(), name))
                return i;
        return -1;
    };
    if (!chosen.empty()) {
        const int index = find(chosen);
        if (index < 0)
            throw EMivoError(Format("The file %s has no field \"%s\"; its fields are: %s.",
                                    {fileName, chosen, FieldNames(definition)}));
        return index;
    }
    // Candidates are tried in their own order, not the layer's: with candidates {"NUTS_ID", "ID"}
    // and fields ID at 0 and NUTS_ID at 3, the result is 3.
    for (const std::string& candidate : candidates)
        if (const int index = find(candidate); index >= 0)
            return index;
    return -1;
}

}  // namespace mivo
