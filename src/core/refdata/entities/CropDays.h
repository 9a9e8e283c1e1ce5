#pragma once

#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// One crop calendar entry: days of the year of emergence, maturation and harvest in one region.
class ICropDays : public virtual IInterface {
  public:
    virtual int GetEmergenceDay() const = 0;
    virtual void SetEmergenceDay(int day) = 0;
    virtual int GetMaturationDay() const = 0;
    virtual void SetMaturationDay(int day) = 0;
    virtual int GetHarvestDay() const = 0;
    virtual void SetHarvestDay(int day) = 0;
};

/// ID = crop calendar region id (as text), name = region name.
class TCropDays final : public ICropDays, public TRefDataObject {
  public:
    TCropDays(std::string regionId, std::string regionName, int emergenceDay, int maturationDay,
              int harvestDay)
        : TRefDataObject(std::move(regionId), std::move(regionName)),
          emergenceDay_(emergenceDay),
          maturationDay_(maturationDay),
          harvestDay_(harvestDay) {}

    int GetEmergenceDay() const override { return emergenceDay_; }
    void SetEmergenceDay(int day) override { emergenceDay_ = day; }
    int GetMaturationDay() const override { return maturationDay_; }
    void SetMaturationDay(int day) override { maturationDay_ = day; }
    int GetHarvestDay() const override { return harvestDay_; }
    void SetHarvestDay(int day) override { harvestDay_ = day; }

  private:
    int emergenceDay_;
    int maturationDay_;
    int harvestDay_;
};

}  // namespace mivo
