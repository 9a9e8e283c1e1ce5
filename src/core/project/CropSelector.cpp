/*
 * Fills the crop selector with the domain manager's crops for a period's years; each crop is
 * grouped by its FOCUS drift crop group.
 */
#include "core/project/CropSelector.h"

#include "core/refdata/DomainManager.h"

namespace mivo {

std::string TCropSelector::SectorText(const Ref<IInterface>& item) {
    auto crop = Supports<ICrop>(item);
    return crop ? crop->GetFocusDriftCropGroup() : std::string();
}

void TCropSelector::Load(const Ref<IPeriod>& period) {
    MIVO_ASSERT_MSG(period != nullptr, "APeriod undefined!", "CropSelector");
    Reload([&] {
        auto domainManager = GetDomainManager();
        // Both years are set before GetCrops is asked for the list.
        domainManager->SetStartYear(period->GetStartYear());
        domainManager->SetEndYear(period->GetEndYear());
        for (const auto& crop : domainManager->GetCrops())
            AppendEntry(crop);
    });
}

}  // namespace mivo
