#pragma once

#include <string>
#include <vector>

namespace mivo::demo {

class TDemoCropAreas;
class TDemoGeography;
class TDemoRandom;
struct TDemoScale;

struct TDemoUsageCounts {
    std::vector<int> Years;
    std::vector<int> ApplicationsPerYear;
    int Rejected = 0;              ///< rows written with a defect that the validation of applications rejects
    std::vector<int> CompoundIds;  ///< compounds in use, ascending
    std::vector<int> CropIds;      ///< application crops in use, ascending
};

/// Writes the usage database: recorded applications of two consecutive years over the regions, crops,
/// methods and formulations in use, with a few defective rows on purpose.
class TDemoUsageDatabase {
  public:
    static TDemoUsageCounts Write(const std::string& fileName, const TDemoGeography& geography,
                                  const TDemoCropAreas& areas, const TDemoScale& scale, int firstYear,
                                  TDemoRandom& random);
};

}  // namespace mivo::demo
