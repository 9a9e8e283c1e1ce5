/*
 * Writes the XML catalogue files of a demo installation with pugixml: the geo dataset list, the
 * legends, the embedded workpackage scheme and a project file with its cases. Each writer builds a
 * document in memory and hands it to Save. The legends refer to the dataset ids that
 * WriteGeoDatasets writes, and their label settings to those datasets' NAME field, so the two
 * files must agree. OutputParameters reads the embedded scheme back to give the Outputs a case can
 * select.
 */
#include "demo/DemoCatalogueFiles.h"

#include <pugixml.hpp>

#include <sstream>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "core/refdata/entities/VariableDetail.h"
#include "demo/DemoError.h"
#include "demo/DemoShapeFiles.h"
#include "demo/EmbeddedFiles.h"

namespace mivo::demo {

namespace {

void Save(const pugi::xml_document& doc, const std::string& fileName) {
    // The whole document is serialized into memory with two-space indentation in UTF-8 and passed
    // to WriteFileAtomic in one call.
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    WriteFileAtomic(fileName, out.str());
}

// AddText stores the value as the element's text; AddValue below stores it in a Value attribute
// instead, the form the project file uses for its scalar fields.
void AddText(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

void AddValue(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).append_attribute("Value").set_value(value.c_str());
}

// One legend entry: the dataset it draws, its visibility and selectability as "true"/"false", and
// a Symbology whose Type names the symbol kind and whose Data holds that symbol's settings.
void AddItem(pugi::xml_node items, const char* dataset, const char* name, bool visible, bool selectable,
             const char* type, const std::string& data) {
    pugi::xml_node item = items.append_child("LegendItem");
    AddText(item, "GeoDatasetID", dataset);
    AddText(item, "Name", name);
    AddText(item, "Where", "");
    AddText(item, "Visible", visible ? "true" : "false");
    AddText(item, "Selectable", selectable ? "true" : "false");
    pugi::xml_node symbology = item.append_child("Symbology");
    AddText(symbology, "Data", data);
    AddText(symbology, "Type", type);
}

// Label settings shared by both text items; Field=NAME matches the NameField of the two NUTS
// datasets written by WriteGeoDatasets.
const char* const kLabels =
    "Field=NAME,AllowDuplicates=false,DrawBackground=false,FontName=Tahoma,FontSize=8,"
    "FontColor=clNavy,RelativeHeight=300";

}  // namespace

void TDemoCatalogueFiles::WriteGeoDatasets(const std::string& fileName, const std::string& mapsLocation) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("GeoDatasets");
    // These ids are the ones each LegendItem's GeoDatasetID must name in WriteLegends.
    const struct {
        const char* Id;
        const char* File;
        const char* NameField;
    } datasets[] = {{"NUTS0_10K", TDemoShapeFiles::kCountriesFile, "NAME"},
                    {"NUTS1_10K", TDemoShapeFiles::kRegionsFile, "NAME"},
                    {"GRID_10K", TDemoShapeFiles::kGridFile, "CELLCODE"}};
    for (const auto& d : datasets) {
        pugi::xml_node node = root.append_child("GeoDataset");
        AddText(node, "GeoDatasetID", d.Id);
        // mapsLocation is put in front with no separator added, so it must end with the path
        // delimiter.
        AddText(node, "DatasetLocation", mapsLocation + d.File);
        AddText(node, "SpatialReference", "EPSG:3035");
        // All three datasets get the same valid period.
        AddText(node, "ValidPeriodBeginYear", "2000");
        AddText(node, "ValidPeriodEndYear", "2030");
        AddText(node, "NameField", d.NameField);
    }
    Save(doc, fileName);
}

void TDemoCatalogueFiles::WriteLegends(const std::string& fileName) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Legends");
    {
        pugi::xml_node legend = root.append_child("Legend");
        AddText(legend, "Name", "Country");
        pugi::xml_node items = legend.append_child("LegendItems");
        // Each of the first two legends pairs a selectable colour item with a non-selectable label
        // item on the same dataset.
        AddItem(items, "NUTS0_10K", "NUTS0_10k", true, true, "sSimpleColorSymbol", "clMoneyGreen");
        AddItem(items, "NUTS0_10K", "Country names", true, false, "sSimpleTextSymbol", kLabels);
    }
    {
        pugi::xml_node legend = root.append_child("Legend");
        AddText(legend, "Name", "Region");
        pugi::xml_node items = legend.append_child("LegendItems");
        AddItem(items, "NUTS1_10K", "NUTS1_10k", true, true, "sSimpleColorSymbol", "clCream");
        AddItem(items, "NUTS1_10K", "Region names", true, false, "sSimpleTextSymbol", kLabels);
    }
    {
        pugi::xml_node legend = root.append_child("Legend");
        AddText(legend, "Name", ".FinderLegend");
        pugi::xml_node items = legend.append_child("LegendItems");
        // Nothing in this legend is selectable; the first two items both draw NUTS1_10K under
        // different names.
        AddItem(items, "NUTS1_10K", "Regions_10K", true, false, "sSimpleColorSymbol", "clSilver");
        AddItem(items, "NUTS1_10K", "NUTS1_10K", true, false, "sSimpleColorSymbol", "clSilver");
        AddItem(items, "GRID_10K", "GRID_10K", true, false, "sSimpleColorSymbol", "clWhite");
    }
    Save(doc, fileName);
}

bool TDemoCatalogueFiles::WriteWorkpackageScheme(const std::string& fileName) {
    // With no embedded scheme no file is written, and the caller learns this from the false
    // result.
    if (kWorkpackageScheme == nullptr)
        return false;
    WriteFileAtomic(fileName, kWorkpackageScheme);
    return true;
}

std::vector<TDemoSelection> TDemoCatalogueFiles::OutputParameters() {
    std::vector<TDemoSelection> result;
    if (kWorkpackageScheme != nullptr) {
        pugi::xml_document doc;
        // A scheme that fails to parse, or has no Outputparameter elements, leaves result empty
        // and falls through to the fallback below; a missing Code or Description attribute gives
        // an empty string.
        if (doc.load_string(kWorkpackageScheme)) {
            for (pugi::xml_node wp : doc.child("WorkpackageScheme").children("Workpackage"))
                for (pugi::xml_node p : wp.child("Outputparameters").children("Outputparameter"))
                    result.push_back({p.attribute("Code").value(), p.attribute("Description").value()});
        }
    }
    if (result.empty())
        for (const char* name : kIndicatorNames)
            result.push_back({name, name});
    return result;
}

void TDemoCatalogueFiles::WriteProject(const std::string& fileName, const std::string& projectName,
                                       const std::string& comment, const std::vector<TDemoCase>& cases,
                                       const std::string& resultDirectory, const std::string& mivoDb,
                                       const std::string& compoundDb, const std::string& usageDb) {
    // Fixed dates keep the file the same from one run to the next.
    const std::string created = "2010-06-01", modified = "2010-06-15";
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    pugi::xml_node root = doc.append_child("Project");
    // Like a saved project: the code names the file relative to itself, so a copied installation
    // does not name the folder it was made in.
    AddValue(root, "Code", ExtractFileName(fileName));
    AddValue(root, "Name", projectName);
    AddValue(root, "Comment", comment);
    // Owner and dates are the same fixed values on the project and on every case.
    AddValue(root, "OwnerName", "Mivo demo");
    AddValue(root, "CreationDate", created);
    AddValue(root, "ModificationDate", modified);
    pugi::xml_node list = root.append_child("ProjectCases");
    for (const TDemoCase& c : cases) {
        pugi::xml_node node = list.append_child("ProjectCase");
        AddValue(node, "Name", c.Name);
        AddValue(node, "Comment", c.Comment);
        AddValue(node, "OwnerName", "Mivo demo");
        AddValue(node, "CreationDate", created);
        AddValue(node, "ModificationDate", modified);
        pugi::xml_node period = node.append_child("Period");
        AddValue(period, "StartYear", std::to_string(c.StartYear));
        AddValue(period, "EndYear", std::to_string(c.EndYear));
        // Every case covers whole years: month 1 of the start year to month 12 of the end year.
        AddValue(period, "StartMonth", "1");
        AddValue(period, "EndMonth", "12");
        const struct {
            const char* ListName;
            const char* ItemName;
            const std::vector<TDemoSelection>* Items;
        } lists[] = {{"Crops", "Crop", &c.Crops},
                     {"Compounds", "Compound", &c.Compounds},
                     {"Areas", "Area", &c.Areas},
                     {"Outputs", "Output", &c.Outputs}};
        for (const auto& l : lists) {
            // An empty selection writes no list element at all, so a case with no outputs has no
            // Outputs node.
            if (l.Items->empty())
                continue;
            pugi::xml_node items = node.append_child(l.ListName);
            for (const TDemoSelection& s : *l.Items) {
                pugi::xml_node item = items.append_child(l.ItemName);
                // Selections use element text, not Value attributes.
                AddText(item, "Code", s.Code);
                AddText(item, "Name", s.Name);
            }
        }
        // Every case gets the same result folder and the same three database file names.
        pugi::xml_node set = node.append_child("CalculationSet");
        set.append_attribute("WriteResults").set_value("True");
        set.append_attribute("ResultDirectory").set_value(resultDirectory.c_str());
        set.append_attribute("MivoDbFileName").set_value(mivoDb.c_str());
        set.append_attribute("CompoundDbFileName").set_value(compoundDb.c_str());
        set.append_attribute("UsageDbFileName").set_value(usageDb.c_str());
    }
    Save(doc, fileName);
}

}  // namespace mivo::demo
