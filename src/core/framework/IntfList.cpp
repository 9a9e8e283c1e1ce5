/*
 * Stores interface references in a vector addressed by 1-based indices, each translated to index -
 * 1. Add and SetItem consult the inherited predicate, while Insert and StoreItem store without it.
 * Removals move the element into a local before erasing, so it is released only after the vector
 * is consistent again.
 */
#include "core/framework/IntfList.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/Error.h"

namespace mivo {

namespace {
// Unit name given to MIVO_ASSERT by each assertion in this file.
const char* const kUnit = "Shared\\Reuse\\IntfConcreteCollections";
}

void TIntfList::CheckIndex(int index, int limit) {
    // Limit is GetCount() for reading, exchanging and deleting, but GetCount() + 1 for Insert;
    // with three elements Insert accepts 1..4, the others 1..3.
    if (index < 1 || index > limit)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TIntfList::Add(const Ref<IInterface>& item) {
    if (Accepts(item))
        elements_.push_back(item);
}

void TIntfList::Remove(const Ref<IInterface>& item) {
    // Only the first matching element is removed; an absent item leaves the list unchanged.
    auto it = std::find(elements_.begin(), elements_.end(), item);
    if (it == elements_.end())
        return;
    auto released = std::move(*it);
    elements_.erase(it);
}

void TIntfList::Clear() {
    // Release outside the vector: an element's destructor may reach back into this list.
    std::vector<Ref<IInterface>> released;
    released.swap(elements_);
}

Ref<IInterface> TIntfList::GetItem(int index) const {
    CheckIndex(index, GetCount());
    return elements_[static_cast<std::size_t>(index - 1)];
}

void TIntfList::SetItem(int index, const Ref<IInterface>& item) {
    MIVO_ASSERT(index >= First() && index <= GetCount(), kUnit);
    if (Accepts(item))
        StoreItem(index, item);
}

void TIntfList::StoreItem(int index, const Ref<IInterface>& item) {
    // std::exchange hands the old reference to a local, so the replaced element is released only
    // after the slot already holds Item.
    auto released = std::exchange(elements_[static_cast<std::size_t>(index - 1)], item);
}

void TIntfList::Exchange(int index1, int index2) {
    CheckIndex(index1, GetCount());
    CheckIndex(index2, GetCount());
    auto& a = elements_[static_cast<std::size_t>(index1 - 1)];
    auto& b = elements_[static_cast<std::size_t>(index2 - 1)];
    const auto* former1 = a.get();
    const auto* former2 = b.get();
    std::swap(a, b);
    MIVO_ASSERT(b.get() == former1 && a.get() == former2, kUnit);
}

int TIntfList::IndexOf(const Ref<IInterface>& item) const {
    auto it = std::find(elements_.begin(), elements_.end(), item);
    // Converts the 0-based position back, so the third element yields 3.
    return it == elements_.end() ? 0 : static_cast<int>(it - elements_.begin()) + 1;
}

void TIntfList::Insert(int index, const Ref<IInterface>& item) {
    CheckIndex(index, GetCount() + 1);
    elements_.insert(elements_.begin() + (index - 1), item);
}

void TIntfList::Delete(int index) {
    CheckIndex(index, GetCount());
    auto released = std::move(elements_[static_cast<std::size_t>(index - 1)]);
    elements_.erase(elements_.begin() + (index - 1));
}

}  // namespace mivo
