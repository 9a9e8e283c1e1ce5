#include "core/indicators/Indicators.h"

#include "core/indicators/GlobalModelFunctions.h"

namespace mivo {

namespace {
struct Names {
    std::array<std::string, IndicatorCount> names{"groundwater",
                                                  "operators_acute",
                                                  "operators_chronic",
                                                  "reentry_workers_acute",
                                                  "reentry_workers_chronic",
                                                  "greenhouse_workers_acute",
                                                  "greenhouse_workers_chronic",
                                                  "bystander_acute",
                                                  "child_bystander_acute",
                                                  "resident_chronic",
                                                  "bees_acute_hazard",
                                                  "earthworms_acute",
                                                  "earthworms_chronic",
                                                  "birds_rwc_acute",
                                                  "birds_rwc_chronic",
                                                  "mammals_rwc_acute",
                                                  "mammals_rwc_chronic",
                                                  "algae_acute_standing",
                                                  "daphnia_acute_standing",
                                                  "fish_acute_standing",
                                                  "algae_chronic_standing",
                                                  "daphnia_chronic_standing",
                                                  "fish_chronic_standing",
                                                  "algae_acute_flowing",
                                                  "daphnia_acute_flowing",
                                                  "fish_acute_flowing",
                                                  "algae_chronic_flowing",
                                                  "daphnia_chronic_flowing",
                                                  "fish_chronic_flowing"};
    std::array<std::string, IndicatorCount> statusNames;
    Names() {
        for (int i = 0; i < IndicatorCount; ++i)
            statusNames[i] = StatusColumnName(names[i]);
    }
};
const Names& AllNames() {
    static const Names n;
    return n;
}
}  // namespace

const std::string& IndicatorName(TIndicator indicator) {
    return AllNames().names[static_cast<int>(indicator)];
}

const std::string& IndicatorStatusName(TIndicator indicator) {
    return AllNames().statusNames[static_cast<int>(indicator)];
}

}  // namespace mivo
