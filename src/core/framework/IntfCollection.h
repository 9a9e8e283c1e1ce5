#pragma once

#include "core/framework/IntfIterator.h"
#include "core/framework/IntfPredicate.h"

namespace mivo {

/// A collection of interface references. Elements are held strongly; duplicates and empty
/// references are allowed. Identity ("same element") is reference identity.
class IIntfCollection : public virtual IInterface {
  public:
    /// Appends Item when Accepts(item), else does nothing.
    virtual void Add(const Ref<IInterface>& item) = 0;
    /// Removes the first element identical to Item; nothing when absent.
    virtual void Remove(const Ref<IInterface>& item) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() const = 0;
    virtual bool Contains(const Ref<IInterface>& item) const = 0;
    /// A new iterator over this collection (read live), positioned at the first element.
    virtual Ref<IIntfIterator> GetIterator() const = 0;
    /// True without a predicate, else the predicate's verdict.
    virtual bool Accepts(const Ref<IInterface>& item) const = 0;
    /// Installs Predicate only when every current element satisfies it; returns whether it did.
    /// A refused predicate leaves the previous one (or none) in force.
    virtual bool SetPredicate(TIntfPredicatePtr predicate) = 0;
};

/// Base of the collections.
class TIntfCollection : public virtual IIntfCollection {};

}  // namespace mivo
