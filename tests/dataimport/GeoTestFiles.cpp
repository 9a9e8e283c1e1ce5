/*
 * GDAL helpers that write small geographic test inputs. WriteVectorFile creates a one-layer vector
 * dataset with string or integer fields, taking each feature's WKT as EPSG:3035 coordinates and
 * reprojecting it when another EPSG is requested. WriteRaster writes a one-band, north-up GeoTIFF
 * from row-major doubles, with an optional nodata value and single or double precision. Both
 * register the GDAL drivers themselves and throw std::runtime_error when a step fails.
 */
#include "GeoTestFiles.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mivo::test {

void WriteVectorFile(const std::string& fileName, const std::string& driver, int epsg,
                     const std::vector<std::string>& fields, const std::vector<TGeoFeature>& features,
                     const std::vector<std::string>& integerFields) {
    GDALAllRegister();
    GDALDriver* gdalDriver = GetGDALDriverManager()->GetDriverByName(driver.c_str());
    if (!gdalDriver)
        throw std::runtime_error("no GDAL driver " + driver);
    // Zero size, zero bands and GDT_Unknown because the dataset holds only vector layers.
    GDALDataset* dataset = gdalDriver->Create(fileName.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset)
        throw std::runtime_error("cannot create " + fileName);
    OGRSpatialReference laea, target;
    laea.importFromEPSG(3035);
    target.importFromEPSG(epsg);
    laea.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // No transformation is built for 3035, since the WKT is already in that system.
    OGRCoordinateTransformation* transform =
        epsg == 3035 ? nullptr : OGRCreateCoordinateTransformation(&laea, &target);
    // The layer is always named "regions" and carries the target reference system.
    OGRLayer* layer = dataset->CreateLayer("regions", &target, wkbUnknown, nullptr);
    for (const std::string& field : fields) {
        const bool integer =
            std::find(integerFields.begin(), integerFields.end(), field) != integerFields.end();
        OGRFieldDefn definition(field.c_str(), integer ? OFTInteger : OFTString);
        layer->CreateField(&definition);
    }
    for (const TGeoFeature& f : features) {
        OGRFeature feature(layer->GetLayerDefn());
        // Values are matched to fields by position and set as text. GDAL converts them for integer
        // fields.
        for (std::size_t i = 0; i < f.Values.size(); ++i)
            feature.SetField(static_cast<int>(i), f.Values[i].c_str());
        OGRGeometry* geometry = nullptr;
        OGRGeometryFactory::createFromWkt(f.Wkt.c_str(), nullptr, &geometry);
        if (!geometry)
            throw std::runtime_error("bad WKT " + f.Wkt);
        if (transform)
            geometry->transform(transform);
        // SetGeometryDirectly hands ownership of the geometry to the feature, so it is not deleted
        // here.
        feature.SetGeometryDirectly(geometry);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            throw std::runtime_error("cannot write a feature to " + fileName);
    }
    if (transform)
        OGRCoordinateTransformation::DestroyCT(transform);
    GDALClose(dataset);
}

void WriteRaster(const std::string& fileName, int epsg, double left, double top, double pixel, int columns,
                 const std::vector<double>& values, double nodata, bool singlePrecision) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    // Integer division drops any incomplete last row. For example, 8 values over 4 columns give 2
    // rows.
    const int rows = static_cast<int>(values.size()) / columns;
    GDALDataset* dataset = driver->Create(fileName.c_str(), columns, rows, 1,
                                          singlePrecision ? GDT_Float32 : GDT_Float64, nullptr);
    if (!dataset)
        throw std::runtime_error("cannot create " + fileName);
    // The origin is the top-left corner. The negative pixel height makes rows run southward, so
    // row 0 is the northern edge.
    double transform[6] = {left, pixel, 0, top, 0, -pixel};
    dataset->SetGeoTransform(transform);
    OGRSpatialReference reference;
    reference.importFromEPSG(epsg);
    dataset->SetSpatialRef(&reference);
    GDALRasterBand* band = dataset->GetRasterBand(1);
    // NaN means "no nodata", so the band then gets none.
    if (!std::isnan(nodata))
        band->SetNoDataValue(nodata);
    std::vector<double> copy = values;
    // The buffer is always handed over as GDT_Float64, and GDAL converts it to the band's type on
    // write.
    if (band->RasterIO(GF_Write, 0, 0, columns, rows, copy.data(), columns, rows, GDT_Float64, 0, 0) !=
        CE_None)
        throw std::runtime_error("cannot write " + fileName);
    GDALClose(dataset);
}

}  // namespace mivo::test
