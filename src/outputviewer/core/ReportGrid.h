#pragma once

#include <string>
#include <vector>

namespace mivo {

/// The report as a text grid of 7 columns and 50 rows (column and row numbers from 0), the way the
/// report page shows it and the spreadsheet export writes it.
class TReportGrid {
  public:
    static constexpr int kColCount = 7;
    static constexpr int kRowCount = 50;
    /// Column widths in pixels on screen.
    static constexpr int kColWidths[kColCount] = {25, 200, 150, 70, 70, 80, 80};
    static constexpr int kRowHeight = 20;

    TReportGrid() : cells_(kColCount * kRowCount) {}
    int ColCount() const { return kColCount; }
    int RowCount() const { return kRowCount; }
    /// Text of a cell; "" outside the grid.
    const std::string& Cell(int col, int row) const;
    /// Sets a cell; raises EListError outside the grid.
    void SetCell(int col, int row, std::string text);
    void Clear();
    /// Cell (1, 0): the compound the report is about.
    const std::string& Title() const { return Cell(1, 0); }
    /// Left-aligned on screen: rows 0 to 12 and the whole of column 1; other cells are right-aligned.
    static bool IsLeftAligned(int col, int row) { return row <= 12 || col == 1; }

  private:
    std::vector<std::string> cells_;
};

}  // namespace mivo
