#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/framework/IntfIterator.h"
#include "core/refdata/entities/CropArea.h"
#include "core/refdata/entities/Region.h"

namespace mivo {

/// Soil texture factor of SOILTEXTURECLASS 0..8; another class raises a range error.
double SoilTextureFactorOfClass(int soilTextureClass);
/// Soil density (kg/dm3) from the organic carbon percentage of the top metre; -9999 (missing) for a
/// missing or negative percentage.
double SoilDensityFromOc(double ocTopmSoilPct);

/// One 10 km grid cell: soil, terrain, climate and the crops grown in it.
class IGridCell : public virtual IRegion {
  public:
    /// Appends a crop area; an empty reference is ignored.
    virtual void AddCropArea(const Ref<ICropArea>& cropArea) = 0;
    virtual int GetXMap() const = 0;
    virtual void SetXMap(int value) = 0;
    virtual int GetYMap() const = 0;
    virtual void SetYMap(int value) = 0;
    virtual std::string GetNuts0() const = 0;
    virtual void SetNuts0(const std::string& value) = 0;
    virtual std::string GetNuts1() const = 0;
    virtual void SetNuts1(const std::string& value) = 0;
    virtual double GetOcTopsoilPct() const = 0;
    virtual void SetOcTopsoilPct(double value) = 0;
    virtual double GetOcTopmSoilPct() const = 0;
    virtual void SetOcTopmSoilPct(double value) = 0;
    virtual double GetSoilPh() const = 0;
    virtual void SetSoilPh(double value) = 0;
    virtual int GetHydroSoilGroup() const = 0;
    virtual void SetHydroSoilGroup(int value) = 0;
    virtual int GetSoilTextureClass() const = 0;
    virtual void SetSoilTextureClass(int value) = 0;
    /// Single precision in the interface; kept as double.
    virtual float GetSlopePct() const = 0;
    virtual void SetSlopePct(double value) = 0;
    virtual double GetSoilTextureFactor() const = 0;
    virtual void SetSoilTextureFactor(double value) = 0;
    /// kg/dm3
    virtual double GetSoilDensity() const = 0;
    virtual void SetSoilDensity(double value) = 0;
    /// °C
    virtual double GetTempAnn() const = 0;
    virtual void SetTempAnn(double value) = 0;
    /// mm
    virtual double GetPrecipAnn() const = 0;
    virtual void SetPrecipAnn(double value) = 0;
    /// Monthly values take the month 1..12; another month raises a range error.
    virtual double GetTempMonth(int month) const = 0;
    virtual void SetTempMonth(int month, double value) = 0;
    /// 0.75 × monthly temperature + 5.0
    virtual double GetWaterTempMonth(int month) const = 0;
    virtual double GetPrecipMonth(int month) const = 0;
    virtual void SetPrecipMonth(int month, double value) = 0;
    /// The crop areas in the order they were added.
    virtual Ref<IIntfIterator> GetCropAreaIterator() const = 0;
    virtual double GetExtraValue() const = 0;
    virtual void SetExtraValue(double value) = 0;
    /// Always 20.1.
    virtual double GetFixedValue() const = 0;
    virtual int GetCropCalendarRegionId() const = 0;
    virtual void SetCropCalendarRegionId(int value) = 0;
    virtual std::string GetTag() const = 0;
    virtual void SetTag(const std::string& value) = 0;
};

/// The grid cell. The accessors are final, so calls through a TGridCell pointer are direct.
class TGridCell final : public TRegion, public IGridCell {
  public:
    explicit TGridCell(std::string id = {}) : TRegion(std::move(id)) {}

    void AddCropArea(const Ref<ICropArea>& cropArea) override;
    int GetXMap() const override { return xMap_; }
    void SetXMap(int value) override { xMap_ = value; }
    int GetYMap() const override { return yMap_; }
    void SetYMap(int value) override { yMap_ = value; }
    std::string GetNuts0() const override { return nuts0_; }
    void SetNuts0(const std::string& value) override { nuts0_ = value; }
    std::string GetNuts1() const override { return nuts1_; }
    void SetNuts1(const std::string& value) override { nuts1_ = value; }
    double GetOcTopsoilPct() const override { return ocTopsoilPct_; }
    void SetOcTopsoilPct(double value) override { ocTopsoilPct_ = value; }
    double GetOcTopmSoilPct() const override { return ocTopmSoilPct_; }
    void SetOcTopmSoilPct(double value) override { ocTopmSoilPct_ = value; }
    double GetSoilPh() const override { return soilPh_; }
    void SetSoilPh(double value) override { soilPh_ = value; }
    int GetHydroSoilGroup() const override { return hydroSoilGroup_; }
    void SetHydroSoilGroup(int value) override { hydroSoilGroup_ = value; }
    int GetSoilTextureClass() const override { return soilTextureClass_; }
    void SetSoilTextureClass(int value) override { soilTextureClass_ = value; }
    float GetSlopePct() const override { return static_cast<float>(slopePct_); }
    void SetSlopePct(double value) override { slopePct_ = value; }
    double GetSoilTextureFactor() const override { return soilTextureFactor_; }
    void SetSoilTextureFactor(double value) override { soilTextureFactor_ = value; }
    /// Raises for a cell whose organic carbon is missing: a model must not compute with an unknown
    /// density (the pair fails with this message instead).
    double GetSoilDensity() const override;
    void SetSoilDensity(double value) override { soilDensity_ = value; }
    double GetTempAnn() const override { return tempAnn_; }
    void SetTempAnn(double value) override { tempAnn_ = value; }
    double GetPrecipAnn() const override { return precipAnn_; }
    void SetPrecipAnn(double value) override { precipAnn_ = value; }
    double GetTempMonth(int month) const override { return tempMonth_[MonthIndex(month)]; }
    void SetTempMonth(int month, double value) override { tempMonth_[MonthIndex(month)] = value; }
    double GetWaterTempMonth(int month) const override { return 0.75 * GetTempMonth(month) + 5.0; }
    double GetPrecipMonth(int month) const override { return precipMonth_[MonthIndex(month)]; }
    void SetPrecipMonth(int month, double value) override { precipMonth_[MonthIndex(month)] = value; }
    Ref<IIntfIterator> GetCropAreaIterator() const override;
    double GetExtraValue() const override { return extraValue_; }
    void SetExtraValue(double value) override { extraValue_ = value; }
    double GetFixedValue() const override { return 20.1; }
    int GetCropCalendarRegionId() const override { return cropCalendarRegionId_; }
    void SetCropCalendarRegionId(int value) override { cropCalendarRegionId_ = value; }
    std::string GetTag() const override { return tag_; }
    void SetTag(const std::string& value) override { tag_ = value; }

    /// The crop areas without an iterator (hot path); elements are those added, in order.
    const std::vector<Ref<ICropArea>>& CropAreas() const { return cropAreas_; }
    /// The area of the crop whose code equals `cropCode` exactly; nullptr when the cell lacks it.
    const ICropArea* FindCropArea(const std::string& cropCode) const;

  private:
    static int MonthIndex(int month);

    std::vector<Ref<ICropArea>> cropAreas_;
    int xMap_ = 0;
    int yMap_ = 0;
    std::string nuts0_;
    std::string nuts1_;
    double ocTopsoilPct_ = 0;
    double ocTopmSoilPct_ = 0;
    double soilPh_ = 0;
    int hydroSoilGroup_ = 0;
    int soilTextureClass_ = 0;
    double slopePct_ = 0;
    double soilTextureFactor_ = 0;
    double soilDensity_ = 0;
    double tempAnn_ = 0;
    double precipAnn_ = 0;
    std::array<double, 12> tempMonth_{};
    std::array<double, 12> precipMonth_{};
    double extraValue_ = 0;
    int cropCalendarRegionId_ = 0;
    std::string tag_;
};

}  // namespace mivo
