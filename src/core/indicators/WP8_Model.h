#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/SimpleModel.h"
#include "core/indicators/ModelRunContext.h"

namespace mivo {

/// The groundwater model's contract.
class IWP8 : public virtual IInterface {
  public:
    /// Computes the groundwater indicator of the pair and replaces the result array.
    virtual void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                         const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) = 0;
    virtual const std::vector<Ref<IAttribute>>& GetResults() const = 0;
    virtual void SetResults(std::vector<Ref<IAttribute>> results) = 0;
};

/// Groundwater indicator: leaching per application event from the metamodel, reduced by crop
/// interception and volatilisation, times the rate, over the drinking-water criterion.
/// Results: "WP8-GW" (-9999), "groundwater", "STATUS_groundwater".
class TWP8_Model final : public TSimpleModel, public IWP8 {
  public:
    static constexpr int ResultCount = 3;

    explicit TWP8_Model(std::shared_ptr<const TModelRunContext> context);

    void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                 const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) override {
        Execute(MakeModelPair(application, crop, compound, gridCell));
    }
    void Execute(const TModelPair& pair);
    const std::vector<Ref<IAttribute>>& GetResults() const override { return Results(); }
    void SetResults(std::vector<Ref<IAttribute>> results) override { ReplaceResults(std::move(results)); }

    double GetValue() const { return value_; }
    int GetStatus() const { return status_; }
    double GetTheta() const { return theta_; }

  private:
    std::shared_ptr<const TModelRunContext> context_;
    double theta_ = 0;
    double value_ = 0;
    int status_ = 0;
};

}  // namespace mivo
