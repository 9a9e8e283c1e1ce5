#pragma once

// Internal to mivo_map: the only header that includes GDAL. Public headers name TGdalSource by a
// forward declaration only.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <memory>
#include <string>

#include "map/MapShape.h"
#include "map/MapValue.h"

namespace mivo {

/// Registers the GDAL drivers once per process.
void EnsureGdalRegistered();

/// Silences GDAL's own error printing for its lifetime and keeps the last error text.
class TGdalErrorScope {
  public:
    TGdalErrorScope();
    ~TGdalErrorScope();
    TGdalErrorScope(const TGdalErrorScope&) = delete;
    TGdalErrorScope& operator=(const TGdalErrorScope&) = delete;
    /// The last error GDAL reported inside the scope, "" when none.
    std::string LastError() const;
};

/// One opened vector layer: the dataset stays open as long as a layer or a record set refers to it.
struct TGdalSource {
    GDALDatasetUniquePtr Dataset;
    OGRLayer* Layer = nullptr;
    std::string FileName;
    int ShapeType = moShapeTypeUnknown;
    int FeatureIdField = -1;  ///< index of the "FeatureID" field, -1 when the feature id stands in

    /// The shape of a feature's geometry (curves linearised, Z dropped); empty when it has none.
    static std::shared_ptr<TMapShape> ShapeOf(const OGRGeometry* geometry);
    /// Value of a field by name, ignoring letter case: "shape" gives the geometry, "FeatureID"
    /// the field of that name or else the feature id. Raises EMapError for an unknown field.
    TMapValue ValueOf(const OGRFeature& feature, const std::string& fieldName) const;
    std::int64_t FeatureIdOf(const OGRFeature& feature) const;
    /// Reads one feature by id; raises EMapError naming the file when it cannot.
    OGRFeatureUniquePtr Fetch(std::int64_t fid) const;
};

}  // namespace mivo
