#pragma once

#include <string>
#include <vector>

#include "common/Error.h"
#include "core/framework/IntfList.h"
#include "core/framework/ItemSelector.h"

namespace mivo {

/// A selector whose entries can be shown in named groupings: a flat one (the entries themselves)
/// and a second one built of groups.
class IGroupSelector : public virtual IInterface {
  public:
    /// The two grouping names, the flat one first.
    virtual std::vector<std::string> GetGroupNames() const = 0;
    /// For the second grouping's name (letter case ignored): its groups (IGroupInfo), in the order
    /// of their first member; for any other name an empty list.
    virtual Ref<TIntfList> GetGroups(const std::string& name) const = 0;
};

/// Base of the crop, compound and output selectors: the selector is its own item selector (its
/// entries, flags, Modified and observers are the item selector's) and builds the second grouping
/// from a key per entry.
class TGroupSelector : public TItemSelector, public virtual IGroupSelector {
  public:
    TGroupSelector(std::string flatName, std::string groupedName)
        : flatName_(std::move(flatName)), groupedName_(std::move(groupedName)) {}

    std::vector<std::string> GetGroupNames() const override { return {flatName_, groupedName_}; }
    Ref<TIntfList> GetGroups(const std::string& name) const override;

  protected:
    /// The grouping key of one entry's object; an empty key groups as "Unassigned".
    virtual std::string GroupKey(const Ref<IInterface>& item) const = 0;
    /// Replaces all entries by new ones wrapping `items`, with one notification (Subject: the
    /// selector), also when a step fails. Errors are raised again with the retrieval message.
    template <class Fill>
    void Reload(Fill fill);
    void AppendEntry(const Ref<IInterface>& item);

  private:
    std::string flatName_;
    std::string groupedName_;
};

/// "An error occured while retrieving required information!\r\rError message:\r- %s"
[[noreturn]] void RaiseRetrievalError(const std::exception& error);

template <class Fill>
void TGroupSelector::Reload(Fill fill) {
    try {
        auto entries = GetItemInfos();
        auto observable = Supports<IObservable>(entries);
        observable->BeginUpdate();
        try {
            entries->Clear();
            fill();
        } catch (...) {
            observable->EndUpdate(SelfSubject());
            throw;
        }
        observable->EndUpdate(SelfSubject());
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        RaiseRetrievalError(e);
    }
}

}  // namespace mivo
