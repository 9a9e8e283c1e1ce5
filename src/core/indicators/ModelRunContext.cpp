/*
 * Adapts the domain manager to IModelDataSource, fills a TModelRunContext from a source before a
 * run, and then answers the models' look-ups from what was filled. Prepare resolves the parameters
 * first, then the status row of each compound, the species of each scenario for both groups, and
 * the POEM figures of each application; the assimilation tables come last. Every failed source
 * call is caught, and its exception is stored next to the entry it belongs to. A look-up either
 * rethrows a stored exception or returns a stored value; for a key never prepared, it calls the
 * source directly and stores nothing. A thread-local record of the last compound row found spares
 * repeated map searches.
 */
#include "core/indicators/ModelRunContext.h"

#include <atomic>
#include <set>

#include "common/TextUtils.h"
#include "core/indicators/ModelMath.h"
#include "core/refdata/DomainManager.h"

namespace mivo {

// --- domain manager adapter -------------------------------------------------------------------

TDomainManagerModelSource::TDomainManagerModelSource(Ref<IDomainManager> domainManager)
    : domainManager_(std::move(domainManager)) {}

double TDomainManagerModelSource::GetParameterValue(const std::string& name) {
    // An exception from either call reaches TModelParameters::Resolve, which keeps it for that
    // parameter.
    return domainManager_->GetParameter(name)->GetValue();
}

int TDomainManagerModelSource::GetIndicatorStatus(const Ref<ICompound>& compound,
                                                  const std::string& indicator) {
    // The status text the domain manager fills in is dropped; only the number is returned.
    std::string text;
    return domainManager_->GetIndicatorStatus(compound, indicator, text);
}

int TDomainManagerModelSource::GetNumberOfSpecies(const std::string& group, int scenario) {
    return domainManager_->GetNumberOfSpecies(group, scenario);
}

Ref<ITerrestrialParameter> TDomainManagerModelSource::GetSpeciesRecord(const std::string& group, int scenario,
                                                                       int speciesNr) {
    return domainManager_->GetSpeciesRecord(group, scenario, speciesNr);
}

Ref<IPOEMrecord> TDomainManagerModelSource::GetPOEMrecord(const std::string& method,
                                                          const std::string& formulation) {
    bool found = false;
    Ref<IPOEMrecord> record = domainManager_->GetPOEMrecord(method, formulation, found);
    // The record is returned only when the found flag is set, so a miss always yields null,
    // whatever GetPOEMrecord returned.
    return found ? record : nullptr;
}

TBirdAssimilationEff TDomainManagerModelSource::BirdAssimilation(int row) {
    // Row 1 reads element 0; a row outside the table is left to at() to reject.
    return BirdAssimilationEff().at(row - 1);
}

TMammalsAssimilationEff TDomainManagerModelSource::MammalsAssimilation(int row) {
    return MammalsAssimilationEff().at(row - 1);
}

// --- preparation ------------------------------------------------------------------------------

std::shared_ptr<const TModelRunContext> TModelRunContext::Prepare(
    IModelDataSource& source, const std::vector<Ref<ICompound>>& compounds,
    const std::vector<Ref<ICrop>>& crops, const std::vector<Ref<ICompoundApplication>>& applications) {
    // Built mutable so the Prepare steps can fill it; callers receive it only as a pointer to
    // const.
    auto context = std::make_shared<TModelRunContext>(source);
    context->PrepareParameters();
    for (const auto& compound : compounds)
        context->PrepareCompound(compound);
    // The set drops repeated numbers, so each scenario is prepared once even when many crops share
    // it. For example, crops naming 3 and 3 give {0, 3}. Both groups are prepared for every
    // number, including numbers only one group uses.
    std::set<int> scenarios{0};  // methods outside the spray and seed-treatment lists use scenario 0
    for (const auto& crop : crops) {
        // Null crops are skipped rather than dereferenced.
        if (!crop)
            continue;
        scenarios.insert({crop->GetScenBirdsGS(), crop->GetScenBirdsST(), crop->GetScenMammalsGS(),
                          crop->GetScenMammalsST()});
    }
    for (int scenario : scenarios) {
        context->PrepareScenario("BIRDS", scenario);
        context->PrepareScenario("MAMMALS", scenario);
    }
    for (const auto& application : applications) {
        // Null applications are skipped; PreparePOEM itself skips a method/formulation pair
        // already prepared.
        if (application)
            context->PreparePOEM(application->GetMethodOfApplication(), application->GetFormulation());
    }
    context->PrepareAssimilationTables();
    return context;
}

std::shared_ptr<const TModelRunContext> TModelRunContext::PrepareFromDomainManager(
    const Ref<IDomainManager>& domainManager) {
    // The adapter must exist before Prepare because the context keeps a raw pointer to it.
    // ownedSource_ then holds it, so the source lives exactly as long as the context.
    auto source = std::make_unique<TDomainManagerModelSource>(domainManager);
    // const_pointer_cast undoes Prepare's const only long enough to hand over the adapter.
    auto context = std::const_pointer_cast<TModelRunContext>(Prepare(
        *source, domainManager->GetCompounds(), domainManager->GetCrops(), domainManager->GetApplications()));
    context->ownedSource_ = std::move(source);
    return context;
}

namespace {
// Ids start at 1 and are never reused, so a thread's LastStatuses, whose context is 0 until its
// first hit, never matches a new context. This holds even for a context created at a freed one's
// address.
std::uint64_t NextContextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// The statuses a thread looked up last: a pair asks for several of one compound, and the pairs of
// one application follow each other.
struct LastStatuses {
    std::uint64_t context = 0;
    const ICompound* compound = nullptr;
    // Kept as void* because StatusRow is private to the context and cannot be named here.
    const void* row = nullptr;
};
// thread_local: each worker keeps its own last hit, so threads never overwrite each other's and no
// locking is needed.
thread_local LastStatuses tLastStatuses;
}  // namespace

// The source is held as a raw pointer; PrepareFromDomainManager keeps its own adapter alive
// through ownedSource_.
TModelRunContext::TModelRunContext(IModelDataSource& source) : source_(&source), id_(NextContextId()) {}

void TModelRunContext::PrepareParameters() {
    // The lambda captures this and reads through the source set in the constructor.
    parameters_.Resolve([this](const std::string& name) { return source_->GetParameterValue(name); });
}

void TModelRunContext::PrepareCompound(const Ref<ICompound>& compound) {
    // Keyed by the raw pointer: the same compound object given twice is prepared once, and a null
    // compound is ignored.
    if (!compound || statuses_.count(compound.get()))
        return;
    StatusRow row;
    // Each indicator is asked separately and keeps its own exception, so one failing indicator
    // leaves the rest of the row usable.
    for (int i = 0; i < IndicatorCount; ++i) {
        try {
            row[i].value = source_->GetIndicatorStatus(compound, IndicatorName(static_cast<TIndicator>(i)));
        } catch (...) {
            row[i].error = std::current_exception();
        }
    }
    statuses_.emplace(compound.get(), row);
}

void TModelRunContext::PrepareScenario(const std::string& group, int scenario) {
    // A group/scenario already prepared is not fetched again.
    if (FindScenario(group, scenario))
        return;
    ScenarioEntry entry;
    entry.group = group;
    entry.scenario = scenario;
    try {
        // When the count fails, count stays 0, so no species are fetched. NumberOfSpecies later
        // rethrows countError, and SpeciesRecord falls back to the source.
        entry.count = source_->GetNumberOfSpecies(group, scenario);
    } catch (...) {
        entry.countError = std::current_exception();
    }
    // Species numbers run 1..count, with records[k-1] holding species k. A failing species keeps
    // its error without stopping the rest.
    for (int k = 1; k <= entry.count; ++k) {
        RecordEntry record;
        try {
            record.record = FetchSpecies(group, scenario, k);
        } catch (...) {
            record.error = std::current_exception();
        }
        entry.records.push_back(std::move(record));
    }
    scenarios_.push_back(std::move(entry));
}

void TModelRunContext::PreparePOEM(const std::string& method, const std::string& formulation) {
    if (FindPOEM(method, formulation))
        return;
    // Values start at the no-record defaults (Found false, figures -9999) and stay so if FetchPOEM
    // raises.
    POEMEntry entry{method, formulation, {}, nullptr};
    try {
        entry.values = FetchPOEM(method, formulation);
    } catch (...) {
        entry.error = std::current_exception();
    }
    poem_.push_back(std::move(entry));
}

void TModelRunContext::PrepareAssimilationTables() {
    // A single try covers both loops. If any row raises, the remaining rows keep their default
    // values; a failing bird row leaves all mammal rows at their defaults too. Every later
    // assimilation look-up then rethrows that one error.
    try {
        for (int r = 1; r <= kBirdAssimilationEntries; ++r)
            birds_[r - 1] = source_->BirdAssimilation(r);
        for (int r = 1; r <= kMammalsAssimilationEntries; ++r)
            mammals_[r - 1] = source_->MammalsAssimilation(r);
    } catch (...) {
        assimilationError_ = std::current_exception();
    }
}

// --- look-ups during a run --------------------------------------------------------------------

const TModelRunContext::StatusRow* TModelRunContext::StatusesOf(const ICompound* compound) const {
    LastStatuses& last = tLastStatuses;
    // Fast path: the same compound asked again on this thread, for this context, reuses the
    // remembered row without searching the map.
    if (last.context == id_ && last.compound == compound)
        return static_cast<const StatusRow*>(last.row);
    // The rows of the map stay where they are when others are added.
    auto it = statuses_.find(compound);
    if (it == statuses_.end())
        return nullptr;
    // Only a found row is remembered; a compound that was not prepared leaves the previous entry
    // untouched.
    last = {id_, compound, &it->second};
    return &it->second;
}

int TModelRunContext::IndicatorStatus(const ICompound* compound, TIndicator indicator) const {
    const StatusRow* row = StatusesOf(compound);
    // Unprepared compound: asked of the source on every call, since the const context stores
    // nothing during a run.
    if (!row)
        return source_->GetIndicatorStatus(SelfAs<ICompound>(compound), IndicatorName(indicator));
    const StatusEntry& e = (*row)[static_cast<int>(indicator)];
    // A status that failed while preparing raises the same exception here, at each read.
    if (e.error)
        std::rethrow_exception(e.error);
    return e.value;
}

int TModelRunContext::NumberOfSpecies(const std::string& group, int scenario) const {
    const ScenarioEntry* e = FindScenario(group, scenario);
    if (!e)
        return source_->GetNumberOfSpecies(group, scenario);
    if (e->countError)
        std::rethrow_exception(e->countError);
    return e->count;
}

std::optional<TSpeciesRecord> TModelRunContext::SpeciesRecord(const std::string& group, int scenario,
                                                              int speciesNr) const {
    const ScenarioEntry* s = FindScenario(group, scenario);
    // Falls back to the source for an unprepared scenario and for a number outside 1..count, e.g.
    // species 0 or 5 of a scenario of 4.
    if (!s || speciesNr < 1 || speciesNr > static_cast<int>(s->records.size())) {
        return FetchSpecies(group, scenario, speciesNr);
    }
    const RecordEntry& e = s->records[static_cast<size_t>(speciesNr - 1)];
    if (e.error)
        std::rethrow_exception(e.error);
    // The record may be empty when the source had no species for that number.
    return e.record;
}

TPOEMValues TModelRunContext::POEMValues(const std::string& method, const std::string& formulation) const {
    const POEMEntry* e = FindPOEM(method, formulation);
    if (!e)
        return FetchPOEM(method, formulation);
    if (e->error)
        std::rethrow_exception(e->error);
    return e->values;
}

const TBirdAssimilationEff& TModelRunContext::BirdAssimilation(int row) const {
    // A failure while preparing the tables is raised before the range check, for any row.
    if (assimilationError_)
        std::rethrow_exception(assimilationError_);
    // Rows are 1-based: row 1 is birds_[0].
    if (row < 1 || row > kBirdAssimilationEntries)
        throw ERangeError();
    return birds_[row - 1];
}

const TMammalsAssimilationEff& TModelRunContext::MammalsAssimilation(int row) const {
    if (assimilationError_)
        std::rethrow_exception(assimilationError_);
    if (row < 1 || row > kMammalsAssimilationEntries)
        throw ERangeError();
    return mammals_[row - 1];
}

const TModelRunContext::ScenarioEntry* TModelRunContext::FindScenario(const std::string& group,
                                                                      int scenario) const {
    for (const ScenarioEntry& e : scenarios_) {
        // Linear search; the first match wins. PrepareScenario checks FindScenario first, so the
        // list holds no duplicates.
        if (e.scenario == scenario && SameText(e.group, group))
            return &e;
    }
    return nullptr;
}

const TModelRunContext::POEMEntry* TModelRunContext::FindPOEM(const std::string& method,
                                                              const std::string& formulation) const {
    for (const POEMEntry& e : poem_) {
        if (SameText(e.method, method) && SameText(e.formulation, formulation))
            return &e;
    }
    return nullptr;
}

std::optional<TSpeciesRecord> TModelRunContext::FetchSpecies(const std::string& group, int scenario,
                                                             int speciesNr) const {
    // A null record means no species for that number and becomes nullopt, not an error.
    Ref<ITerrestrialParameter> p = source_->GetSpeciesRecord(group, scenario, speciesNr);
    if (!p)
        return std::nullopt;
    TSpeciesRecord r;
    r.SpeciesBW_g = p->GetSpeciesBW_g();
    r.FoodItemsNr = p->GetFoodItemsNr();
    r.SpecGroupAE = p->GetSpecGroupAE();
    r.Log_a = p->GetLog_a();
    r.b = p->Getb();
    // The three numbered food-item getters become arrays indexed 0..2.
    r.FoodItemID = {p->GetFoodItemID1(), p->GetFoodItemID2(), p->GetFoodItemID3()};
    r.FoodEnergy = {p->GetFoodEnergy1(), p->GetFoodEnergy2(), p->GetFoodEnergy3()};
    r.FoodMoistureContent = {p->GetFoodMoistureContent1(), p->GetFoodMoistureContent2(),
                             p->GetFoodMoistureContent3()};
    return r;
}

TPOEMValues TModelRunContext::FetchPOEM(const std::string& method, const std::string& formulation) const {
    TPOEMValues v;
    Ref<IPOEMrecord> record = source_->GetPOEMrecord(method, formulation);
    // Without a record, v keeps its defaults: Found false and all five figures -9999.
    if (record) {
        v.Found = true;
        v.MixLoadInhal = record->GetMixLoadInhal();
        v.MixLoadHand = record->GetMixLoadHand();
        v.ApplicInhal = record->GetApplicInhal();
        v.ApplicHand = record->GetApplicHand();
        v.ApplicDermal = record->GetApplicDermal();
    }
    return v;
}

}  // namespace mivo
