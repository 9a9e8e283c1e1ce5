#pragma once

#include <vector>

#include "common/Error.h"
#include "core/framework/Interface.h"
#include "core/refdata/entities/Attribute.h"

namespace mivo {

class ICompoundApplication;
class IGridCell;

/// "Index for resultset out of bounds": the set already holds its capacity.
class EApplicationResultSet : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// The ordered, bounded list of result attributes of one grid cell × application pair.
class IApplicationResultSet : public virtual IInterface {
  public:
    /// Appends the reference (null allowed); raises EApplicationResultSet and leaves the set
    /// unchanged when it already holds its capacity.
    virtual void Add(const Ref<IAttribute>& attribute) = 0;
    virtual const std::vector<Ref<IAttribute>>& GetItems() const = 0;
    /// The element at a 0-based index; an index outside the array raises EListError.
    virtual Ref<IAttribute> GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual int GetCapacity() const = 0;
    virtual Ref<ICompoundApplication> GetApplication() const = 0;
    virtual Ref<IGridCell> GetGridCell() const = 0;
};

class TApplicationResultSet final : public IApplicationResultSet {
  public:
    TApplicationResultSet(int capacity, Ref<ICompoundApplication> application, Ref<IGridCell> gridCell);

    void Add(const Ref<IAttribute>& attribute) override;
    const std::vector<Ref<IAttribute>>& GetItems() const override { return items_; }
    Ref<IAttribute> GetItem(int index) const override;
    int GetCount() const override { return static_cast<int>(items_.size()); }
    int GetCapacity() const override { return capacity_; }
    Ref<ICompoundApplication> GetApplication() const override { return application_; }
    Ref<IGridCell> GetGridCell() const override { return gridCell_; }

  private:
    int capacity_;
    std::vector<Ref<IAttribute>> items_;
    Ref<ICompoundApplication> application_;
    Ref<IGridCell> gridCell_;
};

}  // namespace mivo
