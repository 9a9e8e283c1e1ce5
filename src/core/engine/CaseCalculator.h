#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "core/engine/BatchTraces.h"
#include "core/engine/OutputFormat.h"
#include "core/engine/PairWorker.h"
#include "core/engine/RunFile.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedState.h"
#include "core/refdata/DataNotes.h"
#include "core/shards/ShardPlan.h"

namespace mivo {

class IAdminRegion;
class IProject;
class IProjectCase;
class TCompositeRegion;
class TModelRunContext;
class TPairPool;
class TScenario;

/// Failure of the case calculator; the message is the one shown to the user.
class ECaseCalculator : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// How a run ends, which decides what becomes of its files: a finished run replaces the earlier files,
/// a stopped run keeps what it wrote under names ending in "_aborted", a failed run leaves nothing.
enum class TRunEnd { Finished, Aborted, Failed };

/// Runs the active case: the run's files, one region at a time, every grid cell × application pair.
class ICaseCalculator : public virtual IInterface {
  public:
    /// Checks the active case and prepares the run; false when the run does not take place (the
    /// user has been told why).
    virtual bool InitialiseRun() = 0;
    /// Closes the run's files and puts them in place as `end` decides.
    virtual void FinaliseRun(TRunEnd end) = 0;
    /// Calculates one region; returns the number of grid cells loaded for it.
    virtual int CalculateRegion(const Ref<IAdminRegion>& region) = 0;
    virtual bool GetAborted() const = 0;
    virtual void SetAborted(bool value) = 0;
};

/// The files a run writes; Summary is empty for the shards after the first.
struct TRunFileNames {
    std::string Output, Meta, Log, Issues, Summary;
};

/// Counters of one region pass.
struct TRegionCounters {
    int ApplicationsTotal = 0;
    int ApplicationsMatched = 0;
    int ApplicationsProcessed = 0;
    int ApplicationsRejected = 0;
    int Combinations = 0;
    int GridCells = 0;
};

/// The case calculator. Pairs are computed on a pool of threads, each with models of its own, and
/// their rows written in exactly the order a serial run writes them, so the files are the same
/// whatever the number of threads. With debug tracing of the model groups switched on, and in the
/// examples, the pairs run one by one on the calling thread.
class TCaseCalculator : public TAggregatedObservable,
                        public TAggregatedState,
                        public virtual ICaseCalculator {
  public:
    TCaseCalculator();
    ~TCaseCalculator() override;

    bool InitialiseRun() override;
    void FinaliseRun(TRunEnd end) override;
    int CalculateRegion(const Ref<IAdminRegion>& region) override;
    bool GetAborted() const override { return aborted_; }
    void SetAborted(bool value) override { aborted_ = value; }

    /// Threads for the pairs; 0 (the default) uses every core. Takes effect at the next run.
    void SetThreadCount(int threads) { threadCount_ = threads; }
    int GetThreadCount() const { return threadCount_; }
    /// Forces pairs to run one by one on the calling thread (the debug window does so while shown).
    void SetSerial(bool serial) { forceSerial_ = serial; }
    /// The what-if scenario of the next runs, in place of the one the case names (null: the case's
    /// own, if it names one; otherwise the applications as the usage database has them).
    void SetScenario(std::shared_ptr<TScenario> scenario) { scenario_ = std::move(scenario); }
    /// Pairs handed to the threads at a time.
    void SetBatchSize(size_t pairs) { batchSize_ = pairs == 0 ? 1 : pairs; }
    /// Makes the next runs shard runs (an unset id: whole-case runs): the four files go to the result
    /// folder under the shard's names, and the session's last output stays as it is. Only shard 1
    /// writes the case summary, so that shards running at the same time share no file.
    void SetShard(const TShardId& shard) {
        shard_ = shard;
        shardRegions_.reset();
    }
    const TShardId& Shard() const { return shard_; }
    /// The region codes of the shard, once its plan is made: the next run then reads only the
    /// applications of those regions (and those of no region, whose rejection every shard reports).
    void SetShardRegions(std::vector<std::string> codes) { shardRegions_ = std::move(codes); }
    /// Adds lines to the metadata file of the current run (a shard's plan).
    void AppendMetaData(const std::vector<std::string>& lines);
    /// "<project>_<case>_<start year>_<end year>", made safe as a file name.
    static std::string BaseFileName(const Ref<IProject>& project, const Ref<IProjectCase>& aCase);
    /// "_scenario_<name>" that a scenario run adds to the names of its files ("" without a scenario), so
    /// that the base run and each scenario keep files of their own.
    static std::string ScenarioSuffix(const TScenario* scenario);
    /// The files a run of the case writes, with the scenario and shard given.
    static TRunFileNames FileNamesOf(const Ref<IProject>& project, const Ref<IProjectCase>& aCase,
                                     const TScenario* scenario, const TShardId& shard);

    /// The name a stopped run keeps a file under: "_aborted" before the extension of `path`, or for
    /// the metadata file before "_meta.txt".
    static std::string AbortedFileName(const std::string& path);

    /// The files of the current (or last) run (their final names).
    const std::string& OutputFileName() const { return outputPath_; }
    const std::string& MetaFileName() const { return metaPath_; }
    const std::string& LogFileName() const { return logPath_; }
    const std::string& IssuesFileName() const { return issuesPath_; }
    /// Counters of the last region pass.
    const TRegionCounters& LastRegionCounters() const { return counters_; }
    /// Pairs computed in this run (all regions).
    long long PairsInRun() const { return pairsInRun_; }
    /// Why the current run computed no pair ("" when it computed some); asked before FinaliseRun.
    std::string EmptyRunReason() const;

  private:
    struct Batch;
    class ComputingBatch;
    Ref<IProjectCase> GetActiveCase() const;
    bool EvaluateCase(const Ref<IProjectCase>& aCase);
    bool CheckCaseSettings(const Ref<IProjectCase>& aCase);
    bool CheckDatabases(const Ref<IProjectCase>& aCase);
    /// The run's scenario: the one set, else the file the case's calculation set names (refused
    /// when that file cannot be used).
    bool ResolveScenario(const Ref<IProjectCase>& aCase);
    bool CheckScenario();
    bool CheckFileNames(const Ref<IProjectCase>& aCase);
    void DescribeScenario();
    void LoadCaseObjects();
    bool Refuse(const std::string& message);
    void CreateFiles(const Ref<IProject>& project, const Ref<IProjectCase>& aCase);
    void WriteMetaData(const Ref<IProject>& project, const Ref<IProjectCase>& aCase);
    void PrepareEngine();
    void WriteRejectedWithoutRegion();
    void DiscardFiles();
    void WriteRunState();
    void WriteShardRecord();
    static std::string DigestOfDatabases(const Ref<IProjectCase>& aCase);
    /// Puts the run's files in place together: under their names, or under "_aborted" names.
    void CommitFiles(bool aborted);
    void RegionPass(const std::string& regionId, const std::string& regionName,
                    const std::vector<Ref<class TGridCell>>& cells);
    void Dispatch(Batch& next, ComputingBatch& computing);
    void Drain(ComputingBatch& computing);
    void PlayBatch(Batch& batch, bool serial);
    bool WhileComputing();
    void WriteRegionLog(const std::string& regionId, const std::string& regionName);
    void Log(const std::string& message);
    bool RunsSerially() const;
    static bool ModelsTraced();

    std::atomic<bool> aborted_{false};
    bool headerPending_ = false;
    bool stopped_ = false;  // the region pass met a stop
    int threadCount_ = 0;
    bool forceSerial_ = false;
    size_t batchSize_ = 2048;
    TShardId shard_;
    std::optional<std::vector<std::string>> shardRegions_;
    TOutputFormat format_;
    TRunFile output_;
    TRunFile meta_;
    TRunFile log_;
    TRunFile issues_;
    TDataNotes dataNotes_;  ///< reference values the run replaces by a default, each said once
    std::string outputPath_, metaPath_, logPath_, issuesPath_;
    std::string dataDigest_;   // a shard's reference databases
    std::string summaryPath_;  // the case summary, written aside until the run finishes
    Ref<IProjectCase> runCase_;
    std::shared_ptr<TScenario> scenario_;
    std::shared_ptr<TScenario> runScenario_;  // what the current run applies
    std::shared_ptr<const TModelRunContext> context_;
    std::unique_ptr<TPairPool> pool_;
    bool collectTraces_ = false;  // the pool's threads collect each pair's traces
    TBatchTraces batchTraces_;
    TRegionCounters counters_;
    TRegionCounters runCounters_;  // summed over the regions of the run
    long long pairsInRun_ = 0;
    int regionsInRun_ = 0;
    std::string lastRegion_;
};

/// The shared calculator, created on first request.
Ref<TCaseCalculator> GetCaseCalculator();
/// Drops the shared calculator (tests).
void ResetCaseCalculator();

}  // namespace mivo
