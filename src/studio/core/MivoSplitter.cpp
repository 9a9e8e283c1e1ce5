/*
 * Implements the result explorer's data module: it turns a configured name into a database path,
 * picks a PostgreSQL or SQLite connector for that path, and runs stored queries whose rows become
 * name=caption entries. It also builds the SQL fragments (filter WHERE, select prefix, GROUP BY,
 * per-group WHERE) that callers splice into queries. The constructor reads databasePath_ while
 * initialising isServer_ and connector_, which works only because the header declares
 * databasePath_ first. Data versions can be chosen only through a PostgreSQL connector.
 */
#include "studio/core/MivoSplitter.h"

#include <algorithm>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/postgres/PgConnection.h"
#include "studio/core/PostgresConnector.h"
#include "studio/core/SqliteConnector.h"

namespace mivo::studio {

namespace {

// Text that PgConnection recognises as a connection text gets the server connector; anything else,
// including the ".sqlite" paths from ResolveDatabasePath, opens as a SQLite file.
std::unique_ptr<TDataConnector> MakeConnector(const std::string& databasePath) {
    if (PgConnection::IsConnectionText(databasePath))
        return std::make_unique<TPostgresConnector>(databasePath, "");
    return std::make_unique<TSqliteConnector>(databasePath);
}

}  // namespace

TdmMivoSplitter::TdmMivoSplitter(const std::string& databaseName, const std::string& dataVersion)
    : databasePath_(ResolveDatabasePath(databaseName)),
      isServer_(PgConnection::IsConnectionText(databasePath_)),
      connector_(MakeConnector(databasePath_)) {
    // An empty name skips selection and leaves the connector as it was built; a non-empty name on
    // a file database raises.
    if (!dataVersion.empty())
        SelectDataVersion(dataVersion);
}

std::vector<TDataVersionInfo> TdmMivoSplitter::GetDataVersions() {
    std::vector<TDataVersionInfo> versions;
    // Without the stored query GetDataVersions the result is an empty list, not an error.
    if (!connector_->HasQuery("GetDataVersions"))
        return versions;
    auto ds = connector_->OpenQuery("GetDataVersions", {});
    // Optional columns are found by name, and a missing one yields "" or 0; the version's name is
    // always read from column 0.
    const int stampField = ds->FindField("version");
    const int exportedField = ds->FindField("exported_at");
    const int rowsField = ds->FindField("row_count");
    for (; !ds->Eof(); ds->Next()) {
        TDataVersionInfo info;
        info.Name = ds->AsString(0);
        info.Version = stampField >= 0 ? ds->AsString(stampField) : std::string();
        info.ExportedAt = exportedField >= 0 ? ds->AsString(exportedField) : std::string();
        info.RowCount = rowsField >= 0 ? ds->AsInteger(rowsField) : 0;
        versions.push_back(std::move(info));
    }
    return versions;
}

void TdmMivoSplitter::SelectDataVersion(const std::string& dataVersion) {
    // A non-server connector accepts "" silently and raises for any other name, since a file holds
    // one version only.
    auto* server = dynamic_cast<TPostgresConnector*>(connector_.get());
    if (server == nullptr) {
        if (dataVersion.empty())
            return;
        throw EMivoError(
            Format("The result database %s holds one data version only; data versions are "
                   "chosen on a result server.",
                   {databasePath_}));
    }
    if (!dataVersion.empty()) {
        // The name is checked against the held list before switching, so the error can list the
        // held names, e.g. versions v1 and v2 give "v1", "v2".
        const auto versions = GetDataVersions();
        const bool held = std::any_of(versions.begin(), versions.end(),
                                      [&](const TDataVersionInfo& info) { return info.Name == dataVersion; });
        if (!held) {
            std::string names;
            for (const auto& info : versions)
                names += (names.empty() ? "\"" : ", \"") + info.Name + "\"";
            throw EMivoError(
                Format("The result server %s holds no data version \"%s\"; it holds: %s.",
                       {databasePath_, dataVersion, names.empty() ? std::string("none") : names}));
        }
    }
    // "" is passed on unchecked, meaning the latest export.
    server->SetDataVersion(dataVersion);
    dataVersion_ = dataVersion;
}

std::string TdmMivoSplitter::ResolveDatabasePath(const std::string& databaseName) {
    if (PgConnection::IsConnectionText(databaseName))
        return databaseName;
    std::string path = NormalizeConfiguredPath(databaseName);
    // Gives an extensionless name an extension so that ChangeFileExt below always has one to
    // replace.
    if (ExtractFileExt(path).empty())
        path += ".xxx";
    // A path with no folder part goes under the program's data folder.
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
        // The position is taken before push_back, so it is the index of the entry about to be
        // added; a later flagged row overwrites it, so the last one wins.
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
    // Levels outside the area dimension return an empty list without running GetDimLvlAttrib.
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
    // For one entry a=1 the text is " (a = '1') AND "; erasing four characters from size-5 removes
    // " AND" and leaves " (a = '1') ", giving "WHERE  (a = '1') ".
    if (text.size() >= 5)
        text.erase(text.size() - 5, 4);  // cut the final " AND", keep the closing blank
    if (Trim(text).empty())
        return std::string();
    return "WHERE " + text;
}

std::string TdmMivoSplitter::BuildSelectPrefix(const TStrings& groupBy) {
    // An ALL first entry cancels grouping even when other entries follow it.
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
    // Drops the trailing comma: "Year,NUTS1," becomes "GROUP BY Year,NUTS1".
    return "GROUP BY " + selectPrefix.substr(0, selectPrefix.size() - 1);
}

std::string TdmMivoSplitter::BuildGroupWhereClause(const std::string& whereClause,
                                                   const TStrings& groupColumns,
                                                   const TStrings& groupValues) {
    // An always-true condition stands in for a missing filter so that every group condition can
    // begin with AND.
    std::string clause = whereClause.empty() ? std::string("WHERE (1 > 0)") : whereClause;
    // Columns and values pair up by position and extra items on the longer list are ignored; a
    // skipped ALL column still uses up its value.
    for (std::size_t i = 0; i < groupColumns.size() && i < groupValues.size(); ++i) {
        if (SameText(groupColumns[i], "ALL"))
            continue;
        clause += " AND (" + groupColumns[i] + "=" + SqlQuote(Trim(groupValues[i])) + ")";
    }
    return clause;
}

}  // namespace mivo::studio
