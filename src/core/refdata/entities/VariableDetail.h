#pragma once

#include <array>
#include <string>
#include <variant>

#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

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
    virtual std::string GetTopic() const = 0;
    virtual void SetTopic(const std::string& value) = 0;
    virtual std::string GetVarName() const = 0;
    virtual void SetVarName(const std::string& value) = 0;
    virtual std::string GetLabel() const = 0;
    virtual void SetLabel(const std::string& value) = 0;
    virtual std::string GetDescription() const = 0;
    virtual void SetDescription(const std::string& value) = 0;
    virtual std::string GetUnit() const = 0;
    virtual void SetUnit(const std::string& value) = 0;
    virtual std::string GetDataType() const = 0;
    virtual void SetDataType(const std::string& value) = 0;
    virtual bool GetMvr() const = 0;
    virtual void SetMvr(bool value) = 0;
    virtual double GetRangeMin() const = 0;
    virtual void SetRangeMin(double value) = 0;
    virtual double GetRangeMax() const = 0;
    virtual void SetRangeMax(double value) = 0;
    virtual double GetDefaultValue() const = 0;
    virtual void SetDefaultValue(double value) = 0;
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
    virtual bool Get_bees_acute_hazard() const = 0;
    virtual void Set_bees_acute_hazard(bool value) = 0;
    virtual bool Get_earthworms_acute() const = 0;
    virtual void Set_earthworms_acute(bool value) = 0;
    virtual bool Get_earthworms_chronic() const = 0;
    virtual void Set_earthworms_chronic(bool value) = 0;
    virtual bool Get_birds_rwc_acute() const = 0;
    virtual void Set_birds_rwc_acute(bool value) = 0;
    virtual bool Get_birds_rwc_chronic() const = 0;
    virtual void Set_birds_rwc_chronic(bool value) = 0;
    virtual bool Get_mammals_rwc_acute() const = 0;
    virtual void Set_mammals_rwc_acute(bool value) = 0;
    virtual bool Get_mammals_rwc_chronic() const = 0;
    virtual void Set_mammals_rwc_chronic(bool value) = 0;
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
    virtual bool Get_fish_chronic_flowing() const = 0;
    virtual void Set_fish_chronic_flowing(bool value) = 0;
    /// "var_topic", "var_name" or an indicator name, ignoring case; any other name raises
    /// EMivoError "DEBUG: Call to undefined VariableDetail field name: \"<name>\"".
    virtual TFieldValue GetFieldValue(const std::string& name) const = 0;
};

/// ID and name are var_name.
class TVariableDetail final : public IVariableDetail,
                              public TRefDataObject,
                              public IIntfEquals,
                              public IIntfClonable,
                              public IObserver {
  public:
    explicit TVariableDetail(const std::string& varName)
        : TRefDataObject(varName, varName), varName_(varName) {}

    std::string GetTopic() const override { return topic_; }
    void SetTopic(const std::string& value) override { topic_ = value; }
    std::string GetVarName() const override { return varName_; }
    void SetVarName(const std::string& value) override { varName_ = value; }
    std::string GetLabel() const override { return label_; }
    void SetLabel(const std::string& value) override { label_ = value; }
    std::string GetDescription() const override { return description_; }
    void SetDescription(const std::string& value) override { description_ = value; }
    std::string GetUnit() const override { return unit_; }
    void SetUnit(const std::string& value) override { unit_ = value; }
    std::string GetDataType() const override { return dataType_; }
    void SetDataType(const std::string& value) override { dataType_ = value; }
    bool GetMvr() const override { return mvr_; }
    void SetMvr(bool value) override { mvr_ = value; }
    double GetRangeMin() const override { return rangeMin_; }
    void SetRangeMin(double value) override { rangeMin_ = value; }
    double GetRangeMax() const override { return rangeMax_; }
    void SetRangeMax(double value) override { rangeMax_ = value; }
    double GetDefaultValue() const override { return defaultValue_; }
    void SetDefaultValue(double value) override { defaultValue_ = value; }
    bool Get_groundwater() const override { return flags_[0]; }
    void Set_groundwater(bool value) override { flags_[0] = value; }
    bool Get_operators_acute() const override { return flags_[1]; }
    void Set_operators_acute(bool value) override { flags_[1] = value; }
    bool Get_operators_chronic() const override { return flags_[2]; }
    void Set_operators_chronic(bool value) override { flags_[2] = value; }
    bool Get_reentry_workers_acute() const override { return flags_[3]; }
    void Set_reentry_workers_acute(bool value) override { flags_[3] = value; }
    bool Get_reentry_workers_chronic() const override { return flags_[4]; }
    void Set_reentry_workers_chronic(bool value) override { flags_[4] = value; }
    bool Get_greenhouse_workers_acute() const override { return flags_[5]; }
    void Set_greenhouse_workers_acute(bool value) override { flags_[5] = value; }
    bool Get_greenhouse_workers_chronic() const override { return flags_[6]; }
    void Set_greenhouse_workers_chronic(bool value) override { flags_[6] = value; }
    bool Get_bystander_acute() const override { return flags_[7]; }
    void Set_bystander_acute(bool value) override { flags_[7] = value; }
    bool Get_child_bystander_acute() const override { return flags_[8]; }
    void Set_child_bystander_acute(bool value) override { flags_[8] = value; }
    bool Get_resident_chronic() const override { return flags_[9]; }
    void Set_resident_chronic(bool value) override { flags_[9] = value; }
    bool Get_bees_acute_hazard() const override { return flags_[10]; }
    void Set_bees_acute_hazard(bool value) override { flags_[10] = value; }
    bool Get_earthworms_acute() const override { return flags_[11]; }
    void Set_earthworms_acute(bool value) override { flags_[11] = value; }
    bool Get_earthworms_chronic() const override { return flags_[12]; }
    void Set_earthworms_chronic(bool value) override { flags_[12] = value; }
    bool Get_birds_rwc_acute() const override { return flags_[13]; }
    void Set_birds_rwc_acute(bool value) override { flags_[13] = value; }
    bool Get_birds_rwc_chronic() const override { return flags_[14]; }
    void Set_birds_rwc_chronic(bool value) override { flags_[14] = value; }
    bool Get_mammals_rwc_acute() const override { return flags_[15]; }
    void Set_mammals_rwc_acute(bool value) override { flags_[15] = value; }
    bool Get_mammals_rwc_chronic() const override { return flags_[16]; }
    void Set_mammals_rwc_chronic(bool value) override { flags_[16] = value; }
    bool Get_algae_acute_standing() const override { return flags_[17]; }
    void Set_algae_acute_standing(bool value) override { flags_[17] = value; }
    bool Get_daphnia_acute_standing() const override { return flags_[18]; }
    void Set_daphnia_acute_standing(bool value) override { flags_[18] = value; }
    bool Get_fish_acute_standing() const override { return flags_[19]; }
    void Set_fish_acute_standing(bool value) override { flags_[19] = value; }
    bool Get_algae_chronic_standing() const override { return flags_[20]; }
    void Set_algae_chronic_standing(bool value) override { flags_[20] = value; }
    bool Get_daphnia_chronic_standing() const override { return flags_[21]; }
    void Set_daphnia_chronic_standing(bool value) override { flags_[21] = value; }
    bool Get_fish_chronic_standing() const override { return flags_[22]; }
    void Set_fish_chronic_standing(bool value) override { flags_[22] = value; }
    bool Get_algae_acute_flowing() const override { return flags_[23]; }
    void Set_algae_acute_flowing(bool value) override { flags_[23] = value; }
    bool Get_daphnia_acute_flowing() const override { return flags_[24]; }
    void Set_daphnia_acute_flowing(bool value) override { flags_[24] = value; }
    bool Get_fish_acute_flowing() const override { return flags_[25]; }
    void Set_fish_acute_flowing(bool value) override { flags_[25] = value; }
    bool Get_algae_chronic_flowing() const override { return flags_[26]; }
    void Set_algae_chronic_flowing(bool value) override { flags_[26] = value; }
    bool Get_daphnia_chronic_flowing() const override { return flags_[27]; }
    void Set_daphnia_chronic_flowing(bool value) override { flags_[27] = value; }
    bool Get_fish_chronic_flowing() const override { return flags_[28]; }
    void Set_fish_chronic_flowing(bool value) override { flags_[28] = value; }
    TFieldValue GetFieldValue(const std::string& name) const override;

    /// Flag by indicator index 0..28 (hot path).
    bool Flag(int indicatorIndex) const { return flags_.at(static_cast<std::size_t>(indicatorIndex)); }
    void SetFlag(int indicatorIndex, bool value) {
        flags_.at(static_cast<std::size_t>(indicatorIndex)) = value;
    }

    /// Same identity (exact ID).
    bool Equals(const Ref<IInterface>& other) const override;
    Ref<IInterface> IntfClone() const override;
    void Update(const Ref<IInterface>&) override {}

  private:
    std::string topic_;
    std::string varName_;
    std::string label_;
    std::string description_;
    std::string unit_;
    std::string dataType_;
    bool mvr_{};
    double rangeMin_{};
    double rangeMax_{};
    double defaultValue_{};
    std::array<bool, kIndicatorCount> flags_{};
};

}  // namespace mivo
