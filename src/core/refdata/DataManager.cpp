/*
 * Dispatches loading and saving of domain objects to per-entity data managers. Load picks a
 * factory by the query object's class. Save picks the first accepting handler in ascending order,
 * and SaveAs the first accepting handler in registration order. Every call builds a fresh manager
 * from a factory and hands it the facade's TState. The progress the manager reports on that state
 * is relayed to the facade's own observers. TEntityDataManager gives those managers shared
 * helpers: error relabelling, opening queries and iterating records with progress and message
 * pumping.
 */
#include "core/refdata/DataManager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "common/Format.h"
#include "common/Platform.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/datamanagers/DataManagerApplicationMethods.h"
#include "core/refdata/datamanagers/DataManagerCompoundApplications.h"
#include "core/refdata/datamanagers/DataManagerCompounds.h"
#include "core/refdata/datamanagers/DataManagerCrops.h"
#include "core/refdata/datamanagers/DataManagerGridcells.h"
#include "core/refdata/datamanagers/DataManagerPOEM.h"
#include "core/refdata/datamanagers/DataManagerParameters.h"
#include "core/refdata/datamanagers/DataManagerTerrestrialParameters.h"
#include "core/refdata/datamanagers/DataManagerVariableDetails.h"
#include "core/refdata/entities/ParametersCollection.h"

namespace mivo {

namespace {

// `order` ranks save handlers; SaveAs handlers all carry 0 and are never sorted.
struct SaveHandler {
    int order;
    std::function<bool(const Ref<IInterface>&)> accepts;
    TDataManagerFactory factory;
};

// Wraps the construction of T into a factory that passes the given state to T's constructor.
template <class T>
TDataManagerFactory Factory() {
    return [](Ref<IState> state) -> std::unique_ptr<IDataManager> {
        return std::make_unique<T>(std::move(state));
    };
}

// Holds the built-in load entries and the parameters collection's save handler at order 30.
// Registrations from other areas are added to this same object.
struct Registry {
    std::map<std::type_index, TDataManagerFactory> load;
    std::vector<SaveHandler> save;
    std::vector<SaveHandler> saveAs;

    Registry() {
        load[typeid(TQueryCrops)] = Factory<TDataManagerCrops>();
        load[typeid(TQueryApplicationMethods)] = Factory<TDataManagerApplicationMethods>();
        load[typeid(TQueryCompounds)] = Factory<TDataManagerCompounds>();
        load[typeid(TQueryCompoundApplications)] = Factory<TDataManagerCompoundApplications>();
        load[typeid(TQueryGridCells)] = Factory<TDataManagerGridcells>();
        load[typeid(TQueryParameters)] = Factory<TDataManagerParameters>();
        load[typeid(TQueryTerrestrialParameters)] = Factory<TDataManagerTerrestrialParameters>();
        load[typeid(TQueryVariableDetails)] = Factory<TDataManagerVariableDetails>();
        load[typeid(TQueryPOEMrecords)] = Factory<TDataManagerPOEM>();
        save.push_back(
            {30, [](const Ref<IInterface>& o) { return Supports<IParametersCollection>(o) != nullptr; },
             Factory<TDataManagerParameters>()});
    }
};

// The function-local static builds the registry on its first use, so a Register call made during
// another unit's static initialisation still finds it constructed.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

Ref<TDataManager>& Instance() {
    static Ref<TDataManager> instance;
    return instance;
}

}  // namespace

// Map assignment, so re-registering a class replaces its factory.
void RegisterLoadDataManager(std::type_index queryClass, TDataManagerFactory factory) {
    TheRegistry().load[queryClass] = std::move(factory);
}

// The list is re-sorted after every push. Stable sort keeps earlier registrations first among
// equal orders; for example, registering 10 and then 20 next to the built-in 30 gives the sequence
// 10, 20, 30.
void RegisterSaveDataManager(int order, std::function<bool(const Ref<IInterface>&)> accepts,
                             TDataManagerFactory factory) {
    auto& handlers = TheRegistry().save;
    handlers.push_back({order, std::move(accepts), std::move(factory)});
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const SaveHandler& a, const SaveHandler& b) { return a.order < b.order; });
}

// The list is unsorted, so SaveAs asks handlers in the order they were registered.
void RegisterSaveAsDataManager(std::function<bool(const Ref<IInterface>&)> accepts,
                               TDataManagerFactory factory) {
    TheRegistry().saveAs.push_back({0, std::move(accepts), std::move(factory)});
}

// ---- TEntityDataManager

TEntityDataManager::TEntityDataManager(Ref<IState> state)
    : state_(state ? std::move(state) : std::make_shared<TState>()) {}

// These base defaults load nothing (nullptr) and save nothing; a derived manager overrides only
// what its data type supports.
Ref<IPersistentIntfCollection> TEntityDataManager::Load(const TQueryObject&) {
    return nullptr;
}
Ref<IPersistentIntfCollection> TEntityDataManager::LoadDefault(const TQueryObject&) {
    return nullptr;
}
void TEntityDataManager::Save(const Ref<IInterface>&) {}
void TEntityDataManager::SaveAs(const Ref<IInterface>&, const std::string&) {}

// An EDataManager is rethrown untouched so that an inner step's own label survives. Any other
// std::exception is rewrapped with this label; exceptions not derived from std::exception pass
// through unchanged.
void TEntityDataManager::Reading(const std::string& label, const std::function<void()>& body) {
    try {
        body();
    } catch (const EDataManager&) {
        throw;
    } catch (const std::exception& e) {
        throw EDataManager(Format("Problem when reading from the database (DataType: %s)\r\rReason: %s",
                                  {label, std::string(e.what())}));
    }
}

void TEntityDataManager::Writing(const std::string& label, const std::function<void()>& body) {
    try {
        body();
    } catch (const EDataManager&) {
        throw;
    } catch (const std::exception& e) {
        throw EDataManager(Format("Problem when writing data to the database (DataType: %s)\r\rReason: %s",
                                  {label, std::string(e.what())}));
    }
}

Ref<IPersistentIntfCollection> TEntityDataManager::NewCollection(const Ref<IIntfIndexedCollection>& items) {
    return std::make_shared<TPersistentIntfCollection>(items);
}

// The returned query is already open; closing it is left to the caller or to the query's
// destructor.
std::unique_ptr<TDbQuery> TEntityDataManager::OpenQuery(int index, const std::string& sql) {
    auto query = GetDatabaseComponent().CreateQuery(index, sql);
    query->Open();
    return query;
}

void TEntityDataManager::StartRetrieving(std::int32_t count, const std::string& label) {
    State().Start(count, Format("Initialisation: retrieving %s(s) ...", {label}));
}

// The record count is read before the loop to size the progress. Each record then advances the
// progress by one and pumps the platform's messages.
void TEntityDataManager::ForEachRecord(TDbQuery& query, const std::string& label,
                                       const std::function<void(TDbQuery&)>& row) {
    StartRetrieving(query.RecordCount(), label);
    int done = 0;
    while (!query.Eof()) {
        row(query);
        query.Next();
        State().SetProgress(++done);
        // A run reads 100,000 applications and more: the window answers in between.
        GetPlatform().ProcessMessages();
    }
    State().Reset();
}

// ---- TDataManager

TDataManager::TDataManager() : state_(std::make_shared<TState>()) {
    // The adapter stands in for the facade so the relay works from construction on.
    relay_ = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Notify(subject); });
    // Attached at construction, so every change of the shared state reaches Notify and from there
    // the facade's observers.
    state_->Attach(relay_);
}

// The state is shared with the managers built from it, so the relay is detached explicitly rather
// than left attached to a state that may outlive the facade.
TDataManager::~TDataManager() {
    relay_->Disconnect();
    state_->Detach(relay_);
}

void TDataManager::NotAssigned() {
    throw EDataManager(Format("Object: %s is not assigned or has no valid value.", {"DataManager"}));
}

// The lookup uses typeid of the query, so only a class registered under that exact type_index
// matches.
Ref<IPersistentIntfCollection> TDataManager::Load(const TQueryObject& query) {
    auto& load = TheRegistry().load;
    auto found = load.find(std::type_index(typeid(query)));
    // A registered but empty factory counts as missing. NotAssigned always throws, so execution
    // never reaches the dereference below.
    if (found == load.end() || !found->second) {
        GetPlatform().ShowMessage("Trying to load undefined query name: " + query.ClassName());
        NotAssigned();
    }
    // A fresh manager is built for every call and is destroyed once Load returns.
    auto manager = found->second(state_);
    return manager->Load(query);
}

// This path bypasses the registry: only TQueryParametersDefault is accepted, and it is handled by
// a parameters data manager directly.
Ref<IPersistentIntfCollection> TDataManager::LoadDefault(const TQueryObject& query) {
    if (typeid(query) != typeid(TQueryParametersDefault)) {
        GetPlatform().ShowMessage(query.ClassName());
        NotAssigned();
    }
    TDataManagerParameters manager(state_);
    return manager.LoadDefault(query);
}

// The first accepting handler in ascending order saves and ends the search. A null object is never
// accepted and so ends in NotAssigned.
void TDataManager::Save(const Ref<IInterface>& object) {
    for (const auto& handler : TheRegistry().save) {
        if (object && handler.accepts(object)) {
            handler.factory(state_)->Save(object);
            return;
        }
    }
    NotAssigned();
}

// The same rule applies as for Save, but over the unsorted SaveAs handlers.
void TDataManager::SaveAs(const Ref<IInterface>& object, const std::string& value) {
    for (const auto& handler : TheRegistry().saveAs) {
        if (object && handler.accepts(object)) {
            handler.factory(state_)->SaveAs(object, value);
            return;
        }
    }
    NotAssigned();
}

// Created on first request; later calls return the same facade and state.
Ref<TDataManager> GetDataManager() {
    auto& instance = Instance();
    if (!instance)
        instance = std::make_shared<TDataManager>();
    return instance;
}

// The next GetDataManager builds a new facade with a new state, while Refs already handed out keep
// the old facade alive.
void ResetDataManager() {
    Instance().reset();
}

}  // namespace mivo
