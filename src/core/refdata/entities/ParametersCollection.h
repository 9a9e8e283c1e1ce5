#pragma once

#include "core/framework/PersistentIntfCollection.h"

namespace mivo {

/// Marks a collection of parameters that the data manager facade saves.
class IParametersCollection : public virtual IInterface {};

/// A list of parameters wrapped for saving.
class TParametersCollection final : public TPersistentIntfCollection, public IParametersCollection {
  public:
    explicit TParametersCollection(Ref<IIntfIndexedCollection> items)
        : TPersistentIntfCollection(std::move(items)) {}
};

}  // namespace mivo
