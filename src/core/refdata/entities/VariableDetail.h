/*
 * Describes one model input variable: its topic, name, label, unit, data type, range, default and
 * 29 boolean flags, one for each output indicator. The indicator list, its count and
 * IndicatorIndex fix the flag positions. The named Get_ and Set_ pairs reach the flags by constant
 * index, while Flag, SetFlag and GetFieldValue reach them by index or by name, and every route
 * lands in the same flags_ array. TVariableDetail keeps every row value in one TFields struct that
 * clones copy whole, and compares records by ID.
 */
#pragma once

#include <array>
#include <string>
#include <variant>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

// Must equal both the number of names in kIndicatorNames and the number of named flag pairs.
// Adding an indicator changes all three, and flags_ resizes with this constant.
inline constexpr int kIndicatorCount = 29;
/// The indicator names in their fixed order: the flag columns of the variable details table and the
/// indicator columns of the output.
extern const std::array<const char*, kIndicatorCount> kIndicatorNames;
/// Index 0..28 of an indicator name ignoring case; -1 when it is none.
int IndicatorIndex(const std::string& name);

/// GetFieldValue's answer: a text (topic, name) or a flag.
using TFieldValue = std::variant<std::string, bool>;

/// One model input with its label, unit, range, default and the indicators that depend on it.
/// The flag accessors are named after the indicators (Get_fish_chronic_flowing).
class IVariableDetail : public virtual IInterface {
  public:
    // Each text getter returns a copy of the stored string and each setter overwrites it, with no
    // trimming or validation.
    virtual std::string GetTopic() const = 0;
    virtual void SetTopic(const std::string& value) = 0;
    virtual std::string GetVarName() const = 0;
    virtual void SetVarName(const std::string& value) = 0;
    // Label, unit and data type are free text. Nothing here interprets DataType, so the numeric
    // members below are stored as double whatever it says.
    virtual std::string GetLabel() const = 0;
    virtual void SetLabel(const std::string& value) = 0;
    virtual std::string GetDescription() const = 0;
    virtual void SetDescription(const std::string& value) = 0;
    virtual std::string GetUnit() const = 0;
    virtual void SetUnit(const std::string& value) = 0;
    virtual std::string GetDataType() const = 0;
    virtual void SetDataType(const std::string& value) = 0;
    // The numeric members hold whatever the loader stores; nothing checks that RangeMin is at most
    // RangeMax or that DefaultValue lies between them.
    virtual bool GetMvr() const = 0;
    virtual void SetMvr(bool value) = 0;
    virtual double GetRangeMin() const = 0;
    virtual void SetRangeMin(double value) = 0;
    virtual double GetRangeMax() const = 0;
    virtual void SetRangeMax(double value) = 0;
    virtual double GetDefaultValue() const = 0;
    virtual void SetDefaultValue(double value) = 0;
    // From here on the flags follow kIndicatorNames order with one getter and one setter per
    // indicator; the implementation maps the n-th pair to flags_[n], starting at 0 for
    // groundwater.
    virtual bool Get_groundwater() const = 0;
    virtual void Set_groundwater(bool value) = 0;
    virtual bool Get_operators_acute() const = 0;
    virtual void Set_operators_acute(bool value) = 0;
    virtual bool Get_operators_chronic() const = 0;
    virtual void Set_operators_chronic(bool value) = 0;
    virtual bool Get_reentry_workers_acute() const = 0;
    virtual void Set_reentry_workers_acute(bool value) = 0;
    virtual bool Get_reentry_workers_chronic() const = 0;
    virtual void Set_reentry_workers_chronic(bool value) = 0;
    virtual bool Get_greenhouse_workers_acute() const = 0;
    virtual void Set_greenhouse_workers_acute(bool value) = 0;
    virtual bool Get_greenhouse_workers_chronic() const = 0;
    virtual void Set_greenhouse_workers_chronic(bool value) = 0;
    virtual bool Get_bystander_acute() const = 0;
    virtual void Set_bystander_acute(bool value) = 0;
    virtual bool Get_child_bystander_acute() const = 0;
    virtual void Set_child_bystander_acute(bool value) = 0;
    virtual bool Get_resident_chronic() const = 0;
    virtual void Set_resident_chronic(bool value) = 0;
    // bees_acute_hazard is index 10, the only indicator between the resident and earthworm
    // entries. GetFieldValue("bees_acute_hazard") and Flag(10) return the same value as this
    // getter.
    virtual bool Get_bees_acute_hazard() const = 0;
    virtual void Set_bees_acute_hazard(bool value) = 0;
    virtual bool Get_earthworms_acute() const = 0;
    virtual void Set_earthworms_acute(bool value) = 0;
    virtual bool Get_earthworms_chronic() const = 0;
    virtual void Set_earthworms_chronic(bool value) = 0;
    // The bird and mammal flags at 13..16 pair acute with chronic, like the operator and worker
    // entries before them.
    virtual bool Get_birds_rwc_acute() const = 0;
    virtual void Set_birds_rwc_acute(bool value) = 0;
    virtual bool Get_birds_rwc_chronic() const = 0;
    virtual void Set_birds_rwc_chronic(bool value) = 0;
    virtual bool Get_mammals_rwc_acute() const = 0;
    virtual void Set_mammals_rwc_acute(bool value) = 0;
    virtual bool Get_mammals_rwc_chronic() const = 0;
    virtual void Set_mammals_rwc_chronic(bool value) = 0;
    // The aquatic flags come in two blocks of six: standing at 17..22 and flowing at 23..28. Each
    // block is ordered algae, daphnia, fish, with the acute flags before the chronic ones.
    virtual bool Get_algae_acute_standing() const = 0;
    virtual void Set_algae_acute_standing(bool value) = 0;
    virtual bool Get_daphnia_acute_standing() const = 0;
    virtual void Set_daphnia_acute_standing(bool value) = 0;
    virtual bool Get_fish_acute_standing() const = 0;
    virtual void Set_fish_acute_standing(bool value) = 0;
    virtual bool Get_algae_chronic_standing() const = 0;
    virtual void Set_algae_chronic_standing(bool value) = 0;
    virtual bool Get_daphnia_chronic_standing() const = 0;
    virtual void Set_daphnia_chronic_standing(bool value) = 0;
    virtual bool Get_fish_chronic_standing() const = 0;
    virtual void Set_fish_chronic_standing(bool value) = 0;
    virtual bool Get_algae_acute_flowing() const = 0;
    virtual void Set_algae_acute_flowing(bool value) = 0;
    virtual bool Get_daphnia_acute_flowing() const = 0;
    virtual void Set_daphnia_acute_flowing(bool value) = 0;
    virtual bool Get_fish_acute_flowing() const = 0;
    virtual void Set_fish_acute_flowing(bool value) = 0;
    virtual bool Get_algae_chronic_flowing() const = 0;
    virtual void Set_algae_chronic_flowing(bool value) = 0;
    virtual bool Get_daphnia_chronic_flowing() const = 0;
    virtual void Set_daphnia_chronic_flowing(bool value) = 0;
    // This is the last pair, at index 28; a new indicator needs a pair after it, both here and in
    // TVariableDetail.
    virtual bool Get_fish_chronic_flowing() const = 0;
    virtual void Set_fish_chronic_flowing(bool value) = 0;
    /// "var_topic", "var_name" or an indicator name, ignoring case; any other name raises
    /// EMivoError "DEBUG: Call to undefined VariableDetail field name: \"<name>\"".
    virtual TFieldValue GetFieldValue(const std::string& name) const = 0;
};

/// ID and name are var_name.
class TVariableDetail final : public TAggregatedObservable,
                              public IVariableDetail,
                              public TRefDataObject,
                              public IIntfEquals,
                              public IIntfClonable,
                              public IObserver {
  public:
    // var_name becomes the ID, the name and the stored var_name alike. A later SetVarName changes
    // only fields_.varName_ and leaves ID and name as constructed.
    explicit TVariableDetail(const std::string& varName) : TRefDataObject(varName, varName) {
        fields_.varName_ = varName;
    }

    // The accessors read and write only fields_, so one copy of fields_ carries every value below.
    std::string GetTopic() const override { return fields_.topic_; }
    void SetTopic(const std::string& value) override { fields_.topic_ = value; }
    std::string GetVarName() const override { return fields_.varName_; }
    void SetVarName(const std::string& value) override { fields_.varName_ = value; }
    std::string GetLabel() const override { return fields_.label_; }
    void SetLabel(const std::string& value) override { fields_.label_ = value; }
    // Its declaration matches the GetDescription of both TRefDataObject and IVariableDetail, so
    // calls through either interface reach fields_.description_ instead of the identity base's own
    // description string.
    std::string GetDescription() const override { return fields_.description_; }
    void SetDescription(const std::string& value) override { fields_.description_ = value; }
    std::string GetUnit() const override { return fields_.unit_; }
    void SetUnit(const std::string& value) override { fields_.unit_ = value; }
    std::string GetDataType() const override { return fields_.dataType_; }
    void SetDataType(const std::string& value) override { fields_.dataType_ = value; }
    // A plain bool with no link to the indicator flags.
    bool GetMvr() const override { return fields_.mvr_; }
    void SetMvr(bool value) override { fields_.mvr_ = value; }
    // RangeMin, RangeMax and DefaultValue start at 0.0, so a variable that has not been loaded
    // reports a zero-width range at zero.
    double GetRangeMin() const override { return fields_.rangeMin_; }
    void SetRangeMin(double value) override { fields_.rangeMin_ = value; }
    double GetRangeMax() const override { return fields_.rangeMax_; }
    void SetRangeMax(double value) override { fields_.rangeMax_ = value; }
    double GetDefaultValue() const override { return fields_.defaultValue_; }
    void SetDefaultValue(double value) override { fields_.defaultValue_ = value; }
    // Each constant index equals the position of the same name in kIndicatorNames. Reordering that
    // list without renumbering here makes the named reads and the by-name reads disagree.
    bool Get_groundwater() const override { return fields_.flags_[0]; }
    void Set_groundwater(bool value) override { fields_.flags_[0] = value; }
    bool Get_operators_acute() const override { return fields_.flags_[1]; }
    void Set_operators_acute(bool value) override { fields_.flags_[1] = value; }
    bool Get_operators_chronic() const override { return fields_.flags_[2]; }
    void Set_operators_chronic(bool value) override { fields_.flags_[2] = value; }
    bool Get_reentry_workers_acute() const override { return fields_.flags_[3]; }
    void Set_reentry_workers_acute(bool value) override { fields_.flags_[3] = value; }
    bool Get_reentry_workers_chronic() const override { return fields_.flags_[4]; }
    void Set_reentry_workers_chronic(bool value) override { fields_.flags_[4] = value; }
    bool Get_greenhouse_workers_acute() const override { return fields_.flags_[5]; }
    void Set_greenhouse_workers_acute(bool value) override { fields_.flags_[5] = value; }
    bool Get_greenhouse_workers_chronic() const override { return fields_.flags_[6]; }
    void Set_greenhouse_workers_chronic(bool value) override { fields_.flags_[6] = value; }
    bool Get_bystander_acute() const override { return fields_.flags_[7]; }
    void Set_bystander_acute(bool value) override { fields_.flags_[7] = value; }
    bool Get_child_bystander_acute() const override { return fields_.flags_[8]; }
    void Set_child_bystander_acute(bool value) override { fields_.flags_[8] = value; }
    bool Get_resident_chronic() const override { return fields_.flags_[9]; }
    void Set_resident_chronic(bool value) override { fields_.flags_[9] = value; }
    // For example, Set_bees_acute_hazard(true) makes GetFieldValue("BEES_ACUTE_HAZARD") return
    // true, because both use index 10.
    bool Get_bees_acute_hazard() const override { return fields_.flags_[10]; }
    void Set_bees_acute_hazard(bool value) override { fields_.flags_[10] = value; }
    bool Get_earthworms_acute() const override { return fields_.flags_[11]; }
    void Set_earthworms_acute(bool value) override { fields_.flags_[11] = value; }
    bool Get_earthworms_chronic() const override { return fields_.flags_[12]; }
    void Set_earthworms_chronic(bool value) override { fields_.flags_[12] = value; }
    bool Get_birds_rwc_acute() const override { return fields_.flags_[13]; }
    void Set_birds_rwc_acute(bool value) override { fields_.flags_[13] = value; }
    bool Get_birds_rwc_chronic() const override { return fields_.flags_[14]; }
    void Set_birds_rwc_chronic(bool value) override { fields_.flags_[14] = value; }
    bool Get_mammals_rwc_acute() const override { return fields_.flags_[15]; }
    void Set_mammals_rwc_acute(bool value) override { fields_.flags_[15] = value; }
    bool Get_mammals_rwc_chronic() const override { return fields_.flags_[16]; }
    void Set_mammals_rwc_chronic(bool value) override { fields_.flags_[16] = value; }
    bool Get_algae_acute_standing() const override { return fields_.flags_[17]; }
    void Set_algae_acute_standing(bool value) override { fields_.flags_[17] = value; }
    bool Get_daphnia_acute_standing() const override { return fields_.flags_[18]; }
    void Set_daphnia_acute_standing(bool value) override { fields_.flags_[18] = value; }
    bool Get_fish_acute_standing() const override { return fields_.flags_[19]; }
    void Set_fish_acute_standing(bool value) override { fields_.flags_[19] = value; }
    bool Get_algae_chronic_standing() const override { return fields_.flags_[20]; }
    void Set_algae_chronic_standing(bool value) override { fields_.flags_[20] = value; }
    bool Get_daphnia_chronic_standing() const override { return fields_.flags_[21]; }
    void Set_daphnia_chronic_standing(bool value) override { fields_.flags_[21] = value; }
    bool Get_fish_chronic_standing() const override { return fields_.flags_[22]; }
    void Set_fish_chronic_standing(bool value) override { fields_.flags_[22] = value; }
    bool Get_algae_acute_flowing() const override { return fields_.flags_[23]; }
    void Set_algae_acute_flowing(bool value) override { fields_.flags_[23] = value; }
    bool Get_daphnia_acute_flowing() const override { return fields_.flags_[24]; }
    void Set_daphnia_acute_flowing(bool value) override { fields_.flags_[24] = value; }
    bool Get_fish_acute_flowing() const override { return fields_.flags_[25]; }
    void Set_fish_acute_flowing(bool value) override { fields_.flags_[25] = value; }
    bool Get_algae_chronic_flowing() const override { return fields_.flags_[26]; }
    void Set_algae_chronic_flowing(bool value) override { fields_.flags_[26] = value; }
    bool Get_daphnia_chronic_flowing() const override { return fields_.flags_[27]; }
    void Set_daphnia_chronic_flowing(bool value) override { fields_.flags_[27] = value; }
    // Index 28 is the last one, kIndicatorCount - 1; an added indicator would take 29.
    bool Get_fish_chronic_flowing() const override { return fields_.flags_[28]; }
    void Set_fish_chronic_flowing(bool value) override { fields_.flags_[28] = value; }
    // The caller picks the alternative with std::get, and asking for bool on a topic or name
    // result throws std::bad_variant_access.
    TFieldValue GetFieldValue(const std::string& name) const override;

    /// Flag by indicator index 0..28 (hot path).
    bool Flag(int indicatorIndex) const {
        // at() checks the bound, so an index outside 0..28 throws std::out_of_range instead of
        // reading past the array; the -1 that IndicatorIndex returns for an unknown name is one
        // such index.
        return fields_.flags_.at(static_cast<std::size_t>(indicatorIndex));
    }
    void SetFlag(int indicatorIndex, bool value) {
        // Uses the same bound check as Flag, so an out-of-range index throws before anything is
        // written.
        fields_.flags_.at(static_cast<std::size_t>(indicatorIndex)) = value;
    }

    /// Same identity (exact ID).
    bool Equals(const Ref<IInterface>& other) const override;
    // Copies the ID, name, description and the whole row.
    Ref<IInterface> IntfClone() const override;
    // Ignores notifications; nothing here depends on observed objects.
    void Update(const Ref<IInterface>&) override {}

  private:
    /// The row's values, copied as a whole by clones.
    struct TFields {
        // The strings start empty; the constructor fills varName_.
        std::string topic_;
        std::string varName_;
        std::string label_;
        std::string description_;
        std::string unit_;
        std::string dataType_;
        // Brace-initialised, so these read false and 0.0 until set.
        bool mvr_{};
        double rangeMin_{};
        double rangeMax_{};
        double defaultValue_{};
        // All 29 flags start false, and the array size follows kIndicatorCount, so it grows with
        // the name list.
        std::array<bool, kIndicatorCount> flags_{};
    };
    // The only store of the row, assigned as a whole by IntfClone.
    TFields fields_;
};

}  // namespace mivo
