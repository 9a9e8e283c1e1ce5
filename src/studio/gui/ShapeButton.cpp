/*
 * Draws a flat push button itself, as a rounded rectangle or an ellipse, in one of four colours
 * picked from its state, with an optional bevel and a centred one-line caption. The setters store
 * a value and call update(), and the enter and leave handlers keep the hover flag that
 * CurrentColor reads while painting.
 */
#include "studio/gui/ShapeButton.h"

#include <QPainter>

#include "common/Error.h"

namespace mivo::studio {

TShapeButton::TShapeButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(90, 28);
}

void TShapeButton::SetMode(int mode) {
    // Only the two shapes that paintEvent can draw are accepted.
    if (mode != 0 && mode != 1)
        throw EMivoError("unsupported Mode");
    mode_ = mode;
    update();
}

void TShapeButton::SetBaseColor(const QColor& c) {
    base_ = c;
    update();
}

// Disabled comes before pressed, and pressed before hovered, so a disabled button under the mouse
// still shows the disabled colour.
QColor TShapeButton::CurrentColor() const {
    if (!isEnabled())
        return DisabledColor();
    if (isDown())
        return PressedColor();
    if (hovered_)
        return HoverColor();
    return base_;
}

void TShapeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel outline on pixel centres inside the widget, so
    // the outline is not clipped at the edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(CurrentColor());
    painter.setPen(bevel_ ? QPen(CurrentColor().darker(140), 1) : QPen(Qt::NoPen));
    if (mode_ == 0) {
        painter.drawRoundedRect(box, 7.5, 7.5);
    } else {
        painter.drawEllipse(box);
    }
    // The bevel is a lighter line one pixel below the top edge, kept 7 pixels from each end so it
    // stays off the rounded corners.
    if (bevel_) {
        painter.setPen(QPen(CurrentColor().lighter(140), 1));
        painter.drawLine(box.topLeft() + QPointF(7, 1), box.topRight() + QPointF(-7, 1));
    }
    painter.setPen(caption_);
    QString caption = text();
    // Every '&' is removed, because drawText would otherwise show the mnemonic marker as a literal
    // character.
    caption.remove('&');
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption);
}

void TShapeButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QPushButton::enterEvent(event);
}

void TShapeButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QPushButton::leaveEvent(event);
}

}  // namespace mivo::studio
