/*
 * Builds a plain-text summary of a case's years, regions, compounds, crops and selection counts.
 * Long code lists are wrapped by WrapText, which breaks only after given characters that lie
 * outside double quotes.
 */
#include "core/project/CaseEvaluationText.h"

#include "common/Format.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/ProjectCase.h"

namespace mivo {

// A line without a break character can exceed maxColumns. "AB,CD,EF" at 5 columns with "," gives
// "AB,CD," and then "EF", because the break waits until a character follows the comma.
std::string WrapText(const std::string& text, const std::string& lineBreak, const std::string& breakChars,
                     int maxColumns) {
    std::string result;
    std::string line;
    size_t lastBreak = std::string::npos;  // position in `line` just after the last break character
    bool quoted = false;
    for (char c : text) {
        line += c;
        if (c == '"')
            quoted = !quoted;
        // A line break already in the text starts a new line.
        if (c == '\n' || c == '\r') {
            result += line;
            line.clear();
            lastBreak = std::string::npos;
            continue;
        }
        if (!quoted && breakChars.find(c) != std::string::npos)
            lastBreak = line.size();
        // Requiring a character after the last break keeps a wrap from leaving an empty remainder.
        if (static_cast<int>(line.size()) > maxColumns && lastBreak != std::string::npos &&
            lastBreak < line.size()) {
            result += line.substr(0, lastBreak) + lineBreak;
            line.erase(0, lastBreak);
            lastBreak = std::string::npos;
            for (size_t k = 0; k < line.size(); ++k)
                if (breakChars.find(line[k]) != std::string::npos)
                    lastBreak = k + 1;
        }
    }
    return result + line;
}

std::string CaseEvaluationText(IProjectCase& aCase) {
    auto period = Supports<IPeriod>(aCase.shared_from_this());
    const int startYear = period ? period->GetStartYear() : 0;
    const int endYear = period ? period->GetEndYear() : 0;
    std::string text = Format("Year range: %d-%d\n\r", {startYear, endYear});
    text += Format("Regions (%d): %s\n\r",
                   {aCase.GetAreas()->GetCount(), WrapText(aCase.GetAreaCodes(), "\n\r", ",", 100)});
    text += Format("Compounds (%d): %s\n\r",
                   {aCase.GetCompounds()->GetCount(),
                    WrapText(WrapText(aCase.GetCompoundIDs(), "\n\r", ",", 100), "\r\n", " -\t", 20)});
    text += Format("Crops (%d): %s\n\r",
                   {aCase.GetCrops()->GetCount(), WrapText(aCase.GetCropIDs(), "\n\r", ",", 100)});
    text += "\n\r";
    text += Format("Number of grid cells: %d\n\r", {aCase.CountSelectedGridCells()});
    text += Format("Number of application records: %d\n\r", {aCase.CountSelectedApplications()});
    return text;
}

}  // namespace mivo
