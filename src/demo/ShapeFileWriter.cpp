/*
 * Writes one polygon map as an ESRI shape file through GDAL's shapefile driver. The constructor
 * removes older files of that name, creates the dataset and one layer, and adds the given
 * attribute fields in order. Add appends one feature at a time, and Close releases the dataset and
 * then writes the .prj text itself. The three field-list functions give the attribute layouts of
 * the country, region and grid maps.
 */
#include "demo/ShapeFileWriter.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <mutex>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "demo/DemoError.h"

namespace mivo::demo {

namespace {

// ETRS89 / LAEA Europe in the ESRI form of a .prj file, written directly so no projection database
// is needed.
const char* const kLaeaPrj =
    "PROJCS[\"ETRS89_LAEA_Europe\",GEOGCS[\"GCS_ETRS_1989\",DATUM[\"D_ETRS_1989\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER[\"False_Easting\",4321000.0],"
    "PARAMETER[\"False_Northing\",3210000.0],PARAMETER[\"Central_Meridian\",10.0],"
    "PARAMETER[\"Latitude_Of_Origin\",52.0],UNIT[\"Meter\",1.0]]";

// This deleter lets the unique_ptr close the dataset with GDALClose, which flushes the files.
struct TDatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

}  // namespace

std::vector<TShapeField> CountryMapFields(int nameWidth) {
    using T = TShapeField::TType;
    return {{"FeatureID", T::Integer, 8},
            {"NUTS", T::Text, 5},
            {"NUTS0", T::Text, 2},
            {"NAME", T::Text, nameWidth}};
}

std::vector<TShapeField> RegionMapFields(int nameWidth) {
    using T = TShapeField::TType;
    return {{"FeatureID", T::Integer, 8},
            {"NUTS", T::Text, 5},
            {"NUTS0", T::Text, 2},
            {"NUTS1", T::Text, 5},
            {"NAME", T::Text, nameWidth}};
}

std::vector<TShapeField> GridMapFields() {
    using T = TShapeField::TType;
    return {{"FeatureID", T::Integer, 8}, {"CELLCODE", T::Text, 16}, {"GRIDID", T::Text, 16},
            {"X", T::Integer, 8},         {"Y", T::Integer, 8},      {"WLV", T::Integer, 5},
            {"NLV", T::Integer, 5},       {"NUTS0", T::Text, 2},     {"NUTS1", T::Text, 5}};
}

struct TShapeFileWriter::TState {
    std::unique_ptr<GDALDataset, TDatasetCloser> Dataset;
    OGRLayer* Layer = nullptr;
};

TShapeFileWriter::TShapeFileWriter(const std::string& fileName, const std::vector<TShapeField>& fields)
    : fileName_(fileName), state_(std::make_unique<TState>()) {
    // The once_flag registers GDAL's drivers only once per process, even when writers are built on
    // several threads.
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        throw EDemoError("The shape file writer is not available (GDAL has no \"ESRI Shapefile\" driver)");
    std::error_code ec;
    // Siblings left by an older map are removed, so no stale index, attribute or projection file
    // stays beside the new one. Failures, such as a file that is absent, go to ec and are ignored.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        std::filesystem::remove(ChangeFileExt(fileName, ext), ec);
    // Zero raster sizes and GDT_Unknown create a vector-only dataset.
    state_->Dataset.reset(driver->Create(fileName.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!state_->Dataset)
        throw EDemoError(Format("Unable to create the shape file %s: %s", {fileName, CPLGetLastErrorMsg()}));
    // A fixed date in the attribute file keeps the files the same from one day to the next.
    char** options = nullptr;
    options = CSLSetNameValue(options, "DBF_DATE_LAST_UPDATE", "2010-01-01");
    options = CSLSetNameValue(options, "ENCODING", "UTF-8");
    // The layer takes the file's base name, e.g. "maps/NUTS1.shp" gives "NUTS1". The layer is
    // created without a spatial reference, so the .prj comes only from Close.
    state_->Layer = state_->Dataset->CreateLayer(ExtractFileName(ChangeFileExt(fileName, "")).c_str(),
                                                 nullptr, wkbPolygon, options);
    CSLDestroy(options);
    if (!state_->Layer)
        throw EDemoError(Format("Unable to create the layer of %s: %s", {fileName, CPLGetLastErrorMsg()}));
    for (const TShapeField& f : fields) {
        // Only integer and text types exist. A width of 0 or less leaves the driver's default
        // width.
        OGRFieldDefn defn(f.Name, f.Type == TShapeField::TType::Integer ? OFTInteger : OFTString);
        if (f.Width > 0)
            defn.SetWidth(f.Width);
        if (state_->Layer->CreateField(&defn) != OGRERR_NONE)
            throw EDemoError(Format("Unable to add the field %s to %s", {f.Name, fileName}));
    }
}

TShapeFileWriter::~TShapeFileWriter() = default;

void TShapeFileWriter::Add(const OGRGeometry& geometry, const std::function<void(OGRFeature&)>& fill) {
    if (!state_->Layer)
        throw EDemoError(Format("The shape file %s is already closed", {fileName_}));
    // The feature uses the layer's definition, so `fill` sees the fields in the order given to the
    // constructor.
    OGRFeature feature(state_->Layer->GetLayerDefn());
    fill(feature);
    // OGRFeature::SetGeometry copies the geometry, so the caller keeps ownership of `geometry`.
    feature.SetGeometry(&geometry);
    if (state_->Layer->CreateFeature(&feature) != OGRERR_NONE)
        throw EDemoError(Format("Unable to write a feature to %s: %s", {fileName_, CPLGetLastErrorMsg()}));
}

void TShapeFileWriter::Close() {
    // Clearing the layer first makes any later Add throw. The layer belongs to the dataset and
    // becomes invalid once the dataset is closed.
    state_->Layer = nullptr;
    state_->Dataset.reset();
    // This runs only after GDALClose has finished the other files.
    WriteFileAtomic(ChangeFileExt(fileName_, ".prj"), kLaeaPrj);
}

}  // namespace mivo::demo
