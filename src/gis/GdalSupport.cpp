/*
 * Registers GDAL drivers once per process with a once_flag, and returns GDAL's last error text or
 * a fallback.
 */
#include "gis/GdalSupport.h"

#include <mutex>

namespace mivo::gis {

void EnsureGdalDrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

std::string GdalErrorText(const std::string& fallback) {
    const char* text = CPLGetLastErrorMsg();
    return text && *text ? std::string(text) : fallback;
}

}  // namespace mivo::gis
