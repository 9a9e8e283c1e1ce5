#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/SimpleModel.h"
#include "core/indicators/ModelRunContext.h"

namespace mivo {

/// The terrestrial model's contract.
class IWP6 : public virtual IInterface {
  public:
    /// Computes the terrestrial indicators of the pair and replaces the result array.
    virtual void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                         const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) = 0;
    virtual const std::vector<Ref<IAttribute>>& GetResults() const = 0;
    virtual void SetResults(std::vector<Ref<IAttribute>> results) = 0;
};

/// Terrestrial indicators: the bee hazard, earthworm ratios from the soil concentration on the day
/// of the last event, and bird and mammal ratios from the dietary dose of the most exposed species.
/// Results (17): "WP6-TE", seven indicator/status pairs, "CIF", "NSDF".
class TWP6_Model final : public TSimpleModel, public IWP6 {
  public:
    static constexpr int ResultCount = 17;

    explicit TWP6_Model(std::shared_ptr<const TModelRunContext> context);

    void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                 const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) override {
        Execute(MakeModelPair(application, crop, compound, gridCell));
    }
    void Execute(const TModelPair& pair);
    const std::vector<Ref<IAttribute>>& GetResults() const override { return Results(); }
    void SetResults(std::vector<Ref<IAttribute>> results) override { ReplaceResults(std::move(results)); }

    /// 1 spray (GS, GSUP, MANUAL, MANUP), 2 seed treatment (ST), 3 dust (DUST), 0 any other method.
    static int ApplicationType(const std::string& methodOfApplication);
    /// Bee state of an event (1 NRV, 2 drift, 3 full rate, 4 HRV). Months up to 3 and from 10 on lie
    /// outside the bee season.
    static int BeeState(int month, int applicationType, int systemicEffect, int insectGrowthRegulator,
                        bool stageFlag, bool floweringWeeds);

    /// Multiple-application factors of the acute (Ma) and chronic (Mc) residues for n events i days
    /// apart; both 1 for a single day's interval and for the food items 2 and 6.
    static void MultipleApplicationFactors(int n, int interval, int foodItem, double& ma, double& mc);
    /// Time-weighted average factor of the chronic residues.
    static double TimeWeightedAverageFactor(int interval);

    int GetApplicationType() const { return applicationType_; }
    double GetCIF() const { return cif_; }
    double GetNSDF() const { return nsdf_; }
    double GetPECsoil() const { return pecSoil_; }
    double GetBirdsAcuteDose() const { return doses_[0]; }
    double GetBirdsChronicDose() const { return doses_[1]; }
    double GetMammalsAcuteDose() const { return doses_[2]; }
    double GetMammalsChronicDose() const { return doses_[3]; }

  private:
    void Doses(const std::string& group, int scenario, int n, int interval, double rate, double& acute,
               double& chronic) const;

    std::shared_ptr<const TModelRunContext> context_;
    // Per-event and daily series, kept between calls so that a pair allocates only when they grow.
    std::vector<double> drift_, soilFraction_, added_, additions_;
    std::vector<char> stageFlag_;
    int applicationType_ = 0;
    double cif_ = 0, nsdf_ = 0, pecSoil_ = 0;
    std::array<double, 4> doses_{};
};

}  // namespace mivo
