/*
 * Maps compound property names to slots of one value array and back, and implements TCompound's
 * by-name access, equality and pH-dependent sorption. FindCompoundProperty turns a name into an
 * enum index, which GetPropertyValue and SetPropertyValue use to reach values_; the three
 * whole-number properties are rounded on the way in. Property statuses are kept apart from the
 * values as name/text pairs: SetPropertyStatus records them, RecordedStatus reads them back, and
 * GetPropertyStatus first asks the domain manager whether the variable is known. A new compound
 * starts with every value at -9999, which GetKomAtPh treats as missing.
 */
#include "core/refdata/entities/Compound.h"

#include <cmath>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/RefDataConvert.h"

namespace mivo {

// Entry i names enum value i, so this list and TCompoundProperty must keep the same order. The
// array size cpCount makes the compiler reject a surplus entry.
const std::array<const char*, cpCount> kCompoundPropertyNames = {"DEGT50_soil_d",
                                                                 "DEGT50_water_sediment_d",
                                                                 "pH_dependent_sorption_bool",
                                                                 "Kom_base_L_kg",
                                                                 "Kom_acid_L_kg",
                                                                 "Kom_L_kg",
                                                                 "LogKow__",
                                                                 "MolMass_g_mol",
                                                                 "pKa__",
                                                                 "Pvap_mPa",
                                                                 "Solubility_mg_L",
                                                                 "AOEL_mgai_kgbw",
                                                                 "LC50_algae_mgai_L",
                                                                 "LC50_daphnia_mgai_L",
                                                                 "LC50_earthworm_mgai_kgdw",
                                                                 "LC50_fish_mgai_L",
                                                                 "LD50_bee_ugai_bee",
                                                                 "LD50_bird_acute_mgai_kgbw",
                                                                 "LD50_mammal_acute_mgai_kgbw",
                                                                 "NOEC_algae_mgai_L",
                                                                 "NOEC_daphnia_mgai_L",
                                                                 "NOEC_earthworm_mgai_kgdw",
                                                                 "NOEC_fish_mgai_L",
                                                                 "NOED_bird_chronic_mgai_kgbw",
                                                                 "NOED_mammal_chronic_mgai_kgbw",
                                                                 "Insect_Growth_Regulator_bool",
                                                                 "Systemic_Effect_bool"};

// Indexes without a check, so the argument must be below cpCount.
const char* CompoundPropertyName(TCompoundProperty property) {
    return kCompoundPropertyNames[property];
}

// Linear, case-insensitive scan in which the first match wins. When no name matches, `property` is
// left untouched.
bool FindCompoundProperty(const std::string& name, TCompoundProperty& property) {
    for (int i = 0; i < cpCount; ++i) {
        if (SameText(name, kCompoundPropertyNames[i])) {
            property = static_cast<TCompoundProperty>(i);
            return true;
        }
    }
    return false;
}

bool IsIntegerCompoundProperty(TCompoundProperty property) {
    return property == cppH_dependent_sorption_bool || property == cpInsect_Growth_Regulator_bool ||
           property == cpSystemic_Effect_bool;
}

// std::get<double> is reached only when the variant holds no int, which for this two-alternative
// variant means it holds a double.
double PropertyValueAsDouble(const TPropertyValue& value) {
    return std::holds_alternative<int>(value) ? static_cast<double>(std::get<int>(value))
                                              : std::get<double>(value);
}

// Both checks must pass: the other object has to be an ICompound and also expose IPersistent, and
// the two IDs compare as exact strings.
bool TCompound::Equals(const Ref<IInterface>& other) const {
    if (!std::dynamic_pointer_cast<ICompound>(other))
        return false;
    auto persistent = std::dynamic_pointer_cast<IPersistent>(other);
    return persistent && persistent->GetID() == GetID();
}

TCompound::TCompound(const std::string& id)
    : TRefDataObject(id, Format("Compound %s (not matched by Compound DB!)", {id})),
      compoundNr_(StrToInt(id)) {
    // -9999 in each slot marks every property as missing until something fills it, so the "_bool"
    // properties also read as -9999 at first.
    values_.fill(-9999.0);
}

double TCompound::GetKomAtPh(double pH) const {
    const double sorption = values_[cppH_dependent_sorption_bool];
    // Only a flag of exactly 0 takes the plain Kom. A flag still at -9999 goes on to the acid/base
    // path.
    if (sorption == 0)
        return static_cast<float>(values_[cpKom_L_kg]);
    const double acid = values_[cpKom_acid_L_kg];
    const double base = values_[cpKom_base_L_kg];
    if (acid == -9999.0 || base == -9999.0)
        return -9999.0;
    // An acid value below the base value counts as unusable and gives -9999.
    if (acid < base)
        return -9999.0;
    // Without pKa, molar mass or the soil's pH the share of the two forms is unknown: the sorption
    // is then missing like that of a compound without Kom values (never a NaN from -9999 exponents).
    const double molMass = values_[cpMolMass_g_mol];
    const double pKa = values_[cppKa__];
    if (pKa == -9999.0 || molMass == -9999.0 || pH == -9999.0 || !(molMass > 0))
        return -9999.0;
    // Example: with pH 7, pKa 5, molar mass 101, acid 200 and base 100, f = 100 * 100/101 ≈ 99.01
    // and kom = (200 + 9901)/100.01 ≈ 101. Two pH units above pKa, the result lies close to the
    // base value.
    const double f = std::pow(10.0, pH - pKa) * (molMass - 1.0) / molMass;
    const double kom = (acid + base * f) / (1.0 + f);
    if (!std::isfinite(kom))
        return -9999.0;
    return static_cast<float>(kom);
}

TPropertyValue TCompound::GetPropertyValue(const std::string& name) const {
    TCompoundProperty property;
    if (!FindCompoundProperty(name, property)) {
        GetPlatform().MessageDlg(Format("Compound.GetPropertyValue: unknown property \"%s\"", {name}),
                                 TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        // This returns the integer alternative 0, not -9999, so by value alone a caller cannot
        // tell an unknown name from a stored zero.
        return 0;
    }
    if (IsIntegerCompoundProperty(property))
        return static_cast<int>(values_[property]);
    return values_[property];
}

void TCompound::SetPropertyValue(const std::string& name, const TPropertyValue& value) {
    TCompoundProperty property;
    if (!FindCompoundProperty(name, property)) {
        GetPlatform().MessageDlg(Format("Compound.SetPropertyValue: unknown property \"%s\"", {name}),
                                 TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return;
    }
    if (IsIntegerCompoundProperty(property)) {
        // Whole-number properties keep whole numbers, as a conversion to integer gives them.
        const double v = PropertyValueAsDouble(value);
        // std::nearbyint uses the current rounding mode, by default round to nearest even: 0.6
        // becomes 1 and 2.5 becomes 2.
        values_[property] = static_cast<double>(static_cast<int>(std::nearbyint(v)));
    } else {
        values_[property] = PropertyValueAsDouble(value);
    }
}

void TCompound::SetPropertyStatus(const std::string& name, int status) {
    // Names compare case-sensitively here, so "pKa__" and "PKA__" make two entries.
    // RecordedStatus, which ignores case, then finds only the first of them.
    for (const auto& pair : statuses_)
        if (pair.first == name)
            return;
    // The status is kept as decimal text, so 2 becomes "2", and RecordedStatus turns it back with
    // std::stoi.
    statuses_.emplace_back(name, std::to_string(status));
}

int TCompound::RecordedStatus(const std::string& name) const {
    for (const auto& pair : statuses_)
        if (SameText(pair.first, name))
            return std::stoi(pair.second);
    return 0;
}

int TCompound::GetPropertyStatus(const std::string& name) const {
    // Returns -1 whenever the domain manager has no COMPOUND detail for the name, even if a status
    // was recorded.
    if (!GetDomainManager()->GetVariableDetail("COMPOUND", name))
        return -1;
    return RecordedStatus(name);
}

}  // namespace mivo
