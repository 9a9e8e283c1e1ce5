/*
 * Implements identity equality and whole-row cloning for terrestrial species records, and owns the
 * two assimilation tables.
 */
#include "core/refdata/entities/TerrestrialParameter.h"

namespace mivo {

bool TTerrestrialParameter::Equals(const Ref<IInterface>& other) const {
    auto persistent = std::dynamic_pointer_cast<IPersistent>(other);
    return persistent && persistent->GetID() == GetID();
}

Ref<IInterface> TTerrestrialParameter::IntfClone() const {
    auto clone = std::make_shared<TTerrestrialParameter>(GetID(), GetName());
    clone->SetDescription(GetDescription());
    // One assignment carries every row value, so a field added to TFields is cloned without
    // changing this method.
    clone->fields_ = fields_;
    return clone;
}

std::array<TBirdAssimilationEff, kBirdAssimilationEntries>& BirdAssimilationEff() {
    // The function-local static is created on the first call and lives until the program exits;
    // every caller gets a reference to this same table.
    static std::array<TBirdAssimilationEff, kBirdAssimilationEntries> table;
    return table;
}

std::array<TMammalsAssimilationEff, kMammalsAssimilationEntries>& MammalsAssimilationEff() {
    static std::array<TMammalsAssimilationEff, kMammalsAssimilationEntries> table;
    return table;
}

}  // namespace mivo
