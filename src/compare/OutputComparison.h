#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/Error.h"

namespace mivo::compare {

/// Two outputs that cannot be compared; the message says why.
class ECompare : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Sums of one indicator over a group of pairs whose status is the same in both outputs.
struct TIndicatorSums {
    double Base = 0;
    double Alternative = 0;
    std::int64_t Pairs = 0;
    std::int64_t StatusDiffers = 0;  ///< pairs left out because their status differs
    /// (base - alternative) / base in percent; NaN when the base sum is 0.
    double ReductionPct() const;
};

/// What a comparison found, with the aggregates by region, compound, crop and month.
struct TComparisonResult {
    std::vector<std::string> Indicators;
    std::int64_t Pairs = 0;  ///< pairs in both outputs
    std::int64_t OnlyInBase = 0, OnlyInAlternative = 0;
    bool SameOrder = true;          ///< false when the merge fell back to an index
    std::int64_t FallbackLine = 0;  ///< the base line where the orders parted
    /// By aggregation ("Region", "Compound", "Crop", "Month"), then group, then indicator index.
    std::map<std::string, std::map<std::string, std::vector<TIndicatorSums>>> Groups;
    std::vector<std::string> Files;  ///< the files written
};

/// Compares an output of a case (the base) with another output of the same case (the alternative,
/// e.g. the run with a scenario). Pairs are matched by grid cell and application. Both files are read
/// once, line by line, in step; outputs of the same case are in the same pair order. Where the orders
/// part, the rest of the alternative is indexed in memory by pair and the rest of the base looked up
/// in it (said in the result and the summary).
///
/// Writes `PREFIX_pairs.csv` (per pair: base and alternative value, absolute and relative change and
/// reduction in percent of every indicator, in the output file's conventions), `PREFIX_unmatched.csv`
/// (pairs in only one output), `PREFIX.xlsx` and `PREFIX.html` (the aggregates, largest reductions
/// and increases first). A pair whose status of an indicator differs between the outputs gets no
/// change for it and is counted apart, never summed.
class TOutputComparison {
  public:
    TOutputComparison(char separator, char decimalSeparator)
        : separator_(separator), decimal_(decimalSeparator) {}
    /// Progress in percent of the base file read.
    std::function<void(int percent)> OnProgress;

    TComparisonResult Run(const std::string& baseFile, const std::string& alternativeFile,
                          const std::string& prefix);

  private:
    char separator_;
    char decimal_;
};

}  // namespace mivo::compare
