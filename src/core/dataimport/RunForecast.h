#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/dataimport/ValidationReport.h"

namespace mivo {

class IniFile;
class TInstallationDatabases;

/// What a run of the installation would do with its data beyond single values: applications that
/// reach no grid cell, cells whose pairs are not assessed, crop stages the calendar cannot give,
/// methods that do not suit a crop, operator exposures the POEM table lacks, regions the maps lack,
/// columns the run reads that a table or view lacks. Reads the tables the configuration names, as
/// the run does, and reports each finding with the key of its row.
class TRunForecast {
  public:
    TRunForecast(const std::string& folder, const IniFile& ini, TInstallationDatabases& databases,
                 TValidationReport& report);

    void Run();

  private:
    struct TCrop {
        std::string MapCode;
        long long FocusCrop = 0;
        int CropSystem = 0;
    };
    struct TCell {
        std::string Id;
        std::string CalendarRegion;
        std::set<std::string> Crops;  ///< map codes of the crops grown (area above 0)
    };

    bool ColumnsTheRunNeeds();
    void ReadCrops();
    void ReadCells();
    void CellsNotAssessed();
    void CropAreaColumns();
    void Applications();
    void MapRegions();

    std::string Query(const std::string& dataType) const;
    std::string Label(const std::string& database, const std::string& table) const;
    std::string TableLabel(const std::string& dataType) const;
    void Add(const std::string& file, const std::string& key, const std::string& column,
             const std::string& rule, const std::string& message, bool warning);

    std::string folder_;
    const IniFile& ini_;
    TInstallationDatabases& databases_;
    TValidationReport& report_;
    std::map<std::string, TCrop> crops_;                    ///< by APPLICATION_CROP_ID
    std::set<std::pair<long long, std::string>> calendar_;  ///< FOCUS crop, calendar region
    std::map<std::string, std::vector<TCell>> cells_;       ///< by NUTS1
    std::set<std::string> cropCodes_;                       ///< codes of the CM_<code>_HA columns
    std::set<std::string> applicationRegions_;
};

}  // namespace mivo
