/*
 * Builds the grouped view of a selector's entries and wraps retrieval errors in the project case
 * error. Groups are formed by the subclass key in order of first appearance.
 */
#include "core/project/GroupSelector.h"

#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/framework/GroupInfo.h"
#include "core/project/ProjectCase.h"

namespace mivo {

void RaiseRetrievalError(const std::exception& error) {
    throw EProjectCase(
        Format("An error occured while retrieving required information!\r\rError message:\r- %s",
               {std::string(error.what())}));
}

void TGroupSelector::AppendEntry(const Ref<IInterface>& item) {
    GetItemInfos()->Add(std::make_shared<TItemInfo>(item));
}

Ref<TIntfList> TGroupSelector::GetGroups(const std::string& name) const {
    auto result = std::make_shared<TIntfList>();
    // Only the grouped name yields groups; the flat name and unknown names give an empty list.
    if (!SameText(name, groupedName_))
        return result;
    std::vector<Ref<TGroupInfo>> groups;
    auto entries = GetItemInfos();
    for (int i = entries->First(); i <= entries->Last(); ++i) {
        auto entry = Supports<IItemInfo>(entries->GetItem(i));
        if (!entry)
            continue;
        std::string key = GroupKey(entry->GetItem());
        if (key.empty())
            key = "Unassigned";
        // Linear search over the groups found so far, so the cost grows with entries times groups.
        Ref<TGroupInfo> group;
        for (const auto& candidate : groups)
            if (candidate->GetName() == key) {
                group = candidate;
                break;
            }
        if (group) {
            group->GetItems()->Add(entry);
        } else {
            group = std::make_shared<TGroupInfo>(key);
            group->GetItems()->Add(entry);
            // A new group takes its first member's flag, and any unselected member later clears
            // it: selected, unselected, selected gives false.
            group->SetSelected(entry->GetSelected());
            groups.push_back(group);
            result->Add(group);
        }
        if (!entry->GetSelected())
            group->SetSelected(false);
    }
    return result;
}

}  // namespace mivo
