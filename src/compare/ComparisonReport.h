#pragma once

#include <string>

#include "compare/OutputComparison.h"

namespace mivo::compare {

/// The aggregates of a comparison for people: a workbook with a sheet per aggregation and a summary
/// page with the largest reductions and increases. Both say what the totals cover.
class TComparisonReport {
  public:
    /// What the totals cover, as the workbook, the summary page and the documentation say it.
    static const char* const kCoverage;

    explicit TComparisonReport(const TComparisonResult& result) : result_(result) {}

    /// An "About" sheet with the counts, then one sheet per aggregation: every group and indicator,
    /// the ranked totals first (largest reduction first), then those that cannot be ranked.
    void WriteWorkbook(const std::string& fileName) const;
    /// The counts and, per aggregation, the 20 largest reductions and increases among the ranked totals.
    void WriteSummary(const std::string& fileName, const std::string& baseFile,
                      const std::string& alternativeFile, const std::string& unmatchedFile) const;

  private:
    const TComparisonResult& result_;
};

}  // namespace mivo::compare
