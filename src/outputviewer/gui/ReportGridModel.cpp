/*
 * Exposes the held report grid to Qt views as a flat, read-only table, reading each cell's text on
 * request.
 */
#include "outputviewer/gui/ReportGridModel.h"

namespace mivo {

void TReportGridModel::SetGrid(const TReportGrid& grid) {
    // A full reset makes views re-read the row and column counts, which the new grid may change.
    beginResetModel();
    grid_ = grid;
    endResetModel();
}

int TReportGridModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; a valid parent is a cell, which has no children.
    return parent.isValid() ? 0 : grid_.RowCount();
}

int TReportGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TReportGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // Cell takes the column first, then the row.
        const auto& text = grid_.Cell(index.column(), index.row());
        // An empty cell gives no tooltip rather than an empty one.
        if (role == Qt::ToolTipRole && text.empty())
            return {};
        return QString::fromStdString(text);
    }
    if (role == Qt::TextAlignmentRole)
        return TReportGrid::IsLeftAligned(index.column(), index.row())
                   ? QVariant(Qt::AlignLeft | Qt::AlignTop)
                   : QVariant(Qt::AlignRight | Qt::AlignTop);
    return {};
}

Qt::ItemFlags TReportGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace mivo
