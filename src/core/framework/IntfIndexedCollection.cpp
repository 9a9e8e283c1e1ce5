/*
 * Supplies index-based membership, iteration, predicate filtering, sorting and range deletion on
 * top of the positional accessors First, Last, GetItem, SetItem and Delete. Elements are found by
 * reference identity, and 0 serves as the not-found index.
 */
#include "core/framework/IntfIndexedCollection.h"

#include "common/Error.h"
#include "core/framework/IntfIndexedCollectionIterator.h"

namespace mivo {

namespace {
const char* const kUnit = "Shared\\Reuse\\IntfCollection";
}

bool TIntfIndexedCollection::Contains(const Ref<IInterface>& item) const {
    return IndexOf(item) != 0;
}

Ref<IIntfIterator> TIntfIndexedCollection::GetIterator() const {
    // The iterator needs a counted reference to this collection, which exists only once the
    // collection is held by a Ref.
    auto self = SelfAs<IIntfIndexedCollection>(this);
    MIVO_ASSERT_MSG(self != nullptr, "Collection is not held by a reference", kUnit);
    return std::make_shared<TIntfIndexedCollectionIterator>(self);
}

bool TIntfIndexedCollection::Accepts(const Ref<IInterface>& item) const {
    return !predicate_ || predicate_->Evaluate(item);
}

bool TIntfIndexedCollection::SetPredicate(TIntfPredicatePtr predicate) {
    // An empty predicate is always installed, which removes any filter.
    bool refused = false;
    if (predicate) {
        // Every element is judged, also after a refusal.
        for (int i = First(); i <= Last(); ++i) {
            if (!predicate->Evaluate(GetItem(i)))
                refused = true;
        }
    }
    if (refused)
        return false;
    predicate_ = std::move(predicate);
    return true;
}

void TIntfIndexedCollection::Sort(const TIntfComparison& comparison) {
    const int count = GetCount();
    // Exchange sort: each position i receives the smallest remaining element, so 3,1,2 becomes
    // 1,3,2 and then 1,2,3. Equal elements are never swapped.
    for (int i = First(); i <= count - 1; ++i) {
        for (int j = i + 1; j <= count; ++j) {
            if (comparison.Compare(GetItem(i), GetItem(j)) > 0)
                Exchange(i, j);
        }
    }
}

void TIntfIndexedCollection::Exchange(int index1, int index2) {
    auto item1 = GetItem(index1);
    auto item2 = GetItem(index2);
    // Both elements are read before either write, since the first SetItem overwrites index1.
    SetItem(index1, item2);
    SetItem(index2, item1);
    MIVO_ASSERT(GetItem(index2) == item1 && GetItem(index1) == item2, kUnit);
}

int TIntfIndexedCollection::IndexOf(const Ref<IInterface>& item) const {
    for (int i = First(); i <= Last(); ++i) {
        // This compares shared pointers, so only the very same object matches, not an equal one.
        if (GetItem(i) == item)
            return i;
    }
    return 0;
}

void TIntfIndexedCollection::DeleteRange(int from, int to) {
    // Deleting from the top down keeps lower positions from shifting; a from greater than to
    // deletes nothing.
    for (int i = to; i >= from; --i)
        Delete(i);
}

}  // namespace mivo
