#pragma once

#include <map>
#include <string>
#include <vector>

#include "outputviewer/core/OutputMetaData.h"
#include "outputviewer/core/ReportGrid.h"

namespace mivo {

class SqliteDatabase;

/// One indicator of a compound report.
struct TReportLine {
    std::string Name;
    int Status = 0;
    double StartValue = 0;  ///< summed value of the start year; 0 when none or not positive
    double EndValue = 0;    ///< summed value of the end year; 0 when none or not positive
    double Reduction = 0;
    double ReductionPercent = 0;
};

/// The summary of one compound between the case's start and end year.
struct TCompoundReport {
    std::string Compound;
    int CompoundID = -9999;  ///< -9999 when no row was found
    double StartArea = 0;    ///< total treated area of the start year (ha)
    double EndArea = 0;
    std::vector<TReportLine> Lines;
};

/// Builds compound reports from the `Values` table of the loaded temporary database.
class TCompoundReportBuilder {
  public:
    TCompoundReportBuilder(SqliteDatabase& db, TOutputMetaData metaData);

    /// The 29 indicator columns a report sums, in report order.
    static const std::vector<std::string>& IndicatorNames();
    /// The aggregate query (parameters: compound, start year, end year).
    static std::string AggregateQuery();
    /// The status query of one indicator: the largest status not above 3 over the whole table.
    static std::string StatusQuery(const std::string& indicator);

    /// Compounds with rows in the start or the end year, in name order (letter case ignored).
    std::vector<std::string> CompoundList();
    /// Builds the report of compound `compound`. A failing query raises ESqliteError.
    TCompoundReport Build(const std::string& compound);
    /// Lays a report out as the report grid.
    TReportGrid BuildGrid(const std::string& compound) { return FillGrid(Build(compound), metaData_); }
    static TReportGrid FillGrid(const TCompoundReport& report, const TOutputMetaData& metaData);

  private:
    int Status(const std::string& indicator);
    SqliteDatabase& db_;
    TOutputMetaData metaData_;
    std::map<std::string, int> statusCache_;  // taken over the whole table, so the same for every compound
    bool indexed_ = false;
};

}  // namespace mivo
