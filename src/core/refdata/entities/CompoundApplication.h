#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/refdata/entities/ApplicationMethod.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/ValidationRules.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// One application event of a compound application.
struct TApplicationEvent {
    std::int32_t DayNr = 0;        ///< day of the year of the event (0..364)
    std::int32_t RelativeDay = 0;  ///< 1 for the first event, then 1 + k × interval
    std::int32_t WeekNr = 0;       ///< day div 7 + 1
    std::int32_t MonthNr = 0;      ///< month of the day, 1..12
    std::int32_t Spare = 0;        ///< unused, 0
};
using TApplicationEventArray = std::vector<TApplicationEvent>;

/// The drift mitigation factor the models use for a stored MITIGATION_FACTOR: the value within 0..1,
/// 1.0 (no mitigation) outside.
double EffectiveDriftMitigationFactor(double stored);
/// Month 1..12 of a day of the year (a day below 0 gets 365 added, above 365 subtracted; day 0 is January).
int MonthOfDay(int day);
/// The application events centred on `dayNr` (first day rounded half to even), each day brought
/// into 0..364 (see docs/decisions.md).
TApplicationEventArray BuildApplicationEvents(int dayNr, int nrOfEvents, int interval);

/// Everything read from one row of the applications table.
struct TCompoundApplicationRecord {
    std::string ApplicationID;
    std::string ApplicationTag;
    std::string RegionId;
    std::string CropID;
    std::string CompoundID;
    std::string MethodOfApplication;
    std::string Formulation;
    int Year = 0;
    int DateYear = 0;  ///< APPLICATION_DATE
    int DateMonth = 0;
    int DateDay = 0;
    double ApplicationRate_kgai_ha = 0;
    double AreaTreated_ha = 0;
    int NrOfApplicationEvents = 0;
    int ApplicationInterval_d = 0;
    double BufferWidth_m = 0;
    double FieldMarginWidth_m = 0;
    double MitigationFactor = 0;
    bool FloweringWeedsInCrop = false;
    /// The compound the case's selection is matched against when a scenario put another compound in
    /// the row's place; empty otherwise (the row's own compound is then matched).
    std::string SelectedCompoundID;
    /// Values the row did not give in a usable form, as (column, error entry) pairs: the entries
    /// reject the application ("APPLICATION_RATE_kgai_ha ('1,5' is not a number)") and the checks of
    /// those columns are skipped (their fields hold nothing meaningful).
    std::vector<std::pair<std::string, std::string>> ReadErrors;
};

/// One recorded use of a compound on an application crop in a region.
class ICompoundApplication : public virtual IInterface {
  public:
    virtual std::string GetCropID() const = 0;
    virtual std::string GetCompoundID() const = 0;
    /// The compound the case's selection is matched against: the usage database's, even when a
    /// scenario replaced it.
    virtual std::string GetSelectedCompoundID() const = 0;
    virtual std::string GetMethodOfApplication() const = 0;
    virtual double GetApplicationRate_kgai_ha() const = 0;
    /// The ID as an integer.
    virtual int GetApplicationID() const = 0;
    virtual double GetAreaTreated_ha() const = 0;
    virtual void SetAreaTreated_ha(double value) = 0;
    virtual double GetAreaTreatedPerGridcell_ha() const = 0;
    virtual void SetAreaTreatedPerGridcell_ha(double value) = 0;
    virtual Ref<ICrop> GetCrop() const = 0;
    virtual void SetCrop(const Ref<ICrop>& crop) = 0;
    virtual Ref<ICompound> GetCompound() const = 0;
    virtual void SetCompound(const Ref<ICompound>& compound) = 0;
    virtual Ref<IApplicationMethod> GetApplicationMethod() const = 0;
    virtual void SetApplicationMethod(const Ref<IApplicationMethod>& method) = 0;
    virtual int GetYear() const = 0;
    virtual void SetYear(int value) = 0;
    virtual int GetMonthNr() const = 0;
    virtual void SetMonthNr(int value) = 0;
    virtual int GetWeekNr() const = 0;
    virtual void SetWeekNr(int value) = 0;
    virtual int GetDayNr() const = 0;
    virtual void SetDayNr(int value) = 0;
    virtual std::string GetRegionId() const = 0;
    virtual void SetRegionId(const std::string& value) = 0;
    virtual int GetApplicationInterval() const = 0;
    virtual void SetApplicationInterval(int value) = 0;
    virtual int GetNrOfApplicationEvents() const = 0;
    virtual void SetNrOfApplicationEvents(int value) = 0;
    /// The larger of the stored width and the linked crop's buffer width (needs the crop linked).
    virtual double GetBufferWidth_m() const = 0;
    virtual void SetBufferWidth_m(double value) = 0;
    virtual double GetFieldMarginWidth_m() const = 0;
    virtual void SetFieldMarginWidth_m(double value) = 0;
    virtual double GetDriftMitigationFactor() const = 0;
    virtual void SetDriftMitigationFactor(double value) = 0;
    virtual std::string GetFormulation() const = 0;
    virtual void SetFormulation(const std::string& value) = 0;
    virtual const TApplicationEventArray& GetApplicationEvents() const = 0;
    virtual bool GetFloweringWeedsInCrop() const = 0;
    virtual void SetFloweringWeedsInCrop(bool value) = 0;
    virtual std::string GetApplicationTag() const = 0;
    virtual void SetApplicationTag(const std::string& value) = 0;
    virtual bool GetHasErrors() const = 0;
    /// The error entries as one comma-delimited text (entries with a blank, comma or quote quoted).
    virtual std::string GetErrorText() const = 0;
    /// Open-field spray: method GS, GSUP, MANUAL or MANUP on a crop that is not in a greenhouse.
    virtual void DetermineOpenFieldSpray() = 0;
    virtual bool GetOpenFieldSpray() const = 0;
    /// Adds an error entry when the method is not valid for the linked crop's crop system.
    virtual void CheckCropSystem() = 0;
};

class TCompoundApplication final : public ICompoundApplication, public TRefDataObject {
  public:
    /// Creates the application from its row: dates, corrected interval and mitigation factor,
    /// events, and validation (errors go to the error list, never raised; a CropID or CompoundID
    /// that is not an integer raises EConvertError).
    explicit TCompoundApplication(const TCompoundApplicationRecord& record);

    std::string GetCropID() const override { return cropID_; }
    std::string GetCompoundID() const override { return compoundID_; }
    std::string GetSelectedCompoundID() const override {
        return selectedCompoundID_.empty() ? compoundID_ : selectedCompoundID_;
    }
    std::string GetMethodOfApplication() const override { return methodOfApplication_; }
    double GetApplicationRate_kgai_ha() const override { return applicationRate_kgai_ha_; }
    int GetApplicationID() const override;
    double GetAreaTreated_ha() const override { return areaTreated_ha_; }
    void SetAreaTreated_ha(double value) override { areaTreated_ha_ = value; }
    double GetAreaTreatedPerGridcell_ha() const override { return areaTreatedPerGridcell_ha_; }
    void SetAreaTreatedPerGridcell_ha(double value) override { areaTreatedPerGridcell_ha_ = value; }
    Ref<ICrop> GetCrop() const override { return crop_; }
    void SetCrop(const Ref<ICrop>& crop) override {
        crop_ = crop;
        cropObj_ = dynamic_cast<const TCrop*>(crop.get());
    }
    Ref<ICompound> GetCompound() const override { return compound_; }
    void SetCompound(const Ref<ICompound>& compound) override {
        compound_ = compound;
        compoundObj_ = dynamic_cast<const TCompound*>(compound.get());
    }
    Ref<IApplicationMethod> GetApplicationMethod() const override { return applicationMethod_; }
    void SetApplicationMethod(const Ref<IApplicationMethod>& method) override { applicationMethod_ = method; }
    int GetYear() const override { return year_; }
    void SetYear(int value) override { year_ = value; }
    int GetMonthNr() const override { return monthNr_; }
    void SetMonthNr(int value) override { monthNr_ = value; }
    int GetWeekNr() const override { return weekNr_; }
    void SetWeekNr(int value) override { weekNr_ = value; }
    int GetDayNr() const override { return dayNr_; }
    void SetDayNr(int value) override { dayNr_ = value; }
    std::string GetRegionId() const override { return regionId_; }
    void SetRegionId(const std::string& value) override { regionId_ = value; }
    int GetApplicationInterval() const override { return applicationInterval_; }
    void SetApplicationInterval(int value) override { applicationInterval_ = value; }
    int GetNrOfApplicationEvents() const override { return nrOfApplicationEvents_; }
    void SetNrOfApplicationEvents(int value) override { nrOfApplicationEvents_ = value; }
    double GetBufferWidth_m() const override;
    void SetBufferWidth_m(double value) override { bufferWidth_m_ = value; }
    double GetFieldMarginWidth_m() const override { return fieldMarginWidth_m_; }
    void SetFieldMarginWidth_m(double value) override { fieldMarginWidth_m_ = value; }
    double GetDriftMitigationFactor() const override { return driftMitigationFactor_; }
    void SetDriftMitigationFactor(double value) override { driftMitigationFactor_ = value; }
    std::string GetFormulation() const override { return formulation_; }
    void SetFormulation(const std::string& value) override { formulation_ = value; }
    const TApplicationEventArray& GetApplicationEvents() const override { return events_; }
    bool GetFloweringWeedsInCrop() const override { return floweringWeedsInCrop_; }
    void SetFloweringWeedsInCrop(bool value) override { floweringWeedsInCrop_ = value; }
    std::string GetApplicationTag() const override { return applicationTag_; }
    void SetApplicationTag(const std::string& value) override { applicationTag_ = value; }
    bool GetHasErrors() const override { return hasErrors_; }
    std::string GetErrorText() const override;
    void DetermineOpenFieldSpray() override;
    bool GetOpenFieldSpray() const override { return openFieldSpray_; }
    void CheckCropSystem() override;

    /// The error entries in the order found.
    const std::vector<std::string>& Errors() const { return errors_; }
    /// The linked crop and compound as concrete types (hot path); null until linked.
    const TCrop* CropObj() const { return cropObj_; }
    const TCompound* CompoundObj() const { return compoundObj_; }

    /// The row's crop or compound could not be read, so no case selection can name them: the run
    /// still lists the application as rejected rather than losing it unseen.
    bool IdentityUnread() const { return Unread("APPLICATION_CROP_ID") || Unread("COMPOUND_ID"); }

  private:
    void Validate();
    bool Unread(std::string_view column) const;

    std::vector<std::pair<std::string, std::string>> readErrors_;
    std::string applicationTag_;
    std::string regionId_;
    std::string cropID_;
    Ref<ICrop> crop_;
    const TCrop* cropObj_ = nullptr;
    std::string compoundID_;
    std::string selectedCompoundID_;
    Ref<ICompound> compound_;
    const TCompound* compoundObj_ = nullptr;
    std::string methodOfApplication_;
    Ref<IApplicationMethod> applicationMethod_;
    std::string formulation_;
    int year_ = 0;
    int monthNr_ = 0;
    int weekNr_ = 0;
    int dayNr_ = 0;
    double applicationRate_kgai_ha_ = 0;
    double areaTreated_ha_ = 0;
    double areaTreatedPerGridcell_ha_ = 0;
    int nrOfApplicationEvents_ = 0;
    int applicationInterval_ = 0;
    int rawInterval_d_ = 0;  // APPLICATION_INTERVAL_d as recorded, before the correction
    double bufferWidth_m_ = 0;
    double fieldMarginWidth_m_ = 0;
    double driftMitigationFactor_ = 1.0;
    bool floweringWeedsInCrop_ = false;
    TApplicationEventArray events_;
    bool hasErrors_ = false;
    std::vector<std::string> errors_;
    bool openFieldSpray_ = false;
};

}  // namespace mivo
