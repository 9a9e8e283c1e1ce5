#pragma once

#include <string>

namespace mivo {

/// The case's metadata as the viewer holds it: read from the output file's "_meta.txt" companion,
/// or, when that is missing, derived from the output file's name.
struct TOutputMetaData {
    std::string MivoVersion = "MIVO version undetermined";
    std::string Project = "Project name undetermined";
    std::string Case = "Case name undetermined";
    std::string StartYear = "Start year undetermined";
    std::string EndYear = "End year undetermined";
    std::string RegionIDs = "RegionIDs undetermined";
    std::string CompoundIDs = "CompoundIDs undetermined";
    std::string CropIDs = "CropIDs undetermined";
    std::string dbMIVO = "dbMIVO name undetermined";
    std::string dbCOMPOUND = "dbCOMPOUND name undetermined";
    std::string dbUSAGE = "dbUSAGE name undetermined";
};

/// "case.csv" -> "case_meta.txt" (the extension replaced).
std::string MetaDataFileName(const std::string& outputFileName);

/// Reads the metadata file as an ini file (names matched without regard to case); every missing
/// key keeps its "... undetermined" default.
TOutputMetaData ReadMetaDataFile(const std::string& metaDataFileName);

/// What the output file's name gives when there is no metadata file: for N = the name without
/// folder and extension, Project = N up to the first "_", Case = the rest with every "_" made "-",
/// StartYear = the 4 characters ending 4 before the last, EndYear = the last 4 characters.
TOutputMetaData MetaDataFromFileName(const std::string& outputFileName);

/// Fits a value to a text column of `width` characters: a value of `width` characters or more
/// becomes its first width-3 characters and "...". Characters are counted as UTF-8 code points and
/// never cut in the middle.
std::string FitToWidth(const std::string& value, int width);

}  // namespace mivo
