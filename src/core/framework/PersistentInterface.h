#pragma once

#include "core/framework/Persistent.h"

namespace mivo {

/// Gives any interface (for example an XML node) a persistent identity.
class TPersistentInterface : public TPersistent, public virtual IPersistentInterface {
  public:
    /// A new identity for Wrapped.
    explicit TPersistentInterface(Ref<IInterface> wrapped) : wrapped_(std::move(wrapped)) {}
    TPersistentInterface(Ref<IInterface> wrapped, std::string id)
        : TPersistent(std::move(id)), wrapped_(std::move(wrapped)) {}

    Ref<IInterface> GetWrapped() const override { return wrapped_; }

  private:
    Ref<IInterface> wrapped_;
};

}  // namespace mivo
