#pragma once

#include <vector>

#include "core/framework/IntfIndexedCollection.h"

namespace mivo {

/// The concrete interface list. Create with std::make_shared<TIntfList>().
class TIntfList : public TIntfIndexedCollection {
  public:
    TIntfList() = default;

    void Add(const Ref<IInterface>& item) override;
    void Remove(const Ref<IInterface>& item) override;
    void Clear() override;
    int GetCount() const override { return static_cast<int>(elements_.size()); }
    Ref<IInterface> GetItem(int index) const override;
    /// Stores Item only when Accepts(item); notifies nobody.
    void SetItem(int index, const Ref<IInterface>& item) override;
    void Exchange(int index1, int index2) override;
    int IndexOf(const Ref<IInterface>& item) const override;
    void Insert(int index, const Ref<IInterface>& item) override;
    void Delete(int index) override;

    /// The elements in order (for range-for on the concrete list).
    const std::vector<Ref<IInterface>>& Elements() const { return elements_; }

  protected:
    /// Raises EListError "List index out of bounds (%d)" unless First <= index <= limit.
    static void CheckIndex(int index, int limit);
    /// Stores Item at Index without the predicate test (Index checked by the caller).
    void StoreItem(int index, const Ref<IInterface>& item);

  private:
    std::vector<Ref<IInterface>> elements_;
};

}  // namespace mivo
