/*
 * Counts rows in the usage and main reference databases with SQL text built by Format: the
 * applications of a case, the applications per region and the grid cells of regions. CountOf runs
 * one COUNT(*) query and reads its column N, taking 0 when no row comes back. Codes are passed
 * through SqlLiteralList and SqlQuote as quoted literals.
 */
#include "core/refdata/CaseCounts.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/TextUtils.h"
#include "core/refdata/DatabaseComponent.h"

namespace mivo {

namespace {

// The query is opened and closed here, so the caller only supplies the SQL that aliases the count
// as N.
int CountOf(int database, const std::string& sql) {
    auto query = GetDatabaseComponent().CreateQuery(database, sql);
    query->Open();
    const int count = query->Eof() ? 0 : query->FieldInt("N");
    query->Close();
    return count;
}

}  // namespace

// Values are joined with commas and no spaces. An empty vector gives an empty string, which is why
// callers return 0 before they would build an empty IN () list.
std::string SqlLiteralList(const std::vector<std::string>& values) {
    std::string list;
    for (const auto& value : values) {
        if (!list.empty())
            list += ',';
        list += SqlQuote(value);
    }
    return list;
}

int CountCaseApplications(int startYear, int endYear, const std::vector<std::string>& regionCodes,
                          const std::vector<std::string>& compoundIds,
                          const std::vector<std::string>& cropIds) {
    // All three lists must be non-empty, because any empty IN list would match nothing anyway.
    if (regionCodes.empty() || compoundIds.empty() || cropIds.empty())
        return 0;
    return CountOf(dbUsage,
                   Format("SELECT COUNT(*) AS N FROM sel_Applications WHERE (year BETWEEN %d AND %d) AND "
                          "(region_nuts1_id IN (%s) ) AND (compound_id IN (%s) ) AND (application_crop_id "
                          "in (%s) );",
                          {startYear, endYear, SqlLiteralList(regionCodes), SqlLiteralList(compoundIds),
                           SqlLiteralList(cropIds)}));
}

std::map<std::string, int> CountApplicationsPerRegion(int startYear, int endYear) {
    auto query = GetDatabaseComponent().CreateQuery(
        dbUsage,
        // Grouped by year too, so that an index on both gives the groups without sorting.
        Format(" SELECT REGION_NUTS1_ID AS R, COUNT(*) AS N FROM [%s] WHERE ( YEAR BETWEEN %d AND %d ) "
               "GROUP BY YEAR, REGION_NUTS1_ID;",
               {GetIniComponent().QueryName("Applications"), startYear, endYear}));
    std::map<std::string, int> counts;
    // Rows come grouped by year and region, so a region recurs once per year, and the counts add
    // up under the upper-cased code. For example, NL1 with 5 rows in 2019 and nl1 with 3 rows in
    // 2020 give "NL1" = 8.
    for (query->Open(); !query->Eof(); query->Next())
        counts[UpperCase(query->FieldText("R"))] += query->FieldInt("N");
    query->Close();
    return counts;
}

// This query reads table SP_BASE_10k by name, whereas CountRegionGridCells reads the query named
// "GridCells_10k" in the ini component.
int CountCaseGridCells(const std::vector<std::string>& regionCodes) {
    if (regionCodes.empty())
        return 0;
    return CountOf(dbMivo, Format("SELECT Count(*) AS N FROM SP_BASE_10k WHERE ((NUTS1 In (%s)));",
                                  {SqlLiteralList(regionCodes)}));
}

// The region code is quoted as a literal, and the table name comes from the ini component.
int CountRegionGridCells(const std::string& regionCode) {
    return CountOf(dbMivo, Format(" SELECT COUNT(*) AS N FROM [%s] WHERE ( NUTS1 = %s );",
                                  {GetIniComponent().QueryName("GridCells_10k"), SqlQuote(regionCode)}));
}

}  // namespace mivo
