/*
 * Keeps the shared domain manager. It loads two groups of objects through the data manager into
 * vectors: the reference group (crops, compounds and variable details) and the case group (POEM
 * records, parameters, terrestrial parameters, application methods and applications). It then
 * answers look-ups over those vectors by linear search. Both groups load only while all three
 * reference databases are connected, and the connections are reopened first. CheckCase reloads the
 * reference group only when the case's period or database file names change. Load and look-up
 * failures are raised again as EDomainManager naming the data type.
 */
#include "core/refdata/DomainManager.h"

#include "core/refdata/entities/CompoundApplication.h"

#include "core/scenario/Scenario.h"

#include <algorithm>
#include <map>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RefDataCase.h"
#include "core/refdata/entities/ParametersCollection.h"

namespace mivo {

namespace {

// Unit name passed with the assertion in LoadApplications.
const char* const kUnit = "Controller\\DomainManager\\DomainManager";

// Holder of the shared instance: GetDomainManager fills it on first use and ResetDomainManager
// empties it.
Ref<TDomainManager>& Instance() {
    static Ref<TDomainManager> instance;
    return instance;
}

/// Fills `list` (emptied first) with the loaded elements of `collection`, in order.
template <class I>
void AppendAll(std::vector<Ref<I>>& list, const Ref<IPersistentIntfCollection>& collection) {
    if (!collection)
        return;
    auto items = collection->GetItems();
    for (int i = items->First(); i <= items->Last(); ++i)
        if (auto item = Supports<I>(items->GetItem(i)))
            list.push_back(item);
}

[[noreturn]] void RetrievalError(const std::string& label, const std::exception& e) {
    throw EDomainManager(Format("Error while retrieving domainobject. DataType: %s, error message: %s",
                                {label, std::string(e.what())}));
}

/// Runs a look-up; any failure becomes the retrieval error of the label.
template <class F>
auto Retrieving(const std::string& label, F body) -> decltype(body()) {
    // Because RetrievalError never returns, no path leaves the catch without a value.
    try {
        return body();
    } catch (const std::exception& e) {
        RetrievalError(label, e);
    }
}

// Objects that do not support IPersistent yield an empty ID.
std::string IdOf(const Ref<IInterface>& object) {
    auto persistent = Supports<IPersistent>(object);
    return persistent ? persistent->GetID() : std::string();
}

}  // namespace

Ref<IDomainManager> GetDomainManager() {
    return Instance() ? Instance() : (Instance() = std::make_shared<TDomainManager>());
}

// Calls GetDomainManager only so the instance exists before it is dereferenced.
TDomainManager& GetDomainManagerObject() {
    GetDomainManager();
    return *Instance();
}

void ResetDomainManager() {
    Instance().reset();
}

// Each of these raises EDomainManager through GetParameter when the named parameter is not loaded.
double GetMolarEnthTrans() {
    return GetDomainManager()->GetParameter("MOLAR_ENTH_TRANS")->GetValue();
}
double GetMolarEnthVapor() {
    return GetDomainManager()->GetParameter("MOLAR_ENTH_VAPOR")->GetValue();
}
double GetMolarEnthSolution() {
    return GetDomainManager()->GetParameter("MOLAR_ENTH_SOLUTION")->GetValue();
}

// ---- loading

namespace {

// The list is cleared before the load, so after a failure it holds nothing from earlier. Data
// manager errors keep their message, domain errors pass unchanged, and any other error gets a
// message with the label and year range.
template <class I>
void LoadList(std::vector<Ref<I>>& list, const TQueryObject& query, const std::string& label, int startYear,
              int endYear) {
    list.clear();
    try {
        AppendAll(list, GetDataManager()->Load(query));
    } catch (const EDataManager& e) {
        throw EDomainManager(e.what());
    } catch (const EDomainManager&) {
        throw;
    } catch (const std::exception& e) {
        throw EDomainManager(
            Format("Error while loading domainobjects. DataType: %s, start year: %d, end year: %d, error "
                   "message: %s",
                   {label, startYear, endYear, std::string(e.what())}));
    }
}

/// Raises any failure of a load group again as EDomainManager with its message.
template <class F>
void AsDomainError(F body) {
    // Domain errors and assertion failures pass unchanged; any other std::exception is raised
    // again with its message only.
    try {
        body();
    } catch (const EDomainManager&) {
        throw;
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EDomainManager(e.what());
    }
}

}  // namespace

// Returns without raising when any database is not connected, leaving the lists as they were.
void TDomainManager::LoadReferenceObjects() {
    AsDomainError([&] {
        auto& databases = GetDatabaseComponent();
        if (!databases.AllDatabasesConnected())
            return;
        databases.ReopenDatabases();
        ReloadReferenceGroup();
    });
}

// The loaded flag is set before the variable-details load. If that load fails, GetVariableDetail
// still treats the list as loaded and raises instead of returning null.
void TDomainManager::ReloadReferenceGroup() {
    LoadList(crops_, TQueryCrops(startYear_, endYear_), "crops", startYear_, endYear_);
    LoadList(compounds_, TQueryCompounds(startYear_, endYear_), "compounds", startYear_, endYear_);
    variableDetailsLoaded_ = true;
    LoadList(variableDetails_, TQueryVariableDetails(), "variable details", startYear_, endYear_);
}

// Unlike the other loads, this one neither checks the connections nor reopens them.
void TDomainManager::LoadCompounds() {
    AsDomainError([&] {
        LoadList(compounds_, TQueryCompounds(startYear_, endYear_), "compounds", startYear_, endYear_);
    });
}

void TDomainManager::LoadCaseObjects() {
    AsDomainError([&] {
        auto& databases = GetDatabaseComponent();
        if (!databases.AllDatabasesConnected())
            return;
        databases.ReopenDatabases();
        // Set before the load, so after a failed load GetPOEMrecord searches an empty list and
        // reports not found.
        poemRecordsLoaded_ = true;
        LoadList(poemRecords_, TQueryPOEMrecords(), "POEM table", startYear_, endYear_);
        LoadList(parameters_, TQueryParameters(startYear_, endYear_), "parameters", startYear_, endYear_);
        LoadList(terrestrialParameters_, TQueryTerrestrialParameters(startYear_, endYear_),
                 "terrestrial parameters", startYear_, endYear_);
        LoadList(applicationMethods_, TQueryApplicationMethods(startYear_, endYear_), "application methods",
                 startYear_, endYear_);
        // Applications come last: linking them falls back on the loaded crops and compounds of the
        // reference group.
        LoadApplications();
    });
}

// Asserts an active case, resets the scenario's counts, and loads the applications of the case's
// period, filtered by scenario and regions. It then links each application to a crop and a
// compound. Progress runs from the start over the number loaded, one step per application, and is
// reset at the end.
void TDomainManager::LoadApplications() {
    applications_.clear();
    auto activeCase = GetActiveRefDataCase();
    MIVO_ASSERT_MSG(activeCase != nullptr, "No active case present.", kUnit);
    try {
        std::vector<Ref<ICompoundApplication>> loaded;
        if (scenario_)
            scenario_->ResetCounts();
        AppendAll(loaded, GetDataManager()->Load(TQueryCompoundApplications(
                              activeCase->GetPeriod(), scenario_.get(),
                              applicationRegions_ ? &*applicationRegions_ : nullptr)));
        Start(static_cast<std::int32_t>(loaded.size()),
              Format("Initialisation: reading %s(s) ...", {"application"}));

        // The case's crops by trimmed upper-case ID and compounds by exact ID; the first of each wins.
        // A case may hold stand-ins known by ID only: a crop is then the loaded crop of that ID, and
        // a compound is looked up per application.
        std::map<std::string, Ref<ICrop>> caseCrops;
        std::map<std::string, Ref<ICompound>> caseCompounds;
        if (auto crops = activeCase->GetCaseCrops())
            for (int i = crops->First(); i <= crops->Last(); ++i) {
                auto item = crops->GetItem(i);
                // Case crop IDs " ww " and "WW" both key as "WW", so the second is skipped.
                const std::string id = UpperCase(Trim(IdOf(item)));
                if (caseCrops.count(id))
                    continue;
                Ref<ICrop> crop = Supports<ICrop>(item);
                for (size_t c = 0; !crop && c < crops_.size(); ++c)
                    if (UpperCase(Trim(IdOf(crops_[c]))) == id)
                        crop = crops_[c];
                caseCrops.emplace(id, crop);
            }
        if (auto compounds = activeCase->GetCaseCompounds())
            for (int i = compounds->First(); i <= compounds->Last(); ++i) {
                auto item = compounds->GetItem(i);
                caseCompounds.emplace(IdOf(item), Supports<ICompound>(item));
            }

        for (const auto& application : loaded) {
            Ref<ICrop> crop;
            Ref<ICompound> compound;
            if (auto found = caseCrops.find(UpperCase(Trim(application->GetCropID())));
                found != caseCrops.end())
                crop = found->second;
            // The compound is linked only when the selected compound ID is among the case's
            // compounds. When that ID differs from the application's compound ID, the compound
            // comes from the loaded list: selected "A" with compound "B" links compound B.
            if (auto found = caseCompounds.find(application->GetSelectedCompoundID());
                found != caseCompounds.end()) {
                compound = found->second;
                if (!compound || application->GetSelectedCompoundID() != application->GetCompoundID())
                    compound = GetCompound(application->GetCompoundID());  // stand-in or scenario's compound
            }
            // Only applications with both links are set up and kept. An unlinked one is kept only
            // when it is a TCompoundApplication whose identity was not read; otherwise it is
            // dropped.
            if (crop && compound) {
                application->SetCrop(crop);
                application->SetCompound(compound);
                application->DetermineOpenFieldSpray();
                application->CheckCropSystem();
                applications_.push_back(application);
            } else if (auto* read = dynamic_cast<TCompoundApplication*>(application.get());
                       read && read->IdentityUnread()) {
                applications_.push_back(application);
            }
            SetPosition(GetPosition() + 1);
            // Lets the platform handle pending messages between applications during a long load.
            GetPlatform().ProcessMessages();
        }
        Reset();
    } catch (const EDataManager& e) {
        throw EDomainManager(e.what());
    } catch (const EDomainManager&) {
        throw;
    } catch (const std::exception& e) {
        throw EDomainManager(
            Format("Error while loading domainobjects. DataType: %s, start year: %d, end year: %d, error "
                   "message: %s",
                   {"application", startYear_, endYear_, std::string(e.what())}));
    }
}

// Wraps the current parameters, in order, in a collection and saves it through the data manager.
void TDomainManager::SaveParameters() {
    try {
        auto list = std::make_shared<TIntfList>();
        for (const auto& parameter : parameters_)
            list->Add(parameter);
        GetDataManager()->Save(std::make_shared<TParametersCollection>(list));
    } catch (const EDataManager& e) {
        throw EDomainManager(e.what());
    } catch (const std::exception& e) {
        throw EDomainManager(Format("Error while saving domainobjects. DataType: %s, error message: %s",
                                    {"parameters", std::string(e.what())}));
    }
}

// The parameters are cleared before the default load, so after a failure the list holds nothing
// from earlier.
void TDomainManager::LoadDefaultParameters() {
    parameters_.clear();
    try {
        AppendAll(parameters_, GetDataManager()->LoadDefault(TQueryParametersDefault(startYear_, endYear_)));
    } catch (const EDataManager& e) {
        throw EDomainManager(e.what());
    } catch (const std::exception& e) {
        throw EDomainManager(
            Format("Error while loading domainobjects. DataType: %s, start year: %d, end year: %d, error "
                   "message: %s",
                   {"parameters", startYear_, endYear_, std::string(e.what())}));
    }
}

// ---- look-ups

Ref<ICrop> TDomainManager::GetCrop(const std::string& id) {
    return Retrieving("crops", [&]() -> Ref<ICrop> {
        for (const auto& crop : crops_)
            if (IdOf(crop) == id)
                return crop;
        return nullptr;
    });
}

// Exact, case-sensitive ID match; the first wins, and the result is null when none matches,
// including before any load.
Ref<ICompound> TDomainManager::GetCompound(const std::string& id) {
    return Retrieving("compounds", [&]() -> Ref<ICompound> {
        for (const auto& compound : compounds_)
            if (IdOf(compound) == id)
                return compound;
        return nullptr;
    });
}

Ref<IApplicationMethod> TDomainManager::GetApplicationMethod(const std::string& id) {
    return Retrieving("application methods", [&]() -> Ref<IApplicationMethod> {
        for (const auto& method : applicationMethods_)
            if (IdOf(method) == id)
                return method;
        return nullptr;
    });
}

// Parameters that do not support IDescriptive are skipped; the name match ignores case.
Ref<IParameter> TDomainManager::GetParameter(const std::string& name) {
    for (const auto& parameter : parameters_) {
        auto descriptive = Supports<IDescriptive>(parameter);
        if (descriptive && SameText(descriptive->GetName(), name))
            return parameter;
    }
    throw EDomainManager(Format(
        "Error; cannot find value for Parameter \"%s\" table MIVO.PARAMETERS. Contact MIVO support", {name}));
}

// Matches the ID ignoring case, unlike the crop, compound and application-method look-ups.
Ref<IParameter> TDomainManager::GetParameterByID(const std::string& id) {
    return Retrieving("parameters", [&]() -> Ref<IParameter> {
        for (const auto& parameter : parameters_)
            if (SameText(IdOf(parameter), id))
                return parameter;
        return nullptr;
    });
}

// Species count of the first record whose name matches the group ignoring case and whose
// treated-crop scenario matches; 0 when none does.
int TDomainManager::GetNumberOfSpecies(const std::string& group, int scenario) {
    return Retrieving("application methods", [&]() -> int {
        for (const auto& record : terrestrialParameters_) {
            auto descriptive = Supports<IDescriptive>(record);
            if (descriptive && SameText(descriptive->GetName(), group) &&
                record->GetTreatedCropScenario() == scenario)
                return record->GetNumberOfSpecies();
        }
        return 0;
    });
}

Ref<ITerrestrialParameter> TDomainManager::GetSpeciesRecord(const std::string& group, int scenario,
                                                            int speciesNr) {
    // Names are compared by upper-casing both sides; group, scenario and species number must all
    // match.
    return Retrieving("parameters", [&]() -> Ref<ITerrestrialParameter> {
        const auto upperGroup = UpperCase(group);
        for (const auto& record : terrestrialParameters_) {
            auto descriptive = Supports<IDescriptive>(record);
            if (descriptive && UpperCase(descriptive->GetName()) == upperGroup &&
                record->GetTreatedCropScenario() == scenario && record->GetSpeciesNr() == speciesNr)
                return record;
        }
        return nullptr;
    });
}

// Last index of the active case's compound collection; 0 without an active case or without a
// collection.
int TDomainManager::GetCaseCompoundLast() {
    return Retrieving("compounds", [&]() -> int {
        auto activeCase = GetActiveRefDataCase();
        if (!activeCase)
            return 0;
        auto compounds = activeCase->GetCaseCompounds();
        return compounds ? compounds->Last() : 0;
    });
}

Ref<IVariableDetail> TDomainManager::GetVariableDetail(const std::string& topic, const std::string& name) {
    if (!variableDetailsLoaded_)
        return nullptr;
    for (const auto& detail : variableDetails_) {
        // Both fields must hold strings; std::get raises std::bad_variant_access otherwise, and
        // that is raised as a plain std::exception.
        const auto detailTopic = std::get<std::string>(detail->GetFieldValue("var_topic"));
        const auto detailName = std::get<std::string>(detail->GetFieldValue("var_name"));
        if (SameText(detailTopic, topic) && SameText(detailName, name))
            return detail;
    }
    throw EDomainManager(
        Format("Table MIVO.VARIABLE_DETAILS: Cannot find record for topic: %s, variable: %s\n\rFunction: "
               "TDomainManager.GetVariableDetail",
               {topic, name}));
}

int TDomainManager::GetIndicatorStatus(const Ref<ICompound>& compound, const std::string& indicator,
                                       std::string& text) {
    try {
        int result = -1;
        // These early returns leave `text` untouched.
        if (variableDetails_.empty() || !compound || indicator.empty())
            return -1;
        // Names of every detail whose indicator field is true; that field must hold a bool.
        std::vector<std::string> names;
        for (const auto& detail : variableDetails_)
            if (std::get<bool>(detail->GetFieldValue(indicator)))
                names.push_back(std::get<std::string>(detail->GetFieldValue("var_name")));
        text.clear();
        for (const auto& name : names) {
            const int status = compound->GetPropertyStatus(name);
            // The maximum starts at -1. Statuses 0, 2 and 1 for names a, b and c give 2, and the
            // text becomes "\"b (2)\";\"c (1)\"". With no names, the result is -1 and the text is
            // "\"no missing data\"".
            result = std::max(result, status);
            if (status > 0)
                text += ";\"" + Format("%s (%d)", {name, status}) + "\"";
        }
        // Removes the separator that the first appended entry brought with it.
        if (!text.empty() && text[0] == ';')
            text.erase(0, 1);
        if (text.empty())
            text = "\"no missing data\"";
        return result;
    } catch (const std::exception& e) {
        RetrievalError("parameters", e);
    }
}

Ref<IPOEMrecord> TDomainManager::GetPOEMrecord(const std::string& method, const std::string& formulation,
                                               bool& found) {
    // Returns null and leaves `found` unchanged while no POEM records are loaded.
    if (!poemRecordsLoaded_)
        return nullptr;
    for (const auto& record : poemRecords_) {
        if (SameText(record->GetMethodOfApplication(), method) &&
            SameText(record->GetFormulation(), formulation)) {
            found = true;
            return record;
        }
    }
    found = false;
    return nullptr;
}

void TDomainManager::CheckCase(const Ref<IRefDataCase>& aCase) {
    // A missing period counts as years 0 to 0; the file names are compared ignoring case.
    if (!aCase)
        return;
    auto period = aCase->GetPeriod();
    const int start = period ? period->GetStartYear() : 0;
    const int end = period ? period->GetEndYear() : 0;
    const auto mivoDb = aCase->GetMivoDbFileName();
    const auto compoundDb = aCase->GetCompoundDbFileName();
    const auto usageDb = aCase->GetUsageDbFileName();
    if (start == startYear_ && end == endYear_ && SameText(mivoDb, lastMivoDb_) &&
        SameText(compoundDb, lastCompoundDb_) && SameText(usageDb, lastUsageDb_))
        return;
    // The new period and files are stored before loading, so a failed load is not retried for the
    // same case until something changes.
    startYear_ = start;
    endYear_ = end;
    lastMivoDb_ = mivoDb;
    lastCompoundDb_ = compoundDb;
    lastUsageDb_ = usageDb;
    LoadReferenceObjects();
}

void TDomainManager::Update(const Ref<IInterface>& subject) {
    if (auto aCase = Supports<IRefDataCase>(subject))
        CheckCase(aCase);
}

std::string TDomainManager::GetYearList(const std::string& separator) {
    auto& databases = GetDatabaseComponent();
    // Requires all three databases to be connected, not only the usage database the years come
    // from.
    return databases.AllDatabasesConnected() ? databases.GetYearList(separator) : std::string();
}

Ref<IState> TDomainManager::GetState() {
    // Returns this object as IState; the progress calls in LoadApplications act on this same
    // object.
    return SelfAs<IState>(this);
}

}  // namespace mivo
