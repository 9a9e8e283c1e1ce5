#pragma once

#include "core/framework/IntfIndexedCollection.h"

namespace mivo {

/// Iterates an indexed collection live: an element added during a walk is visited when it lands at
/// or after the current index; IsDone is judged against the count at the time of the call.
class TIntfIndexedCollectionIterator : public TIntfIterator {
  public:
    explicit TIntfIndexedCollectionIterator(Ref<const IIntfIndexedCollection> collection);

    Ref<IInterface> CurrentItem() const override;
    Ref<IInterface> NextItem() override;
    bool IsDone() const override;
    void First() override { index_ = 1; }
    void Next() override { ++index_; }

  private:
    Ref<const IIntfIndexedCollection> collection_;
    int index_ = 1;
};

}  // namespace mivo
