#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outputviewer/core/ViewerSession.h"
#include "support/TestSupport.h"

namespace mivo::test {

/// One row of a small output file; indicators not named are 0 with status 0.
struct OutputRow {
    std::string Compound = "Abc";
    int CompoundID = 1;
    std::string Year = "2000";
    double Area = 1;
    std::map<std::string, double> Values;
    std::map<std::string, int> Status;
    bool FloweringWeeds = false;
};

/// The header of a full output file (25 fixed columns, a marker, each indicator with its status).
std::string OutputHeader(char separator = ',');
/// One data row laid out as the model application writes it.
std::string OutputLine(const OutputRow& row, char separator = ',', char decimal = '.');
/// Header and rows with CR LF line ends.
std::string OutputFile(const std::vector<OutputRow>& rows, char separator = ',', char decimal = '.');
/// A metadata file for project, case and years.
std::string MetaFile(const std::string& project, const std::string& caseName, const std::string& startYear,
                     const std::string& endYear);

/// A viewer installation in a temporary folder: Mivo2010.ini pointing the data folder and the
/// result database into it, a recording console platform, and a session on it.
class ViewerFixture {
  public:
    ViewerFixture(char separator = ',', char decimal = '.');
    TempDir Dir;
    ScopedConsolePlatform Platform;
    std::unique_ptr<TViewerSession> Session;

    /// Writes output file `name` (and, when `project` is given, its metadata file) and loads it.
    TLoadOutcome Load(const std::string& name, const std::vector<OutputRow>& rows,
                      const std::string& project = "p", const std::string& caseName = "c1",
                      const std::string& startYear = "2000", const std::string& endYear = "2005");
    /// Texts of the messages shown so far.
    std::vector<std::string> Messages();
};

}  // namespace mivo::test
