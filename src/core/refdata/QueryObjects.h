#pragma once

#include <string>

#include "core/framework/Interface.h"

namespace mivo {

class IPeriod;
class TRegionSelection;
class TScenario;

// Query objects tell the data manager facade what to load; the facade picks the data manager by the
// query object's class. They are plain objects owned by the caller. The small family lives in one
// header because each class is a few lines.

/// Root of the query objects.
class TQueryObject {
  public:
    virtual ~TQueryObject() = default;
    /// The class name, shown when the facade does not know the class.
    virtual std::string ClassName() const { return "TQueryObject"; }
};

class TQueryNonBased : public TQueryObject {
  public:
    std::string ClassName() const override { return "TQueryNonBased"; }
};

class TQueryFileBased : public TQueryObject {
  public:
    explicit TQueryFileBased(std::string fileName = {}) : fileName_(std::move(fileName)) {}
    std::string ClassName() const override { return "TQueryFileBased"; }
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

  private:
    std::string fileName_;
};

class TQueryYearBased : public TQueryObject {
  public:
    TQueryYearBased(int startYear = 0, int endYear = 0) : startYear_(startYear), endYear_(endYear) {}
    std::string ClassName() const override { return "TQueryYearBased"; }
    int GetStartYear() const { return startYear_; }
    int GetEndYear() const { return endYear_; }
    void SetStartYear(int year) { startYear_ = year; }
    void SetEndYear(int year) { endYear_ = year; }

  private:
    int startYear_;
    int endYear_;
};

class TQueryPeriodBased : public TQueryObject {
  public:
    explicit TQueryPeriodBased(Ref<IPeriod> period = nullptr) : period_(std::move(period)) {}
    std::string ClassName() const override { return "TQueryPeriodBased"; }
    const Ref<IPeriod>& GetPeriod() const { return period_; }
    void SetPeriod(Ref<IPeriod> period) { period_ = std::move(period); }

  private:
    Ref<IPeriod> period_;
};

class TQueryRegionCodeCellScaleBased : public TQueryYearBased {
  public:
    TQueryRegionCodeCellScaleBased(int startYear = 0, std::string regionCode = {}, std::string cellScale = {},
                                   int endYear = 0)
        : TQueryYearBased(startYear, endYear),
          regionCode_(std::move(regionCode)),
          cellScale_(std::move(cellScale)) {}
    std::string ClassName() const override { return "TQueryRegionCodeCellScaleBased"; }
    const std::string& GetRegionCode() const { return regionCode_; }
    const std::string& GetCellScale() const { return cellScale_; }
    void SetRegionCode(std::string code) { regionCode_ = std::move(code); }
    void SetCellScale(std::string scale) { cellScale_ = std::move(scale); }

  private:
    std::string regionCode_;
    std::string cellScale_;
};

class TQueryProject : public TQueryFileBased {
  public:
    using TQueryFileBased::TQueryFileBased;
    std::string ClassName() const override { return "TQueryProject"; }
};

#define MIVO_YEAR_BASED_QUERY(Name)                              \
    class Name : public TQueryYearBased {                        \
      public:                                                    \
        using TQueryYearBased::TQueryYearBased;                  \
        std::string ClassName() const override { return #Name; } \
    }

MIVO_YEAR_BASED_QUERY(TQueryCrops);
MIVO_YEAR_BASED_QUERY(TQueryCompounds);
MIVO_YEAR_BASED_QUERY(TQueryApplicationMethods);
MIVO_YEAR_BASED_QUERY(TQueryGeoDatasets);
MIVO_YEAR_BASED_QUERY(TQueryLegends);
MIVO_YEAR_BASED_QUERY(TQueryParameters);
MIVO_YEAR_BASED_QUERY(TQueryParametersDefault);
MIVO_YEAR_BASED_QUERY(TQueryTerrestrialParameters);

#undef MIVO_YEAR_BASED_QUERY

/// The applications of a period; a scenario, when given, changes each row as it is read.
class TQueryCompoundApplications : public TQueryPeriodBased {
  public:
    explicit TQueryCompoundApplications(Ref<IPeriod> period = nullptr, TScenario* scenario = nullptr,
                                        const TRegionSelection* regions = nullptr)
        : TQueryPeriodBased(std::move(period)), scenario_(scenario), regions_(regions) {}
    std::string ClassName() const override { return "TQueryCompoundApplications"; }
    TScenario* GetScenario() const { return scenario_; }
    /// The regions whose applications are kept; null for all.
    const TRegionSelection* GetRegions() const { return regions_; }

  private:
    TScenario* scenario_;
    const TRegionSelection* regions_;
};

/// The grid cells of one region: start year of the case period, region code, cell scale "10K".
class TQueryGridCells : public TQueryRegionCodeCellScaleBased {
  public:
    using TQueryRegionCodeCellScaleBased::TQueryRegionCodeCellScaleBased;
    std::string ClassName() const override { return "TQueryGridCells"; }
};

class TQueryVariableDetails : public TQueryNonBased {
  public:
    std::string ClassName() const override { return "TQueryVariableDetails"; }
};

class TQueryPOEMrecords : public TQueryNonBased {
  public:
    std::string ClassName() const override { return "TQueryPOEMrecords"; }
};

}  // namespace mivo
