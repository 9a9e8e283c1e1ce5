#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/framework/Interface.h"

namespace mivo {

class IAdminRegion;
class IProjectCase;
class TGeometryFinder;

/// What a run of the active case gave.
struct TCaseRunResult {
    bool Started = false;  ///< the run took place (the checks passed)
    bool Aborted = false;
    /// The run computed no pair: its files were discarded and the earlier ones stay; Summary says why.
    bool Empty = false;
    int Years = 0;
    int Regions = 0;
    long long GridCells = 0;
    long long Pairs = 0;
    double Seconds = 0;
    /// "Finished calculations for %d year(s), ..." (empty after an abort)
    std::string Summary;
    /// The log as the calculation screen shows it: summary, hyphens, log file, closing line.
    std::vector<std::string> LogLines;
    /// The issues file after sorting.
    std::vector<std::string> IssueLines;
    std::string OutputFile, MetaFile, LogFile, IssuesFile;
};

/// The run of the active case as the calculation screen and `mivo run` drive it: the regions of the
/// selected areas one by one through the case calculator, the overall progress, the files closed in
/// any case, then the issues sorted and the summary. Runs on the calling thread; the calculator puts
/// the pairs on its own threads.
class TCaseRun {
  public:
    /// Overall percentage before each region: floor((1 / (2n) + (i - 1) / n) × 100).
    std::function<void(int percent)> OnOverallProgress;
    /// Before each region (1-based index, count, region).
    std::function<void(int index, int count, const Ref<IAdminRegion>& region)> OnRegion;
    /// Gives the finder to a map view before the regions run (geometries, region layer).
    std::function<void(TGeometryFinder& finder, const Ref<class IIntfIndexedCollection>& geometries)>
        OnGeometries;

    /// Runs the active case. Errors of the calculator or the finder end the run and are raised; the
    /// files are closed first.
    TCaseRunResult Run();
    /// The user's stop: the region loop ends before the next region, the calculator before its next
    /// application or pair; the files are closed and the run reports "Calculation aborted".
    void RequestStop();
    bool StopRequested() const { return stopRequested_; }

    /// floor((1 / (2n) + (i - 1) / n) × 100) for region i of n.
    static int OverallPercentage(int i, int n);

  private:
    bool stopRequested_ = false;
};

}  // namespace mivo
