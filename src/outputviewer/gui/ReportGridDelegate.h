#pragma once

#include <QRect>
#include <QStyledItemDelegate>

namespace mivo {

/// Paints a report grid cell: its text clipped to the cell on an opaque background, 2 pixels below
/// the cell's top; left-aligned 2 pixels from the left border, or right-aligned ending 3 pixels
/// before the right border, as the report grid's layout says.
class TReportGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    /// Where the text of a cell goes inside the cell rectangle.
    static QRect TextRect(const QRect& cell, bool leftAligned);
};

}  // namespace mivo
