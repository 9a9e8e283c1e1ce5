#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/DemoScale.h"

namespace mivo::demo {

/// What `mivo demo` makes and where.
struct TDemoOptions {
    std::string Folder;         ///< the installation's data folder; created when absent
    bool Force = false;         ///< write into a folder that is not empty
    std::uint64_t Seed = 2010;  ///< the same seed gives the same databases, byte for byte
    TDemoScale Scale = DemoScaleSmall();
    int FirstYear = 2009;  ///< applications are recorded for this year and the next
};

/// What was made: file names and counts, for the report of `mivo demo` and for tests.
struct TDemoSummary {
    std::string Folder;  ///< absolute, with trailing "/"
    std::string ConfigurationFile, SessionFile, ProjectFile;
    std::string MivoDatabase, CompoundDatabase, UsageDatabase;
    std::string ResultDatabase;  ///< the result explorer's database (mivostudio/mivostudio.sqlite)
    std::string GeoDatasetsFile, LegendsFile, WorkpackagesFile;
    std::string CountriesShapeFile, RegionsShapeFile, GridShapeFile;
    bool SchemeShipped = false;  ///< the workpackage scheme was built into the program and written
    int Countries = 0, Regions = 0, GridCells = 0;
    int Crops = 0, CalendarRows = 0, Parameters = 0, Species = 0, VariableDetails = 0, PoemRows = 0;
    int Compounds = 0;
    std::vector<int> Years;
    std::vector<int> ApplicationsPerYear;
    int RejectedApplications = 0;
    std::vector<std::string> CaseNames;

    /// A few lines for the user.
    std::string Text() const;
};

/// Creates the demo installation: configuration, session, folders, the three reference databases,
/// maps, catalogues and the demo project. Refuses a folder that is not empty unless Force is set.
TDemoSummary CreateDemoInstallation(const TDemoOptions& options);

}  // namespace mivo::demo
