#pragma once

#include <map>
#include <string>
#include <vector>

namespace mivo::test {

// Small output files laid out as a case run writes them, for the output viewer's tests.

/// One row of a small output file; indicators not named are 0 with status 0.
struct OutputRow {
    std::string GridCell = "101";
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

}  // namespace mivo::test
