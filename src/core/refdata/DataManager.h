#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "common/Error.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/ObserverAdapter.h"
#include "core/framework/PersistentIntfCollection.h"
#include "core/framework/State.h"
#include "core/refdata/DbQuery.h"
#include "core/refdata/QueryObjects.h"

namespace mivo {

/// A failure of a data manager: "Problem when reading from the database (DataType: %s)\r\rReason: %s".
class EDataManager : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Loads and saves domain objects. One facade (TDataManager) picks the per-entity data manager by the
/// query object's class; the per-entity data managers implement the same operations.
class IDataManager : public virtual IInterface {
  public:
    /// The loaded entities, in the order the rows were read.
    virtual Ref<IPersistentIntfCollection> Load(const TQueryObject& query) = 0;
    virtual Ref<IPersistentIntfCollection> LoadDefault(const TQueryObject& query) = 0;
    virtual void Save(const Ref<IInterface>& object) = 0;
    virtual void SaveAs(const Ref<IInterface>& object, const std::string& value) = 0;
};

/// Base of the per-entity data managers: every operation does nothing (and loads nothing) unless the
/// data type supports it. Progress goes to the facade's state.
class TEntityDataManager : public virtual IDataManager {
  public:
    explicit TEntityDataManager(Ref<IState> state);

    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    Ref<IPersistentIntfCollection> LoadDefault(const TQueryObject& query) override;
    void Save(const Ref<IInterface>& object) override;
    void SaveAs(const Ref<IInterface>& object, const std::string& value) override;

  protected:
    IState& State() { return *state_; }
    /// Runs one load: any failure is raised again as EDataManager with the label of the data type;
    /// an EDataManager raised inside (a step with its own label) passes unchanged.
    static void Reading(const std::string& label, const std::function<void()>& body);
    /// The same for writing: "Problem when writing data to the database (DataType: %s)\r\rReason: %s".
    static void Writing(const std::string& label, const std::function<void()>& body);
    /// A new collection around a new list.
    static Ref<IPersistentIntfCollection> NewCollection(const Ref<IIntfIndexedCollection>& items);
    /// Creates the query on database `index` and opens it.
    static std::unique_ptr<TDbQuery> OpenQuery(int index, const std::string& sql);
    /// Starts the progress with the record count and "Initialisation: retrieving <label>(s) ...",
    /// calls `row` for every record and reports the records done; resets the progress at the end.
    void ForEachRecord(TDbQuery& query, const std::string& label, const std::function<void(TDbQuery&)>& row);
    /// The same for records already read: for a query whose count costs as much as the query (a
    /// view that sorts), the records are read first and counted then.
    template <class T>
    void ForEachReadRecord(const std::vector<T>& records, const std::string& label,
                           const std::function<void(const T&)>& record) {
        StartRetrieving(static_cast<std::int32_t>(records.size()), label);
        std::int32_t done = 0;
        for (const T& item : records) {
            record(item);
            State().SetProgress(++done);
        }
        State().Reset();
    }

  private:
    void StartRetrieving(std::int32_t count, const std::string& label);

    Ref<IState> state_;
};

/// Makes a fresh per-entity data manager reporting on the given state.
using TDataManagerFactory = std::function<std::unique_ptr<IDataManager>(Ref<IState> state)>;

/// Registers the data manager of a query object class for Load (data managers of other areas, such
/// as projects, geo datasets and legends, register theirs at start-up). A later registration of the
/// same class replaces the earlier one.
void RegisterLoadDataManager(std::type_index queryClass, TDataManagerFactory factory);

template <class TQuery>
void RegisterLoadDataManager(TDataManagerFactory factory) {
    RegisterLoadDataManager(std::type_index(typeid(TQuery)), std::move(factory));
}

/// Registers the data manager that saves objects for which `accepts` is true. Save asks the handlers
/// in ascending `order` (the project uses 10, the project case 20; the parameters collection is 30).
void RegisterSaveDataManager(int order, std::function<bool(const Ref<IInterface>&)> accepts,
                             TDataManagerFactory factory);
/// Registers the data manager of SaveAs for objects for which `accepts` is true (the project).
void RegisterSaveAsDataManager(std::function<bool(const Ref<IInterface>&)> accepts,
                               TDataManagerFactory factory);

/// The facade: one shared instance. It carries the progress state on which the data managers report
/// and relays every change of that state to its own observers (with the state as Subject), so a
/// progress display registers once with the facade.
class TDataManager : public TAggregatedObservable, public virtual IDataManager {
  public:
    TDataManager();
    ~TDataManager() override;

    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    /// Only TQueryParametersDefault.
    Ref<IPersistentIntfCollection> LoadDefault(const TQueryObject& query) override;
    void Save(const Ref<IInterface>& object) override;
    void SaveAs(const Ref<IInterface>& object, const std::string& value) override;

    Ref<IState> GetState() const { return state_; }

  private:
    [[noreturn]] static void NotAssigned();
    Ref<TState> state_;
    Ref<TObserverAdapter> relay_;
};

/// The shared facade, created on first request.
Ref<TDataManager> GetDataManager();
/// Drops the shared facade (tests).
void ResetDataManager();

}  // namespace mivo
