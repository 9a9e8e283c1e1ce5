#pragma once

#include <map>
#include <string>
#include <vector>

namespace mivo {

/// The values as a list of SQL text literals ("'NL1','O''B'"), for an IN list.
std::string SqlLiteralList(const std::vector<std::string>& values);

/// Number of applications of the usage database in the years and regions that concern the given
/// compounds and application crops; 0 when any of the three lists is empty. Codes are passed as
/// literals, never pasted as SQL.
int CountCaseApplications(int startYear, int endYear, const std::vector<std::string>& regionCodes,
                          const std::vector<std::string>& compoundIds,
                          const std::vector<std::string>& cropIds);

/// Number of applications of the usage database in the years per region code, upper-cased (codes
/// that differ only in case count together, as a run matches them).
std::map<std::string, int> CountApplicationsPerRegion(int startYear, int endYear);

/// Number of 10 km grid cells of the main reference database in the regions; 0 without regions.
int CountCaseGridCells(const std::vector<std::string>& regionCodes);

/// Number of grid cells of one region in the grid-cell query a run loads them from (the same rows
/// the run reads), counted in the database without loading them.
int CountRegionGridCells(const std::string& regionCode);

}  // namespace mivo
