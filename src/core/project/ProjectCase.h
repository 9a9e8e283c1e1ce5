#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Error.h"
#include "core/framework/AggregatedAdministrative.h"
#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ObservableIntfList.h"
#include "core/framework/ObserverAdapter.h"
#include "core/project/CalculationSet.h"
#include "core/refdata/RefDataCase.h"

namespace mivo {

/// A failure while activating a case: "An error occured while retrieving required information!...".
class EProjectCase : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Status of a case's selections.
enum TCaseStatus : std::uint8_t {
    csNothingSelected = 0,  ///< all four lists empty
    csPlaceholders = 1,     ///< at least one selection is still a placeholder
    csResolved = 2          ///< every selection is a loaded domain object
};

/// What changed last in a case.
enum TCaseLastChange : std::uint8_t {
    lcCropList = 0,
    lcCrop = 1,
    lcCompoundList = 2,
    lcCompound = 3,
    lcAreaList = 4,
    lcArea = 5,
    lcOutputList = 6,
    lcOutput = 7,
    lcCalculationSet = 8
};

/// One calculation of a project: period, areas, crops, compounds, outputs and calculation set.
class IProjectCase : public virtual IInterface {
  public:
    /// Empties the four lists, resets the calculation set, Status 0, then SetModified(true).
    virtual void ClearSelections() = 0;
    virtual bool GetModified() const = 0;
    /// Stores it; notifies (Subject: the case) only when true.
    virtual void SetModified(bool value) = 0;
    virtual std::uint8_t GetLastChange() const = 0;
    virtual Ref<IIntfIndexedCollection> GetCrops() const = 0;
    /// Replaces the contents (one notification); each crop learns its position (UserValue).
    virtual void SetCrops(const Ref<IIntfIndexedCollection>& source) = 0;
    virtual Ref<IIntfIndexedCollection> GetCompounds() const = 0;
    virtual void SetCompounds(const Ref<IIntfIndexedCollection>& source) = 0;
    virtual Ref<IIntfIndexedCollection> GetAreas() const = 0;
    virtual void SetAreas(const Ref<IIntfIndexedCollection>& source) = 0;
    virtual Ref<IIntfIndexedCollection> GetOutputs() const = 0;
    virtual void SetOutputs(const Ref<IIntfIndexedCollection>& source) = 0;
    virtual Ref<ICalculationSet> GetCalculationSet() const = 0;
    /// Stores the set; the case observes the new set instead of the old one.
    virtual void SetCalculationSet(const Ref<ICalculationSet>& value) = 0;
    virtual std::uint8_t GetStatus() const = 0;
    virtual bool GetActive() const = 0;
    /// Activation resolves the selections against the reference data; deactivation turns them
    /// into placeholders. Raises EProjectCase when activation fails.
    virtual void SetActive(bool value) = 0;
    virtual bool IsCalculationSetValid() const = 0;
    /// Registers an application year (kept sorted, without duplicates).
    virtual void AddYear(int year) = 0;
    virtual int GetYearCount() const = 0;
    /// The years joined by ",".
    virtual std::string GetYearsText() const = 0;
    /// The identity of every crop, in list order, joined by ",".
    virtual std::string GetCropIDs() const = 0;
    virtual std::string GetCompoundIDs() const = 0;
    /// The selected areas' region codes, each in double quotes, joined by ","; empty (after an
    /// error message) when the areas cannot be resolved.
    virtual std::string GetAreaCodes() = 0;
    /// Application records of the usage database the case selects; 0 when a list is empty.
    virtual int CountSelectedApplications() = 0;
    /// 10 km grid cells of the selected regions; 0 without regions.
    virtual int CountSelectedGridCells() = 0;
};

/// The project case. Identity, name, owner and dates, and the period (2004-2004, months 1-12 at
/// creation) are its aspects; it observes its four lists and its calculation set. It is also the
/// reference data's view of the active case (IRefDataCase).
class TProjectCase : public TAggregatedObservable,
                     public TAggregatedPersistent,
                     public TAggregatedDescriptive,
                     public TAggregatedAdministrative,
                     public TAggregatedPeriod,
                     public virtual IProjectCase,
                     public virtual IRefDataCase,
                     public virtual IObserver {
  public:
    TProjectCase();
    ~TProjectCase() override;

    // IProjectCase
    void ClearSelections() override;
    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override;
    std::uint8_t GetLastChange() const override { return lastChange_; }
    Ref<IIntfIndexedCollection> GetCrops() const override { return crops_; }
    void SetCrops(const Ref<IIntfIndexedCollection>& source) override;
    Ref<IIntfIndexedCollection> GetCompounds() const override { return compounds_; }
    void SetCompounds(const Ref<IIntfIndexedCollection>& source) override;
    Ref<IIntfIndexedCollection> GetAreas() const override { return areas_; }
    void SetAreas(const Ref<IIntfIndexedCollection>& source) override;
    Ref<IIntfIndexedCollection> GetOutputs() const override { return outputs_; }
    void SetOutputs(const Ref<IIntfIndexedCollection>& source) override;
    Ref<ICalculationSet> GetCalculationSet() const override { return calculationSet_; }
    void SetCalculationSet(const Ref<ICalculationSet>& value) override;
    std::uint8_t GetStatus() const override { return status_; }
    bool GetActive() const override { return active_; }
    void SetActive(bool value) override;
    bool IsCalculationSetValid() const override;
    void AddYear(int year) override;
    int GetYearCount() const override { return static_cast<int>(years_.size()); }
    std::string GetYearsText() const override;
    std::string GetCropIDs() const override;
    std::string GetCompoundIDs() const override;
    std::string GetAreaCodes() override;
    int CountSelectedApplications() override;
    int CountSelectedGridCells() override;

    // IRefDataCase
    Ref<IPeriod> GetPeriod() override;
    std::string GetMivoDbFileName() override;
    std::string GetCompoundDbFileName() override;
    std::string GetUsageDbFileName() override;
    bool GetAllDatabasesValid() override { return IsCalculationSetValid(); }
    Ref<IIntfIndexedCollection> GetCaseCrops() override { return crops_; }
    Ref<IIntfIndexedCollection> GetCaseCompounds() override { return compounds_; }

    // IObserver: a list, an element of a list, the calculation set, or a progress state changed.
    void Update(const Ref<IInterface>& subject) override;

    /// Equality of cases is equality of identity.
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

    /// Identities of the selected crops and compounds that the last activation did not find in the
    /// reference data ("Crop id : %s", "Compound id : %s"); they stay placeholders.
    const std::vector<std::string>& GetUnresolvedSelections() const { return unresolved_; }

  private:
    void ReplaceContents(const Ref<TObservableIntfList>& list, const Ref<IIntfIndexedCollection>& source);
    std::uint8_t StatusRule() const;
    /// The areas' geometries; a failure names the case and the area that cannot be found.
    Ref<IIntfIndexedCollection> FindAreaGeometries(const Ref<IObserver>& progress);
    void Activate(const Ref<IObserver>& progress, const Ref<IState>& state);
    void Deactivate();
    void Resolve(const Ref<TObservableIntfList>& list, const Ref<IState>& state, const std::string& message,
                 bool compounds);
    /// The region codes of the areas; false (after the error message) when they cannot be resolved.
    bool RegionCodes(std::vector<std::string>& codes);

    bool modified_ = true;
    bool active_ = false;
    std::uint8_t status_ = csNothingSelected;
    std::uint8_t lastChange_ = lcCropList;
    Ref<TObservableIntfList> crops_;
    Ref<TObservableIntfList> compounds_;
    Ref<TObservableIntfList> areas_;
    Ref<TObservableIntfList> outputs_;
    Ref<ICalculationSet> calculationSet_;
    std::vector<int> years_;
    std::vector<std::string> unresolved_;
    std::shared_ptr<TObserverAdapter> adapter_;
};

/// The case's four selection lists by number, in the order the project file and the case editor keep
/// them: 0 crops, 1 compounds, 2 areas, 3 (or more) outputs.
Ref<IIntfIndexedCollection> CaseSelectionList(const Ref<IProjectCase>& aCase, int index);

/// The case most recently activated while it is still active (empty otherwise). The database
/// component falls back to it when the open project has no active case, so a case being edited
/// outside a project can still be activated against its own databases.
Ref<IProjectCase> GetLastActivatedCase();
/// Forgets the last activated case (its project was closed or replaced).
void ForgetLastActivatedCase();

}  // namespace mivo
