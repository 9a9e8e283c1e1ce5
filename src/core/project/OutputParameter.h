#pragma once

#include <string>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPersistent.h"

namespace mivo {

/// One indicator output that a case can calculate, grouped by Category.
class IOutputParameter : public virtual IInterface {
  public:
    virtual std::string GetCode() const = 0;
    /// Stores without notification.
    virtual void SetCode(const std::string& value) = 0;
    virtual std::string GetCategory() const = 0;
    /// Stores without notification.
    virtual void SetCategory(const std::string& value) = 0;
};

/// The output parameter: identity, name and description as aspects; equal to another object with
/// the same identity.
class TOutputParameter : public TAggregatedObservable,
                         public TAggregatedPersistent,
                         public TAggregatedDescriptive,
                         public virtual IOutputParameter {
  public:
    explicit TOutputParameter(const std::string& id) : TAggregatedPersistent(id) {}

    std::string GetCode() const override { return code_; }
    void SetCode(const std::string& value) override { code_ = value; }
    std::string GetCategory() const override { return category_; }
    void SetCategory(const std::string& value) override { category_ = value; }
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

  private:
    std::string code_;
    std::string category_;
};

}  // namespace mivo
