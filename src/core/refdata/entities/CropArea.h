#pragma once

#include <string>

#include "core/framework/Interface.h"

namespace mivo {

/// One crop grown in one grid cell.
class ICropArea : public virtual IInterface {
  public:
    virtual std::string GetCropCode() const = 0;
    virtual void SetArea_ha(double value) = 0;
    virtual double GetArea_ha() const = 0;
    virtual void SetAreaGrownInNUTS1_ha(double value) = 0;
    /// The crop's total area in the cell's NUTS1 region; -9999 when not available.
    virtual double GetAreaGrownInNUTS1_ha() const = 0;
};

class TCropArea final : public ICropArea {
  public:
    TCropArea(std::string cropCode, double area_ha, double areaGrownInNUTS1_ha)
        : cropCode_(std::move(cropCode)), area_ha_(area_ha), areaGrownInNUTS1_ha_(areaGrownInNUTS1_ha) {}

    std::string GetCropCode() const override { return cropCode_; }
    void SetArea_ha(double value) override { area_ha_ = value; }
    double GetArea_ha() const override { return area_ha_; }
    void SetAreaGrownInNUTS1_ha(double value) override { areaGrownInNUTS1_ha_ = value; }
    double GetAreaGrownInNUTS1_ha() const override { return areaGrownInNUTS1_ha_; }

    /// The crop code without a copy (hot path: matching crops to cells).
    const std::string& CropCode() const { return cropCode_; }

  private:
    std::string cropCode_;
    double area_ha_;
    double areaGrownInNUTS1_ha_;
};

}  // namespace mivo
