/*
 * Implements the project case: four observed selection lists (crops, compounds, areas, outputs)
 * guarded by predicates, a calculation set, a year list and a period. The case relays progress and
 * period notifications and records which list or kind of item changed last, recomputing a status
 * from the list contents. Activating swaps the area entries for found geometries, loads reference
 * data for the case's years, and replaces the selected crops and compounds with resolved objects.
 * Deactivating wraps every entry in a name object placeholder. A process-wide weak reference
 * remembers the last activated case.
 */
#include "core/project/ProjectCase.h"

#include <algorithm>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/NameObject.h"
#include "core/framework/State.h"
#include "core/framework/UpdateScope.h"
#include "core/mapping/Geometry.h"
#include "core/project/OutputParameter.h"
#include "core/framework/IntfList.h"
#include "core/project/CasePredicates.h"
#include "core/project/CaseRegionCheck.h"
#include "core/project/CaseServices.h"
#include "core/refdata/CaseCounts.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {

namespace {

const char* const kRetrieveError =
    "An error occured while retrieving required information!\r\rError message:\r- %s";
const char* const kAreaError =
    "Error in the definition of the selected Areas for this case.\r\nSolution: Deselect all Areas, next, "
    "save Case and save Project. Then reselect areas.\r\n";

// The reference is weak so the remembered case can still be destroyed, and GetLastActivatedCase
// hides it once it is inactive.
WeakRef<IProjectCase>& LastActivated() {
    static WeakRef<IProjectCase> last;
    return last;
}

// An entry without IPersistent contributes an empty ID, so the joined text keeps one slot per
// entry.
std::string JoinIDs(const Ref<IIntfIndexedCollection>& list) {
    std::vector<std::string> ids;
    for (int i = list->First(); i <= list->Last(); ++i) {
        auto persistent = Supports<IPersistent>(list->GetItem(i));
        ids.push_back(persistent ? persistent->GetID() : std::string());
    }
    return JoinStrings(ids, ",");
}

Ref<TObservableIntfList> NewGuardedList(TIntfPredicatePtr predicate) {
    auto list = std::make_shared<TObservableIntfList>();
    list->SetPredicate(std::move(predicate));
    return list;
}

// Stores an entry's list position on a crop or compound; other objects are left alone.
void TellPosition(const Ref<IInterface>& item, int position) {
    if (auto crop = Supports<ICrop>(item))
        crop->SetUserValue(position);
    else if (auto compound = Supports<ICompound>(item))
        compound->SetUserValue(position);
}

}  // namespace

// Index 0 gives crops, 1 compounds and 2 areas; any other index, negatives included, gives the
// outputs.
Ref<IIntfIndexedCollection> CaseSelectionList(const Ref<IProjectCase>& aCase, int index) {
    switch (index) {
        case 0:
            return aCase->GetCrops();
        case 1:
            return aCase->GetCompounds();
        case 2:
            return aCase->GetAreas();
        default:
            return aCase->GetOutputs();
    }
}

// Returns the remembered case only while it still exists and is active.
Ref<IProjectCase> GetLastActivatedCase() {
    auto last = LastActivated().lock();
    return last && last->GetActive() ? last : nullptr;
}

void ForgetLastActivatedCase() {
    LastActivated().reset();
}

// Starts with the period 2004 to 2004 and observes all four lists and the calculation set through
// one adapter.
TProjectCase::TProjectCase()
    : TAggregatedPeriod(2004, 2004),
      crops_(NewGuardedList(std::make_shared<TValidCropPredicate>())),
      compounds_(NewGuardedList(std::make_shared<TValidcompoundPredicate>())),
      areas_(NewGuardedList(std::make_shared<TValidAreaPredicate>())),
      outputs_(NewGuardedList(std::make_shared<TValidOutputPredicate>())),
      calculationSet_(std::make_shared<TCalculationSet>()),
      adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    for (const auto& list : {crops_, compounds_, areas_, outputs_})
        list->Attach(adapter_);
    if (auto observable = Supports<IObservable>(calculationSet_))
        observable->Attach(adapter_);
}

// Detaches from the same lists and from whichever calculation set is held at that moment.
TProjectCase::~TProjectCase() {
    adapter_->Disconnect();
    for (const auto& list : {crops_, compounds_, areas_, outputs_})
        list->Detach(adapter_);
    if (auto observable = Supports<IObservable>(calculationSet_))
        observable->Detach(adapter_);
}

// Each list is cleared inside its own update closed with a null subject; the case then notifies
// once through SetModified.
void TProjectCase::ClearSelections() {
    for (const auto& list : {crops_, compounds_, areas_, outputs_}) {
        list->BeginUpdate();
        list->Clear();
        list->EndUpdate(nullptr);
    }
    calculationSet_->Reset();
    status_ = csNothingSelected;
    SetModified(true);
}

void TProjectCase::SetModified(bool value) {
    // Only true notifies; clearing the flag is silent.
    modified_ = value;
    if (value)
        NotifySelf();
}

void TProjectCase::ReplaceContents(const Ref<TObservableIntfList>& list,
                                   const Ref<IIntfIndexedCollection>& source) {
    // The scope brackets the clear and all the adds.
    TUpdateScope scope(list, list);
    list->Clear();
    // A null source leaves the list empty.
    if (!source)
        return;
    for (int i = source->First(); i <= source->Last(); ++i) {
        auto item = source->GetItem(i);
        // Only crops and compounds receive their source index through TellPosition; areas and
        // outputs are added unchanged.
        if (list == crops_ || list == compounds_)
            TellPosition(item, i);
        list->Add(item);
    }
}

void TProjectCase::SetCrops(const Ref<IIntfIndexedCollection>& source) {
    ReplaceContents(crops_, source);
}

void TProjectCase::SetCompounds(const Ref<IIntfIndexedCollection>& source) {
    ReplaceContents(compounds_, source);
}

void TProjectCase::SetAreas(const Ref<IIntfIndexedCollection>& source) {
    ReplaceContents(areas_, source);
}

void TProjectCase::SetOutputs(const Ref<IIntfIndexedCollection>& source) {
    ReplaceContents(outputs_, source);
}

void TProjectCase::SetCalculationSet(const Ref<ICalculationSet>& value) {
    // Setting the held set again does nothing, so it is never attached twice.
    if (value == calculationSet_)
        return;
    // The case keeps observing whichever set it holds, so edits of a replaced set still reach it.
    if (auto old = Supports<IObservable>(calculationSet_))
        old->Detach(adapter_);
    calculationSet_ = value;
    if (auto observable = Supports<IObservable>(calculationSet_))
        observable->Attach(adapter_);
}

bool TProjectCase::IsCalculationSetValid() const {
    return calculationSet_ && calculationSet_->IsValid();
}

void TProjectCase::AddYear(int year) {
    // While years_ is filled only here it stays sorted and unique: adding 2010, 2008 and 2010
    // gives 2008, 2010.
    auto it = std::lower_bound(years_.begin(), years_.end(), year);
    if (it == years_.end() || *it != year)
        years_.insert(it, year);
}

std::string TProjectCase::GetYearsText() const {
    std::vector<std::string> texts;
    for (int year : years_)
        texts.push_back(std::to_string(year));
    return JoinStrings(texts, ",");
}

std::string TProjectCase::GetCropIDs() const {
    return JoinIDs(crops_);
}

std::string TProjectCase::GetCompoundIDs() const {
    return JoinIDs(compounds_);
}

// Any NameObject entry in any list means placeholders; otherwise the status is resolved if some
// list has entries, and nothing selected if none do.
std::uint8_t TProjectCase::StatusRule() const {
    bool any = false;
    for (const auto& list : {crops_, compounds_, areas_, outputs_}) {
        for (const auto& item : list->Elements()) {
            any = true;
            if (Supports<INameObject>(item))
                return csPlaceholders;
        }
    }
    return any ? csResolved : csNothingSelected;
}

void TProjectCase::Update(const Ref<IInterface>& subject) {
    // State and period changes are passed on without marking the case modified.
    if (Supports<IState>(subject) || Supports<IPeriod>(subject)) {
        Notify(subject);
        return;
    }
    modified_ = true;
    if (Supports<IIntfCollection>(subject)) {
        if (SameObject(subject, crops_))
            lastChange_ = lcCropList;
        else if (SameObject(subject, compounds_))
            lastChange_ = lcCompoundList;
        else if (SameObject(subject, areas_))
            lastChange_ = lcAreaList;
        else if (SameObject(subject, outputs_))
            lastChange_ = lcOutputList;
        // The status is recomputed only when a list itself reports a change.
        status_ = StatusRule();
    } else if (Supports<ICalculationSet>(subject)) {
        lastChange_ = lcCalculationSet;
    } else if (Supports<ICrop>(subject)) {
        lastChange_ = lcCrop;
    } else if (Supports<ICompound>(subject)) {
        lastChange_ = lcCompound;
    } else if (Supports<IGeometry>(subject)) {
        lastChange_ = lcArea;
    } else if (Supports<IOutputParameter>(subject)) {
        lastChange_ = lcOutput;
    } else {
        // A placeholder says nothing of its kind: the list holding it does.
        if (crops_->IndexOf(subject) > 0)
            lastChange_ = lcCrop;
        else if (compounds_->IndexOf(subject) > 0)
            lastChange_ = lcCompound;
        else if (areas_->IndexOf(subject) > 0)
            lastChange_ = lcArea;
        else if (outputs_->IndexOf(subject) > 0)
            lastChange_ = lcOutput;
    }
    // Every change other than state and period reaches the observers with its original subject.
    Notify(subject);
}

void TProjectCase::SetActive(bool value) {
    // A call with the current value does nothing.
    if (value == active_)
        return;
    auto self = SelfSubject();
    // Progress of the activation reaches the case's observers like any progress state.
    auto state = std::make_shared<TState>();
    auto progress = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) {
        if (Supports<IState>(subject))
            Notify(subject);
    });
    state->Attach(progress);
    {
        // The four lists stay in update mode for the whole activation or deactivation; the scopes
        // close when the block ends, also on a throw.
        std::vector<TUpdateScope> scopes;
        for (const auto& list : {crops_, compounds_, areas_, outputs_})
            scopes.emplace_back(list, nullptr);
        if (!active_)
            Activate(progress, state);
        else
            Deactivate();
    }
    state->Detach(progress);
    // After the switch the case is reported unmodified, even though Activate may have replaced
    // entries.
    modified_ = false;
    Notify(self);
}

Ref<IIntfIndexedCollection> TProjectCase::FindAreaGeometries(const Ref<IObserver>& progress) {
    auto services = GetCaseServices();
    auto period = SelfAs<IPeriod>(this);
    try {
        return services->FindGeometries(period, areas_, progress);
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        // Name the area that failed, the case and what to do, not only the feature id the map lacks;
        // a failure with no area at all (a missing map file) is not an area's fault.
        services->FindGeometries(period, std::make_shared<TIntfList>(), nullptr);
        // Each area is searched alone, and the first one that fails is reported with the case
        // name, the area's name and ID, and the remedy.
        for (int i = areas_->First(); i <= areas_->Last(); ++i) {
            auto single = std::make_shared<TIntfList>();
            single->Add(areas_->GetItem(i));
            try {
                services->FindGeometries(period, single, nullptr);
            } catch (const EAssertionFailed&) {
                throw;
            } catch (const std::exception& areaError) {
                auto persistent = Supports<IPersistent>(areas_->GetItem(i));
                auto named = Supports<IDescriptive>(areas_->GetItem(i));
                throw ECaseRegions(Format(
                    "Case \"%s\": the area \"%s\" (%s) cannot be found on the installation's region map "
                    "(%s).\r%s",
                    {GetName(), named ? named->GetName() : std::string(),
                     persistent ? persistent->GetID() : std::string(), std::string(areaError.what()),
                     TCaseRegionCheck::Remedy("PROJECT", GetName())}));
            }
        }
        // If no single area fails, the original error is raised again.
        throw;
    }
}

void TProjectCase::Activate(const Ref<IObserver>& progress, const Ref<IState>& state) {
    try {
        state->SetMessage("Fetching case information ...");
        auto services = GetCaseServices();
        auto period = SelfAs<IPeriod>(this);
        auto geometries = FindAreaGeometries(progress);
        // Taken out first: the result may share elements (or be the list itself) with the areas.
        std::vector<Ref<IInterface>> found;
        if (geometries)
            for (int i = geometries->First(); i <= geometries->Last(); ++i)
                found.push_back(geometries->GetItem(i));
        // The areas now hold the found geometries in place of their former entries.
        areas_->Clear();
        for (const auto& geometry : found)
            areas_->Add(geometry);

        // The case is marked active and remembered before the reference data loads; a later
        // failure does not undo either step.
        active_ = true;
        LastActivated() = SelfAs<IProjectCase>(this);
        NotifySelf();

        unresolved_.clear();
        // Without a valid calculation set no reference data is loaded: crops and compounds stay as
        // they are, and the status is nothing selected.
        if (!IsCalculationSetValid()) {
            status_ = csNothingSelected;
            return;
        }
        services->LoadReferenceObjects(SelfAs<IRefDataCase>(this), progress);
        Resolve(compounds_, state, "Fetching selected compounds ...", true);
        Resolve(crops_, state, "Fetching selected crops ...", false);
        // The status is set to resolved even when some IDs were not found; those are listed in
        // unresolved_.
        status_ = csResolved;
    } catch (const std::exception& e) {
        // Every error, assertions included, is raised again as EProjectCase with the retrieval
        // message.
        throw EProjectCase(Format(kRetrieveError, {std::string(e.what())}));
    }
}

void TProjectCase::Resolve(const Ref<TObservableIntfList>& list, const Ref<IState>& state,
                           const std::string& message, bool compounds) {
    auto services = GetCaseServices();
    state->Start(list->GetCount(), message);
    for (int i = list->First(); i <= list->Last(); ++i) {
        state->SetProgress(i);
        auto persistent = Supports<IPersistent>(list->GetItem(i));
        const std::string id = persistent ? persistent->GetID() : std::string();
        // Each entry is looked up by its ID; an entry without IPersistent is looked up with an
        // empty ID.
        auto found = compounds ? services->FindCompound(id) : services->FindCrop(id);
        if (found) {
            TellPosition(found, i);
            // A found object replaces the entry in place; a miss stays in the list and is recorded
            // as, for example, "Crop id : X".
            list->SetItem(i, found);
        } else {
            unresolved_.push_back(Format(compounds ? "Compound id : %s" : "Crop id : %s", {id}));
        }
    }
    state->Reset();
}

void TProjectCase::Deactivate() {
    for (const auto& list : {crops_, compounds_, outputs_, areas_}) {
        for (int i = list->First(); i <= list->Last(); ++i) {
            auto item = list->GetItem(i);
            // Every entry, resolved or not, is wrapped in a new NameObject built from it.
            list->SetItem(i, std::make_shared<TNameObject>(item));
        }
    }
    // An empty case has nothing that could stand in for anything.
    status_ = StatusRule() == csNothingSelected ? csNothingSelected : csPlaceholders;
    active_ = false;
}

Ref<IPeriod> TProjectCase::GetPeriod() {
    return SelfAs<IPeriod>(this);
}

std::string TProjectCase::GetMivoDbFileName() {
    return calculationSet_ ? calculationSet_->GetMivoDbFileName() : std::string();
}

std::string TProjectCase::GetCompoundDbFileName() {
    return calculationSet_ ? calculationSet_->GetCompoundDbFileName() : std::string();
}

std::string TProjectCase::GetUsageDbFileName() {
    return calculationSet_ ? calculationSet_->GetUsageDbFileName() : std::string();
}

// Returns true with no codes for an empty area list. On a service error it clears the codes, shows
// the area error dialog and returns false.
bool TProjectCase::RegionCodes(std::vector<std::string>& codes) {
    codes.clear();
    if (areas_->GetCount() == 0)
        return true;
    try {
        codes = GetCaseServices()->FindRegionCodes(SelfAs<IPeriod>(this), areas_);
        return true;
    } catch (const std::exception& e) {
        codes.clear();
        GetPlatform().MessageDlg(std::string(kAreaError) + e.what(), TMsgDlgType::mtError,
                                 {TMsgDlgBtn::mbOK});
        return false;
    }
}

// Codes are quoted and joined by commas, so A and B give "A","B"; a failure gives an empty text
// after the dialog.
std::string TProjectCase::GetAreaCodes() {
    std::vector<std::string> codes;
    RegionCodes(codes);
    for (auto& code : codes)
        code = "\"" + code + "\"";
    return JoinStrings(codes, ",");
}

namespace {
// The same IDs as JoinIDs, kept as a list.
std::vector<std::string> IdsOf(const Ref<IIntfIndexedCollection>& list) {
    std::vector<std::string> ids;
    for (int i = list->First(); i <= list->Last(); ++i) {
        auto persistent = Supports<IPersistent>(list->GetItem(i));
        ids.push_back(persistent ? persistent->GetID() : std::string());
    }
    return ids;
}
}  // namespace

// Counts applications for the case's years, region codes, and compound and crop IDs; it gives zero
// when any of the three lists is empty or the region codes fail.
int TProjectCase::CountSelectedApplications() {
    // The cheap tests first: an empty list needs neither the map nor a database.
    if (compounds_->GetCount() == 0 || crops_->GetCount() == 0 || areas_->GetCount() == 0)
        return 0;
    std::vector<std::string> codes;
    if (!RegionCodes(codes))
        return 0;
    return CountCaseApplications(GetStartYear(), GetEndYear(), codes, IdsOf(compounds_), IdsOf(crops_));
}

// Counts the grid cells of the region codes; it gives zero with no areas or when the region lookup
// fails.
int TProjectCase::CountSelectedGridCells() {
    if (areas_->GetCount() == 0)
        return 0;
    std::vector<std::string> codes;
    if (!RegionCodes(codes))
        return 0;
    return CountCaseGridCells(codes);
}

}  // namespace mivo
