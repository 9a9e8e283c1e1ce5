/*
 * Fills the compound selector. The domain manager's year range is set from the period, and then
 * each compound it returns is appended inside Reload.
 */
#include "core/project/CompoundSelector.h"

#include "core/refdata/DomainManager.h"

namespace mivo {

void TCompoundSelector::Load(const Ref<IPeriod>& period) {
    // A null period is asserted against before anything else is done.
    MIVO_ASSERT_MSG(period != nullptr, "APeriod undefined!", "SubstanceSelector");
    Reload([&] {
        auto domainManager = GetDomainManager();
        // The years are set before GetCompounds is read, so the list is for the period's years.
        domainManager->SetStartYear(period->GetStartYear());
        domainManager->SetEndYear(period->GetEndYear());
        for (const auto& compound : domainManager->GetCompounds())
            AppendEntry(compound);
    });
}

}  // namespace mivo
