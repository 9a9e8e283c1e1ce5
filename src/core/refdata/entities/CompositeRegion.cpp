/*
 * Keeps a region's member regions in insertion order. Grid cells are gathered recursively through
 * nested composite members: by concrete type in CollectGridCells, and by interface in the
 * grid-cell iterator and count. The region iterator lists only the direct members.
 */
#include "core/refdata/entities/CompositeRegion.h"

#include "core/framework/IntfIndexedCollectionIterator.h"
#include "core/framework/IntfList.h"

namespace mivo {

void TCompositeRegion::AddRegion(const Ref<IRegion>& region) {
    // Null regions are ignored; the same region may be added twice.
    if (region)
        members_.push_back(region);
}

int TCompositeRegion::RemoveRegion(const Ref<IRegion>& region) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        // Only the first member that SameObject matches is removed. The result is its 1-based
        // position, so removing the third member gives 3, and 0 means it was not found.
        if (SameObject(members_[i], region)) {
            members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void TCompositeRegion::CollectGridCells(std::vector<Ref<TGridCell>>& cells) const {
    for (const auto& member : members_) {
        // Members that are neither grid cells nor composites add nothing.
        if (auto cell = std::dynamic_pointer_cast<TGridCell>(member)) {
            cells.push_back(cell);
        } else if (auto composite = std::dynamic_pointer_cast<TCompositeRegion>(member)) {
            composite->CollectGridCells(cells);
        }
    }
}

// The list is built when called, so members added or removed later do not change an iterator
// already handed out.
Ref<IIntfIterator> TCompositeRegion::GetGridCellIterator() const {
    auto list = std::make_shared<TIntfList>();
    for (const auto& member : members_) {
        if (auto cell = std::dynamic_pointer_cast<IGridCell>(member)) {
            list->Add(cell);
        } else if (auto composite = std::dynamic_pointer_cast<ICompositeRegion>(member)) {
            auto it = composite->GetGridCellIterator();
            while (!it->IsDone())
                list->Add(it->NextItem());
        }
    }
    return std::make_shared<TIntfIndexedCollectionIterator>(list);
}

int TCompositeRegion::GetGridCellCount() const {
    int count = 0;
    for (const auto& member : members_) {
        if (std::dynamic_pointer_cast<IGridCell>(member))
            ++count;
        else if (auto composite = std::dynamic_pointer_cast<ICompositeRegion>(member))
            count += composite->GetGridCellCount();
    }
    return count;
}

// Lists only the direct members, without flattening nested composites.
Ref<IIntfIterator> TCompositeRegion::GetRegionIterator() const {
    auto list = std::make_shared<TIntfList>();
    for (const auto& member : members_)
        list->Add(member);
    return std::make_shared<TIntfIndexedCollectionIterator>(list);
}

}  // namespace mivo
