#pragma once

#include "core/framework/Interface.h"

namespace mivo {

/// Walks a collection. The usual walk: `while (!it->IsDone()) { auto x = it->NextItem(); ... }`.
class IIntfIterator : public virtual IInterface {
  public:
    /// The element at the current index.
    virtual Ref<IInterface> CurrentItem() const = 0;
    /// The element at the current index, then advances by one.
    virtual Ref<IInterface> NextItem() = 0;
    /// True when the current index lies beyond the collection's current count.
    virtual bool IsDone() const = 0;
    /// Back to the first element.
    virtual void First() = 0;
    /// Advances by one.
    virtual void Next() = 0;
};

/// Base of the iterators.
class TIntfIterator : public virtual IIntfIterator {};

}  // namespace mivo
