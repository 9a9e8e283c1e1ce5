#pragma once

#include <string>
#include <vector>

namespace mivo::demo {

struct TDemoCell;

/// One application crop of the main reference database.
struct TDemoCrop {
    int Id;
    const char* Name;
    int MivoCropId;
    const char* MivoCropName;
    int FocusCropId;
    const char* FocusCropName;
    const char* MapCode;  ///< the CM_<code>_HA column of the grid cells it grows in
    double LAI;
    double TransferFactor_cm2_h;
    double InterceptionMin;
    double InterceptionMax;
    const char* DriftGroup;
    const char* CnGroup;
    const char* ErosionGroup;
    double UsleC[4];  ///< fallow, emergence, mature, senescence
    bool Greenhouse;
    bool StageFlags[4];  ///< crop attractive to bees in the stage: fallow, emergence, mature, senescence
    int ScenBirdsGS, ScenMammalsGS, ScenBirdsST, ScenMammalsST;
};

/// A crop calendar row: one season of a FOCUS interception crop in one calendar region.
struct TDemoCalendarRow {
    int FocusCropId;
    int Region;
    std::string RegionName;
    int EmergenceDay;
    int MaturationDay;
    int HarvestDay;
};

/// The application crops, their calendars and how much of each crop map code a cell grows.
class TDemoCrops {
  public:
    static const std::vector<TDemoCrop>& Crops();
    static const TDemoCrop* Find(int id);
    /// Every season of every FOCUS interception crop in the four calendar regions.
    static std::vector<TDemoCalendarRow> Calendar();
    static std::string CalendarRegionName(int region);
    /// Relative weight of a crop map code in a cell (0 where the crop does not grow).
    static double MapCodeWeight(const std::string& code, const TDemoCell& cell);
};

}  // namespace mivo::demo
