/*
 * Describes a named model constant: a numeric value, a unit, a work package and a definition text.
 * All four stay settable after construction. Equality goes by the ID alone, and clones copy the
 * constructor fields plus the description. Notifications from observed objects are ignored.
 */
#pragma once

#include <string>

#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// A named model constant: ID = PARAMETER_ID, name = PARAMETER_NAME.
class IParameter : public virtual IInterface {
  public:
    virtual double GetValue() const = 0;
    virtual void SetValue(double value) = 0;
    virtual std::string GetUnit() const = 0;
    virtual void SetUnit(const std::string& value) = 0;
    virtual std::string GetWorkpackage() const = 0;
    virtual void SetWorkpackage(const std::string& value) = 0;
    virtual std::string GetDefinition() const = 0;
    virtual void SetDefinition(const std::string& value) = 0;
};

// Identity and name come from TRefDataObject; the other four values live in this class's own
// members.
class TParameter final : public TAggregatedObservable,
                         public IParameter,
                         public TRefDataObject,
                         public IIntfEquals,
                         public IIntfClonable,
                         public IObserver {
  public:
    // Every value must be supplied up front because there is no default construction; the
    // description starts empty until SetDescription is called.
    TParameter(std::string id, std::string name, double value, std::string unit, std::string workpackage,
               std::string definition)
        : TRefDataObject(std::move(id), std::move(name)),
          value_(value),
          unit_(std::move(unit)),
          workpackage_(std::move(workpackage)),
          definition_(std::move(definition)) {}

    double GetValue() const override { return value_; }
    void SetValue(double value) override { value_ = value; }
    std::string GetUnit() const override { return unit_; }
    void SetUnit(const std::string& value) override { unit_ = value; }
    std::string GetWorkpackage() const override { return workpackage_; }
    void SetWorkpackage(const std::string& value) override { workpackage_ = value; }
    std::string GetDefinition() const override { return definition_; }
    void SetDefinition(const std::string& value) override { definition_ = value; }

    /// Equal identities (exact ID).
    bool Equals(const Ref<IInterface>& other) const override;
    // Returns a new TParameter with the same ID, name, value, unit, work package, definition and
    // description; later changes to the copy leave the source as it was.
    Ref<IInterface> IntfClone() const override;
    void Update(const Ref<IInterface>&) override {}

    // Reads the value without a virtual call and gives the same number as GetValue.
    double Value() const { return value_; }

  private:
    double value_;
    std::string unit_;
    std::string workpackage_;
    std::string definition_;
};

}  // namespace mivo
