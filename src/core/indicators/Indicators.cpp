/*
 * Builds the indicator names and their "STATUS_" column names from kIndicatorNames once, on first
 * use. C++ guarantees that this one-time construction also holds under concurrent first calls.
 * Callers receive references into the static table, indexed by the enum value.
 */
#include "core/indicators/Indicators.h"

#include "core/indicators/GlobalModelFunctions.h"
#include "core/refdata/entities/VariableDetail.h"

namespace mivo {

namespace {
struct Names {
    std::array<std::string, IndicatorCount> names;  // the variable details' flag columns, in order
    std::array<std::string, IndicatorCount> statusNames;
    Names() {
        // Stops compilation when the enum count and kIndicatorCount differ.
        static_assert(IndicatorCount == kIndicatorCount);
        for (int i = 0; i < IndicatorCount; ++i) {
            names[i] = kIndicatorNames[i];
            statusNames[i] = StatusColumnName(names[i]);
        }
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
