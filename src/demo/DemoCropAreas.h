#pragma once

#include <string>
#include <vector>

namespace mivo::demo {

class TDemoGeography;
class TDemoRandom;

/// Area (ha) of each crop map code in each grid cell, for the map codes the grid table has.
class TDemoCropAreas {
  public:
    TDemoCropAreas(const TDemoGeography& geography, const std::vector<std::string>& mapCodes,
                   TDemoRandom& random);

    const std::vector<std::string>& MapCodes() const { return codes_; }
    /// Index of a map code, -1 when the grid table has no column for it.
    int CodeIndex(const std::string& code) const;
    double Area(int cell, int code) const {
        return area_[static_cast<std::size_t>(cell) * codes_.size() + code];
    }
    /// Total area of a map code in a region.
    double RegionArea(int region, int code) const {
        return regionArea_[static_cast<std::size_t>(region) * codes_.size() + code];
    }

  private:
    std::vector<std::string> codes_;
    std::vector<double> area_;
    std::vector<double> regionArea_;
};

}  // namespace mivo::demo
