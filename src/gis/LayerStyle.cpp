/*
 * Writes a TLayerStyle as the two style texts desktop GIS read: an SLD document with one filter
 * rule per class plus a catch-all no-data rule, and a QGIS graduated renderer with one range and
 * one fill symbol per class. The classes come either from an existing classification, of which
 * only range categories are copied, or from MapClassification, which builds the map view's
 * five-class scale. Small helpers format numbers, colours and rules so that both texts carry the
 * same bounds and colours.
 */
#include "gis/LayerStyle.h"

#include <cstdio>

#include "common/TextUtils.h"
#include "common/Format.h"
#include "studio/core/Category.h"

namespace mivo::gis {

namespace {

// Bounds keep every digit, so a value on a bound is classed as the explorer classes it.
std::string Number(double value) {
    // %.17g prints enough digits for a double to read back as the same value, so 0.1 is written as
    // 0.10000000000000001 rather than rounded.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// TColour holds red in its lowest byte, then green, then blue, as the shifts read it; 0x00FF8000
// gives "0,128,255,255", always fully opaque.
std::string Rgb(studio::TColour colour) {
    return Format("%d,%d,%d,255", {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                   static_cast<int>((colour >> 16) & 0xFF)});
}

// One OGC comparison of a property against a literal, such as PropertyIsLessThanOrEqualTo; the
// column name is escaped for XML while the bound keeps every digit.
std::string Comparison(const char* op, const std::string& column, double value) {
    return Format("<ogc:%s><ogc:PropertyName>%s</ogc:PropertyName><ogc:Literal>%s</ogc:Literal></ogc:%s>",
                  {op, EscapeMarkup(column), Number(value), op});
}

// Each rule carries the caption both as its name and as its title, the class's fill colour, and a
// grey outline shared by all rules.
std::string SldRule(const std::string& title, const std::string& filter, studio::TColour colour) {
    return "      <se:Rule>\n        <se:Name>" + EscapeMarkup(title) +
           "</se:Name>\n        <se:Description><se:Title>" + EscapeMarkup(title) +
           "</se:Title></se:Description>\n        " + filter +
           "\n        <se:PolygonSymbolizer>\n          <se:Fill><se:SvgParameter name=\"fill\">" +
           TLayerStyle::HexColour(colour) +
           "</se:SvgParameter></se:Fill>\n          <se:Stroke><se:SvgParameter "
           "name=\"stroke\">#808080</se:SvgParameter><se:SvgParameter "
           "name=\"stroke-width\">0.26</se:SvgParameter></se:Stroke>\n        </se:PolygonSymbolizer>\n      "
           "</se:Rule>\n";
}

// A QGIS fill symbol named by the class index, which is how a range of the renderer refers to it;
// the colour is written both in the Option map and in the prop list.
std::string QmlFillSymbol(int index, studio::TColour colour) {
    const std::string name = Format("%d", {index});
    return "      <symbol type=\"fill\" name=\"" + name +
           "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">\n"
           "        <layer class=\"SimpleFill\" enabled=\"1\" pass=\"0\" locked=\"0\">\n"
           "          <Option type=\"Map\">\n"
           "            <Option type=\"QString\" name=\"color\" value=\"" +
           Rgb(colour) +
           "\"/>\n"
           "            <Option type=\"QString\" name=\"outline_color\" value=\"128,128,128,255\"/>\n"
           "            <Option type=\"QString\" name=\"outline_style\" value=\"solid\"/>\n"
           "            <Option type=\"QString\" name=\"outline_width\" value=\"0.1\"/>\n"
           "            <Option type=\"QString\" name=\"style\" value=\"solid\"/>\n"
           "          </Option>\n"
           "          <prop k=\"color\" v=\"" +
           Rgb(colour) +
           "\"/>\n"
           "          <prop k=\"outline_color\" v=\"128,128,128,255\"/>\n"
           "          <prop k=\"outline_style\" v=\"solid\"/>\n"
           "          <prop k=\"outline_width\" v=\"0.1\"/>\n"
           "          <prop k=\"style\" v=\"solid\"/>\n"
           "        </layer>\n"
           "      </symbol>\n";
}

}  // namespace

std::string TLayerStyle::HexColour(studio::TColour colour) {
    char text[8];
    // The buffer holds "#rrggbb" and its terminating zero; the bytes are read in the same
    // red-lowest order as Rgb.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

TLayerStyle TLayerStyle::FromClassification(const studio::TClassification& classification, std::string layer,
                                            std::string column) {
    TLayerStyle style;
    style.Layer = std::move(layer);
    style.Column = std::move(column);
    const auto& categories = classification.Categories();
    for (std::size_t i = 0; i < categories.Count(); ++i) {
        // Categories that are not ranges have no bounds to filter on and are left out, so the
        // style may hold fewer classes than the legend.
        const auto* range = dynamic_cast<const studio::TRangeCategory*>(&categories.Category(i));
        if (!range)
            continue;
        TClass c;
        c.Lower = range->LowerBound();
        c.Upper = range->UpperBound();
        c.LowerInclusive = range->LowerInclusive();
        c.Caption = range->Caption();
        c.Colour = range->Colour();
        style.Classes.push_back(c);
    }
    return style;
}

std::unique_ptr<studio::TAutoClassification> TLayerStyle::MapClassification(double maximum) {
    auto classification = std::make_unique<studio::TAutoClassification>();
    // Bound labels use scientific notation with the classification's number of decimals; the hook
    // ignores its text argument.
    classification->SetLabelHook([](int decimals, const std::string&, double value) {
        return Format("%.*e", {decimals, value});
    });
    classification->SetCount(5);
    classification->SetLoColor(studio::kGreen);
    classification->SetMdColor(studio::kLightYellow);
    classification->SetHiColor(studio::kOrange);
    // The maximum is passed as float; the minimum is fixed at 0.
    classification->SetMaximum(static_cast<float>(maximum));
    classification->SetMinimum(0);
    return classification;
}

std::string TLayerStyle::Sld() const {
    std::string rules;
    for (const TClass& c : Classes) {
        // A class matches values above its lower bound, or at it when LowerInclusive, up to and
        // including its upper bound; for bounds 0 and 2 with an exclusive lower bound, 0 falls
        // outside and 2 inside.
        const std::string filter =
            "<ogc:Filter><ogc:And>" +
            Comparison(c.LowerInclusive ? "PropertyIsGreaterThanOrEqualTo" : "PropertyIsGreaterThan", Column,
                       c.Lower) +
            Comparison("PropertyIsLessThanOrEqualTo", Column, c.Upper) + "</ogc:And></ogc:Filter>";
        rules += SldRule(c.Caption, filter, c.Colour);
    }
    // The ElseFilter rule comes last and colours every feature no class rule matched, such as
    // units without a value, in NoDataColour.
    rules += SldRule("no data", "<se:ElseFilter/>", NoDataColour);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<StyledLayerDescriptor version=\"1.1.0\" xmlns=\"http://www.opengis.net/sld\" "
           "xmlns:ogc=\"http://www.opengis.net/ogc\" xmlns:se=\"http://www.opengis.net/se\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"http://www.opengis.net/sld "
           "http://schemas.opengis.net/sld/1.1.0/StyledLayerDescriptor.xsd\">\n"
           "  <NamedLayer>\n    <se:Name>" +
           EscapeMarkup(Layer) + "</se:Name>\n    <UserStyle>\n      <se:Name>" + EscapeMarkup(Column) +
           "</se:Name>\n      <se:FeatureTypeStyle>\n" + rules +
           "      </se:FeatureTypeStyle>\n    </UserStyle>\n  </NamedLayer>\n</StyledLayerDescriptor>\n";
}

std::string TLayerStyle::Qml() const {
    std::string ranges;
    std::string symbols;
    for (std::size_t i = 0; i < Classes.size(); ++i) {
        const TClass& c = Classes[i];
        // The symbol attribute is the class index, matching the name QmlFillSymbol gives the
        // class's symbol.
        ranges += "      <range lower=\"" + Number(c.Lower) + "\" upper=\"" + Number(c.Upper) +
                  "\" symbol=\"" + Format("%d", {static_cast<int>(i)}) + "\" label=\"" +
                  EscapeMarkup(c.Caption) + "\" render=\"true\"/>\n";
        symbols += QmlFillSymbol(static_cast<int>(i), c.Colour);
    }
    return "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
           "<qgis version=\"3.22.0\" styleCategories=\"Symbology\">\n"
           "  <renderer-v2 type=\"graduatedSymbol\" attr=\"" +
           EscapeMarkup(Column) +
           "\" graduatedMethod=\"GraduatedColor\" symbollevels=\"0\" enableorderby=\"0\" forceraster=\"0\">\n"
           "    <ranges>\n" +
           ranges + "    </ranges>\n    <symbols>\n" + symbols +
           "    </symbols>\n  </renderer-v2>\n</qgis>\n";
}

}  // namespace mivo::gis
