/*
 * Holds one read-only row of operator exposure values, keyed by application method and
 * formulation. IPOEMrecord exposes only getters and TPOEMrecord sets every value once in its
 * constructor, so a record does not change after loading. It takes part in the observable and
 * observer framework but ignores notifications.
 */
#pragma once

#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// Operator exposure values of one application method and formulation.
class IPOEMrecord : public virtual IInterface {
  public:
    virtual std::string GetMethodOfApplication() const = 0;
    virtual std::string GetFormulation() const = 0;
    virtual double GetMixLoadInhal() const = 0;
    virtual double GetMixLoadHand() const = 0;
    virtual double GetApplicInhal() const = 0;
    virtual double GetApplicHand() const = 0;
    virtual double GetApplicDermal() const = 0;
};

/// ID and name are METHOD_OF_APPLICATION + "-" + FORMULATION ("LVM-WP").
class TPOEMrecord final : public TAggregatedObservable,
                          public IPOEMrecord,
                          public TRefDataObject,
                          public IObserver {
  public:
    // The TRefDataObject base is initialised before the members, so the concatenation reads both
    // strings before they are moved into methodOfApplication_ and formulation_.
    TPOEMrecord(std::string methodOfApplication, std::string formulation, double mixLoadInhal,
                double mixLoadHand, double applicInhal, double applicHand, double applicDermal)
        : TRefDataObject(methodOfApplication + "-" + formulation, methodOfApplication + "-" + formulation),
          methodOfApplication_(std::move(methodOfApplication)),
          formulation_(std::move(formulation)),
          mixLoadInhal_(mixLoadInhal),
          mixLoadHand_(mixLoadHand),
          applicInhal_(applicInhal),
          applicHand_(applicHand),
          applicDermal_(applicDermal) {}

    std::string GetMethodOfApplication() const override { return methodOfApplication_; }
    std::string GetFormulation() const override { return formulation_; }
    double GetMixLoadInhal() const override { return mixLoadInhal_; }
    double GetMixLoadHand() const override { return mixLoadHand_; }
    double GetApplicInhal() const override { return applicInhal_; }
    double GetApplicHand() const override { return applicHand_; }
    double GetApplicDermal() const override { return applicDermal_; }
    // Does nothing: the record has no state to refresh when an observed object changes.
    void Update(const Ref<IInterface>&) override {}

  private:
    // Stored apart from the ID, so a later SetID leaves these two parts as constructed.
    std::string methodOfApplication_;
    std::string formulation_;
    double mixLoadInhal_;
    double mixLoadHand_;
    double applicInhal_;
    double applicHand_;
    double applicDermal_;
};

}  // namespace mivo
