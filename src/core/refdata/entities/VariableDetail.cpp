/*
 * Defines the fixed list of indicator names and the name-based lookups built on it. IndicatorIndex
 * turns a name into a flag position, and TVariableDetail::GetFieldValue uses it to answer a field
 * request by name. Identity equality and whole-row cloning are defined here too.
 */
#include "core/refdata/entities/VariableDetail.h"

#include "common/Error.h"
#include "common/TextUtils.h"

namespace mivo {

// Position i names flag i, and this order must match the fixed indices in the header's Get_ and
// Set_ accessors: "bees_acute_hazard" sits at 10, and Get_bees_acute_hazard reads flags_[10].
const std::array<const char*, kIndicatorCount> kIndicatorNames = {"groundwater",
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

int IndicatorIndex(const std::string& name) {
    // Scans all 29 names in order and returns the first match; the list has no duplicates, so each
    // name has exactly one index.
    for (int i = 0; i < kIndicatorCount; ++i)
        if (SameText(name, kIndicatorNames[i]))
            return i;
    // Returned for an empty or unknown name; -1 is not a valid position in the flags.
    return -1;
}

TFieldValue TVariableDetail::GetFieldValue(const std::string& name) const {
    // var_topic and var_name are tried before the indicator scan and return strings, while every
    // indicator returns a bool, so the variant's alternative tells the caller which kind came
    // back.
    if (SameText(name, "var_topic"))
        return fields_.topic_;
    if (SameText(name, "var_name"))
        return fields_.varName_;
    const int index = IndicatorIndex(name);
    if (index < 0)
        throw EMivoError("DEBUG: Call to undefined VariableDetail field name: \"" + name + "\"");
    // index is 0..28 here because -1 was rejected above; for example, "Fish_Chronic_Flowing" gives
    // 28 and returns the fish_chronic_flowing flag.
    return fields_.flags_[index];
}

bool TVariableDetail::Equals(const Ref<IInterface>& other) const {
    // Compares IDs with exact, case-sensitive string equality, unlike the name lookups above; an
    // empty or non-IPersistent other gives false.
    auto persistent = std::dynamic_pointer_cast<IPersistent>(other);
    return persistent && persistent->GetID() == GetID();
}

Ref<IInterface> TVariableDetail::IntfClone() const {
    // The constructor sets ID, name and var_name from the source ID. The steps below restore the
    // source's name, and the fields_ copy then restores its var_name, description and flags.
    auto clone = std::make_shared<TVariableDetail>(GetID());
    clone->SetName(GetName());
    clone->SetDescription(GetDescription());
    clone->fields_ = fields_;
    return clone;
}

}  // namespace mivo
