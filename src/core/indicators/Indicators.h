#pragma once

#include <array>
#include <string>

namespace mivo {

/// The 29 indicators, in the order of the variable details' flag columns. Their names are the flag
/// columns, the names for which models ask the indicator status, and the output's indicator columns.
enum class TIndicator : int {
    groundwater,
    operators_acute,
    operators_chronic,
    reentry_workers_acute,
    reentry_workers_chronic,
    greenhouse_workers_acute,
    greenhouse_workers_chronic,
    bystander_acute,
    child_bystander_acute,
    resident_chronic,
    bees_acute_hazard,
    earthworms_acute,
    earthworms_chronic,
    birds_rwc_acute,
    birds_rwc_chronic,
    mammals_rwc_acute,
    mammals_rwc_chronic,
    algae_acute_standing,
    daphnia_acute_standing,
    fish_acute_standing,
    algae_chronic_standing,
    daphnia_chronic_standing,
    fish_chronic_standing,
    algae_acute_flowing,
    daphnia_acute_flowing,
    fish_acute_flowing,
    algae_chronic_flowing,
    daphnia_chronic_flowing,
    fish_chronic_flowing,
    Count
};

inline constexpr int IndicatorCount = static_cast<int>(TIndicator::Count);

/// "groundwater", "operators_acute", ...
const std::string& IndicatorName(TIndicator indicator);
/// "STATUS_groundwater", ...
const std::string& IndicatorStatusName(TIndicator indicator);

}  // namespace mivo
