#pragma once

#include <string>
#include <vector>

namespace mivo::demo {

class TDemoGeography;

/// One selected item of a case in the project file: its code and its name.
struct TDemoSelection {
    std::string Code;
    std::string Name;
};

/// One case of the demo project.
struct TDemoCase {
    std::string Name;
    std::string Comment;
    int StartYear = 0, EndYear = 0;
    std::vector<TDemoSelection> Crops, Compounds, Areas, Outputs;
};

/// The XML catalogues of an installation: geo dataset list, legends, workpackage scheme, project file.
class TDemoCatalogueFiles {
  public:
    /// The geo dataset list; `mapsLocation` is put before each shape file name (a folder with a
    /// trailing "/", absolute or relative to the program folder).
    static void WriteGeoDatasets(const std::string& fileName, const std::string& mapsLocation);
    /// The legends: "Country" and "Region" for the area selection map and ".FinderLegend" with
    /// "Regions_10K" for the geometry finder.
    static void WriteLegends(const std::string& fileName);
    /// The shipped workpackage scheme built into the program; false when the build had none.
    static bool WriteWorkpackageScheme(const std::string& fileName);
    /// The output parameters (code, description) of the shipped scheme, or the 29 indicators when
    /// the build had no scheme.
    static std::vector<TDemoSelection> OutputParameters();
    /// A project file with its cases, each using the three databases and the result folder given.
    static void WriteProject(const std::string& fileName, const std::string& projectName,
                             const std::string& comment, const std::vector<TDemoCase>& cases,
                             const std::string& resultDirectory, const std::string& mivoDb,
                             const std::string& compoundDb, const std::string& usageDb);
};

}  // namespace mivo::demo
