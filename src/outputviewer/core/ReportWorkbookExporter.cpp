#include "outputviewer/core/ReportWorkbookExporter.h"

#include <algorithm>

#include "common/Error.h"
#include "common/TextUtils.h"
#include "outputviewer/core/XlsxWorkbook.h"

namespace mivo {

namespace {

std::size_t CodePointCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// The first `count` code points of a UTF-8 text.
std::string FirstCodePoints(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

bool IsUsed(const std::string& name, const std::vector<std::string>& used) {
    return std::any_of(used.begin(), used.end(), [&](const std::string& u) { return SameText(u, name); });
}

}  // namespace

std::string TReportWorkbookExporter::MakeSheetName(const std::string& name,
                                                   const std::vector<std::string>& used) {
    std::string base;
    for (char c : name) {
        const bool refused = std::string_view("[]:*?/\\").find(c) != std::string_view::npos ||
                             static_cast<unsigned char>(c) < 0x20;
        base += refused ? '_' : c;
    }
    base = FirstCodePoints(base, kMaxSheetNameLength);
    while (!base.empty() && base.front() == '\'')
        base.erase(base.begin());
    while (!base.empty() && base.back() == '\'')
        base.pop_back();
    if (Trim(base).empty())
        base = "Compound";
    // A workbook keeps "History" for itself.
    std::string candidate = SameText(base, "History") ? base + " (2)" : base;
    for (int n = 2; IsUsed(candidate, used); ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        std::string stem = FirstCodePoints(base, kMaxSheetNameLength - suffix.size());
        while (!stem.empty() && stem.back() == '\'')
            stem.pop_back();
        candidate = stem + suffix;
    }
    return candidate;
}

bool TReportWorkbookExporter::ExportGrids(const std::vector<const TReportGrid*>& grids,
                                          const std::string& fileName, std::string* error) {
    try {
        TXlsxWorkbook workbook(fileName);
        std::vector<std::string> used;
        for (const TReportGrid* grid : grids) {
            if (!grid || grid->RowCount() * grid->ColCount() == 0)
                continue;
            const std::string sheetName = MakeSheetName(grid->Title(), used);
            used.push_back(sheetName);
            const int sheet = workbook.AddWorksheet(sheetName);
            workbook.HighlightRow(sheet, 0);
            std::size_t widest = 0;
            for (int row = 0; row < grid->RowCount(); ++row) {
                for (int col = 0; col < grid->ColCount(); ++col) {
                    const std::string& text = grid->Cell(col, row);
                    if (text.empty())
                        continue;
                    workbook.WriteText(sheet, row, col, text, row == 0);
                    if (col == 1)
                        widest = std::max(widest, CodePointCount(text));
                }
            }
            // Column B fitted to its longest text (a little extra for the bold title).
            workbook.SetColumnWidth(sheet, 1, static_cast<double>(widest) * 1.1 + 2);
        }
        workbook.Save();
        return true;
    } catch (const EMivoError& e) {
        if (error)
            *error = "File \"" + fileName + "\" could not be saved." + "\r" + "\n" +
                     "Close the file if it is currently open in another application and try again.";
        return false;
    }
}

}  // namespace mivo
