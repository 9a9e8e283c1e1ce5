/*
 * Builds legend objects from an XML legend file: each Legend holds legend items with a dataset ID,
 * name, filter text, visibility, selectability and a color or text symbol built from its Data
 * text. ReadFile throws on a missing file or an unknown symbol type. LoadFile and Load catch
 * standard exceptions, show their message and return an empty collection instead. The query passed
 * to Load is not used; the file comes from the ini settings.
 */
#include "core/mapping/DataManagerLegends.h"

#include <pugixml.hpp>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/mapping/Legend.h"
#include "core/mapping/LegendItem.h"
#include "core/mapping/SimpleColorSymbol.h"
#include "core/mapping/SimpleTextSymbol.h"
#include "core/mapping/XmlFileReader.h"

namespace mivo {

namespace {

// XML Booleans as the legend files write them ("true"/"false", "1"/"0"); anything else is false.
bool ReadBoolean(const pugi::xml_node& node, const char* element) {
    // Surrounding whitespace is trimmed first, so " 1 " counts as true.
    const std::string text = Trim(XmlChildText(node, element));
    return SameText(text, "true") || text == "1";
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerLegends::ReadFile(const std::string& fileName) {
    if (!FileExists(fileName))
        throw EMivoError(FileNotFoundMessage(fileName));
    pugi::xml_document document;
    LoadXmlFile(fileName, document);
    const pugi::xml_node root = XmlRoot(document, "Legends", fileName);
    auto legends = std::make_shared<TIntfList>();
    for (const pugi::xml_node legendNode : root.children("Legend")) {
        auto legend = std::make_shared<TLegend>();
        legend->SetName(XmlChildText(legendNode, "Name"));
        for (const pugi::xml_node itemNode : legendNode.child("LegendItems").children("LegendItem")) {
            auto item = std::make_shared<TLegendItem>();
            item->SetGeoDatasetID(XmlChildText(itemNode, "GeoDatasetID"));
            item->SetName(XmlChildText(itemNode, "Name"));
            item->SetWhere(XmlChildText(itemNode, "Where"));
            item->SetVisible(ReadBoolean(itemNode, "Visible"));
            item->SetSelectable(ReadBoolean(itemNode, "Selectable"));
            const pugi::xml_node symbology = itemNode.child("Symbology");
            const std::string type = XmlChildText(symbology, "Type");
            const std::string data = XmlChildText(symbology, "Data");
            // The Data text goes to the symbol's constructor unchanged; only these two type
            // strings are accepted.
            if (type == "sSimpleColorSymbol") {
                item->SetSymbologyType(stSimpleColor);
                item->SetSymbology(std::make_shared<TSimpleColorSymbol>(data));
            } else if (type == "sSimpleTextSymbol") {
                item->SetSymbologyType(stSimpleText);
                item->SetSymbology(std::make_shared<TSimpleTextSymbol>(data));
            } else {
                // One unknown type ends the whole read, so no legend of the file is returned.
                throw EMivoError(Format("Unknown symboltype. \r\rSymboltype:\r- %s", {type}));
            }
            legend->GetItems()->Add(item);
        }
        // Set after the legend and its items are filled, so a legend just read starts as
        // unmodified.
        legend->SetModified(false);
        legends->Add(legend);
    }
    return std::make_shared<TPersistentIntfCollection>(legends);
}

Ref<IPersistentIntfCollection> TDataManagerLegends::LoadFile(const std::string& fileName) {
    try {
        return ReadFile(fileName);
    } catch (const std::exception& e) {
        GetPlatform().ShowMessage(e.what());
        return std::make_shared<TPersistentIntfCollection>();
    }
}

Ref<IPersistentIntfCollection> TDataManagerLegends::Load(const TQueryObject&) {
    std::string fileName;
    // A missing ini entry is handled the same way as a failed read: message shown, empty
    // collection returned.
    try {
        fileName = GetIniComponent().FileName("XMLLegends");
    } catch (const std::exception& e) {
        GetPlatform().ShowMessage(e.what());
        return std::make_shared<TPersistentIntfCollection>();
    }
    return LoadFile(fileName);
}

}  // namespace mivo
