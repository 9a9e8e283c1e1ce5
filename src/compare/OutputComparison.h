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

/// One indicator over a group of pairs. The sums cover only the pairs assessed in both outputs, so
/// base and alternative are totals over the same pairs; every other pair is counted by why it was
/// left out.
struct TIndicatorSums {
    double Base = 0;
    double Alternative = 0;
    std::int64_t Pairs = 0;                    ///< pairs assessed in both outputs: the ones summed
    std::int64_t OnlyBaseAssessed = 0;         ///< in both outputs, assessed in the base only
    std::int64_t OnlyAlternativeAssessed = 0;  ///< in both outputs, assessed in the alternative only
    std::int64_t NeitherAssessed = 0;          ///< in both outputs, assessed in neither
    std::int64_t MissingInAlternative = 0;     ///< pairs of the base that the alternative lacks
    std::int64_t MissingInBase = 0;            ///< pairs of the alternative that the base lacks
    /// (base - alternative) / base in percent; NaN when no pair is summed or the base sum is 0.
    double ReductionPct() const;
    /// Whether the totals can be ranked: some pairs summed and a reduction in percent.
    bool Comparable() const;
};

/// Sums of one aggregation: by group, then indicator index.
using TGroupSums = std::map<std::string, std::vector<TIndicatorSums>>;

/// What a comparison found, with the aggregates by region, compound, crop and month.
struct TComparisonResult {
    std::vector<std::string> Indicators;
    std::int64_t Pairs = 0;  ///< pairs in both outputs
    std::int64_t OnlyInBase = 0, OnlyInAlternative = 0;
    bool SameOrder = true;          ///< false when the pair orders parted somewhere
    std::int64_t FallbackLine = 0;  ///< the base line where the orders first parted
    /// Whether pairs were set aside in partition files on disk, because more were waiting for their
    /// match than the memory bound allows.
    bool Partitioned = false;
    /// By aggregation ("Region", "Compound", "Crop", "Month").
    std::map<std::string, TGroupSums> Groups;
    std::vector<std::string> Files;  ///< the files written
};

/// Whether an indicator's status code means the indicator was computed: the models compute an
/// indicator only when its status is below 3 (-1 no property needed, 0 measured, 1 and 2 filled by
/// averages); 3 (input missing), 4 (failed), 5 (does not apply) and anything else mean not assessed.
bool IsAssessedStatus(double status);

/// Compares an output of a case (the base) with another output of the same case (the alternative,
/// e.g. the run with a scenario). Pairs are matched by grid cell and application. Both files are read
/// once. While the pairs agree they are compared in step; a pair without its match waits until it
/// comes (in any order within its region) or its region has ended in the other output, when it is
/// one output's only. Each output must keep a region's rows together, as runs write them. Waiting
/// rows keep their text in memory up to `kWaitingBytes`, beyond that on disk; when more than
/// `kWaitingRows` wait, they and the rest of both files go to partition files on disk (by a hash of
/// the pair) that are matched one at a time, so memory stays bounded whatever the files' size and
/// order.
///
/// Writes `PREFIX_pairs.csv` (per pair: base and alternative value, absolute and relative change and
/// reduction in percent of every indicator, and the status of both sides), `PREFIX_unmatched.csv`
/// (pairs in only one output), `PREFIX.xlsx` and `PREFIX.html` (the aggregates, largest reductions
/// and increases first). A value is assessed when it is a number other than -9999 and its status
/// (if the indicator has one) is assessed; a pair not assessed on both sides gets no change and is
/// counted apart, never summed.
class TOutputComparison {
  public:
    /// Bytes of row text that may wait for their match in memory; beyond them, all but the newest
    /// waiting rows keep only their pair and place in memory and their text on disk.
    static constexpr std::int64_t kWaitingBytes = 16 << 20;
    /// Rows that may wait for their match before they and the rest of both files go to partitions.
    static constexpr std::int64_t kWaitingRows = 200000;
    /// Bytes of base rows per partition file: what matching one partition holds in memory.
    static constexpr std::int64_t kPartitionBytes = 16 << 20;

    TOutputComparison(char separator, char decimalSeparator)
        : separator_(separator), decimal_(decimalSeparator) {}
    /// Progress in percent of the base file read.
    std::function<void(int percent)> OnProgress;
    /// The bounds on waiting rows; tests lower them to exercise the disk.
    void SetWaitingBytes(std::int64_t bytes) { waitingBytes_ = bytes; }
    void SetWaitingRows(std::int64_t rows) { waitingRows_ = rows; }

    TComparisonResult Run(const std::string& baseFile, const std::string& alternativeFile,
                          const std::string& prefix);

  private:
    char separator_;
    char decimal_;
    std::int64_t waitingBytes_ = kWaitingBytes;
    std::int64_t waitingRows_ = kWaitingRows;
};

}  // namespace mivo::compare
