/*
 * Builds the text of small output files laid out like a case run's, for the output viewer tests.
 * The header lists 25 fixed columns, a WP7-AQ marker column, and then each indicator from
 * TCompoundReportBuilder::IndicatorNames followed by its STATUS_ column. A data line fills the
 * fixed columns with set sample values, except for the fields taken from OutputRow, and then gives
 * a value and status per indicator. Numbers are written with the given decimal character, so the
 * same rows can be produced for another locale.
 */
#include "outputviewer/OutputFileText.h"

#include "common/Format.h"
#include "outputviewer/core/CompoundReport.h"

namespace mivo::test {

namespace {

// The order here must match the fixed fields written by OutputLine, one by one.
const char* const kFixed[] = {"GridCell",
                              "X_map",
                              "Y_map",
                              "NUTS0",
                              "NUTS1",
                              "ApplicationID",
                              "Year",
                              "Month",
                              "DayNr",
                              "CompoundID",
                              "Compound",
                              "ChemicalClass",
                              "ChemicalUse",
                              "ApplicationCrop",
                              "MivoCrop",
                              "ApplicationRate_kgai_ha",
                              "NrOfApplicationEvents",
                              "ApplicationInterval_d",
                              "AreaTreatedPerGridcell_ha",
                              "MethodOfApplication",
                              "Formulation",
                              "BufferStripWidth_m",
                              "DriftMitigationFactor",
                              "FieldMarginWidth_m",
                              "FloweringWeedsInCrop"};

// Writes %g, then swaps each '.' for the decimal character: 2.25 with ',' becomes "2,25".
std::string Number(double value, char decimal) {
    std::string text = Format("%g", {value});
    for (auto& c : text) {
        if (c == '.')
            c = decimal;
    }
    return text;
}

}  // namespace

// With the 29 indicators the header has 25 + 1 + 2 * 29 = 84 fields, which is the count the loader
// reports.
std::string OutputHeader(char separator) {
    std::string header;
    for (const char* name : kFixed)
        header += std::string(name) + separator;
    header += "WP7-AQ";
    for (const auto& name : TCompoundReportBuilder::IndicatorNames())
        header += separator + name + separator + "STATUS_" + name;
    return header;
}

std::string OutputLine(const OutputRow& row, char separator, char decimal) {
    const std::string s(1, separator);
    // Text fields are quoted and numbers are not. Month is "<year>-03", and the WP7-AQ marker is
    // -9999.
    std::string line = row.GridCell + s + "3500" + s + "2800" + s + "\"NL\"" + s + "\"NL1\"" + s + "7" + s +
                       "\"" + row.Year + "\"" + s + "\"" + row.Year + "-03\"" + s + "70" + s +
                       std::to_string(row.CompoundID) + s + "\"" + row.Compound + "\"" + s + "\"undefined\"" +
                       s + "\"herbicide\"" + s + "\"wheat\"" + s + "\"cereals\"" + s + Number(0.5, decimal) +
                       s + "1" + s + "0" + s + Number(row.Area, decimal) + s + "\"SP\"" + s + "\"EC\"" + s +
                       "0" + s + "0" + s + "0" + s + (row.FloweringWeeds ? "True" : "False") + s + "-9999";
    // Indicators missing from the row's maps are written as 0 with status 0.
    for (const auto& name : TCompoundReportBuilder::IndicatorNames()) {
        auto value = row.Values.find(name);
        auto status = row.Status.find(name);
        line += s + Number(value == row.Values.end() ? 0.0 : value->second, decimal);
        line += s + std::to_string(status == row.Status.end() ? 0 : status->second);
    }
    return line;
}

// Every line, the last included, ends in CR LF.
std::string OutputFile(const std::vector<OutputRow>& rows, char separator, char decimal) {
    std::string text = OutputHeader(separator) + "\r\n";
    for (const auto& row : rows)
        text += OutputLine(row, separator, decimal) + "\r\n";
    return text;
}

std::string MetaFile(const std::string& project, const std::string& caseName, const std::string& startYear,
                     const std::string& endYear) {
    // The values here are the ones the report tests expect: the version text, the database names
    // under /data/db/, and the quoted region list.
    return "[MIVOSoftware]\r\nMivoVersion=Mivo [Version: 1.0.0 - 1]\r\n\r\n[CaseDescription]\r\nProject=" +
           project + "\r\nCase=" + caseName +
           "\r\n\r\n[CaseDatabases]\r\ndbMIVO=/data/db/mivo.sqlite\r\ndbCOMPOUND=/data/db/compound.sqlite\r\n"
           "dbUSAGE=/data/db/usage.sqlite\r\n\r\n[CaseDefinition]\r\nStartYear=" +
           startYear + "\r\nEndYear=" + endYear +
           "\r\nRegionIDs=\"NL1\",\"NL2\"\r\nCompoundIDs=1,2\r\nCropIDs=3\r\n\r\n";
}

}  // namespace mivo::test
