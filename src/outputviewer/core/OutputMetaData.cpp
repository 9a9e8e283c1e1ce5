/*
 * Builds a case's metadata, either from the ini-style companion file or, when that is absent, by
 * cutting pieces out of the output file's name, and shortens values to fit fixed-width text
 * columns. Two local helpers index UTF-8 text by code point. CodePointStarts lists the byte offset
 * of each character, and CodePoints uses those offsets to take a substring without splitting a
 * multi-byte character. Any key missing from the ini file keeps the default that TOutputMetaData
 * gives it.
 */
#include "outputviewer/core/OutputMetaData.h"

#include <vector>

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/TextUtils.h"

namespace mivo {

namespace {

/// Byte offsets of the code points of a UTF-8 text.
std::vector<std::size_t> CodePointStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte of the form 10xxxxxx continues a multi-byte character, and every other byte
        // starts one. So "aé" (three bytes) gives the starts {0, 1}.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    return starts;
}

/// `count` code points of `text` starting at code point `first` (clipped to the text).
std::string CodePoints(const std::string& text, std::size_t first, std::size_t count) {
    auto starts = CodePointStarts(text);
    if (first >= starts.size())
        return "";
    // A range that runs past the end is clipped to the text. For "abc" with first 1 and count 4,
    // the starts are {0,1,2} and last is 5 ≥ 3, so end is 3 and the result is "bc".
    std::size_t last = first + count;
    std::size_t begin = starts[first];
    std::size_t end = last >= starts.size() ? text.size() : starts[last];
    return text.substr(begin, end - begin);
}

}  // namespace

std::string MetaDataFileName(const std::string& outputFileName) {
    return ChangeFileExt(outputFileName, "_meta.txt");
}

TOutputMetaData ReadMetaDataFile(const std::string& metaDataFileName) {
    TOutputMetaData meta;
    IniFile ini(metaDataFileName);
    meta.MivoVersion = ini.ReadString("MIVOSoftware", "MivoVersion", meta.MivoVersion);
    meta.Project = ini.ReadString("CaseDescription", "Project", meta.Project);
    meta.Case = ini.ReadString("CaseDescription", "Case", meta.Case);
    meta.dbMIVO = ini.ReadString("CaseDatabases", "dbMIVO", meta.dbMIVO);
    meta.dbCOMPOUND = ini.ReadString("CaseDatabases", "dbCOMPOUND", meta.dbCOMPOUND);
    meta.dbUSAGE = ini.ReadString("CaseDatabases", "dbUSAGE", meta.dbUSAGE);
    meta.StartYear = ini.ReadString("CaseDefinition", "StartYear", meta.StartYear);
    meta.EndYear = ini.ReadString("CaseDefinition", "EndYear", meta.EndYear);
    meta.RegionIDs = ini.ReadString("CaseDefinition", "RegionIDs", meta.RegionIDs);
    meta.CompoundIDs = ini.ReadString("CaseDefinition", "CompoundIDs", meta.CompoundIDs);
    meta.CropIDs = ini.ReadString("CaseDefinition", "CropIDs", meta.CropIDs);
    return meta;
}

TOutputMetaData MetaDataFromFileName(const std::string& outputFileName) {
    TOutputMetaData meta;
    std::string name = ExtractFileName(outputFileName);
    const std::string ext = ExtractFileExt(name);
    name = name.substr(0, name.size() - ext.size());

    // With no "_" in the name, find gives npos, substr keeps the whole name as Project, and Case
    // becomes "". For "P_C_2010_2020", Project is "P" and Case is "C-2010-2020".
    const auto underscore = name.find('_');
    meta.Project = name.substr(0, underscore);
    meta.Case = underscore == std::string::npos ? "" : ReplaceAll(name.substr(underscore + 1), "_", "-");
    // Positions length-8 .. length-5 counted from 1, and the last four characters; a name too short
    // for that is read from its start.
    const std::size_t length = CodePointStarts(name).size();
    // For "P_C_2010_2020", length is 13, so StartYear starts at code point 4 and gives "2010", and
    // EndYear starts at code point 9 and gives "2020". For "AB", both start at 0 and give "AB".
    meta.StartYear = CodePoints(name, length >= 9 ? length - 9 : 0, 4);
    meta.EndYear = CodePoints(name, length >= 4 ? length - 4 : 0, 4);
    meta.RegionIDs = "Region IDs undetermined";
    meta.CompoundIDs = "Compound IDs undetermined";
    meta.CropIDs = "Crop IDs undetermined";
    return meta;
}

std::string FitToWidth(const std::string& value, int width) {
    // A negative width converts to a very large size, so every value comes back whole.
    const std::size_t w = static_cast<std::size_t>(width);
    if (CodePointStarts(value).size() < w)
        return value;
    // With width 5, "abcdef" becomes "ab...". A width below 3 leaves only "...".
    return CodePoints(value, 0, w >= 3 ? w - 3 : 0) + "...";
}

}  // namespace mivo
