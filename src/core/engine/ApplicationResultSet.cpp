/*
 * Holds the bounded, ordered list of result attributes for one grid cell and application pair. A
 * negative capacity is clamped to 0, and storage is reserved up front.
 */
#include "core/engine/ApplicationResultSet.h"

#include <algorithm>

#include "common/Format.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

TApplicationResultSet::TApplicationResultSet(int capacity, Ref<ICompoundApplication> application,
                                             Ref<IGridCell> gridCell)
    : capacity_(std::max(capacity, 0)), application_(std::move(application)), gridCell_(std::move(gridCell)) {
    items_.reserve(static_cast<size_t>(capacity_));
}

void TApplicationResultSet::Add(const Ref<IAttribute>& attribute) {
    // The check comes before push_back, so a full set is left unchanged. With a capacity of 0,
    // every Add throws.
    if (static_cast<int>(items_.size()) >= capacity_)
        throw EApplicationResultSet("Index for resultset out of bounds");
    items_.push_back(attribute);
}

Ref<IAttribute> TApplicationResultSet::GetItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        throw EListError(Format("List index out of bounds (%d)", {index}));
    }
    return items_[static_cast<size_t>(index)];
}

}  // namespace mivo
