#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mivo::gis {

/// One area unit of a map: its code, its name ("" when the map has no NAME field), its extent and
/// its geometry as well-known binary.
struct TAreaFeature {
    std::string Code;
    std::string Name;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    std::vector<unsigned char> Wkb;
};

/// The polygon map of an area level, read through GDAL.
class TAreaMap {
  public:
    /// Opens the file; raises EGisError naming it when it cannot be read or lacks the code field.
    /// `nameField` "" or "NULL": the units have no names.
    TAreaMap(const std::string& fileName, const std::string& codeField,
             const std::string& nameField = "NAME");
    ~TAreaMap();
    TAreaMap(const TAreaMap&) = delete;
    TAreaMap& operator=(const TAreaMap&) = delete;

    /// The installation's map of a level ("GridCell", "NUTS1", "NUTS0"): the result explorer's map
    /// when its settings (MivoStudio.ini in the program folder) name one ([ShapeFiles] and [NUTS-Columns],
    /// the grid under "GridID"), otherwise the model application's geo dataset of that level ("NUTS0_10K",
    /// "NUTS1_10K", "GRID_10K") with the code field of Mivo2010.ini ([GeoRegionFields] Field_Code,
    /// for the grid [GeoCellFields] Field_XYKey). Raises EGisError when neither names a map.
    static std::unique_ptr<TAreaMap> ForLevel(const std::string& level);
    /// The explorer's settings key of a level: "GridID" for "GridCell", the level itself otherwise.
    static std::string SettingsKey(const std::string& level);

    const std::string& FileName() const { return fileName_; }
    /// The map's spatial reference as WKT; "" when it has none.
    std::string SpatialReferenceWkt() const;
    /// Visits every feature in file order (features without geometry or code are skipped).
    void ForEach(const std::function<void(const TAreaFeature&)>& visit) const;

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string fileName_;
};

}  // namespace mivo::gis
