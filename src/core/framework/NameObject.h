#pragma once

#include <string>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPersistent.h"

namespace mivo {

/// Stands in for a domain object referred to by identity and name only. Observable; Equals compares
/// identities (IPersistent), so a name object equals the full object it stands for.
class TNameObject : public TAggregatedObservable,
                    public TAggregatedPersistent,
                    public TAggregatedDescriptive,
                    public virtual INameObject {
  public:
    /// A new identity, empty name.
    TNameObject() = default;
    TNameObject(std::string id, std::string name, std::string description = {});
    /// Takes the source's ID (when it supports IPersistent) and, when it supports IDescriptive, its
    /// Name and Description.
    explicit TNameObject(const Ref<IInterface>& source);

    bool GetMarked() const override { return marked_; }
    void SetMarked(bool value) override;
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

  private:
    bool marked_ = false;
};

}  // namespace mivo
