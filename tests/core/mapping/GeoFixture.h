/*
 * Builds a temporary program folder for the mapping tests. It holds an ini naming the XML lists
 * and field names, four small shape files written by TMapLayerWriter, and dataset and legend lists
 * assembled from XML string helpers. The constructor writes every file before installing the
 * folder as program folder, and the destructor resets it to an empty path. So loads must happen
 * while a fixture is alive. Tests replace the default lists by passing fragments from Dataset,
 * Item and Legend to WriteDatasets or WriteLegends.
 */
#pragma once

#include <string>

#include "common/ProgramFolders.h"
#include "map/MapLayerWriter.h"
#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"
#include "support/TestSupport.h"

namespace mivo::test {

/// A program folder with Mivo2010.ini, small shape files (three NUTS1 regions, one country, towns
/// and a river) and the geo dataset and legend lists. Installed as the program folder for its life.
class GeoFixture {
  public:
    // The Legends path is written with backslashes and the others with slashes, so loading legends
    // relies on backslash paths being resolved.
    static constexpr const char* kIni =
        "[XMLWorkpackages]\nFileName=data/xml/Workpackages.xml\n"
        "[XMLGeoDatasets]\nFileName=data/xml/GeoDatasets.xml\n"
        "[XMLLegends]\nFileName=data\\xml\\Legends.xml\n"
        "[GeoCellFields]\nField_X=X\nField_Y=Y\nField_XYKey=CELLCODE\nField_WLV=WLV\nField_NLV=NLV\n"
        "[GeoRegionFields]\nField_Code=NUTS\nField_Name=NAME\n";

    GeoFixture() {
        dir.Write("Mivo2010.ini", kIni);
        std::filesystem::create_directories(dir.Path() / "maps");
        {
            // Regions 11, 12, 13: squares of 100 side by side; region 13 has a blank name.
            TMapLayerWriter w(dir.File("maps/nuts1.shp"), moShapeTypePolygon,
                              {{"FeatureID", TMapFieldType::Integer},
                               {"NUTS", TMapFieldType::Text},
                               {"NAME", TMapFieldType::Text},
                               {"NUTS0", TMapFieldType::Text}});
            // Region 13's name is blank spaces, so the regions include one feature without a
            // usable name.
            w.AddFeature(Square(0), {std::int64_t{11}, "NL1", "Noord", "NL"});
            w.AddFeature(Square(100), {std::int64_t{12}, "NL3", "West", "NL"});
            w.AddFeature(Square(200), {std::int64_t{13}, "NL4", "  ", "NL"});
        }
        {
            TMapLayerWriter w(dir.File("maps/nuts0.shp"), moShapeTypePolygon,
                              {{"FeatureID", TMapFieldType::Integer}, {"NUTS", TMapFieldType::Text}});
            // TMapRectangle takes left, top, right, bottom, as in Square. This country covers x 0
            // to 300 and y 0 to 100, the three region squares together.
            w.AddFeature(TMapPolygon::FromRectangle(TMapRectangle(0, 100, 300, 0)), {std::int64_t{1}, "NL"});
        }
        {
            TMapLayerWriter w(dir.File("maps/towns.shp"), moShapeTypePoint,
                              {{"FeatureID", TMapFieldType::Integer}, {"TOWN", TMapFieldType::Text}});
            w.AddFeature(TMapPoint(50, 50), {std::int64_t{7}, "Dorp"});
        }
        {
            TMapLayerWriter w(dir.File("maps/rivers.shp"), moShapeTypeLine,
                              {{"FeatureID", TMapFieldType::Integer}});
            // One diagonal river line from (0, 0) to (300, 100) across all three regions.
            w.AddFeature(TMapLine({{{0, 0}, {300, 100}}}), {std::int64_t{1}});
        }
        WriteDatasets(DefaultDatasets());
        WriteLegends(DefaultLegends());
        // Set last, so the folder is only installed once all its files exist.
        SetProgramFolder(dir.Path().string());
    }
    ~GeoFixture() { SetProgramFolder(""); }

    static TMapPolygon Square(double left) {
        return TMapPolygon::FromRectangle(TMapRectangle(left, 100, left + 100, 0));
    }

    // Builds one GeoDataset element. The years are inclusive, as a dataset ending in 2010 is still
    // loaded for 2010.
    static std::string Dataset(const std::string& id, const std::string& location, int from, int to,
                               const std::string& nameField) {
        return "<GeoDataset><GeoDatasetID>" + id + "</GeoDatasetID><DatasetLocation>" + location +
               "</DatasetLocation><SpatialReference>EPSG:3035</SpatialReference><ValidPeriodBeginYear>" +
               std::to_string(from) + "</ValidPeriodBeginYear><ValidPeriodEndYear>" + std::to_string(to) +
               "</ValidPeriodEndYear><NameField>" + nameField + "</NameField></GeoDataset>";
    }
    static std::string DefaultDatasets() {
        return Dataset("NUTS1_10K", "maps/nuts1.shp", 2000, 2010, "NAME") +
               Dataset("NUTS0_10K", "maps\\nuts0.shp", 2000, 2020, "NULL") +
               Dataset("TOWNS_10K", "maps/towns.shp", 2000, 2020, "TOWN") +
               Dataset("RIVERS_10K", "maps/rivers.shp", 2000, 2020, "NULL");
    }
    // Overwrites the whole list, wrapping the given elements in the root tag.
    void WriteDatasets(const std::string& body) const {
        dir.Write("data/xml/GeoDatasets.xml",
                  "<?xml version=\"1.0\"?>\n<GeoDatasets>" + body + "</GeoDatasets>\n");
    }

    // Every item is visible and has an empty Where. Only Selectable can be varied, defaulting to
    // false.
    static std::string Item(const std::string& datasetId, const std::string& name, const std::string& type,
                            const std::string& data, const std::string& selectable = "false") {
        return "<LegendItem><GeoDatasetID>" + datasetId + "</GeoDatasetID><Name>" + name +
               "</Name><Where></Where><Visible>true</Visible><Selectable>" + selectable +
               "</Selectable><Symbology><Data>" + data + "</Data><Type>" + type +
               "</Type></Symbology></LegendItem>";
    }
    static std::string Legend(const std::string& name, const std::string& items) {
        return "<Legend><Name>" + name + "</Name><LegendItems>" + items + "</LegendItems></Legend>";
    }
    // Two legends with five items in all. The Region legend's NUTS1 item has empty data and is the
    // one selectable item.
    static std::string DefaultLegends() {
        return Legend(".FinderLegend", Item("NUTS1_10K", "Regions_10K", "sSimpleColorSymbol", "clNavy") +
                                           Item("NUTS1_10K", "NUTS1_10K", "sSimpleColorSymbol", "clRed")) +
               Legend("Region",
                      Item("NUTS0_10K", "NUTS0_10k", "sSimpleColorSymbol", "$00C0C0C0") +
                          Item("NUTS1_10K", "NUTS1_10k", "sSimpleColorSymbol", "", "true") +
                          Item("NUTS1_10K", "Labels", "sSimpleTextSymbol",
                               "Field=NAME,AllowDuplicates=true,DrawBackground=false,FontName=Arial,"
                               "FontSize=9,FontColor=clBlack,RelativeHeight=200"));
    }
    void WriteLegends(const std::string& body) const {
        dir.Write("data/xml/Legends.xml", "<?xml version=\"1.0\"?>\n<Legends>" + body + "</Legends>\n");
    }

    TempDir dir;
};

}  // namespace mivo::test
