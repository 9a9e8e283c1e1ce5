#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OGRFeature;
class OGRGeometry;

namespace mivo::demo {

/// One attribute field of a map.
struct TShapeField {
    const char* Name;
    enum class TType { Integer, Text } Type;
    int Width;
};

/// The attribute fields of the three maps of an installation, as the map views and the geometry
/// finder read them. `nameWidth` is the width of the "NAME" field in bytes.
std::vector<TShapeField> CountryMapFields(int nameWidth);
std::vector<TShapeField> RegionMapFields(int nameWidth);
std::vector<TShapeField> GridMapFields();

/// Writes one polygon map as an ESRI shape file in ETRS89-LAEA (EPSG:3035), with its .shx, .dbf,
/// .cpg and a .prj written directly so no projection database is needed. Any older files of that
/// name are removed first.
class TShapeFileWriter {
  public:
    TShapeFileWriter(const std::string& fileName, const std::vector<TShapeField>& fields);
    ~TShapeFileWriter();

    /// Adds one feature: `fill` sets its attributes; the geometry is a polygon or a multipolygon.
    void Add(const OGRGeometry& geometry, const std::function<void(OGRFeature&)>& fill);
    /// Closes the files and writes the .prj; the map is complete only after this.
    void Close();

  private:
    struct TState;
    std::string fileName_;
    std::unique_ptr<TState> state_;
};

}  // namespace mivo::demo
