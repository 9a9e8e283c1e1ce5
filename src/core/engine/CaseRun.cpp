/*
 * Runs the active case of the active project on the calling thread: it checks the result folder,
 * finds the regions and geometries of the case's areas, and has the case calculator compute them
 * one region at a time, reporting through the optional callbacks. When the calculator names a
 * shard, the shard plan is made before InitialiseRun so that the calculator knows its regions, and
 * the loop passes over areas the plan gives to other shards. After InitialiseRun succeeds, every
 * path ends in FinaliseRun: Failed on an error or an empty whole-case run, Aborted after
 * RequestStop, Finished otherwise. The result then collects the file names, counts, summary, and
 * the log and issue lines read back from disk.
 */
#include "core/engine/CaseRun.h"

#include <chrono>
#include <cmath>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/mapping/GeometryFinder.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/entities/AdminRegion.h"
#include "core/shards/ShardPlanner.h"

namespace mivo {

int TCaseRun::OverallPercentage(int i, int n) {
    if (n <= 0)
        return 0;
    // The midpoint of region i's share of the run, so the value never reaches 100. For n = 4, i =
    // 1 gives floor((0.125 + 0) × 100) = 12, and i = 4 gives floor((0.125 + 0.75) × 100) = 87.
    return static_cast<int>(std::floor((1.0 / (2.0 * n) + (i - 1.0) / n) * 100.0));
}

void TCaseRun::RequestStop() {
    // The flag ends the region loop here, the calculator is marked aborted, and the debug manager
    // lets a halted trace message pass, so a halted window cannot hold the run.
    stopRequested_ = true;
    GetCaseCalculator()->SetAborted(true);
    GetDebugManager().RequestStop(true);
}

namespace {

std::vector<std::string> ReadLinesIfAny(const std::string& file) {
    // A file that does not exist gives no lines rather than an error.
    return FileExists(file) ? ReadLines(file) : std::vector<std::string>{};
}

}  // namespace

TCaseRunResult TCaseRun::Run() {
    TCaseRunResult result;
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator ? facilitator->GetActiveProject() : nullptr;
    Ref<IProjectCase> aCase = project ? project->GetActiveCase() : nullptr;
    // With no facilitator, project or active case, the result comes back with Started false and no
    // file names.
    if (!aCase)
        return result;
    if (!DirectoryExists(aCase->GetCalculationSet()->GetResultDirectory())) {
        GetPlatform().MessageDlg("Directory to save calculation results does not exist! ",
                                 TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return result;
    }
    GetDebugManager().ClearLog();
    GetDebugManager().Log("Calculate....", TIndicatorGroup::Unknown);

    // Cleared so that a stop left over from earlier does not end this run at once.
    stopRequested_ = false;
    auto calculator = GetCaseCalculator();
    auto finder = std::make_shared<TGeometryFinder>();
    const auto start = std::chrono::steady_clock::now();
    auto period = Supports<IPeriod>(aCase);
    auto areas = aCase->GetAreas();
    Ref<IIntfIndexedCollection> regions, geometries;
    // Sets the finder's scale from the dataset of the first area, then finds the regions and
    // geometries. It runs once: before InitialiseRun for a shard, or inside the try block for a
    // whole case, where a finder error still reaches FinaliseRun(Failed).
    auto findRegions = [&] {
        if (areas->GetCount() > 0) {
            auto first = Supports<IPersistent>(areas->GetItem(areas->First()));
            if (first)
                finder->SetScale(UpperCase(finder->GetScaleOf(finder->GetDatasetID(first->GetID()))));
        }
        regions = finder->FindRegions(period, areas);
        geometries = finder->FindGeometries(period, areas);
        if (OnGeometries)
            OnGeometries(*finder, geometries);
        GetPlatform().ProcessMessages();
    };
    // A shard runs its own regions through the same loop; the others are passed over. Its plan is
    // made first, so that it reads the applications of its own regions only.
    const TShardId shard = calculator->Shard();
    TShardPlan plan;
    if (shard.IsSet()) {
        findRegions();
        plan = PlanCaseShards(*finder, period, regions, geometries->GetCount(), shard.Count);
        calculator->SetShardRegions(plan.CodesOf(shard.Index));
    }
    // If initialising fails, Started stays false and the file names stay empty.
    if (!calculator->InitialiseRun())
        return result;
    result.Started = true;
    result.OutputFile = calculator->OutputFileName();
    result.MetaFile = calculator->MetaFileName();
    result.LogFile = calculator->LogFileName();
    result.IssuesFile = calculator->IssuesFileName();

    try {
        if (shard.IsSet())
            calculator->AppendMetaData(plan.MetaDataLines(shard.Index));
        else
            findRegions();
        // The loop is driven by the geometry count, and each index is checked against the region
        // count. With 5 geometries and 4 regions, the first four are calculated before i = 5
        // raises.
        const int n = geometries->GetCount();
        for (int i = 1; i <= n && !stopRequested_; ++i) {
            if (i > regions->GetCount())
                throw EMivoError(Format("No region of the map matches area %d of the case.", {i}));
            // The plan holds areas by 0-based index, while the loop counts from 1.
            if (shard.IsSet() && !plan.Holds(shard.Index, i - 1))
                continue;
            Ref<IAdminRegion> region = finder->GetRegion(period, regions->GetItem(i));
            if (OnRegion)
                OnRegion(i, n, region);
            if (OnOverallProgress)
                OnOverallProgress(OverallPercentage(i, n));
            GetPlatform().ProcessMessages();
            // Checked again after the message pump, because a stop can be clicked during it. A
            // region the finder does not give is counted in the progress but not calculated.
            if (stopRequested_ || !region)
                continue;
            result.GridCells += calculator->CalculateRegion(region);
            ++result.Regions;
        }
    } catch (...) {
        // A failed run leaves the earlier files as they were; the error reaches the user.
        calculator->FinaliseRun(TRunEnd::Failed);
        throw;
    }
    result.Pairs = calculator->PairsInRun();
    // A whole-case run that computed nothing is no result: it must not replace the last output. (A
    // shard of no applications is part of a result and is kept.)
    const std::string emptyReason = shard.IsSet() || stopRequested_ ? "" : calculator->EmptyRunReason();
    if (!emptyReason.empty()) {
        calculator->FinaliseRun(TRunEnd::Failed);
        result.Empty = true;
        result.Summary = "Nothing was calculated: " + emptyReason +
                         ". The earlier files of the case are unchanged and stay the last output.";
        GetPlatform().MessageDlg(result.Summary, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return result;
    }
    // The time is taken after FinaliseRun, so the seconds include the closing of the files.
    calculator->FinaliseRun(stopRequested_ ? TRunEnd::Aborted : TRunEnd::Finished);
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.Years = aCase->GetYearCount();

    if (stopRequested_) {
        result.Aborted = true;
        // The calculator gives aborted runs their own file names, so the result points at those
        // files.
        for (std::string* file : {&result.OutputFile, &result.MetaFile, &result.LogFile, &result.IssuesFile})
            *file = TCaseCalculator::AbortedFileName(*file);
        GetPlatform().MessageDlg("Calculation aborted", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        stopRequested_ = false;
        return result;
    }
    // With no areas there is no summary and no log lines, only the counts.
    if (areas->GetCount() > 0) {
        result.IssueLines = ReadLinesIfAny(result.IssuesFile);
        result.Summary = Format(
            "Finished calculations for %d year(s), %d region(s) with a total of %d gridcells, in %f seconds",
            {result.Years, result.Regions, result.GridCells, result.Seconds});
        result.LogLines.push_back(result.Summary);
        result.LogLines.push_back(std::string(57, '-'));
        for (auto& line : ReadLinesIfAny(result.LogFile))
            result.LogLines.push_back(std::move(line));
        result.LogLines.push_back(
            result.IssueLines.empty()
                ? "> No issues occured during calculation!"
                : ">> Some issues occured during calculation; Please see Messages tab for details <<");
    }
    return result;
}

}  // namespace mivo
