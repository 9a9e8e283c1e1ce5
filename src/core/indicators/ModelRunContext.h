#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/framework/Interface.h"
#include "core/indicators/Indicators.h"
#include "core/indicators/ModelParameters.h"
#include "core/refdata/entities/TerrestrialParameter.h"

namespace mivo {

class ICompound;
class ICrop;
class ICompoundApplication;
class IDomainManager;
class IPOEMrecord;

/// What the indicator models read from the domain manager. The domain manager adapter below is the
/// one the program uses; tests give small fakes. All calls happen while nothing loads, so an
/// implementation that only reads its loaded lists may be called from several threads.
class IModelDataSource {
  public:
    virtual ~IModelDataSource() = default;
    /// The value of the model parameter of that name; raises when there is none.
    virtual double GetParameterValue(const std::string& name) = 0;
    virtual int GetIndicatorStatus(const Ref<ICompound>& compound, const std::string& indicator) = 0;
    virtual int GetNumberOfSpecies(const std::string& group, int scenario) = 0;
    virtual Ref<ITerrestrialParameter> GetSpeciesRecord(const std::string& group, int scenario,
                                                        int speciesNr) = 0;
    /// The POEM record of a method and formulation, or empty when there is none.
    virtual Ref<IPOEMrecord> GetPOEMrecord(const std::string& method, const std::string& formulation) = 0;
    virtual TBirdAssimilationEff BirdAssimilation(int row) = 0;        ///< rows 1..22
    virtual TMammalsAssimilationEff MammalsAssimilation(int row) = 0;  ///< rows 1..8
};

/// IModelDataSource over the domain manager and the program-wide assimilation tables.
class TDomainManagerModelSource final : public IModelDataSource {
  public:
    explicit TDomainManagerModelSource(Ref<IDomainManager> domainManager);
    double GetParameterValue(const std::string& name) override;
    int GetIndicatorStatus(const Ref<ICompound>& compound, const std::string& indicator) override;
    int GetNumberOfSpecies(const std::string& group, int scenario) override;
    Ref<ITerrestrialParameter> GetSpeciesRecord(const std::string& group, int scenario,
                                                int speciesNr) override;
    Ref<IPOEMrecord> GetPOEMrecord(const std::string& method, const std::string& formulation) override;
    TBirdAssimilationEff BirdAssimilation(int row) override;
    TMammalsAssimilationEff MammalsAssimilation(int row) override;

  private:
    Ref<IDomainManager> domainManager_;
};

/// One bird or mammal species as the terrestrial model reads it.
struct TSpeciesRecord {
    double SpeciesBW_g = 0;
    int FoodItemsNr = 0;
    int SpecGroupAE = 0;
    double Log_a = 0;
    double b = 0;
    std::array<int, 3> FoodItemID{};
    std::array<double, 3> FoodEnergy{};
    std::array<double, 3> FoodMoistureContent{};
};

/// The five POEM exposure figures of a method and formulation; all -9999 when there is no record.
struct TPOEMValues {
    bool Found = false;
    double MixLoadInhal = -9999, MixLoadHand = -9999, ApplicInhal = -9999, ApplicHand = -9999,
           ApplicDermal = -9999;
};

/// Everything the indicator models read that does not change during a run, prepared once before the
/// pairs are computed: the model parameters by name, the indicator status of every compound, the
/// species of every scenario the crops name, the POEM figures of every method and formulation of the
/// applications, and the assimilation tables. A look-up that failed while preparing keeps its error,
/// which the model raises again, unchanged, at the point where it would have made the look-up.
/// A value that was not prepared (a compound or scenario outside the prepared lists) is asked of the
/// source at that moment, without caching, so the context stays read-only and may be shared by
/// every worker thread. The source must outlive the context.
class TModelRunContext {
  public:
    /// Prepares from the source; the lists name what the run will meet.
    static std::shared_ptr<const TModelRunContext> Prepare(
        IModelDataSource& source, const std::vector<Ref<ICompound>>& compounds,
        const std::vector<Ref<ICrop>>& crops, const std::vector<Ref<ICompoundApplication>>& applications);
    /// Prepares from the domain manager's loaded lists (compounds, crops, applications).
    static std::shared_ptr<const TModelRunContext> PrepareFromDomainManager(
        const Ref<IDomainManager>& domainManager);

    explicit TModelRunContext(IModelDataSource& source);

    const TModelParameters& Parameters() const { return parameters_; }
    double Parameter(TModelParameter parameter) const { return parameters_.Get(parameter); }
    int IndicatorStatus(const ICompound* compound, TIndicator indicator) const;
    int IndicatorStatus(const Ref<ICompound>& compound, TIndicator indicator) const {
        return IndicatorStatus(compound.get(), indicator);
    }
    int NumberOfSpecies(const std::string& group, int scenario) const;
    /// The species record, or nothing when the source has none for that number.
    std::optional<TSpeciesRecord> SpeciesRecord(const std::string& group, int scenario, int speciesNr) const;
    TPOEMValues POEMValues(const std::string& method, const std::string& formulation) const;
    /// Assimilation efficiency rows (1-based); a row outside the table raises a range error.
    const TBirdAssimilationEff& BirdAssimilation(int row) const;
    const TMammalsAssimilationEff& MammalsAssimilation(int row) const;

    // Preparation steps (Prepare calls them in this order).
    void PrepareParameters();
    void PrepareCompound(const Ref<ICompound>& compound);
    void PrepareScenario(const std::string& group, int scenario);
    void PreparePOEM(const std::string& method, const std::string& formulation);
    void PrepareAssimilationTables();
    /// Overrides a parameter (tests).
    void SetParameter(TModelParameter parameter, double value) { parameters_.Set(parameter, value); }
    /// The folder of the aquatic example-mode detail files; empty means the logs folder.
    void SetDetailFolder(const std::string& folder) { detailFolder_ = folder; }
    const std::string& GetDetailFolder() const { return detailFolder_; }

  private:
    struct StatusEntry {
        int value = -1;
        std::exception_ptr error;
    };
    using StatusRow = std::array<StatusEntry, IndicatorCount>;
    /// The prepared statuses of the compound, or null.
    const StatusRow* StatusesOf(const ICompound* compound) const;
    struct RecordEntry {
        std::optional<TSpeciesRecord> record;
        std::exception_ptr error;
    };
    struct ScenarioEntry {
        std::string group;
        int scenario = 0;
        int count = 0;
        std::exception_ptr countError;
        std::vector<RecordEntry> records;  // species numbers 1..count
    };
    struct POEMEntry {
        std::string method, formulation;
        TPOEMValues values;
        std::exception_ptr error;
    };
    // Few scenarios and method/formulation pairs occur in a run: a short list searched without
    // allocating beats a map keyed by composed texts.
    const ScenarioEntry* FindScenario(const std::string& group, int scenario) const;
    const POEMEntry* FindPOEM(const std::string& method, const std::string& formulation) const;
    std::optional<TSpeciesRecord> FetchSpecies(const std::string& group, int scenario, int speciesNr) const;
    TPOEMValues FetchPOEM(const std::string& method, const std::string& formulation) const;

    IModelDataSource* source_;
    const std::uint64_t id_;  // tells contexts apart in each thread's last status look-up
    TModelParameters parameters_;
    std::unordered_map<const ICompound*, StatusRow> statuses_;
    std::vector<ScenarioEntry> scenarios_;
    std::vector<POEMEntry> poem_;
    std::array<TBirdAssimilationEff, kBirdAssimilationEntries> birds_{};
    std::array<TMammalsAssimilationEff, kMammalsAssimilationEntries> mammals_{};
    std::exception_ptr assimilationError_;
    std::unique_ptr<IModelDataSource> ownedSource_;
    std::string detailFolder_;
};

}  // namespace mivo
