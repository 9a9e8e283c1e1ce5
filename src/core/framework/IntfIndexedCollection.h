#pragma once

#include "core/framework/IntfCollection.h"
#include "core/framework/IntfComparison.h"

namespace mivo {

/// A collection with 1-based indices: First() is always 1, Last() is GetCount().
/// GetItem, Insert and Delete with an index out of range raise EListError
/// "List index out of bounds (%d)" (the index as given) and change nothing.
class IIntfIndexedCollection : public virtual IIntfCollection {
  public:
    virtual int First() const = 0;
    virtual int Last() const = 0;
    virtual Ref<IInterface> GetItem(int index) const = 0;
    /// Replaces the element at Index (asserts First <= Index <= GetCount).
    virtual void SetItem(int index, const Ref<IInterface>& item) = 0;
    /// Ascending by Compare (exchange sort, no stable order of equal elements).
    virtual void Sort(const TIntfComparison& comparison) = 0;
    virtual void Exchange(int index1, int index2) = 0;
    /// 1-based index of the first identical element, 0 when absent.
    virtual int IndexOf(const Ref<IInterface>& item) const = 0;
    /// Inserts Item so that it gets Index (1 <= Index <= GetCount + 1); no predicate test.
    virtual void Insert(int index, const Ref<IInterface>& item) = 0;
    virtual void Delete(int index) = 0;

    /// The element at Index as interface X (empty when it does not support X).
    template <class X>
    Ref<X> ItemAs(int index) const {
        return Supports<X>(GetItem(index));
    }
};

/// Generic part of the indexed collections: predicate, iteration, search, sort, range delete.
class TIntfIndexedCollection : public TIntfCollection, public virtual IIntfIndexedCollection {
  public:
    bool Contains(const Ref<IInterface>& item) const override;
    Ref<IIntfIterator> GetIterator() const override;
    bool Accepts(const Ref<IInterface>& item) const override;
    bool SetPredicate(TIntfPredicatePtr predicate) override;
    int First() const override { return 1; }
    int Last() const override { return First() + GetCount() - 1; }
    void Sort(const TIntfComparison& comparison) override;
    void Exchange(int index1, int index2) override;
    int IndexOf(const Ref<IInterface>& item) const override;
    /// Nothing when To < From, else Delete(To), Delete(To - 1), ..., Delete(From).
    void DeleteRange(int from, int to);

  protected:
    const TIntfPredicatePtr& Predicate() const { return predicate_; }

  private:
    TIntfPredicatePtr predicate_;
};

}  // namespace mivo
