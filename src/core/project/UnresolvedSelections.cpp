/*
 * Finds the crops and compounds of an active, valid case that are still placeholders, meaning
 * items that support INameObject, and presents them as codes or as text for the user.
 * FindUnresolvedSelections fills a TUnresolvedSelections through Placeholders. CropCodes,
 * CompoundCodes and Text then read that struct through Codes and Line, and both of those rely on
 * CodeOf. WithUnresolved merges such items back into a selection so that they can be kept.
 */
#include "core/project/UnresolvedSelections.h"

#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/project/ProjectCase.h"

namespace mivo {

namespace {

// An item that does not support IPersistent yields an empty code rather than being skipped.
std::string CodeOf(const Ref<IInterface>& item) {
    auto persistent = Supports<IPersistent>(item);
    return persistent ? persistent->GetID() : std::string();
}

// A null list gives an empty result. Otherwise the bounds First..Last are both inclusive, and list
// order is kept.
std::vector<Ref<IInterface>> Placeholders(const Ref<IIntfIndexedCollection>& list) {
    std::vector<Ref<IInterface>> found;
    if (!list)
        return found;
    for (int i = list->First(); i <= list->Last(); ++i)
        if (auto item = list->GetItem(i); Supports<INameObject>(item))
            found.push_back(item);
    return found;
}

std::vector<std::string> Codes(const std::vector<Ref<IInterface>>& items) {
    std::vector<std::string> codes;
    for (const auto& item : items)
        codes.push_back(CodeOf(item));
    return codes;
}

// Example: heading "Crops not in the databases: " with items 99 named " Wheat " and 12 without a
// name gives "Crops not in the databases: 99 (Wheat), 12\n". An empty vector gives an empty
// string, so Text leaves that line out entirely.
std::string Line(const std::string& heading, const std::vector<Ref<IInterface>>& items) {
    if (items.empty())
        return {};
    std::vector<std::string> parts;
    for (const auto& item : items) {
        auto descriptive = Supports<IDescriptive>(item);
        const std::string name = descriptive ? Trim(descriptive->GetName()) : std::string();
        parts.push_back(name.empty() ? CodeOf(item) : CodeOf(item) + " (" + name + ")");
    }
    return heading + JoinStrings(parts, ", ") + "\n";
}

}  // namespace

std::vector<std::string> TUnresolvedSelections::CropCodes() const {
    return Codes(Crops);
}

std::vector<std::string> TUnresolvedSelections::CompoundCodes() const {
    return Codes(Compounds);
}

std::string TUnresolvedSelections::Text() const {
    return Line("Crops not in the databases: ", Crops) + Line("Compounds not in the databases: ", Compounds);
}

TUnresolvedSelections FindUnresolvedSelections(IProjectCase& aCase) {
    TUnresolvedSelections result;
    // An inactive case, or one with an invalid calculation set, yields an empty result, so Empty()
    // is true.
    if (!aCase.GetActive() || !aCase.IsCalculationSetValid())
        return result;
    result.Crops = Placeholders(aCase.GetCrops());
    result.Compounds = Placeholders(aCase.GetCompounds());
    return result;
}

// A null selection yields just the unresolved items, in their given order.
Ref<TIntfList> WithUnresolved(const Ref<IIntfIndexedCollection>& selection,
                              const std::vector<Ref<IInterface>>& unresolved) {
    auto result = std::make_shared<TIntfList>();
    std::vector<std::string> held;
    if (selection)
        for (int i = selection->First(); i <= selection->Last(); ++i) {
            result->Add(selection->GetItem(i));
            held.push_back(CodeOf(selection->GetItem(i)));
        }
    // The code is compared case-insensitively against the selection's codes only. `held` is not
    // extended while items are added, so unresolved items are checked against the selection and
    // not against each other.
    for (const auto& item : unresolved) {
        const std::string code = CodeOf(item);
        bool present = false;
        for (const auto& h : held)
            present = present || SameText(h, code);
        if (!present)
            result->Add(item);
    }
    return result;
}

}  // namespace mivo
