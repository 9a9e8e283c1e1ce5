#pragma once

#include <string>

#include "core/framework/AspectIntf.h"

namespace mivo {

/// Identity and name of a reference-data entity. Entities are read-only after loading and nobody
/// observes a single entity's identity, so these setters only store.
class TRefDataObject : public virtual IPersistent, public virtual IDescriptive {
  public:
    TRefDataObject() = default;
    explicit TRefDataObject(std::string id, std::string name = {})
        : id_(std::move(id)), name_(std::move(name)) {}

    std::string GetID() const override { return id_; }
    void SetID(const std::string& id) override { id_ = id; }
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    std::string GetDescription() const override { return description_; }
    void SetDescription(const std::string& description) override { description_ = description; }

    /// The identity without a virtual call (hot paths).
    const std::string& Id() const { return id_; }
    const std::string& Name() const { return name_; }

  private:
    std::string id_;
    std::string name_;
    std::string description_;
};

}  // namespace mivo
