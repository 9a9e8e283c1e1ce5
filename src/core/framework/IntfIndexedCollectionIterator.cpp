/*
 * Walks an indexed collection by a 1-based index, asking the collection for the element and its
 * count afresh at every call.
 */
#include "core/framework/IntfIndexedCollectionIterator.h"

namespace mivo {

TIntfIndexedCollectionIterator::TIntfIndexedCollectionIterator(Ref<const IIntfIndexedCollection> collection)
    : collection_(std::move(collection)) {}

Ref<IInterface> TIntfIndexedCollectionIterator::CurrentItem() const {
    return collection_->GetItem(index_);
}

Ref<IInterface> TIntfIndexedCollectionIterator::NextItem() {
    auto item = collection_->GetItem(index_);
    ++index_;
    return item;
}

bool TIntfIndexedCollectionIterator::IsDone() const {
    // An empty collection reference counts as done, so such a walk ends at once.
    return !collection_ || index_ > collection_->GetCount();
}

}  // namespace mivo
