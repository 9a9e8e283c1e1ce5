/*
 * Stores the region codes upper-cased so that Holds compares them regardless of case; an empty or
 * blank region id always matches.
 */
#include "core/refdata/RegionSelection.h"

#include "common/TextUtils.h"

namespace mivo {

TRegionSelection::TRegionSelection(const std::vector<std::string>& codes) {
    for (const auto& code : codes)
        upperCodes_.insert(UpperCase(code));
}

bool TRegionSelection::Holds(std::string_view regionId) const {
    return Trim(regionId).empty() || upperCodes_.count(UpperCase(regionId)) > 0;
}

}  // namespace mivo
