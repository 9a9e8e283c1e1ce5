#pragma once

#include <memory>
#include <string>

namespace mivo::demo {

class TDemoCropAreas;
class TDemoGeography;
class TDemoRandom;

/// Row counts of the main reference database, for the summary.
struct TDemoReferenceCounts {
    int Parameters = 0;
    int Crops = 0;
    int CalendarRows = 0;
    int GridCells = 0;
    int Species = 0;
    int VariableDetails = 0;
    int PoemRows = 0;
};

/// Writes the main reference database: model parameters, crops and calendars, application methods,
/// grid cells with crop areas, bird and mammal species, variable details and the operator exposure table.
class TDemoReferenceDatabase {
  public:
    /// Creates the file and returns the crop areas it wrote (the usage data share treated areas by them).
    static std::unique_ptr<TDemoCropAreas> Write(const std::string& fileName, const TDemoGeography& geography,
                                                 TDemoRandom& random, TDemoReferenceCounts& counts);
    /// Creates the file with the tables the program ships (model parameters with their defaults,
    /// application methods, assimilation efficiencies, variable details, the operator exposure
    /// table) and every other table empty.
    static void WriteEmpty(const std::string& fileName, TDemoReferenceCounts& counts);
};

/// Creates a compound database with its schema and no rows.
void CreateEmptyCompoundDatabase(const std::string& fileName);
/// Creates a usage database with its schema and no rows.
void CreateEmptyUsageDatabase(const std::string& fileName);

}  // namespace mivo::demo
