#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "core/framework/Interface.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedState.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/RegionSelection.h"
#include "core/refdata/entities/ApplicationMethod.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/POEMrecord.h"
#include "core/refdata/entities/Parameter.h"
#include "core/refdata/entities/TerrestrialParameter.h"
#include "core/refdata/entities/VariableDetail.h"

namespace mivo {

class IIntfIndexedCollection;
class IRefDataCase;
class TScenario;

/// Failure of the domain manager; the message is the one shown to the user.
class EDomainManager : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Holds the loaded domain objects of the active case and answers their look-ups.
///
/// The lists are plain vectors of interface references (1 object per loaded row, in load order);
/// the objects are shared with whoever else holds them. During a calculation run nothing loads and
/// the look-ups only read.
class IDomainManager : public virtual IInterface {
  public:
    virtual int GetStartYear() const = 0;
    /// Stores the year; loads nothing.
    virtual void SetStartYear(int year) = 0;
    virtual int GetEndYear() const = 0;
    virtual void SetEndYear(int year) = 0;
    /// The first crop whose ID equals `id` exactly; empty when absent.
    virtual Ref<ICrop> GetCrop(const std::string& id) = 0;
    virtual Ref<ICompound> GetCompound(const std::string& id) = 0;
    virtual Ref<IApplicationMethod> GetApplicationMethod(const std::string& id) = 0;
    virtual const std::vector<Ref<ICrop>>& GetCrops() const = 0;
    virtual const std::vector<Ref<ICompound>>& GetCompounds() const = 0;
    virtual const std::vector<Ref<ICompoundApplication>>& GetApplications() const = 0;
    virtual const std::vector<Ref<IApplicationMethod>>& GetApplicationMethods() const = 0;
    /// Always empty: nothing fills it.
    virtual const std::vector<Ref<IInterface>>& GetGridcellAreas() const = 0;
    virtual int GetApplicationCount() const = 0;
    /// POEM records, parameters, terrestrial parameters, application methods and applications.
    virtual void LoadCaseObjects() = 0;
    /// Crops, compounds and variable details.
    virtual void LoadReferenceObjects() = 0;
    /// Does nothing.
    virtual void LoadGridcellAreas() = 0;
    /// The compounds only, without the connection test and reopening.
    virtual void LoadCompounds() = 0;
    virtual std::vector<Ref<IParameter>>& GetParameters() = 0;
    virtual void SaveParameters() = 0;
    virtual void LoadDefaultParameters() = 0;
    /// The first parameter whose name equals `name` ignoring case; raises EDomainManager
    /// "Error; cannot find value for Parameter \"%s\" table MIVO.PARAMETERS. Contact MIVO support".
    virtual Ref<IParameter> GetParameter(const std::string& name) = 0;
    virtual Ref<IParameter> GetParameterByID(const std::string& id) = 0;
    virtual int GetNumberOfSpecies(const std::string& group, int scenario) = 0;
    virtual Ref<ITerrestrialParameter> GetSpeciesRecord(const std::string& group, int scenario,
                                                        int speciesNr) = 0;
    virtual int GetCaseCompoundLast() = 0;
    virtual const std::vector<Ref<IVariableDetail>>& GetVariableDetails() const = 0;
    /// The worst fill status of the compound's properties that the indicator depends on, or -1;
    /// `text` lists the filled or missing properties ("\"LogKow__ (2)\"", "\"no missing data\"").
    virtual int GetIndicatorStatus(const Ref<ICompound>& compound, const std::string& indicator,
                                   std::string& text) = 0;
    /// Empty when no variable details are loaded; raises when loaded and none matches.
    virtual Ref<IVariableDetail> GetVariableDetail(const std::string& topic, const std::string& name) = 0;
    /// The first record of the method and formulation ignoring case; `found` is left unchanged when no
    /// POEM records are loaded.
    virtual Ref<IPOEMrecord> GetPOEMrecord(const std::string& method, const std::string& formulation,
                                           bool& found) = 0;
    /// Reloads the reference group when the case's period or database files changed.
    virtual void CheckCase(const Ref<IRefDataCase>& aCase) = 0;
    /// The usage database's years when all databases are connected; otherwise empty.
    virtual std::string GetYearList(const std::string& separator) = 0;
    /// The progress state of the loads (observe it through the domain manager's IObservable).
    virtual Ref<IState> GetState() = 0;
    /// The what-if scenario applied to the applications at their next load; null for none.
    virtual void SetScenario(std::shared_ptr<TScenario> scenario) = 0;
    virtual const std::shared_ptr<TScenario>& GetScenario() const = 0;
    /// The regions whose applications the next loads keep (with those of no region); none: all.
    virtual void SetApplicationRegions(std::optional<TRegionSelection> regions) = 0;
};

/// The domain manager: its loads report progress on its own state, which it notifies its observers of.
class TDomainManager final : public TAggregatedObservable,
                             public TAggregatedState,
                             public virtual IDomainManager,
                             public virtual IObserver {
  public:
    TDomainManager() = default;

    int GetStartYear() const override { return startYear_; }
    void SetStartYear(int year) override { startYear_ = year; }
    int GetEndYear() const override { return endYear_; }
    void SetEndYear(int year) override { endYear_ = year; }
    Ref<ICrop> GetCrop(const std::string& id) override;
    Ref<ICompound> GetCompound(const std::string& id) override;
    Ref<IApplicationMethod> GetApplicationMethod(const std::string& id) override;
    const std::vector<Ref<ICrop>>& GetCrops() const override { return crops_; }
    const std::vector<Ref<ICompound>>& GetCompounds() const override { return compounds_; }
    const std::vector<Ref<ICompoundApplication>>& GetApplications() const override { return applications_; }
    const std::vector<Ref<IApplicationMethod>>& GetApplicationMethods() const override {
        return applicationMethods_;
    }
    const std::vector<Ref<IInterface>>& GetGridcellAreas() const override { return gridcellAreas_; }
    int GetApplicationCount() const override { return static_cast<int>(applications_.size()); }
    void LoadCaseObjects() override;
    void LoadReferenceObjects() override;
    void LoadGridcellAreas() override {}
    void LoadCompounds() override;
    std::vector<Ref<IParameter>>& GetParameters() override { return parameters_; }
    void SaveParameters() override;
    void LoadDefaultParameters() override;
    Ref<IParameter> GetParameter(const std::string& name) override;
    Ref<IParameter> GetParameterByID(const std::string& id) override;
    int GetNumberOfSpecies(const std::string& group, int scenario) override;
    Ref<ITerrestrialParameter> GetSpeciesRecord(const std::string& group, int scenario,
                                                int speciesNr) override;
    int GetCaseCompoundLast() override;
    const std::vector<Ref<IVariableDetail>>& GetVariableDetails() const override { return variableDetails_; }
    int GetIndicatorStatus(const Ref<ICompound>& compound, const std::string& indicator,
                           std::string& text) override;
    Ref<IVariableDetail> GetVariableDetail(const std::string& topic, const std::string& name) override;
    Ref<IPOEMrecord> GetPOEMrecord(const std::string& method, const std::string& formulation,
                                   bool& found) override;
    void CheckCase(const Ref<IRefDataCase>& aCase) override;
    std::string GetYearList(const std::string& separator) override;
    Ref<IState> GetState() override;
    void SetScenario(std::shared_ptr<TScenario> scenario) override { scenario_ = std::move(scenario); }
    const std::shared_ptr<TScenario>& GetScenario() const override { return scenario_; }
    void SetApplicationRegions(std::optional<TRegionSelection> regions) override {
        applicationRegions_ = std::move(regions);
    }
    /// A project case (the active case's reference-data view) reloads the reference group when its
    /// period or databases changed; other subjects are ignored.
    void Update(const Ref<IInterface>& subject) override;

    const std::vector<Ref<IPOEMrecord>>& GetPOEMrecords() const { return poemRecords_; }
    const std::vector<Ref<ITerrestrialParameter>>& GetTerrestrialParameters() const {
        return terrestrialParameters_;
    }

  private:
    void ReloadReferenceGroup();
    void LoadApplications();

    std::vector<Ref<ICrop>> crops_;
    std::vector<Ref<ICompound>> compounds_;
    std::vector<Ref<IApplicationMethod>> applicationMethods_;
    std::vector<Ref<ICompoundApplication>> applications_;
    std::vector<Ref<IVariableDetail>> variableDetails_;
    std::vector<Ref<IPOEMrecord>> poemRecords_;
    std::vector<Ref<IParameter>> parameters_;
    std::vector<Ref<ITerrestrialParameter>> terrestrialParameters_;
    std::vector<Ref<IInterface>> gridcellAreas_;
    bool variableDetailsLoaded_ = false;
    bool poemRecordsLoaded_ = false;
    int startYear_ = 0;
    int endYear_ = 0;
    std::string lastMivoDb_;
    std::string lastCompoundDb_;
    std::string lastUsageDb_;
    std::shared_ptr<TScenario> scenario_;
    std::optional<TRegionSelection> applicationRegions_;
};

/// The shared domain manager, created on first request.
Ref<IDomainManager> GetDomainManager();
/// The shared instance as its class (hot paths: parameters resolved once per run).
TDomainManager& GetDomainManagerObject();
/// Drops the shared instance (tests).
void ResetDomainManager();

/// The molar enthalpies read through GetParameter.
double GetMolarEnthTrans();
double GetMolarEnthVapor();
double GetMolarEnthSolution();

}  // namespace mivo
