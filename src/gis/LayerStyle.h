#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studio/core/AutoClassification.h"
#include "studio/core/Colours.h"

namespace mivo::gis {

/// A layer's colouring by classes of one column, as the result explorer's legend shows it, written
/// for desktop GIS: as an OGC Styled Layer Descriptor and as a QGIS layer definition, both stored in
/// the GeoPackage's `layer_styles` table (the table desktop GIS read a layer's default style from).
struct TLayerStyle {
    struct TClass {
        double Lower = 0;
        double Upper = 0;
        bool LowerInclusive = false;
        std::string Caption;
        studio::TColour Colour = 0;
    };
    std::string Layer;
    std::string Column;
    std::vector<TClass> Classes;
    /// Colour of units without a value (the map's no-data colour).
    studio::TColour NoDataColour = studio::kLightBlue;

    /// The classes and colours of a classification.
    static TLayerStyle FromClassification(const studio::TClassification& classification, std::string layer,
                                          std::string column);
    /// The map view's classification: 5 classes from 0 to `maximum`, green through light yellow to
    /// orange, bounds labelled in scientific notation.
    static std::unique_ptr<studio::TAutoClassification> MapClassification(double maximum);

    std::string Sld() const;
    std::string Qml() const;
    /// "#rrggbb"
    static std::string HexColour(studio::TColour colour);
};

}  // namespace mivo::gis
