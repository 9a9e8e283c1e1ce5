#pragma once

// Internal to mivo_gis: GDAL types appear only in the library's sources and in this header, which
// no public header includes.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <string>

namespace mivo::gis {

/// Registers the GDAL drivers once per process.
void EnsureGdalDrivers();
/// GDAL's last error text, or `fallback` when it has none.
std::string GdalErrorText(const std::string& fallback = "unknown GDAL error");

struct TGdalDatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using TGdalDatasetPtr = std::unique_ptr<GDALDataset, TGdalDatasetCloser>;

}  // namespace mivo::gis
