/*
 * Turns XML lists of geo datasets into dataset objects for a given start year. LoadFile reads
 * every GeoDataset entry's validity years, keeps those whose period includes the start year, and
 * resolves and checks each kept dataset's location. Load takes the list file from the ini settings
 * and the year from a year-based query. RegisterGeoDataManagers registers factories for this
 * manager and the legend manager, once per process.
 */
#include "core/mapping/DataManagerGeoDatasets.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <mutex>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/mapping/DataManagerLegends.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/XmlFileReader.h"
#include "core/refdata/QueryObjects.h"

namespace mivo {

namespace {

// The trimmed text must be a whole base-10 number: "12" gives 12, while an empty text or "12a"
// throws an error naming the dataset, file, element and text.
int ReadYear(const pugi::xml_node& node, const char* element, const std::string& fileName) {
    const std::string text = Trim(XmlChildText(node, element));
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        throw EMivoError(Format("The geo dataset %s in %s has no valid %s: \"%s\"",
                                {XmlChildText(node, "GeoDatasetID"), fileName, element, text}));
    }
    return static_cast<int>(value);
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerGeoDatasets::LoadFile(const std::string& fileName, int startYear) {
    if (!FileExists(fileName))
        throw EMivoError(FileNotFoundMessage(fileName));
    pugi::xml_document document;
    LoadXmlFile(fileName, document);
    const pugi::xml_node root = XmlRoot(document, "GeoDatasets", fileName);
    auto items = std::make_shared<TIntfList>();
    for (const pugi::xml_node node : root.children("GeoDataset")) {
        // Years are read before the filter, so a bad year in any entry fails the whole load, even
        // an entry that would be skipped.
        const int beginYear = ReadYear(node, "ValidPeriodBeginYear", fileName);
        const int endYear = ReadYear(node, "ValidPeriodEndYear", fileName);
        // Both bounds are inclusive: with begin 10 and end 20, start years 10 and 20 are kept and
        // 21 is skipped.
        if (startYear < beginYear || startYear > endYear)
            continue;
        const std::string location = ResolveConfiguredFileName(XmlChildText(node, "DatasetLocation"));
        // Only kept datasets must exist on disk; a missing one stops the load.
        if (!FileExists(location))
            throw EMivoError(FileNotFoundMessage(location));
        auto dataset = std::make_shared<TGeoDataset>(XmlChildText(node, "GeoDatasetID"));
        dataset->SetDatasetLocation(location);
        dataset->SetSpatialReference(XmlChildText(node, "SpatialReference"));
        dataset->SetValidPeriodBeginYear(beginYear);
        dataset->SetValidPeriodEndYear(endYear);
        dataset->SetNameField(XmlChildText(node, "NameField"));
        dataset->SetDatasetInfo("empty");
        items->Add(dataset);
    }
    return std::make_shared<TPersistentIntfCollection>(items);
}

Ref<IPersistentIntfCollection> TDataManagerGeoDatasets::Load(const TQueryObject& query) {
    // Any other query type is refused with an error rather than read with a default year.
    auto* yearBased = dynamic_cast<const TQueryYearBased*>(&query);
    if (!yearBased)
        throw EMivoError(Format("Object: %s is not assigned or has no valid value.", {"DataManager"}));
    return LoadFile(GetIniComponent().FileName("XMLGeoDatasets"), yearBased->GetStartYear());
}

void RegisterGeoDataManagers() {
    // call_once makes a second call do nothing, even from another thread.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterLoadDataManager<TQueryGeoDatasets>([](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<TDataManagerGeoDatasets>(std::move(state));
        });
        RegisterLoadDataManager<TQueryLegends>([](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<TDataManagerLegends>(std::move(state));
        });
    });
}

}  // namespace mivo
