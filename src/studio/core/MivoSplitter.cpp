#include "studio/core/MivoSplitter.h"

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "studio/core/SqliteConnector.h"

namespace mivo::studio {

TdmMivoSplitter::TdmMivoSplitter(const std::string& databaseName)
    : databasePath_(ResolveDatabasePath(databaseName)),
      connector_(std::make_unique<TSqliteConnector>(databasePath_)) {}

std::string TdmMivoSplitter::ResolveDatabasePath(const std::string& databaseName) {
    std::string path = NormalizeConfiguredPath(databaseName);
    if (ExtractFileExt(path).empty())
        path += ".xxx";
    if (ExtractFilePath(path).empty()) {
        path = ProgramFolder() + "data/" + path;
    } else if (!IsAbsolutePath(path)) {
        // Settings are shared by every working folder the program may be started from.
        path = ProgramFolder() + path;
    }
    return ChangeFileExt(path, ".sqlite");
}

void TdmMivoSplitter::GetDimensions(TStrings& list, int& areaIndex) {
    list.clear();
    areaIndex = -1;
    auto ds = connector_->OpenQuery("GetDimensions", {});
    const int areaField = ds->FindField("IS_AREA");
    for (; !ds->Eof(); ds->Next()) {
        if (areaField >= 0 && ds->AsInteger(areaField) == 1)
            areaIndex = static_cast<int>(list.size());
        list.push_back(ds->AsString(0) + "=" + ds->AsString(1));
    }
}

void TdmMivoSplitter::GetDimensionLevels(const std::string& dimension, TStrings& list) {
    list.clear();
    auto ds = connector_->OpenQuery("GetDimensionLvls", {dimension});
    for (; !ds->Eof(); ds->Next())
        list.push_back(ds->AsString(0) + "=" + ds->AsString(1));
}

bool TdmMivoSplitter::IsDimensionArea(const std::string& level) {
    auto ds = connector_->OpenQuery("IsDimensionArea", {level});
    return !ds->Eof() && ds->AsInteger(0) != 0;
}

void TdmMivoSplitter::GetLevelAttributes(const std::string& level, TStrings& list) {
    list.clear();
    if (!IsDimensionArea(level))
        return;
    auto ds = connector_->OpenQuery("GetDimLvlAttrib", {level});
    for (; !ds->Eof(); ds->Next())
        list.push_back(ds->AsString(0) + "=" + ds->AsString(1));
}

void TdmMivoSplitter::GetIndicators(TStrings& list) {
    list.clear();
    auto ds = connector_->OpenQuery("GetIndicators", {});
    for (; !ds->Eof(); ds->Next())
        list.push_back(ds->AsString(0) + "=" + ds->AsString(1));
}

std::string TdmMivoSplitter::BuildWhereClause(const TStrings& filter) {
    std::string text;
    // Values are SQL text literals: single quotes, inner quotes doubled.
    for (const auto& entry : filter)
        text += " (" + NameOf(entry) + " = " + SqlQuote(ValueOf(entry)) + ") AND ";
    if (text.size() >= 5)
        text.erase(text.size() - 5, 4);  // cut the final " AND", keep the closing blank
    if (Trim(text).empty())
        return std::string();
    return "WHERE " + text;
}

std::string TdmMivoSplitter::BuildSelectPrefix(const TStrings& groupBy) {
    if (groupBy.empty() || SameText(NameOf(groupBy.front()), "ALL"))
        return std::string();
    std::string prefix;
    for (const auto& entry : groupBy)
        prefix += NameOf(entry) + ",";
    return prefix;
}

std::string TdmMivoSplitter::BuildGroupByClause(const std::string& selectPrefix) {
    if (selectPrefix.empty())
        return std::string();
    return "GROUP BY " + selectPrefix.substr(0, selectPrefix.size() - 1);
}

std::string TdmMivoSplitter::BuildGroupWhereClause(const std::string& whereClause,
                                                   const TStrings& groupColumns,
                                                   const TStrings& groupValues) {
    std::string clause = whereClause.empty() ? std::string("WHERE (1 > 0)") : whereClause;
    for (std::size_t i = 0; i < groupColumns.size() && i < groupValues.size(); ++i) {
        if (SameText(groupColumns[i], "ALL"))
            continue;
        clause += " AND (" + groupColumns[i] + "=" + SqlQuote(Trim(groupValues[i])) + ")";
    }
    return clause;
}

}  // namespace mivo::studio
