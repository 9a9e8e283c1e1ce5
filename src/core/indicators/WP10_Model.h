#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/SimpleModel.h"
#include "core/indicators/ModelRunContext.h"

namespace mivo {

/// The occupational model's contract.
class IWP10 : public virtual IInterface {
  public:
    /// Computes the nine human-exposure indicators of the pair and replaces the result array;
    /// `messages` receives the model's own message list (also when the computation fails after the
    /// inputs were read).
    virtual void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                         const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell,
                         const TMessageList*& messages) = 0;
    virtual const std::vector<Ref<IAttribute>>& GetResults() const = 0;
    virtual void SetResults(std::vector<Ref<IAttribute>> results) = 0;
};

/// Occupational and bystander indicators: operators, re-entry and greenhouse workers, adult and
/// child bystanders and residents, each a systemic dose per kg body weight over the AOEL.
/// Results (19): "WP10-OC", then nine indicator/status pairs.
class TWP10_Model final : public TSimpleModel, public IWP10 {
  public:
    static constexpr int ResultCount = 19;
    /// The nine indicators in the order of the result array.
    enum Slot {
        OperatorsAcute,
        OperatorsChronic,
        ReentryAcute,
        ReentryChronic,
        GreenhouseAcute,
        GreenhouseChronic,
        BystanderAcute,
        ChildBystanderAcute,
        ResidentChronic,
        SlotCount
    };

    explicit TWP10_Model(std::shared_ptr<const TModelRunContext> context);

    void Execute(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                 const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell,
                 const TMessageList*& messages) override {
        Execute(MakeModelPair(application, crop, compound, gridCell), messages);
    }
    void Execute(const TModelPair& pair, const TMessageList*& messages);
    const std::vector<Ref<IAttribute>>& GetResults() const override { return Results(); }
    void SetResults(std::vector<Ref<IAttribute>> results) override { ReplaceResults(std::move(results)); }

    double GetValue(Slot slot) const { return values_[slot]; }
    int GetStatus(Slot slot) const { return statuses_[slot]; }
    bool GetPOEMFound() const { return poem_.Found; }
    /// The absorption values chosen for the last pair: body, hand, dermal.
    double GetBodyAbsorption() const { return abBody_; }
    double GetHandAbsorption() const { return abHand_; }
    double GetDermalAbsorption() const { return abDermal_; }
    int GetWorkingDays() const { return workingDays_; }
    double GetD1() const { return d1_; }
    double GetD2() const { return d2_; }

  private:
    struct Inputs;
    void Calculate(const Inputs& in, const TModelPair& pair);
    void BuildResults();

    std::shared_ptr<const TModelRunContext> context_;
    std::array<double, SlotCount> values_{};
    std::array<int, SlotCount> statuses_{};
    TPOEMValues poem_;
    double abBody_ = 0, abHand_ = 0, abDermal_ = 0, d1_ = 0, d2_ = 0;
    int workingDays_ = 0;
};

}  // namespace mivo
