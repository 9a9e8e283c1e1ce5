#pragma once

#include <vector>

#include "core/framework/IntfIterator.h"
#include "core/refdata/entities/GridCell.h"
#include "core/refdata/entities/Region.h"

namespace mivo {

/// An ordered group of regions (grid cells or other composite regions).
class ICompositeRegion : public virtual IRegion {
  public:
    /// Appends a member; an empty reference is ignored.
    virtual void AddRegion(const Ref<IRegion>& region) = 0;
    /// Removes the first identical member; returns its former 1-based index, 0 when absent.
    virtual int RemoveRegion(const Ref<IRegion>& region) = 0;
    /// Every grid cell, nested composites flattened, in member order.
    virtual Ref<IIntfIterator> GetGridCellIterator() const = 0;
    virtual int GetGridCellCount() const = 0;
    /// The direct members.
    virtual Ref<IIntfIterator> GetRegionIterator() const = 0;
};

class TCompositeRegion final : public TRegion, public ICompositeRegion {
  public:
    explicit TCompositeRegion(std::string id = {}, std::string name = {})
        : TRegion(std::move(id), std::move(name)) {}

    void AddRegion(const Ref<IRegion>& region) override;
    int RemoveRegion(const Ref<IRegion>& region) override;
    Ref<IIntfIterator> GetGridCellIterator() const override;
    int GetGridCellCount() const override;
    Ref<IIntfIterator> GetRegionIterator() const override;

    /// Appends every grid cell (nested composites flattened) to `cells` (hot path, no iterator).
    void CollectGridCells(std::vector<Ref<TGridCell>>& cells) const;
    /// Drops every member.
    void Clear() { members_.clear(); }
    const std::vector<Ref<IRegion>>& Members() const { return members_; }

  private:
    std::vector<Ref<IRegion>> members_;
};

}  // namespace mivo
