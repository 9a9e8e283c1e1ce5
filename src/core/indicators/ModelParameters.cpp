/*
 * Maps each TModelParameter to its look-up name and keeps one value or one caught exception per
 * parameter. Resolve asks the look-up for every name in enum order, and Set replaces one entry and
 * drops any stored error.
 */
#include "core/indicators/ModelParameters.h"

namespace mivo {

namespace {
const char* const kNames[] = {
#define MIVO_PARAMETER_NAME(name) #name,
    MIVO_MODEL_PARAMETERS(MIVO_PARAMETER_NAME)
#undef MIVO_PARAMETER_NAME
};
// Both arrays expand the same list macro, so entry i names enumerator i.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == ModelParameterCount);
}  // namespace

const char* ModelParameterName(TModelParameter parameter) {
    return kNames[static_cast<int>(parameter)];
}

void TModelParameters::Resolve(const Lookup& lookup) {
    for (int i = 0; i < ModelParameterCount; ++i) {
        Entry& e = entries_[i];
        e.value = 0.0;
        e.error = nullptr;
        try {
            e.value = lookup(kNames[i]);
        } catch (...) {
            e.error = std::current_exception();
        }
    }
}

void TModelParameters::Set(TModelParameter parameter, double value) {
    Entry& e = entries_[static_cast<int>(parameter)];
    e.value = value;
    e.error = nullptr;
}

}  // namespace mivo
