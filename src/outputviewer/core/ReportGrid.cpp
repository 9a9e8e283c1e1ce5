/*
 * Keeps the 7×50 report cells row-major in one flat vector; reads outside the grid return a shared
 * empty string, while writes outside it throw.
 */
#include "outputviewer/core/ReportGrid.h"

#include "common/Error.h"
#include "common/Format.h"

namespace mivo {

const std::string& TReportGrid::Cell(int col, int row) const {
    static const std::string empty;
    if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount)
        return empty;
    // Row-major index: cell (2, 3) is at 3*7+2 = 23.
    return cells_[static_cast<std::size_t>(row * kColCount + col)];
}

void TReportGrid::SetCell(int col, int row, std::string text) {
    if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount)
        throw EListError(Format("Grid index out of range (%d, %d)", {col, row}));
    cells_[static_cast<std::size_t>(row * kColCount + col)] = std::move(text);
}

void TReportGrid::Clear() {
    for (auto& cell : cells_)
        cell.clear();
}

}  // namespace mivo
