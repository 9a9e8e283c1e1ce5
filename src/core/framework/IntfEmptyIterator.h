#pragma once

#include "core/framework/IntfIterator.h"

namespace mivo {

/// Stands in wherever a collection is absent: always done, yields empty references.
class TIntfEmptyIterator : public TIntfIterator {
  public:
    Ref<IInterface> CurrentItem() const override { return nullptr; }
    Ref<IInterface> NextItem() override { return nullptr; }
    bool IsDone() const override { return true; }
    void First() override {}
    void Next() override {}
};

}  // namespace mivo
