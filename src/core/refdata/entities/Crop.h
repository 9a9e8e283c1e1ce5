/*
 * Declares the crop stage codes, the result of a stage lookup, and the crop interface with its
 * implementation. TCrop keeps an ordered list of calendar entries, one or more per region ID text,
 * which the stage and drift-class lookups in Crop.cpp read. It also keeps plain crop properties
 * behind getter and setter pairs. Two kinds of setter coexist: the interface setters for LAI and
 * the drift crop group normalise their input, while the Load setters keep column values unchanged.
 * The rest of the state is only stored and returned.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/ObservableIntf.h"
#include "core/refdata/entities/CropDays.h"
#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// Crop stages: 0 none (no calendar entry), 1 fallow, 2 emergence, 3 mature, 4 senescence.
enum TCropStage : std::uint8_t { csNone = 0, csFallow = 1, csEmergence = 2, csMature = 3, csSenescence = 4 };

/// The days found for a calendar region and the stage of the asked day.
struct TCropStageInfo {
    // Copied from the chosen calendar entry. It stays 0 when no entry matches the region, which
    // makes the stage csNone.
    int EmergenceDay = 0;
    int MaturationDay = 0;
    // Set equal to the harvest day by the lookup, so the mature stage lasts up to and including
    // harvest.
    int SenescenceDay = 0;
    int HarvestDay = 0;
    // The harvest day plus 30; days after harvest up to this day count as senescence.
    int EndOfSenescenceDay = 0;
    // Holds a TCropStage value. It is stored as a plain byte so it matches the enum's underlying
    // type.
    std::uint8_t Stage = csNone;
};

/// An application crop with its crop calendar.
class ICrop : public virtual IInterface {
  public:
    virtual int GetMivoCropId() const = 0;
    virtual void SetMivoCropId(int value) = 0;
    virtual int GetUserValue() const = 0;
    virtual void SetUserValue(int value) = 0;
    virtual std::string GetSpareText() const = 0;
    virtual void SetSpareText(const std::string& value) = 0;
    virtual std::string GetMivoCropName() const = 0;
    virtual void SetMivoCropName(const std::string& value) = 0;
    virtual std::string GetFocusInterceptionCropName() const = 0;
    virtual void SetFocusInterceptionCropName(const std::string& value) = 0;
    virtual std::string GetApplicationCropName() const = 0;
    virtual void SetApplicationCropName(const std::string& value) = 0;
    virtual std::string GetCropMapCode() const = 0;
    virtual void SetCropMapCode(const std::string& value) = 0;
    // Can return 0 or a negative value when the value came through LoadLAI, because only SetLAI
    // replaces such values.
    virtual float GetLAI() const = 0;
    /// A value not above 0 is stored as 1.0.
    virtual void SetLAI(float value) = 0;
    virtual float GetTransferFactor_cm2_h() const = 0;
    virtual void SetTransferFactor_cm2_h(float value) = 0;
    virtual float GetInterceptionMin() const = 0;
    virtual void SetInterceptionMin(float value) = 0;
    virtual float GetInterceptionMax() const = 0;
    virtual void SetInterceptionMax(float value) = 0;
    // Returned as stored: it is in capitals only if it was set through SetFocusDriftCropGroup or
    // by cloning.
    virtual std::string GetFocusDriftCropGroup() const = 0;
    /// Stores the text in capitals.
    virtual void SetFocusDriftCropGroup(const std::string& value) = 0;
    // The crop's own buffer width in metres, kept as a float.
    virtual float GetBufferWidth_m() const = 0;
    virtual void SetBufferWidth_m(float value) = 0;
    virtual std::string GetCnCropGroup() const = 0;
    virtual void SetCnCropGroup(const std::string& value) = 0;
    virtual std::string GetErosionCropGroup() const = 0;
    virtual void SetErosionCropGroup(const std::string& value) = 0;
    /// The calendar days of the region and the crop stage on `dayNr`.
    virtual TCropStageInfo GetCropStageOnDayNr(int cropCalendarRegionId, int dayNr) const = 0;
    /// FOCUS drift class 0..6 on `dayNr` in the calendar region.
    virtual std::uint8_t GetFocusDriftClass(int dayNr, int cropCalendarRegionId) const = 0;
    virtual float GetUsleCFallowStage() const = 0;
    virtual void SetUsleCFallowStage(float value) = 0;
    virtual float GetUsleCEmergenceStage() const = 0;
    virtual void SetUsleCEmergenceStage(float value) = 0;
    virtual float GetUsleCMatureStage() const = 0;
    virtual void SetUsleCMatureStage(float value) = 0;
    virtual float GetUsleCSenescenceStage() const = 0;
    virtual void SetUsleCSenescenceStage(float value) = 0;
    /// 0 open field, 1 greenhouse.
    virtual std::uint8_t GetCropSystem() const = 0;
    virtual void SetCropSystem(std::uint8_t value) = 0;
    // These four stage flags are only stored and returned here. The stage lookup neither reads nor
    // sets them.
    virtual bool GetFallowStage() const = 0;
    virtual void SetFallowStage(bool value) = 0;
    virtual bool GetEmergenceStage() const = 0;
    virtual void SetEmergenceStage(bool value) = 0;
    virtual bool GetMatureStage() const = 0;
    virtual void SetMatureStage(bool value) = 0;
    virtual bool GetSenescenceStage() const = 0;
    virtual void SetSenescenceStage(bool value) = 0;
    virtual int GetScenBirdsGS() const = 0;
    virtual void SetScenBirdsGS(int value) = 0;
    virtual int GetScenMammalsGS() const = 0;
    virtual void SetScenMammalsGS(int value) = 0;
    virtual int GetScenBirdsST() const = 0;
    virtual void SetScenBirdsST(int value) = 0;
    virtual int GetScenMammalsST() const = 0;
    virtual void SetScenMammalsST(int value) = 0;
};

// Combines the crop data with observer, equality and clone roles. Its Update ignores every
// notification, so observing other objects changes nothing in a crop.
class TCrop final : public TAggregatedObservable,
                    public ICrop,
                    public TRefDataObject,
                    public IIntfEquals,
                    public IIntfClonable,
                    public IObserver {
  public:
    /// ID = APPLICATION_CROP_ID as text; the name is set separately ("%s [%d]").
    explicit TCrop(std::string id = {}, std::vector<Ref<TCropDays>> calendar = {})
        : TRefDataObject(std::move(id)), calendar_(std::move(calendar)) {}

    int GetMivoCropId() const override { return mivoCropId_; }
    void SetMivoCropId(int value) override { mivoCropId_ = value; }
    int GetUserValue() const override { return userValue_; }
    void SetUserValue(int value) override { userValue_ = value; }
    std::string GetSpareText() const override { return spareText_; }
    void SetSpareText(const std::string& value) override { spareText_ = value; }
    std::string GetMivoCropName() const override { return mivoCropName_; }
    void SetMivoCropName(const std::string& value) override { mivoCropName_ = value; }
    std::string GetFocusInterceptionCropName() const override { return focusInterceptionCropName_; }
    void SetFocusInterceptionCropName(const std::string& value) override {
        focusInterceptionCropName_ = value;
    }
    std::string GetApplicationCropName() const override { return applicationCropName_; }
    void SetApplicationCropName(const std::string& value) override { applicationCropName_ = value; }
    std::string GetCropMapCode() const override { return cropMapCode_; }
    void SetCropMapCode(const std::string& value) override { cropMapCode_ = value; }
    float GetLAI() const override { return lai_; }
    // NaN also fails the test and becomes 1.0f. Example: -2 is stored as 1.0, 0.5 stays 0.5.
    void SetLAI(float value) override { lai_ = value > 0 ? value : 1.0f; }
    float GetTransferFactor_cm2_h() const override { return transferFactor_cm2_h_; }
    void SetTransferFactor_cm2_h(float value) override { transferFactor_cm2_h_ = value; }
    // Interception is kept as double but read as float. A value set through these float setters
    // comes back unchanged.
    float GetInterceptionMin() const override { return static_cast<float>(interceptionMin_); }
    void SetInterceptionMin(float value) override { interceptionMin_ = value; }
    float GetInterceptionMax() const override { return static_cast<float>(interceptionMax_); }
    void SetInterceptionMax(float value) override { interceptionMax_ = value; }
    std::string GetFocusDriftCropGroup() const override { return focusDriftCropGroup_; }
    // Defined in Crop.cpp; it upper-cases the text before storing it.
    void SetFocusDriftCropGroup(const std::string& value) override;
    float GetBufferWidth_m() const override { return bufferWidth_m_; }
    void SetBufferWidth_m(float value) override { bufferWidth_m_ = value; }
    std::string GetCnCropGroup() const override { return cnCropGroup_; }
    void SetCnCropGroup(const std::string& value) override { cnCropGroup_ = value; }
    std::string GetErosionCropGroup() const override { return erosionCropGroup_; }
    void SetErosionCropGroup(const std::string& value) override { erosionCropGroup_ = value; }
    // Takes the region first and the day second; GetFocusDriftClass below takes them the other way
    // round, so check the argument order at each call.
    TCropStageInfo GetCropStageOnDayNr(int cropCalendarRegionId, int dayNr) const override;
    // Returns 0 for any group it does not know. Only fruits (5 or 6) and vines (3 or 4) depend on
    // whether the stage is mature.
    std::uint8_t GetFocusDriftClass(int dayNr, int cropCalendarRegionId) const override;
    float GetUsleCFallowStage() const override { return usleCFallowStage_; }
    void SetUsleCFallowStage(float value) override { usleCFallowStage_ = value; }
    float GetUsleCEmergenceStage() const override { return usleCEmergenceStage_; }
    void SetUsleCEmergenceStage(float value) override { usleCEmergenceStage_ = value; }
    float GetUsleCMatureStage() const override { return usleCMatureStage_; }
    void SetUsleCMatureStage(float value) override { usleCMatureStage_ = value; }
    float GetUsleCSenescenceStage() const override { return usleCSenescenceStage_; }
    void SetUsleCSenescenceStage(float value) override { usleCSenescenceStage_ = value; }
    // No range check: any byte can be stored, although the interface describes only 0 and 1.
    std::uint8_t GetCropSystem() const override { return cropSystem_; }
    void SetCropSystem(std::uint8_t value) override { cropSystem_ = value; }
    bool GetFallowStage() const override { return fallowStage_; }
    void SetFallowStage(bool value) override { fallowStage_ = value; }
    bool GetEmergenceStage() const override { return emergenceStage_; }
    void SetEmergenceStage(bool value) override { emergenceStage_ = value; }
    bool GetMatureStage() const override { return matureStage_; }
    void SetMatureStage(bool value) override { matureStage_ = value; }
    bool GetSenescenceStage() const override { return senescenceStage_; }
    void SetSenescenceStage(bool value) override { senescenceStage_ = value; }
    int GetScenBirdsGS() const override { return scenBirdsGS_; }
    void SetScenBirdsGS(int value) override { scenBirdsGS_ = value; }
    int GetScenMammalsGS() const override { return scenMammalsGS_; }
    void SetScenMammalsGS(int value) override { scenMammalsGS_ = value; }
    int GetScenBirdsST() const override { return scenBirdsST_; }
    void SetScenBirdsST(int value) override { scenBirdsST_ = value; }
    int GetScenMammalsST() const override { return scenMammalsST_; }
    void SetScenMammalsST(int value) override { scenMammalsST_ = value; }

    /// Same identity: the other object is a crop with an equal ID.
    bool Equals(const Ref<IInterface>& other) const override;
    /// Copies the names, codes, interception and crop groups; the rest of the clone stays empty.
    Ref<IInterface> IntfClone() const override;
    // Empty on purpose of the interface contract; notifications do not refresh any crop field.
    void Update(const Ref<IInterface>&) override {}

    /// Setters used by loading, which stores the columns unchanged.
    void LoadLAI(float value) { lai_ = value; }
    // Bypasses the capitalising setter, so a loaded group keeps its case.
    void LoadFocusDriftCropGroup(const std::string& value) { focusDriftCropGroup_ = value; }
    // Returns the list itself, not a copy. SetCalendar replaces the whole list, and the lookups
    // see the change at once.
    const std::vector<Ref<TCropDays>>& Calendar() const { return calendar_; }
    void SetCalendar(std::vector<Ref<TCropDays>> calendar) { calendar_ = std::move(calendar); }
    /// The crop has calendar rows for the region (without them every day is "no crop stage").
    bool HasCalendarFor(int cropCalendarRegionId) const;
    /// Values the run replaces by a prescribed default, one issues line each (set by loading).
    const std::vector<std::string>& FallbackNotes() const { return fallbackNotes_; }
    // Appends in call order and keeps duplicates.
    void AddFallbackNote(std::string note) { fallbackNotes_.push_back(std::move(note)); }

  private:
    // Entries are matched by ID text against std::to_string of the region number, so an ID "07"
    // never matches region 7. Their order decides which entry a stage lookup uses.
    std::vector<Ref<TCropDays>> calendar_;
    // Filled only through AddFallbackNote; nothing in this class clears it.
    std::vector<std::string> fallbackNotes_;
    int mivoCropId_ = 0;
    int userValue_ = 0;
    std::string spareText_;
    std::string mivoCropName_;
    std::string focusInterceptionCropName_;
    std::string applicationCropName_;
    std::string cropMapCode_;
    // Starts at 0 and keeps 0 until LAI is set or loaded.
    float lai_ = 0;
    float transferFactor_cm2_h_ = 0;
    // Double-precision storage for values that the interface gets and sets as float.
    double interceptionMin_ = 0;
    double interceptionMax_ = 0;
    // Either capitals (through the setter) or the loaded text as it was; GetFocusDriftClass must
    // cope with both.
    std::string focusDriftCropGroup_;
    float bufferWidth_m_ = 0;
    std::string cnCropGroup_;
    std::string erosionCropGroup_;
    float usleCFallowStage_ = 0;
    float usleCEmergenceStage_ = 0;
    float usleCMatureStage_ = 0;
    float usleCSenescenceStage_ = 0;
    // 0 by default, the open-field value.
    std::uint8_t cropSystem_ = 0;
    bool fallowStage_ = false;
    bool emergenceStage_ = false;
    bool matureStage_ = false;
    bool senescenceStage_ = false;
    // Plain stored numbers that this class does not interpret.
    int scenBirdsGS_ = 0;
    int scenMammalsGS_ = 0;
    int scenBirdsST_ = 0;
    int scenMammalsST_ = 0;
};

}  // namespace mivo
