#pragma once

// Internal to mivo_dataimport: GDAL types appear only in the library's sources and in this header,
// which no public header includes.

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>
#include <vector>

namespace mivo {

struct TGdalCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using TGdalDataset = std::unique_ptr<GDALDataset, TGdalCloser>;

struct TTransformDeleter {
    void operator()(OGRCoordinateTransformation* transform) const {
        OGRCoordinateTransformation::DestroyCT(transform);
    }
};
using TTransformPtr = std::unique_ptr<OGRCoordinateTransformation, TTransformDeleter>;

/// Registers the GDAL drivers once per process.
void EnsureGdalDrivers();
/// GDAL's last error text, or `fallback` when it has none.
std::string GdalErrorText(const std::string& fallback = "unknown GDAL error");

/// Opens a vector file of any format GDAL reads; raises EMivoError naming the file.
TGdalDataset OpenVectorFile(const std::string& fileName);
/// Opens a raster file; raises EMivoError naming the file.
TGdalDataset OpenRasterFile(const std::string& fileName);
/// The layer of that name, or the first layer when `name` is empty; raises EMivoError listing the
/// layers the file has.
OGRLayer& VectorLayer(GDALDataset& dataset, const std::string& fileName, const std::string& name);

/// ETRS89-LAEA (EPSG:3035) with easting first.
const OGRSpatialReference& LaeaReference();
/// "EPSG:4326", or the name of the coordinate system when it has no EPSG code.
std::string ReferenceName(const OGRSpatialReference& reference);
/// The transformation from `source` to ETRS89-LAEA; nullptr when `source` is that already. Raises
/// EMivoError naming `what` when there is no coordinate system or no way to transform it.
TTransformPtr TransformToLaea(const OGRSpatialReference* source, const std::string& what);

/// The index of the first field of the layer whose name is one of `candidates` (letter case
/// ignored), or -1. A `chosen` name must exist: EMivoError lists the fields when it does not.
int FindField(OGRFeatureDefn& definition, const std::string& chosen,
              const std::vector<std::string>& candidates, const std::string& fileName);
/// "NUTS_ID, LEVL_CODE, ...".
std::string FieldNames(OGRFeatureDefn& definition);

}  // namespace mivo
