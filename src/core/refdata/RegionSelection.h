#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

/// The regions whose applications a load keeps: an application belongs to a region when its region
/// code equals the region's code regardless of case, as a region pass matches them. Applications
/// without a region code are always kept, because a run reports their rejection whatever regions
/// it calculates.
class TRegionSelection {
  public:
    explicit TRegionSelection(const std::vector<std::string>& codes);

    bool Holds(std::string_view regionId) const;

  private:
    std::set<std::string, std::less<>> upperCodes_;
};

}  // namespace mivo
