/*
 * Checks the areas stored with a case against the installation's region catalogue. Only areas
 * whose id starts with the catalogue's dataset id and "#" are checked, and only in inactive cases.
 * Each area whose feature is gone, or now carries another name, becomes a TAreaChange. The project
 * overload collects these over all cases, and Check turns one case's changes into an ECaseRegions
 * message followed by the remedy text.
 */
#include "core/project/CaseRegionCheck.h"

#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/RegionCatalogue.h"

namespace mivo {

std::string TAreaChange::Text() const {
    const std::string area = Format("Case \"%s\": the area \"%s\" (%s)", {CaseName, StoredName, AreaID});
    if (Removed)
        return area + " is no longer on the installation's region map.";
    return Format("%s is now the region %s \"%s\" on the installation's region map.",
                  {area, NowCode, NowName});
}

std::vector<TAreaChange> TCaseRegionCheck::Changes(const IProjectCase& aCase,
                                                   const TRegionCatalogue& regions) {
    std::vector<TAreaChange> changes;
    // An active case's areas already carry the map's names, so comparing them would report nothing
    // useful.
    if (aCase.GetActive())
        return changes;
    // A case without a descriptive aspect gives changes with an empty CaseName.
    auto descriptive = dynamic_cast<const IDescriptive*>(&aCase);
    const std::string caseName = descriptive ? descriptive->GetName() : std::string();
    const std::string prefix = std::string(TRegionCatalogue::kDatasetID) + "#";
    auto areas = aCase.GetAreas();
    // First to Last inclusive, so an empty list has Last below First and the loop never runs.
    for (int i = areas->First(); i <= areas->Last(); ++i) {
        auto item = areas->GetItem(i);
        auto persistent = Supports<IPersistent>(item);
        auto named = Supports<IDescriptive>(item);
        const std::string id = persistent ? persistent->GetID() : std::string();
        const std::string name = named ? named->GetName() : std::string();
        // Areas of other maps are found by the geometry finder as before.
        if (!StartsWithText(id, prefix))
            continue;
        // The feature id is what follows the prefix: with prefix "D#" the id "D#4" looks up
        // feature "4".
        const TRegionEntry* now = regions.FindFeature(id.substr(prefix.size()));
        // The area is skipped when its feature exists and the stored name is blank or exactly
        // equal (letter case counts). A blank-named area whose feature is gone is still reported
        // as removed.
        if (now && (Trim(name).empty() || now->Name == name))
            continue;
        TAreaChange change;
        change.CaseName = caseName;
        change.AreaID = id;
        change.StoredName = name;
        // Removed and the Now fields exclude each other: NowCode and NowName stay empty when no
        // region has the feature.
        change.Removed = now == nullptr;
        if (now) {
            change.NowCode = now->Code;
            change.NowName = now->Name;
        }
        changes.push_back(change);
    }
    return changes;
}

// Keeps the order of the case list, then each case's area order; list items that are not project
// cases add nothing.
std::vector<TAreaChange> TCaseRegionCheck::Changes(const IProject& project, const TRegionCatalogue& regions) {
    std::vector<TAreaChange> changes;
    auto cases = project.GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i)
        if (auto aCase = Supports<IProjectCase>(cases->GetItem(i)))
            for (auto& change : Changes(*aCase, regions))
                changes.push_back(std::move(change));
    return changes;
}

std::string TCaseRegionCheck::Remedy(const std::string& projectFile, const std::string& caseName) {
    return Format(
        "The regions were imported again since the case was saved. Select the case's regions again in "
        "the case editor, or with: mivo case set \"%s\" \"%s\" --regions CODE,CODE",
        {projectFile, caseName});
}

void TCaseRegionCheck::Check(const std::string& projectFile, const Ref<IProjectCase>& aCase) {
    auto areas = aCase->GetAreas();
    // Checked before the catalogue is read, so a case with no areas, or an active case, never
    // loads a region map.
    if (areas->GetCount() == 0 || aCase->GetActive())
        return;
    // The catalogue depends on the case's years, so a case is always compared with the map valid
    // for its own period.
    auto regions = TRegionCatalogue::ForPeriod(Supports<IPeriod>(aCase));
    const auto changes = Changes(*aCase, *regions);
    if (changes.empty())
        return;
    std::string text;
    for (const auto& change : changes)
        text += change.Text() + "\n";
    // Every change comes from this one case, so the first one's CaseName names it; each change
    // text is on its own line, followed by the remedy.
    throw ECaseRegions(text + Remedy(projectFile, changes.front().CaseName));
}

}  // namespace mivo
