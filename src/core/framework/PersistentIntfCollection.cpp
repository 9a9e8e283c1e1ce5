/*
 * Constructs the collection holder; an empty list reference falls back to a new empty TIntfList,
 * so GetItems never returns an empty reference.
 */
#include "core/framework/PersistentIntfCollection.h"

#include "core/framework/IntfList.h"

namespace mivo {

TPersistentIntfCollection::TPersistentIntfCollection() : items_(std::make_shared<TIntfList>()) {}

TPersistentIntfCollection::TPersistentIntfCollection(Ref<IIntfIndexedCollection> items)
    : items_(items ? std::move(items) : std::make_shared<TIntfList>()) {}

}  // namespace mivo
