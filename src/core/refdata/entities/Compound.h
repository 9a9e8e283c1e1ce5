/*
 * Declares the compound entity: an enum of 27 properties with a parallel table of database column
 * names, helpers that translate between names and enum values, and the int-or-double type that
 * by-name access returns. ICompound exposes a named getter and setter for each property. TCompound
 * keeps all of them in one double array indexed by the enum, so a named accessor, GetPropertyValue
 * with the column name and Value with the enum all reach the same slot. Fill statuses are kept
 * apart as recorded name/text pairs.
 */
#pragma once

#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// The compound properties, in interface order; their names are the column names of the compound
/// database and the keys of GetPropertyValue.
enum TCompoundProperty : int {
    // The enum value is both the slot in TCompound::values_ and the position in
    // kCompoundPropertyNames. Inserting an entry shifts every later slot, so both must change
    // together.
    cpDEGT50_soil_d,
    cpDEGT50_water_sediment_d,
    // Flag read by GetKomAtPh: exactly 0 selects Kom_L_kg, and any other value selects the
    // acid/base pair. It is stored as a double, but SetPropertyValue keeps it whole.
    cppH_dependent_sorption_bool,
    cpKom_base_L_kg,
    cpKom_acid_L_kg,
    // The single sorption coefficient GetKomAtPh returns when the sorption flag is 0.
    cpKom_L_kg,
    cpLogKow__,
    cpMolMass_g_mol,
    // Together with the molar mass and the given pH, this sets the acid/base mix in GetKomAtPh. A
    // value of -9999 here makes that result -9999.
    cppKa__,
    cpPvap_mPa,
    cpSolubility_mg_L,
    cpAOEL_mgai_kgbw,
    cpLC50_algae_mgai_L,
    cpLC50_daphnia_mgai_L,
    cpLC50_earthworm_mgai_kgdw,
    cpLC50_fish_mgai_L,
    cpLD50_bee_ugai_bee,
    cpLD50_bird_acute_mgai_kgbw,
    cpLD50_mammal_acute_mgai_kgbw,
    cpNOEC_algae_mgai_L,
    cpNOEC_daphnia_mgai_L,
    cpNOEC_earthworm_mgai_kgdw,
    cpNOEC_fish_mgai_L,
    cpNOED_bird_chronic_mgai_kgbw,
    cpNOED_mammal_chronic_mgai_kgbw,
    cpInsect_Growth_Regulator_bool,
    cpSystemic_Effect_bool,
    cpCount
};

/// The property names, in property order: the compound database's columns.
extern const std::array<const char*, cpCount> kCompoundPropertyNames;

/// Name of a property ("LogKow__").
const char* CompoundPropertyName(TCompoundProperty property);
/// The property of that name ignoring case; false when there is none.
bool FindCompoundProperty(const std::string& name, TCompoundProperty& property);
/// True for the three "_bool" properties, which hold whole numbers.
bool IsIntegerCompoundProperty(TCompoundProperty property);

/// A property value as GetPropertyValue returns it: an integer for "_bool" properties, else a double.
using TPropertyValue = std::variant<int, double>;
/// The value as a double whatever its kind.
double PropertyValueAsDouble(const TPropertyValue& value);

/// An active ingredient with its physical-chemical properties and toxicity end points.
class ICompound : public virtual IInterface {
  public:
    // A plain int with no effect on the other members; it starts at 0.
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() const = 0;
    // The constructor sets this from the ID, but setting it later leaves the ID unchanged.
    virtual void SetCompoundNr(int value) = 0;
    virtual int GetCompoundNr() const = 0;
    // Stored as given; it starts as the text "-9999".
    virtual void SetChemicalClass(const std::string& value) = 0;
    virtual std::string GetChemicalClass() const = 0;
    virtual void SetChemicalUse(const std::string& value) = 0;
    virtual std::string GetChemicalUse() const = 0;
    virtual double GetDEGT50_soil_d() const = 0;
    virtual void SetDEGT50_soil_d(double value) = 0;
    virtual double GetDEGT50_water_sediment_d() const = 0;
    virtual void SetDEGT50_water_sediment_d(double value) = 0;
    // The int getters of the "_bool" properties truncate the stored double toward zero, and the
    // int setters store the int as a double.
    virtual int GetpH_dependent_sorption_bool() const = 0;
    virtual void SetpH_dependent_sorption_bool(int value) = 0;
    virtual double GetKom_base_L_kg() const = 0;
    virtual void SetKom_base_L_kg(double value) = 0;
    virtual double GetKom_acid_L_kg() const = 0;
    virtual void SetKom_acid_L_kg(double value) = 0;
    virtual double GetKom_L_kg() const = 0;
    virtual void SetKom_L_kg(double value) = 0;
    /// Sorption coefficient at the pH (single-precision result); -9999 when it cannot be formed.
    virtual double GetKomAtPh(double pH) const = 0;
    virtual double GetLogKow__() const = 0;
    virtual void SetLogKow__(double value) = 0;
    virtual double GetMolMass_g_mol() const = 0;
    virtual void SetMolMass_g_mol(double value) = 0;
    virtual double GetpKa__() const = 0;
    virtual void SetpKa__(double value) = 0;
    virtual double GetPvap_mPa() const = 0;
    virtual void SetPvap_mPa(double value) = 0;
    virtual double GetSolubility_mg_L() const = 0;
    virtual void SetSolubility_mg_L(double value) = 0;
    virtual double GetAOEL_mgai_kgbw() const = 0;
    virtual void SetAOEL_mgai_kgbw(double value) = 0;
    virtual double GetLC50_algae_mgai_L() const = 0;
    virtual void SetLC50_algae_mgai_L(double value) = 0;
    virtual double GetLC50_daphnia_mgai_L() const = 0;
    virtual void SetLC50_daphnia_mgai_L(double value) = 0;
    virtual double GetLC50_earthworm_mgai_kgdw() const = 0;
    virtual void SetLC50_earthworm_mgai_kgdw(double value) = 0;
    virtual double GetLC50_fish_mgai_L() const = 0;
    virtual void SetLC50_fish_mgai_L(double value) = 0;
    virtual double GetLD50_bee_ugai_bee() const = 0;
    virtual void SetLD50_bee_ugai_bee(double value) = 0;
    virtual double GetLD50_bird_acute_mgai_kgbw() const = 0;
    virtual void SetLD50_bird_acute_mgai_kgbw(double value) = 0;
    virtual double GetLD50_mammal_acute_mgai_kgbw() const = 0;
    virtual void SetLD50_mammal_acute_mgai_kgbw(double value) = 0;
    virtual double GetNOEC_algae_mgai_L() const = 0;
    virtual void SetNOEC_algae_mgai_L(double value) = 0;
    virtual double GetNOEC_daphnia_mgai_L() const = 0;
    virtual void SetNOEC_daphnia_mgai_L(double value) = 0;
    virtual double GetNOEC_earthworm_mgai_kgdw() const = 0;
    virtual void SetNOEC_earthworm_mgai_kgdw(double value) = 0;
    virtual double GetNOEC_fish_mgai_L() const = 0;
    virtual void SetNOEC_fish_mgai_L(double value) = 0;
    virtual double GetNOED_bird_chronic_mgai_kgbw() const = 0;
    virtual void SetNOED_bird_chronic_mgai_kgbw(double value) = 0;
    virtual double GetNOED_mammal_chronic_mgai_kgbw() const = 0;
    virtual void SetNOED_mammal_chronic_mgai_kgbw(double value) = 0;
    virtual int GetInsect_Growth_Regulator_bool() const = 0;
    virtual void SetInsect_Growth_Regulator_bool(int value) = 0;
    virtual int GetSystemic_Effect_bool() const = 0;
    virtual void SetSystemic_Effect_bool(int value) = 0;
    /// The property named (ignoring case); an unknown name shows a warning and gives the integer 0.
    virtual TPropertyValue GetPropertyValue(const std::string& name) const = 0;
    /// Sets the property named (ignoring case); an unknown name shows a warning and changes nothing.
    virtual void SetPropertyValue(const std::string& name, const TPropertyValue& value) = 0;
    /// Records the fill status of a property; a status already recorded for the name is kept.
    virtual void SetPropertyStatus(const std::string& name, int status) = 0;
    /// The fill status of a property (0 from the database, 1 class average, 2 use average,
    /// 3 missing); -1 when no variable details are loaded.
    virtual int GetPropertyStatus(const std::string& name) const = 0;
};

// Builds on TRefDataObject for ID and name. As IIntfEquals it compares by ID, and as IObserver it
// accepts Update notifications and ignores them.
class TCompound final : public TAggregatedObservable,
                        public ICompound,
                        public TRefDataObject,
                        public IIntfEquals,
                        public IObserver {
  public:
    /// Another compound with the same ID: selection lists find a case's compounds by it.
    bool Equals(const Ref<IInterface>& other) const override;
    /// A compound not yet matched by the compound database: every property -9999. The compound
    /// number is the ID as an integer (a non-integer ID raises EConvertError).
    explicit TCompound(const std::string& id);

    void SetUserValue(int value) override { userValue_ = value; }
    int GetUserValue() const override { return userValue_; }
    void SetCompoundNr(int value) override { compoundNr_ = value; }
    int GetCompoundNr() const override { return compoundNr_; }
    void SetChemicalClass(const std::string& value) override { chemicalClass_ = value; }
    std::string GetChemicalClass() const override { return chemicalClass_; }
    void SetChemicalUse(const std::string& value) override { chemicalUse_ = value; }
    std::string GetChemicalUse() const override { return chemicalUse_; }
    // Each double accessor reads or writes its slot directly, with no range check and no rounding;
    // -9999 marks a missing value.
    double GetDEGT50_soil_d() const override { return values_[cpDEGT50_soil_d]; }
    void SetDEGT50_soil_d(double value) override { values_[cpDEGT50_soil_d] = value; }
    double GetDEGT50_water_sediment_d() const override { return values_[cpDEGT50_water_sediment_d]; }
    void SetDEGT50_water_sediment_d(double value) override { values_[cpDEGT50_water_sediment_d] = value; }
    // A stored -9999 comes back as the int -9999, so the missing marker survives the cast.
    int GetpH_dependent_sorption_bool() const override {
        return static_cast<int>(values_[cppH_dependent_sorption_bool]);
    }
    // The int is stored exactly as a double, so these setters need none of the rounding that
    // SetPropertyValue applies to doubles.
    void SetpH_dependent_sorption_bool(int value) override { values_[cppH_dependent_sorption_bool] = value; }
    double GetKom_base_L_kg() const override { return values_[cpKom_base_L_kg]; }
    void SetKom_base_L_kg(double value) override { values_[cpKom_base_L_kg] = value; }
    double GetKom_acid_L_kg() const override { return values_[cpKom_acid_L_kg]; }
    void SetKom_acid_L_kg(double value) override { values_[cpKom_acid_L_kg] = value; }
    double GetKom_L_kg() const override { return values_[cpKom_L_kg]; }
    void SetKom_L_kg(double value) override { values_[cpKom_L_kg] = value; }
    double GetKomAtPh(double pH) const override;
    double GetLogKow__() const override { return values_[cpLogKow__]; }
    void SetLogKow__(double value) override { values_[cpLogKow__] = value; }
    double GetMolMass_g_mol() const override { return values_[cpMolMass_g_mol]; }
    void SetMolMass_g_mol(double value) override { values_[cpMolMass_g_mol] = value; }
    double GetpKa__() const override { return values_[cppKa__]; }
    void SetpKa__(double value) override { values_[cppKa__] = value; }
    double GetPvap_mPa() const override { return values_[cpPvap_mPa]; }
    void SetPvap_mPa(double value) override { values_[cpPvap_mPa] = value; }
    double GetSolubility_mg_L() const override { return values_[cpSolubility_mg_L]; }
    void SetSolubility_mg_L(double value) override { values_[cpSolubility_mg_L] = value; }
    double GetAOEL_mgai_kgbw() const override { return values_[cpAOEL_mgai_kgbw]; }
    void SetAOEL_mgai_kgbw(double value) override { values_[cpAOEL_mgai_kgbw] = value; }
    double GetLC50_algae_mgai_L() const override { return values_[cpLC50_algae_mgai_L]; }
    void SetLC50_algae_mgai_L(double value) override { values_[cpLC50_algae_mgai_L] = value; }
    double GetLC50_daphnia_mgai_L() const override { return values_[cpLC50_daphnia_mgai_L]; }
    void SetLC50_daphnia_mgai_L(double value) override { values_[cpLC50_daphnia_mgai_L] = value; }
    double GetLC50_earthworm_mgai_kgdw() const override { return values_[cpLC50_earthworm_mgai_kgdw]; }
    void SetLC50_earthworm_mgai_kgdw(double value) override { values_[cpLC50_earthworm_mgai_kgdw] = value; }
    double GetLC50_fish_mgai_L() const override { return values_[cpLC50_fish_mgai_L]; }
    void SetLC50_fish_mgai_L(double value) override { values_[cpLC50_fish_mgai_L] = value; }
    double GetLD50_bee_ugai_bee() const override { return values_[cpLD50_bee_ugai_bee]; }
    void SetLD50_bee_ugai_bee(double value) override { values_[cpLD50_bee_ugai_bee] = value; }
    double GetLD50_bird_acute_mgai_kgbw() const override { return values_[cpLD50_bird_acute_mgai_kgbw]; }
    void SetLD50_bird_acute_mgai_kgbw(double value) override { values_[cpLD50_bird_acute_mgai_kgbw] = value; }
    double GetLD50_mammal_acute_mgai_kgbw() const override { return values_[cpLD50_mammal_acute_mgai_kgbw]; }
    void SetLD50_mammal_acute_mgai_kgbw(double value) override {
        values_[cpLD50_mammal_acute_mgai_kgbw] = value;
    }
    double GetNOEC_algae_mgai_L() const override { return values_[cpNOEC_algae_mgai_L]; }
    void SetNOEC_algae_mgai_L(double value) override { values_[cpNOEC_algae_mgai_L] = value; }
    double GetNOEC_daphnia_mgai_L() const override { return values_[cpNOEC_daphnia_mgai_L]; }
    void SetNOEC_daphnia_mgai_L(double value) override { values_[cpNOEC_daphnia_mgai_L] = value; }
    double GetNOEC_earthworm_mgai_kgdw() const override { return values_[cpNOEC_earthworm_mgai_kgdw]; }
    void SetNOEC_earthworm_mgai_kgdw(double value) override { values_[cpNOEC_earthworm_mgai_kgdw] = value; }
    double GetNOEC_fish_mgai_L() const override { return values_[cpNOEC_fish_mgai_L]; }
    void SetNOEC_fish_mgai_L(double value) override { values_[cpNOEC_fish_mgai_L] = value; }
    double GetNOED_bird_chronic_mgai_kgbw() const override { return values_[cpNOED_bird_chronic_mgai_kgbw]; }
    void SetNOED_bird_chronic_mgai_kgbw(double value) override {
        values_[cpNOED_bird_chronic_mgai_kgbw] = value;
    }
    double GetNOED_mammal_chronic_mgai_kgbw() const override {
        return values_[cpNOED_mammal_chronic_mgai_kgbw];
    }
    void SetNOED_mammal_chronic_mgai_kgbw(double value) override {
        values_[cpNOED_mammal_chronic_mgai_kgbw] = value;
    }
    int GetInsect_Growth_Regulator_bool() const override {
        return static_cast<int>(values_[cpInsect_Growth_Regulator_bool]);
    }
    void SetInsect_Growth_Regulator_bool(int value) override {
        values_[cpInsect_Growth_Regulator_bool] = value;
    }
    int GetSystemic_Effect_bool() const override { return static_cast<int>(values_[cpSystemic_Effect_bool]); }
    void SetSystemic_Effect_bool(int value) override { values_[cpSystemic_Effect_bool] = value; }
    TPropertyValue GetPropertyValue(const std::string& name) const override;
    void SetPropertyValue(const std::string& name, const TPropertyValue& value) override;
    void SetPropertyStatus(const std::string& name, int status) override;
    int GetPropertyStatus(const std::string& name) const override;
    // Ignores every notification, so nothing it observes ever changes the compound's values or
    // statuses.
    void Update(const Ref<IInterface>&) override {}

    /// Direct access by property (hot paths and averaging).
    double Value(TCompoundProperty property) const { return values_[property]; }
    // Writes the raw double even for a "_bool" property, skipping the rounding of
    // SetPropertyValue. The property must be below cpCount.
    void SetValue(TCompoundProperty property, double value) { values_[property] = value; }
    /// The recorded (name, status text) pairs in the order recorded.
    const std::vector<std::pair<std::string, std::string>>& PropertyStatuses() const { return statuses_; }
    /// The recorded status of the name (first pair, ignoring case), 0 when none; no variable-detail check.
    int RecordedStatus(const std::string& name) const;

  private:
    // Starts at 0; the class itself never reads it.
    int userValue_ = 0;
    // The constructor overwrites this with StrToInt of the ID.
    int compoundNr_ = 0;
    // The text "-9999" marks a use not yet known, like the -9999 of the numeric properties.
    std::string chemicalUse_ = "-9999";
    std::string chemicalClass_ = "-9999";
    // The declaration leaves this uninitialised; the constructor fills every slot with -9999
    // before any read.
    std::array<double, cpCount> values_;
    // Kept in recording order, with each status as decimal text. A name appears only once only
    // when callers always spell it with the same case.
    std::vector<std::pair<std::string, std::string>> statuses_;
};

}  // namespace mivo
