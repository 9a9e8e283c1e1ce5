#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/MapShape.h"
#include "map/MapValue.h"

namespace mivo {

struct TMapLayerWriterState;

/// Attribute field types of a written layer.
enum class TMapFieldType { Integer, Real, Text };

struct TMapFieldDefinition {
    std::string Name;
    TMapFieldType Type = TMapFieldType::Text;
    int Width = 0;  ///< 0: the format's default
};

/// Writes a vector file of one layer (the format follows the extension: ".shp" shape file, ".gpkg"
/// GeoPackage, ".geojson"/".json" GeoJSON), feature by feature, so large grids need little memory.
/// An existing file of that name is replaced. Raises EMapError naming the file on any failure.
class TMapLayerWriter {
  public:
    /// `shapeType`: moShapeTypePoint, moShapeTypeLine or moShapeTypePolygon. `epsg` > 0 stores that
    /// spatial reference with the file.
    TMapLayerWriter(const std::string& fileName, int shapeType,
                    const std::vector<TMapFieldDefinition>& fields, int epsg = 0);
    ~TMapLayerWriter();
    TMapLayerWriter(const TMapLayerWriter&) = delete;
    TMapLayerWriter& operator=(const TMapLayerWriter&) = delete;

    /// Appends a feature; `values` in field order (a null value leaves the field unset).
    void AddFeature(const TMapShape& shape, const std::vector<TMapValue>& values);
    /// Finishes the file; also done by the destructor (which swallows errors).
    void Close();

  private:
    std::unique_ptr<TMapLayerWriterState> state_;
};

}  // namespace mivo
