#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/SimpleModel.h"
#include "core/indicators/ModelRunContext.h"

namespace mivo {

/// The aquatic model's contract.
class IWP7 : public virtual IInterface {
  public:
    /// Computes the aquatic indicators of the pair and replaces the result array.
    virtual void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                         const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) = 0;
    virtual const std::vector<Ref<IAttribute>>& GetResults() const = 0;
    virtual void SetResults(std::vector<Ref<IAttribute>> results) = 0;
};

/// Aquatic indicators: drift, runoff and erosion loads into a small water body beside the field,
/// the concentration over time in standing and in flowing water, and twelve toxicity-exposure
/// ratios. Results (29): "WP7-AQ", twelve indicator/status pairs, then the four load totals.
class TWP7_Model final : public TSimpleModel, public IWP7 {
  public:
    static constexpr int ResultCount = 29;
    static constexpr int IndicatorsOfModel = 12;

    explicit TWP7_Model(std::shared_ptr<const TModelRunContext> context);

    void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                 const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) override {
        Execute(MakeModelPair(application, crop, compound, gridCell));
    }
    void Execute(const TModelPair& pair);
    const std::vector<Ref<IAttribute>>& GetResults() const override { return Results(); }
    void SetResults(std::vector<Ref<IAttribute>> results) override { ReplaceResults(std::move(results)); }

    /// Loads of the last Execute (kg).
    double LoadDrift() const { return loadDrift_; }
    double LoadRunoff() const { return loadRunoff_; }
    double LoadOther() const { return loadOther_; }
    double LoadErosion() const { return loadErosion_; }
    double LoadTotal() const { return loadTotal_; }
    /// Concentrations (mg/L): standing and flowing peak and the three time-weighted averages
    /// (algae, daphnia, fish periods).
    double PeakStanding() const { return peakStanding_; }
    double PeakFlowing() const { return peakFlowing_; }
    const std::array<double, 3>& TwaStanding() const { return twaStanding_; }
    const std::array<double, 3>& TwaFlowing() const { return twaFlowing_; }
    double DilutionFactor() const { return dilution_; }
    bool IsGreenhouse() const { return greenhouse_; }
    /// The detail file written by the last Execute in example mode ("" otherwise).
    const std::string& DetailFileName() const { return detailFileName_; }

    /// The largest mean of `period` consecutive daily terms (load, times factor when given) over the
    /// windows starting on days 0 to lastStart; `terms` is a buffer for the terms. A window reaching
    /// past the series is a range error, raised after the windows before it.
    static double WindowMaximum(const std::vector<double>& load, const std::vector<double>* factor,
                                int period, int lastStart, std::vector<double>& terms);

  private:
    std::shared_ptr<const TModelRunContext> context_;
    // Daily series, kept between calls so that a pair allocates only when its series is longer.
    std::vector<double> emission_, loadStanding_, f1_, f2_, f3_;
    std::vector<double> windowTerms_;  ///< the daily terms a window sums
    double loadDrift_ = 0, loadRunoff_ = 0, loadOther_ = 0, loadErosion_ = 0, loadTotal_ = 0;
    double peakStanding_ = 0, peakFlowing_ = 0, dilution_ = 0;
    std::array<double, 3> twaStanding_{}, twaFlowing_{};
    bool greenhouse_ = false;
    std::string detailFileName_;
};

}  // namespace mivo
