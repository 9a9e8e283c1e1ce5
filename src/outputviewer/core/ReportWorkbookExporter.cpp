#include "outputviewer/core/ReportWorkbookExporter.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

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

/// The number a report cell shows and the spreadsheet format that shows it with the same digits
/// ("1.234E+002" gives "0.000E+00", "75" gives "0"); nothing for a text.
std::optional<std::pair<double, std::string>> ReportNumber(const std::string& cell) {
    const std::string text = Trim(cell);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    const auto exponent = text.find_first_of("eE");
    const auto point = text.find('.');
    std::size_t decimals = 0;
    if (point != std::string::npos)
        decimals = (exponent == std::string::npos ? text.size() : exponent) - point - 1;
    std::string format = decimals > 0 ? "0." + std::string(decimals, '0') : std::string("0");
    if (exponent != std::string::npos)
        format += "E+00";
    return std::make_pair(value, format);
}

/// Cells that may hold numbers: below the header block, outside the name column.
bool IsNumberCell(int col, int row) {
    return row >= 10 && col != 1;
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
                    // The numbers of the report (areas, statuses, values, reductions) go in as
                    // numbers so that they can be summed and charted; names and labels stay text.
                    const auto number = IsNumberCell(col, row) ? ReportNumber(text) : std::nullopt;
                    if (number)
                        workbook.WriteNumber(sheet, row, col, number->first, number->second);
                    else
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
            // The reason the system gave follows, so that a full disk or a folder in the way is told.
            *error = "File \"" + fileName + "\" could not be saved." + "\r" + "\n" +
                     "Close the file if it is currently open in another application and try again." + "\r\n" +
                     e.what();
        return false;
    }
}

}  // namespace mivo
