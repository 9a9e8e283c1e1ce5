#include "core/engine/CaseCalculator.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>

#include "common/FileSetCommit.h"
#include "common/FileUtils.h"
#include "common/SafeFileName.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "core/engine/DebugManager.h"
#include "core/engine/PairPool.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/PersistentIntfCollection.h"
#include "core/indicators/ModelRunContext.h"
#include "core/project/CaseSummaryFile.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/CalculationSet.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/QueryObjects.h"
#include "core/refdata/entities/AdminRegion.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/CropArea.h"
#include "core/refdata/entities/GridCell.h"
#include "core/scenario/Scenario.h"
#include "core/shards/ContentDigest.h"
#include "core/shards/ShardFiles.h"
#include "core/shards/ShardRecord.h"

namespace mivo {

namespace {

const char* const kUnit = "Controller\\CaseEvaluator\\CaseCalculator";

std::string IdOf(const Ref<IInterface>& object) {
    auto persistent = Supports<IPersistent>(object);
    return persistent ? persistent->GetID() : std::string();
}

std::string NameOf(const Ref<IInterface>& object) {
    auto descriptive = Supports<IDescriptive>(object);
    return descriptive ? descriptive->GetName() : std::string();
}

void AppendToFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << text;
    file.flush();
    if (!file)
        throw EInOutError(Format("Could not write \"%s\"", {path}));
}

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// A name the user typed, on one line: a line break inside would start a line of its own (a section
// header, a key) in the metadata file.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

std::string Shown(char c) {
    if (c == '\t')
        return "a tab";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        return Format("character %d", {static_cast<int>(static_cast<unsigned char>(c))});
    return "\"" + std::string(1, c) + "\"";
}

// Separators that a reader of the output would take for part of a number or of a quoted text.
std::string SeparatorProblem(char list, char decimal) {
    auto insideNumber = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == 'E' || c == 'e';
    };
    auto breaksText = [](char c) { return c == '"' || c == '\r' || c == '\n' || c == '\0'; };
    const char* fix = " Set MIVO_LIST_SEPARATOR and MIVO_DECIMAL_SEPARATOR to usable characters.";
    if (list == decimal)
        return Format(
            "The list separator and the decimal separator are both %s; the output file could "
            "not be read back. Set MIVO_LIST_SEPARATOR or MIVO_DECIMAL_SEPARATOR so that they "
            "differ.",
            {Shown(list)});
    if (insideNumber(list) || breaksText(list) || list == '.')
        return Format(
                   "The list separator %s can appear inside a number or a quoted text; the output file "
                   "could not be read back.",
                   {Shown(list)}) +
               fix;
    if (insideNumber(decimal) || breaksText(decimal) || decimal == ' ')
        return Format(
                   "The decimal separator %s can be taken for part of a number or a text; the output "
                   "file could not be read back.",
                   {Shown(decimal)}) +
               fix;
    return "";
}

// One step of the region pass in the order a serial run takes it. Pairs are computed ahead (on the
// pool); the steps are then played in order, so counters, files and abort points are exactly those
// of a serial run.
struct RunEvent {
    enum class Kind { Application, Pair } kind = Kind::Application;
    // Application
    int matched = 0;
    int applicationId = 0;
    bool rejected = false;
    std::string rejectedFields;
    std::string cropMessage;  // set when the crop changed
    std::string noCellsLine;  // set when the crop grows in no cell of the region
    int yearToAdd = 0;        // set when the year changed
    // Pair
    size_t job = 0;
};

}  // namespace

struct TCaseCalculator::Batch {
    std::vector<RunEvent> events;
    std::vector<TPairJob> jobs;
    std::vector<TPairResult> results;
    std::deque<TApplicationRowTexts> applications;  // stable addresses for the jobs
    size_t computed = 0;                            // leading jobs whose results are there
    std::string regionId;
    std::string regionName;

    void Clear() {
        events.clear();
        jobs.clear();
        // The results stay: the threads compute the next batch into them, so their rows and traces
        // are freed and grown there, not on the thread that writes the files.
        applications.clear();
        computed = 0;
    }
};

// While a batch computes on the pool, its jobs and results must stay in place: whatever ends the
// region pass (a stop, a write error) first stops the pool's work on it.
class TCaseCalculator::ComputingBatch {
  public:
    ComputingBatch(TPairPool& pool, TPairPool::WaitHook serveDialogs)
        : pool_(pool), serveDialogs_(std::move(serveDialogs)) {}
    ~ComputingBatch() {
        if (batch_) {
            pool_.Cancel();
            try {
                // A thread may be waiting for a model's dialog: keep serving them until all stop.
                pool_.Finish(serveDialogs_);
            } catch (...) {
            }
        }
    }
    Batch* Get() const { return batch_; }
    void Set(Batch* batch) { batch_ = batch; }

  private:
    TPairPool& pool_;
    TPairPool::WaitHook serveDialogs_;
    Batch* batch_ = nullptr;
};

TCaseCalculator::TCaseCalculator() = default;
TCaseCalculator::~TCaseCalculator() = default;

Ref<IProjectCase> TCaseCalculator::GetActiveCase() const {
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator ? facilitator->GetActiveProject() : nullptr;
    return project ? project->GetActiveCase() : nullptr;
}

void TCaseCalculator::Log(const std::string& message) {
    TDebugManager& debug = GetDebugManager();
    if (debug.IsTraced(TIndicatorGroup::Unknown))
        debug.Log(message, TIndicatorGroup::Unknown);
}

bool TCaseCalculator::ModelsTraced() {
    const TDebugSettings& settings = GetDebugManager().Settings();
    return settings.Groups[static_cast<int>(TIndicatorGroup::Terrestrial)] ||
           settings.Groups[static_cast<int>(TIndicatorGroup::Aquatic)] ||
           settings.Groups[static_cast<int>(TIndicatorGroup::GroundWater)] ||
           settings.Groups[static_cast<int>(TIndicatorGroup::Workers)];
}

bool TCaseCalculator::RunsSerially() const {
    if (forceSerial_)
        return true;
    const TDebugSettings& settings = GetDebugManager().Settings();
    const bool modelsTraced = ModelsTraced();
    // Traces of the models in the file only make sense in pair order; stepping halts the models
    // themselves. (A hidden window gets the traces in pair order from the calculation threads.)
    return modelsTraced && (settings.SaveLog || settings.Stepping);
}

bool TCaseCalculator::EvaluateCase(const Ref<IProjectCase>& aCase) {
    const char* tail = " finish case selection before evaluating";
    std::string error;
    if (aCase->GetAreas()->GetCount() == 0) {
        error = std::string("No regions selected in active case,") + tail;
    } else if (aCase->GetCrops()->GetCount() == 0) {
        error = std::string("No crops selected in active case,") + tail;
    } else if (aCase->GetCompounds()->GetCount() == 0) {
        error = std::string("No active ingredients selected in active case,") + tail;
    }
    if (error.empty())
        return true;
    GetPlatform().MessageDlg(error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

bool TCaseCalculator::Refuse(const std::string& message) {
    GetPlatform().MessageDlg(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

bool TCaseCalculator::CheckCaseSettings(const Ref<IProjectCase>& aCase) {
    // Everything a run can be refused for is checked before any file is touched.
    if (const std::string problem = SeparatorProblem(format_.ListSeparator(), format_.DecimalSeparator());
        !problem.empty())
        return Refuse(problem);
    auto period = Supports<IPeriod>(aCase);
    if (period->GetEndYear() < period->GetStartYear()) {
        return Refuse(Format("The case's period ends (%d) before it starts (%d); correct the period.",
                             {period->GetEndYear(), period->GetStartYear()}));
    }
    if (!CheckDatabases(aCase) || !ResolveScenario(aCase) || !CheckScenario() || !CheckFileNames(aCase))
        return false;
    auto projectCase = std::dynamic_pointer_cast<TProjectCase>(aCase);
    if (!projectCase)
        return true;
    // Selections that are not in the databases are listed; a case left without any crop or any
    // compound is refused, since it would run no pair and look finished.
    int crops = aCase->GetCrops()->GetCount();
    int compounds = aCase->GetCompounds()->GetCount();
    std::string list;
    for (const auto& line : projectCase->GetUnresolvedSelections()) {
        list += "\r" + line;
        if (line.rfind("Crop", 0) == 0)
            --crops;
        else
            --compounds;
    }
    if (crops <= 0 || compounds <= 0) {
        return Refuse("None of the active case's " + std::string(crops <= 0 ? "crops" : "compounds") +
                      " is in its databases, so there is nothing to calculate:" + list);
    }
    if (!list.empty()) {
        GetPlatform().MessageDlg(
            "These selections of the active case are not in its databases and are "
            "left out of the run:" +
                list,
            TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
    return true;
}

bool TCaseCalculator::CheckDatabases(const Ref<IProjectCase>& aCase) {
    auto set = aCase->GetCalculationSet();
    if (!set)
        return Refuse("The active case has no calculation set.");
    if (set->IsValid())
        return true;
    const std::string names[] = {set->GetMivoDbFileName(), set->GetCompoundDbFileName(),
                                 set->GetUsageDbFileName()};
    auto calculationSet = std::dynamic_pointer_cast<TCalculationSet>(set);
    std::string wrong;
    for (int i = 0; i < 3; ++i) {
        const bool failed = calculationSet ? calculationSet->GetDbError(i) : names[i].empty();
        if (failed || names[i].empty()) {
            wrong += Format("\r%s database: %s",
                            {std::string(DatabaseKind(i).KindName),
                             names[i].empty() ? std::string("(none or not usable)") : names[i]});
        }
    }
    return Refuse("The active case cannot run; these databases are missing or not usable:" + wrong);
}

bool TCaseCalculator::ResolveScenario(const Ref<IProjectCase>& aCase) {
    runScenario_ = scenario_;
    auto set = aCase->GetCalculationSet();
    if (runScenario_ || !set || set->GetScenarioFileName().empty())
        return true;
    try {
        runScenario_ = TScenario::Load(set->GetScenarioFileName());
    } catch (const EMivoError& e) {
        return Refuse(Format("The active case's scenario cannot be used: %s", {std::string(e.what())}));
    }
    return true;
}

bool TCaseCalculator::CheckScenario() {
    if (!runScenario_)
        return true;
    for (const auto& change : runScenario_->Changes()) {
        if (change.Action != TScenarioAction::ReplaceCompound)
            continue;
        // A compound the usage database names but the compound database lacks is loaded as a
        // stand-in that keeps the name it was made with; the models could assess nothing with it.
        const auto compound = GetDomainManager()->GetCompound(change.Text);
        const auto descriptive = Supports<IDescriptive>(compound);
        if (!compound ||
            (descriptive && descriptive->GetName() == std::make_shared<TCompound>(change.Text)->GetName()))
            return Refuse(
                Format("Scenario file \"%s\", change [%s] (line %d), Value=%s: compound %s is not in the "
                       "compound database; the run is refused.",
                       {runScenario_->FileName(), change.Name, change.Line, change.ValueText, change.Text}));
    }
    return true;
}

void TCaseCalculator::DescribeScenario() {
    // Without a scenario the files stay exactly as they were; with one, what it changed follows the
    // lines of the case.
    if (!runScenario_)
        return;
    for (const auto& line : runScenario_->MetaDataLines())
        meta_.WriteLine(OneLine(line));
    if (!summaryPath_.empty())  // shards after the first write no summary
        AppendToFile(summaryPath_ + TRunFile::kTemporarySuffix,
                     runScenario_->SummaryText(GetLocaleSeparators().List));
}

bool TCaseCalculator::InitialiseRun() {
    Ref<IProjectCase> aCase = GetActiveCase();
    MIVO_ASSERT_MSG(aCase != nullptr, "No case", kUnit);
    if (!EvaluateCase(aCase) || !CheckCaseSettings(aCase))
        return false;
    Ref<IProject> project = GetProjectFacilitator()->GetActiveProject();
    runCase_ = aCase;
    aborted_ = false;
    pairsInRun_ = 0;
    runCounters_ = TRegionCounters{};
    regionsInRun_ = 0;
    lastRegion_.clear();
    try {
        headerPending_ = true;
        // The summary follows the run's files: written aside now, put in place when the run finishes.
        summaryPath_ = FileNamesOf(project, aCase, runScenario_.get(), shard_).Summary;
        if (!summaryPath_.empty())
            TCaseSummaryFile::Write(project, GetDataManager()->GetState().get(),
                                    summaryPath_ + TRunFile::kTemporarySuffix);
        dataDigest_ = shard_.IsSet() ? DigestOfDatabases(aCase) : std::string();
        CreateFiles(project, aCase);
        WriteMetaData(project, aCase);
        GetDomainManager()->SetScenario(runScenario_);
        LoadCaseObjects();
        DescribeScenario();
        WriteRejectedWithoutRegion();
        PrepareEngine();
        Reset();
        return true;
    } catch (const EInOutError& e) {
        DiscardFiles();
        throw EMivoError(Format("Probably file open by other program, \rfilename: %s\rMessage: %s",
                                {outputPath_, e.Message()}));
    } catch (const std::exception& e) {
        DiscardFiles();
        if (runScenario_ && !runScenario_->Refusal().empty())
            return Refuse(runScenario_->Refusal());
        throw ECaseCalculator(Format("Error while initializing the calculation proces. Error message: %s",
                                     {std::string(e.what())}));
    }
}

void TCaseCalculator::LoadCaseObjects() {
    // A shard's regions limit this load only; whoever loads next reads every application again.
    auto domain = GetDomainManager();
    if (shard_.IsSet() && shardRegions_)
        domain->SetApplicationRegions(TRegionSelection(*shardRegions_));
    try {
        domain->LoadCaseObjects();
    } catch (...) {
        domain->SetApplicationRegions(std::nullopt);
        throw;
    }
    domain->SetApplicationRegions(std::nullopt);
}

std::string TCaseCalculator::BaseFileName(const Ref<IProject>& project, const Ref<IProjectCase>& aCase) {
    auto period = Supports<IPeriod>(aCase);
    std::string base =
        Format("%s_%s_%d_%d", {NameOf(project), NameOf(aCase), period->GetStartYear(), period->GetEndYear()});
    // Names are the user's: whatever they hold, the files stay in the result folder.
    return SafeFileName(base);
}

std::string TCaseCalculator::ScenarioSuffix(const TScenario* scenario) {
    return scenario ? "_scenario_" + SafeFileName(scenario->Name()) : std::string();
}

TRunFileNames TCaseCalculator::FileNamesOf(const Ref<IProject>& project, const Ref<IProjectCase>& aCase,
                                           const TScenario* scenario, const TShardId& shard) {
    const std::string base = BaseFileName(project, aCase) + ScenarioSuffix(scenario);
    const std::string folder = IncludeTrailingPathDelimiter(aCase->GetCalculationSet()->GetResultDirectory());
    TRunFileNames names;
    if (shard.IsSet()) {
        const TShardFiles files = TShardFiles::Of(folder, base, shard.Index, shard.Count);
        names.Output = files.Output;
        names.Meta = files.Meta;
        names.Log = files.Log;
        names.Issues = files.Issues;
    } else {
        names.Output = folder + base + ".csv";
        names.Meta = folder + base + "_meta.txt";
        names.Log = GetProgramFolders().LogFile;
        names.Issues = GetProgramFolders().IssuesFile;
    }
    // Only shard 1 writes the case summary, so that shards running at the same time share no file.
    if (!shard.IsSet() || shard.Index == 1) {
        names.Summary = TCaseSummaryFile::FileNameOf(aCase);
        if (scenario)
            names.Summary = ChangeFileExt(names.Summary, "") + ScenarioSuffix(scenario) + ".csv";
    }
    return names;
}

bool TCaseCalculator::CheckFileNames(const Ref<IProjectCase>& aCase) {
    // A run replaces its files: none of them may be a file of another case, or two of its own.
    Ref<IProject> project = GetProjectFacilitator()->GetActiveProject();
    const TRunFileNames own = FileNamesOf(project, aCase, runScenario_.get(), shard_);
    struct Named {
        std::string path, what, caseName;
    };
    std::vector<Named> taken;
    auto add = [&taken](const TRunFileNames& names, const std::string& caseName) {
        const std::pair<const std::string*, const char*> files[] = {{&names.Output, "output"},
                                                                    {&names.Meta, "metadata"},
                                                                    {&names.Summary, "summary"},
                                                                    {&names.Log, "log"},
                                                                    {&names.Issues, "issues"}};
        for (const auto& [path, what] : files)
            if (!path->empty())
                taken.push_back({ExpandFileName(*path), what, caseName});
    };
    add(own, "");
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j)
            if (taken[i].path == taken[j].path)
                return Refuse(Format("The run's %s and %s files would both be \"%s\"; rename the case.",
                                     {taken[i].what, taken[j].what, taken[i].path}));
    const size_t ownCount = taken.size();
    auto cases = project ? project->GetCases() : nullptr;
    for (int i = cases ? cases->First() : 0; cases && i <= cases->Last(); ++i) {
        auto other = Supports<IProjectCase>(cases->GetItem(i));
        if (!other || other == aCase || !other->GetCalculationSet())
            continue;
        std::shared_ptr<TScenario> otherScenario;
        if (!other->GetCalculationSet()->GetScenarioFileName().empty()) {
            try {
                otherScenario = TScenario::Load(other->GetCalculationSet()->GetScenarioFileName());
            } catch (const EMivoError&) {  // that case cannot run: its plain names are checked
            }
        }
        const std::string name = OneLine(NameOf(other));
        add(FileNamesOf(project, other, nullptr, TShardId{}), name);
        if (otherScenario)
            add(FileNamesOf(project, other, otherScenario.get(), TShardId{}), name);
    }
    for (size_t i = 0; i < ownCount; ++i) {
        if (taken[i].what == std::string("log") || taken[i].what == std::string("issues"))
            continue;  // every whole-case run shares the installation's log and issues files
        for (size_t j = ownCount; j < taken.size(); ++j) {
            if (taken[i].path == taken[j].path)
                return Refuse(
                    Format("The run's %s file would be \"%s\", which is the %s file of the case "
                           "\"%s\"; rename one of the two cases.",
                           {taken[i].what, taken[i].path, taken[j].what, taken[j].caseName}));
        }
    }
    return true;
}

void TCaseCalculator::CreateFiles(const Ref<IProject>& project, const Ref<IProjectCase>& aCase) {
    const TRunFileNames names = FileNamesOf(project, aCase, runScenario_.get(), shard_);
    outputPath_ = names.Output;
    metaPath_ = names.Meta;
    logPath_ = names.Log;
    issuesPath_ = names.Issues;
    output_.Create(outputPath_, TRunFile::Kind::Output, TRunFile::Cache::Bypass);
    meta_.Create(metaPath_, TRunFile::Kind::Output);
    log_.Create(logPath_, TRunFile::Kind::Log);
    issues_.Create(issuesPath_, TRunFile::Kind::Log);
    dataNotes_.Clear();
}

void TCaseCalculator::WriteMetaData(const Ref<IProject>& project, const Ref<IProjectCase>& aCase) {
    auto period = Supports<IPeriod>(aCase);
    auto set = aCase->GetCalculationSet();
    meta_.WriteLine("[MIVOSoftware]");
    meta_.WriteLine(Format("MivoVersion=%s", {GetVersionText()}));
    meta_.WriteLine("");
    meta_.WriteLine("[CaseDescription]");
    meta_.WriteLine(Format("Project=%s", {OneLine(NameOf(project))}));
    meta_.WriteLine(Format("Case=%s", {OneLine(NameOf(aCase))}));
    meta_.WriteLine("");
    meta_.WriteLine("[CaseDatabases]");
    meta_.WriteLine(Format("dbMIVO=%s", {OneLine(set->GetMivoDbFileName())}));
    meta_.WriteLine(Format("dbCOMPOUND=%s", {OneLine(set->GetCompoundDbFileName())}));
    meta_.WriteLine(Format("dbUSAGE=%s", {OneLine(set->GetUsageDbFileName())}));
    meta_.WriteLine("");
    meta_.WriteLine("[CaseDefinition]");
    meta_.WriteLine(Format("StartYear=%d", {period->GetStartYear()}));
    meta_.WriteLine(Format("EndYear=%d", {period->GetEndYear()}));
    meta_.WriteLine(Format("RegionIDs=%s", {OneLine(aCase->GetAreaCodes())}));
    meta_.WriteLine(Format("CompoundIDs=%s", {OneLine(aCase->GetCompoundIDs())}));
    meta_.WriteLine(Format("CropIDs=%s", {OneLine(aCase->GetCropIDs())}));
    meta_.WriteLine("");
}

void TCaseCalculator::AppendMetaData(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        meta_.WriteLine(line);
}

void TCaseCalculator::WriteRunState() {
    // How far a stopped run got, so that nobody takes its rows for a whole case.
    meta_.WriteLine("[RunState]");
    meta_.WriteLine("Aborted=True");
    meta_.WriteLine(Format("Regions=%d", {regionsInRun_}));
    meta_.WriteLine(Format("LastRegion=%s", {OneLine(lastRegion_)}));
    meta_.WriteLine(Format("Rows=%d", {pairsInRun_}));
    meta_.WriteLine("");
}

void TCaseCalculator::WriteRejectedWithoutRegion() {
    // An application without a region code belongs to no region pass; its rejection is reported here,
    // once, so that it is not silently lost.
    for (const auto& application : GetDomainManager()->GetApplications()) {
        if (application->GetHasErrors() && Trim(application->GetRegionId()).empty()) {
            issues_.WriteLine(Format("Application id=%d is rejected; errors reported in field(s): %s.",
                                     {application->GetApplicationID(), application->GetErrorText()}));
        }
    }
}

void TCaseCalculator::PrepareEngine() {
    context_ = TModelRunContext::PrepareFromDomainManager(GetDomainManager());
    int threads = threadCount_ > 0 ? threadCount_ : static_cast<int>(std::thread::hardware_concurrency());
    if (RunsSerially())
        threads = 1;
    auto context = context_;
    TOutputFormat format = format_;
    // With the debug window attached, the threads collect each pair's model traces and the run traces
    // them in pair order, as a serial run would.
    const bool collectTraces = ModelsTraced() && GetDebugManager().HasWindow();
    collectTraces_ = collectTraces;
    pool_ = std::make_unique<TPairPool>(std::max(1, threads), [context, format, collectTraces] {
        return std::make_unique<TPairWorker>(context, format, collectTraces);
    });
}

std::string TCaseCalculator::AbortedFileName(const std::string& path) {
    const std::string metaSuffix = "_meta.txt";
    if (path.size() >= metaSuffix.size() &&
        path.compare(path.size() - metaSuffix.size(), metaSuffix.size(), metaSuffix) == 0)
        return path.substr(0, path.size() - metaSuffix.size()) + "_aborted" + metaSuffix;
    const std::string extension = ExtractFileExt(path);
    return path.substr(0, path.size() - extension.size()) + "_aborted" + extension;
}

void TCaseCalculator::DiscardFiles() {
    // A run that could not start or that failed leaves the earlier files as they were.
    for (TRunFile* file : {&output_, &meta_, &log_, &issues_})
        file->Discard();
    if (!summaryPath_.empty())
        std::remove((summaryPath_ + TRunFile::kTemporarySuffix).c_str());
    summaryPath_.clear();
    pool_.reset();
    context_.reset();
    runCase_.reset();
}

void TCaseCalculator::WriteShardRecord() {
    // What the merge checks before it trusts the shard: its output as written, and the reference data
    // it was computed on (every shard of a plan must have read the same).
    output_.Finish();
    const TContentDigest output = TContentDigest::OfFile(output_.TemporaryPath());
    for (const std::string& line :
         TShardRecord{pairsInRun_, static_cast<long long>(output.Bytes()), output.Text(), dataDigest_}
             .MetaDataLines())
        meta_.WriteLine(line);
}

std::string TCaseCalculator::DigestOfDatabases(const Ref<IProjectCase>& aCase) {
    auto set = aCase->GetCalculationSet();
    TContentDigest digest;
    for (const std::string& file :
         {set->GetMivoDbFileName(), set->GetCompoundDbFileName(), set->GetUsageDbFileName()})
        digest.Add(TContentDigest::OfFile(file).Text());
    return digest.Text();
}

void TCaseCalculator::CommitFiles(bool aborted) {
    // One set: the output, its metadata, log, issues, the case summary and the session's last output
    // all change together, or none of them does.
    if (aborted)
        WriteRunState();
    else if (shard_.IsSet())
        WriteShardRecord();
    auto nameOf = [aborted](const std::string& path) { return aborted ? AbortedFileName(path) : path; };
    TFileSetCommit set;
    for (TRunFile* file : {&output_, &meta_, &log_, &issues_}) {
        if (file->IsOpen())
            file->Finish();
        set.Add(nameOf(file->Path()), file->TemporaryPath());
    }
    // A finished run's issues are sorted before they are put in place with the rest.
    if (!aborted)
        SortFileLines(issues_.TemporaryPath());
    if (!summaryPath_.empty())
        set.Add(nameOf(summaryPath_), summaryPath_ + TRunFile::kTemporarySuffix);
    if (!aborted && !shard_.IsSet()) {
        // Only a finished run becomes the output the viewer opens by default; inside the
        // installation the path is relative, so a copied installation opens its own output.
        const TProgramFolders& folders = GetProgramFolders();
        IniFile session(folders.SessionFile);
        session.Set("LastSession", "OutputFileName",
                    PortablePath(outputPath_, folders.SessionFile, folders.DataFolder));
        set.AddContent(folders.SessionFile, session.Text());
    }
    set.Commit();
    summaryPath_.clear();
}

void TCaseCalculator::FinaliseRun(TRunEnd end) {
    try {
        // Every output has its header, rows or none (a shard of no region, a run stopped at once).
        if (end != TRunEnd::Failed && headerPending_ && pool_ && output_.IsOpen()) {
            output_.WriteLine(pool_->MainWorker().Header());
            headerPending_ = false;
        }
    } catch (const std::exception&) {
        end = TRunEnd::Failed;
    }
    pool_.reset();
    context_.reset();
    runCase_.reset();
    aborted_ = false;
    if (end == TRunEnd::Failed) {
        DiscardFiles();
        SetMessage("Calculating: Finished calculating");
        return;
    }
    try {
        CommitFiles(end == TRunEnd::Aborted);
        SetMessage("Calculating: Finished calculating");
    } catch (const std::exception& e) {
        DiscardFiles();
        throw ECaseCalculator(
            Format("Error while finishing calculation proces. Errormessage: %s", {std::string(e.what())}));
    }
}

int TCaseCalculator::CalculateRegion(const Ref<IAdminRegion>& region) {
    if (!GetActiveCase())
        return 0;
    int loaded = 0;
    try {
        const std::string regionId = region->GetCode();
        const std::string regionName = region->GetName();
        Log(Format("Creating gridcells for region %s", {regionName}));
        auto period = Supports<IPeriod>(runCase_ ? runCase_ : GetActiveCase());
        TQueryGridCells query(period->GetStartYear(), regionId, "10K");
        auto collection = GetDataManager()->Load(query);
        std::vector<Ref<TGridCell>> cells;
        if (collection) {
            auto items = collection->GetItems();
            for (int i = items->First(); i <= items->Last(); ++i) {
                if (auto cell = std::dynamic_pointer_cast<TGridCell>(items->GetItem(i)))
                    cells.push_back(cell);
                GetPlatform().ProcessMessages();
            }
        }
        loaded = static_cast<int>(cells.size());
        ++regionsInRun_;
        lastRegion_ = regionId;
        if (cells.empty()) {
            issues_.WriteLine(Format("Warning: Region %s \"%s\" has no grid cells defined and was skipped.",
                                     {regionId, regionName}));
        } else if (!aborted_) {
            RegionPass(regionId, regionName, cells);
        }
    } catch (const std::exception& e) {
        NotifySelf();
        aborted_ = false;
        throw ECaseCalculator(Format("Error while calculationg. Error message: %s", {std::string(e.what())}));
    }
    NotifySelf();
    aborted_ = false;
    return loaded;
}

void TCaseCalculator::RegionPass(const std::string& regionId, const std::string& regionName,
                                 const std::vector<Ref<TGridCell>>& cells) {
    Log(Format("Processing region %s (%s)", {regionName, regionId}));
    const auto& applications = GetDomainManager()->GetApplications();
    counters_ = TRegionCounters{};
    counters_.GridCells = static_cast<int>(cells.size());
    for (const auto& application : applications)
        if (SameText(application->GetRegionId(), regionId))
            ++counters_.ApplicationsTotal;
    Start(counters_.ApplicationsTotal, "");

    // Row texts of the region's cells, made once per region.
    std::vector<TGridCellRowTexts> cellTexts;
    cellTexts.reserve(cells.size());
    for (const auto& cell : cells)
        cellTexts.push_back(TPairWorker::GridCellTexts(cell, format_));

    struct Selected {
        size_t cell;
        const ICropArea* area;
    };
    std::vector<Selected> selection;
    std::string rememberedCrop;
    bool haveCrop = false;
    int rememberedYear = 0;
    bool haveYear = false;
    int matched = 0;

    // Two batches: one is built (and then written) here while the pool computes the other.
    Batch batches[2];
    for (Batch& b : batches) {
        b.regionId = regionId;
        b.regionName = regionName;
    }
    Batch* building = &batches[0];
    ComputingBatch computing(*pool_, [] {
        GetPlatform().ProcessMessages();
        return false;
    });
    stopped_ = false;
    for (const auto& application : applications) {
        if (stopped_ || aborted_)
            break;
        if (!SameText(application->GetRegionId(), regionId))
            continue;
        RunEvent event;
        event.matched = ++matched;
        event.applicationId = application->GetApplicationID();
        if (application->GetHasErrors()) {
            event.rejected = true;
            event.rejectedFields = application->GetErrorText();
            building->events.push_back(std::move(event));
            continue;
        }
        Ref<ICrop> crop = application->GetCrop();
        std::string cropId = IdOf(crop);
        if (!haveCrop || cropId != rememberedCrop) {
            haveCrop = true;
            rememberedCrop = cropId;
            event.cropMessage =
                Format("Calculating for region \"%s\", application crop \"%s\" and compound \"%s\"",
                       {regionName, NameOf(crop), NameOf(application->GetCompound())});
            selection.clear();
            const std::string cropCode = crop ? crop->GetCropMapCode() : std::string();
            std::vector<const TGridCell*> reached;
            for (size_t c = 0; c < cells.size(); ++c) {
                for (const auto& area : cells[c]->CropAreas()) {
                    if (area->GetCropCode() == cropCode) {
                        selection.push_back({c, area.get()});
                        reached.push_back(cells[c].get());
                    }
                }
            }
            for (const std::string& line : dataNotes_.ForCrop(crop.get(), reached))
                issues_.WriteLine(line);
        }
        if (selection.empty()) {
            event.noCellsLine = Format("ApplicationID %d: No cells with crop \"%s\" found in region \"%s\"!",
                                       {application->GetApplicationID(), NameOf(crop), regionId});
        }
        if (!haveYear || application->GetYear() != rememberedYear) {
            haveYear = true;
            rememberedYear = application->GetYear();
            event.yearToAdd = rememberedYear;
        }
        building->events.push_back(std::move(event));
        if (selection.empty())
            continue;

        building->applications.push_back(TPairWorker::ApplicationTexts(application, format_));
        const TApplicationRowTexts* texts = &building->applications.back();
        for (const Selected& s : selection) {
            TPairJob job;
            job.Application = texts;
            job.GridCell = &cellTexts[s.cell];
            job.RegionId = &building->regionId;
            double total = s.area->GetAreaGrownInNUTS1_ha();
            if (total > 0) {
                job.AreaTreatedPerGridcell_ha =
                    s.area->GetArea_ha() / total * application->GetAreaTreated_ha();
            } else {
                job.AreaTotalNotPositive = true;
            }
            RunEvent pairEvent;
            pairEvent.kind = RunEvent::Kind::Pair;
            pairEvent.job = building->jobs.size();
            building->jobs.push_back(job);
            building->events.push_back(std::move(pairEvent));
        }
        if (building->jobs.size() >= batchSize_) {
            Dispatch(*building, computing);
            building = building == &batches[0] ? &batches[1] : &batches[0];
        }
    }
    if (!stopped_)
        Dispatch(*building, computing);
    Drain(computing);
    WriteRegionLog(regionId, regionName);
    runCounters_.ApplicationsTotal += counters_.ApplicationsTotal;
    runCounters_.ApplicationsProcessed += counters_.ApplicationsProcessed;
    runCounters_.ApplicationsRejected += counters_.ApplicationsRejected;
    runCounters_.Combinations += counters_.Combinations;
    runCounters_.GridCells += counters_.GridCells;
}

std::string TCaseCalculator::EmptyRunReason() const {
    if (pairsInRun_ > 0)
        return "";
    const TRegionCounters& run = runCounters_;
    auto period = Supports<IPeriod>(runCase_);
    if (run.GridCells == 0)
        return "the case's regions have no grid cells";
    if (run.ApplicationsTotal == 0) {
        return Format(
            "no application of the case's compounds and crops lies in its regions in the period "
            "%d to %d",
            {period ? period->GetStartYear() : 0, period ? period->GetEndYear() : 0});
    }
    if (run.ApplicationsProcessed == 0)
        return Format("all %d applications in the case's regions are rejected for errors in their fields",
                      {run.ApplicationsTotal});
    if (run.Combinations == 0)
        return Format(
            "none of the %d applications has crop area in a grid cell of its region (no cell "
            "grows the crop applied)",
            {run.ApplicationsProcessed});
    return Format("every one of the %d grid cell x application pairs failed before its row was written",
                  {run.Combinations});
}

bool TCaseCalculator::WhileComputing() {
    // Runs on this thread while other threads compute: dialogs that models raise there are shown
    // from here, and Stop is seen within a fraction of a second whatever the batch size.
    GetPlatform().ProcessMessages();
    return !aborted_;
}

void TCaseCalculator::Dispatch(Batch& next, ComputingBatch& computing) {
    if (RunsSerially()) {
        // The debug window may have been shown since the last batch: the one computing comes first.
        Drain(computing);
        if (stopped_)
            return;
        PlayBatch(next, true);
        next.Clear();
        return;
    }
    Batch* previous = computing.Get();
    if (previous)
        previous->computed = pool_->Finish([this] { return WhileComputing(); });
    computing.Set(nullptr);
    if (!stopped_) {
        pool_->Start(next.jobs, next.results);
        computing.Set(&next);
    }
    if (previous) {
        PlayBatch(*previous, false);
        previous->Clear();
    }
    if (stopped_ && computing.Get()) {
        // Stopped while writing the batch before: the one computing now is never written.
        pool_->Cancel();
        pool_->Finish([] {
            GetPlatform().ProcessMessages();
            return false;
        });
        computing.Get()->Clear();
        computing.Set(nullptr);
    }
}

void TCaseCalculator::Drain(ComputingBatch& computing) {
    Batch* last = computing.Get();
    if (!last)
        return;
    last->computed = pool_->Finish([this] { return WhileComputing(); });
    computing.Set(nullptr);
    PlayBatch(*last, false);
    last->Clear();
}

void TCaseCalculator::PlayBatch(Batch& batch, bool serial) {
    if (serial)
        batch.results.resize(batch.jobs.size());
    const size_t computed = serial ? batch.jobs.size() : batch.computed;
    const bool traced = GetDebugManager().IsTraced(TIndicatorGroup::Unknown);
    // The pairs' traces that the threads collected go to the debug window in one go at the end of the
    // batch, with the lines of this thread between them in their places.
    const bool handInOneGo = !serial && collectTraces_;
    auto trace = [&](const std::string& message) {
        if (!handInOneGo)
            Log(message);
        else if (traced)
            batchTraces_.AddLine(message);
    };
    auto traceBlock = [&](TTraceLines& lines) {
        if (handInOneGo)
            batchTraces_.AddBlock(lines);
        else
            GetDebugManager().Log(lines);
    };
    auto message = [&](const std::string& text) {
        batchTraces_.Hand();  // the traces so far come before whatever the user does now
        GetPlatform().MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    };
    struct HandAtEnd {
        TBatchTraces& traces;
        ~HandAtEnd() {
            try {
                traces.Hand();
            } catch (...) {  // the failure that cut the batch short is already on its way
            }
        }
    };
    HandAtEnd handAtEnd{batchTraces_};

    for (const RunEvent& event : batch.events) {
        if (event.kind == RunEvent::Kind::Application) {
            if (aborted_) {
                stopped_ = true;
                break;
            }
            counters_.ApplicationsMatched = event.matched;
            SetPosition(event.matched);
            GetPlatform().ProcessMessages();
            if (event.rejected) {
                ++counters_.ApplicationsRejected;
                issues_.WriteLine(Format("Application id=%d is rejected; errors reported in field(s): %s.",
                                         {event.applicationId, event.rejectedFields}));
                continue;
            }
            ++counters_.ApplicationsProcessed;
            trace(Format("Processing application #%d (id: %d)",
                         {counters_.ApplicationsProcessed, event.applicationId}));
            if (!event.cropMessage.empty()) {
                SetMessage(event.cropMessage);
                trace(event.cropMessage);
            }
            if (!event.noCellsLine.empty())
                issues_.WriteLine(event.noCellsLine);
            if (event.yearToAdd != 0 && runCase_)
                runCase_->AddYear(event.yearToAdd);
            continue;
        }
        if (event.job >= computed) {
            // Stop arrived while the batch was computing: the pairs after it were never computed.
            stopped_ = true;
            break;
        }
        const TPairJob& job = batch.jobs[event.job];
        TPairResult& result = batch.results[event.job];
        if (job.AreaTotalNotPositive)
            message("DEBUG: theAreaCropMapInNUTS1_ha <= 0. Should not be possible. Contact MIVO support.");
        if (serial)
            pool_->MainWorker().Compute(job, result, false);
        ++counters_.Combinations;
        if (!result.PrepareError.empty()) {
            // The pair cannot be computed at all: the user is told and the run goes on.
            traceBlock(result.Traces);
            message(result.PrepareError);
            continue;
        }
        ++pairsInRun_;
        if (headerPending_) {
            output_.WriteLine(pool_->MainWorker().Header());
            headerPending_ = false;
        }
        // A traced row lives in the traces, which the window may take: it is written first.
        output_.WriteLine(result.OutputRow());
        traceBlock(result.Traces);
        if (traced && !result.RowTraced) {
            trace(TPairWorker::PairDescription(job, batch.regionId, format_.ListSeparator()) + "\r\n" +
                  result.Row);
        }
        if (!result.ModelError.empty())
            issues_.WriteLine(result.ModelError);
        if (!result.Issues.empty())
            issues_.WriteLine(result.Issues);
        if (aborted_) {
            stopped_ = true;
            break;
        }
    }
    batchTraces_.Hand();  // here a failure reaches the run; the guard above only covers a batch cut short
}

void TCaseCalculator::WriteRegionLog(const std::string& regionId, const std::string& regionName) {
    log_.WriteLine("");
    log_.WriteLine(Format("Log for Region %s \"%s\"", {regionId, regionName}));
    log_.WriteLine(Format(" Years (%d): %s", {runCase_ ? runCase_->GetYearCount() : 0,
                                              runCase_ ? runCase_->GetYearsText() : std::string()}));
    log_.WriteLine(Format(" No. grid cells: %d", {counters_.GridCells}));
    log_.WriteLine(Format(" Applications total: %d", {counters_.ApplicationsTotal}));
    if (counters_.ApplicationsTotal > 0) {
        const double total = counters_.ApplicationsTotal;
        log_.WriteLine(Format(
            " Applications processed: %d (%d %%)",
            {counters_.ApplicationsProcessed, RoundHalfEven(counters_.ApplicationsProcessed / total * 100)}));
        log_.WriteLine(Format(
            " Applications rejected : %d (%d %%)",
            {counters_.ApplicationsRejected, RoundHalfEven(counters_.ApplicationsRejected / total * 100)}));
    } else {
        log_.WriteLine(
            Format(" >> %d grid cell x application combinations processed", {counters_.Combinations}));
    }
    log_.WriteLine("");
}

namespace {
Ref<TCaseCalculator>& SharedCalculator() {
    static Ref<TCaseCalculator> calculator;
    return calculator;
}
}  // namespace

Ref<TCaseCalculator> GetCaseCalculator() {
    auto& calculator = SharedCalculator();
    if (!calculator)
        calculator = std::make_shared<TCaseCalculator>();
    return calculator;
}

void ResetCaseCalculator() {
    SharedCalculator().reset();
}

}  // namespace mivo
