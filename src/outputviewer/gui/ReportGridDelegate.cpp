/*
 * Draws report grid cells itself, placing the text with TextRect and picking the side by the same
 * TReportGrid rule the grid model gives views.
 */
#include "outputviewer/gui/ReportGridDelegate.h"

#include <QPainter>

#include "outputviewer/core/ReportGrid.h"

namespace mivo {

// Shrinks the cell with QRect::adjusted: a cell at x 10, y 20, 100 by 18 gives 12, 22, 98 by 16
// when left-aligned and 10, 22, 97 by 16 when right-aligned.
QRect TReportGridDelegate::TextRect(const QRect& cell, bool leftAligned) {
    return leftAligned ? cell.adjusted(2, 2, 0, 0) : cell.adjusted(0, 2, -3, 0);
}

void TReportGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    // Saving and restoring keeps this cell's clip, pen and font from reaching the next cell.
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    const bool left = TReportGrid::IsLeftAligned(index.column(), index.row());
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(TextRect(option.rect, left), (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop,
                      text);
    painter->restore();
}

}  // namespace mivo
