#pragma once

#include <string>
#include <vector>

namespace mivo::test {

/// One feature of a small vector file made in a test: its geometry as WKT in EPSG:3035 metres and
/// its attribute values as texts (in the order of the file's fields).
struct TGeoFeature {
    std::string Wkt;
    std::vector<std::string> Values;
};

/// Writes a vector file with GDAL: `driver` ("GPKG", "GeoJSON", "ESRI Shapefile"), the layer's
/// coordinate system `epsg` (features are transformed to it from EPSG:3035), text fields except
/// those named in `integerFields`.
void WriteVectorFile(const std::string& fileName, const std::string& driver, int epsg,
                     const std::vector<std::string>& fields, const std::vector<TGeoFeature>& features,
                     const std::vector<std::string>& integerFields = {});

/// Writes a one-band GeoTIFF: `values` row by row from the top, `left`/`top` the upper-left corner
/// and `pixel` the pixel size in the units of `epsg`; `nodata` is set when not NaN. The band holds
/// doubles, or single-precision numbers with `singlePrecision`.
void WriteRaster(const std::string& fileName, int epsg, double left, double top, double pixel, int columns,
                 const std::vector<double>& values, double nodata, bool singlePrecision = false);

}  // namespace mivo::test
