#pragma once

#include "core/framework/IntfIndexedCollection.h"

namespace mivo {

/// A holder of a list of loaded entities (in load order).
class IPersistentIntfCollection : public virtual IInterface {
  public:
    virtual Ref<IIntfIndexedCollection> GetItems() const = 0;
};

/// Wraps a list; without one it holds a new empty TIntfList.
class TPersistentIntfCollection : public virtual IPersistentIntfCollection {
  public:
    TPersistentIntfCollection();
    explicit TPersistentIntfCollection(Ref<IIntfIndexedCollection> items);

    Ref<IIntfIndexedCollection> GetItems() const override { return items_; }

  private:
    Ref<IIntfIndexedCollection> items_;
};

}  // namespace mivo
