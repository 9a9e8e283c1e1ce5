/*
 * Declares the output workpackage, an observable, persistent and descriptive family of output
 * parameters kept in an owned list in insertion order. Parameters are appended and looked up by
 * identity, and equality compares identity only.
 */
#pragma once

#include <string>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/framework/IntfList.h"
#include "core/framework/ObservableIntf.h"
#include "core/project/OutputParameter.h"

namespace mivo {

/// A family of indicator outputs (terrestrial, aquatic, groundwater, occupational).
class IOutputWorkpackage : public virtual IInterface {
  public:
    virtual std::string GetCode() const = 0;
    virtual void SetCode(const std::string& value) = 0;
    /// Appends to the parameters.
    virtual void AddParameter(const Ref<IOutputParameter>& parameter) = 0;
    /// The first parameter whose identity equals `code` exactly, or empty.
    virtual Ref<IOutputParameter> FindParameter(const std::string& code) const = 0;
    virtual Ref<IIntfIndexedCollection> GetParameters() const = 0;
};

// It observes without reacting: Update does nothing, so attaching it to a parameter has no effect
// on the workpackage.
class TOutputWorkpackage : public TAggregatedObservable,
                           public TAggregatedPersistent,
                           public TAggregatedDescriptive,
                           public virtual IObserver,
                           public virtual IOutputWorkpackage {
  public:
    explicit TOutputWorkpackage(const std::string& id);

    std::string GetCode() const override { return code_; }
    void SetCode(const std::string& value) override { code_ = value; }
    // No check for duplicates or null.
    void AddParameter(const Ref<IOutputParameter>& parameter) override { parameters_->Add(parameter); }
    Ref<IOutputParameter> FindParameter(const std::string& code) const override;
    // Returns the held list itself, so edits through it change the workpackage's parameters.
    Ref<IIntfIndexedCollection> GetParameters() const override { return parameters_; }
    void Update(const Ref<IInterface>&) override {}
    // Two workpackages are equal when their identities match, whatever their code or parameters.
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

  private:
    std::string code_;
    Ref<TIntfList> parameters_;
};

}  // namespace mivo
