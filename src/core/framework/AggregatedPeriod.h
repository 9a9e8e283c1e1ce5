#pragma once

#include "core/framework/AggregatedObject.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfEquals.h"

namespace mivo {

/// Period mixin: years given at creation, months 1 and 12. Start before end is not checked here.
/// Equals: Other supports IPeriod and all four values are equal.
class TAggregatedPeriod : public virtual TAggregatedObject,
                          public virtual IPeriod,
                          public virtual IIntfEquals {
  public:
    TAggregatedPeriod(std::int32_t startYear, std::int32_t endYear)
        : startYear_(startYear), endYear_(endYear) {}

    std::int32_t GetStartYear() const override { return startYear_; }
    void SetStartYear(std::int32_t value) override;
    std::int32_t GetEndYear() const override { return endYear_; }
    void SetEndYear(std::int32_t value) override;
    std::int32_t GetStartMonth() const override { return startMonth_; }
    void SetStartMonth(std::int32_t value) override;
    std::int32_t GetEndMonth() const override { return endMonth_; }
    void SetEndMonth(std::int32_t value) override;
    std::uint16_t MonthToWeek(std::uint16_t month, bool last) const override;
    std::uint16_t WeekToMonth(std::uint16_t week) const override;
    bool Equals(const Ref<IInterface>& other) const override;

  private:
    void SetAndNotify(std::int32_t& field, std::int32_t value);

    std::int32_t startYear_;
    std::int32_t endYear_;
    std::int32_t startMonth_ = 1;
    std::int32_t endMonth_ = 12;
};

}  // namespace mivo
