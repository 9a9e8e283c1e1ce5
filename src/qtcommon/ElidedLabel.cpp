/*
 * Draws one line of text inside a sunken frame and shortens it in the middle when it does not fit,
 * with the whole text as tool tip. setText stores the text and schedules a repaint. paintEvent
 * then draws ShownText, which elides to the contents width less a margin on each side. The size
 * hints depend only on the font, never on the text.
 */
#include "qtcommon/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace mivo {

namespace {
constexpr int kTextMargin = 4;  // pixels between the frame and the text on either side
}

TElidedLabel::TElidedLabel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The fixed vertical policy keeps the height at the size hint, whatever the layout offers.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TElidedLabel::setText(const QString& text) {
    // Setting the same text again neither resets the tool tip nor repaints.
    if (text == text_)
        return;
    text_ = text;
    setToolTip(text_);
    update();
}

QString TElidedLabel::ShownText() const {
    // With a contents width of 208 pixels, the text gets 200; std::max keeps a field narrower than
    // its margins from passing a negative width.
    const int width = contentsRect().width() - 2 * kTextMargin;
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, std::max(0, width));
}

QSize TElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int frame = 2 * frameWidth();
    // Room for about 40 average characters; the height is one text line plus the frame and 6
    // pixels of padding.
    return {metrics.averageCharWidth() * 40 + frame + 2 * kTextMargin, metrics.height() + frame + 6};
}

QSize TElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int frame = 2 * frameWidth();
    // The minimum of about 4 characters lets a layout squeeze the field far down, since the text
    // is elided anyway.
    return {metrics.averageCharWidth() * 4 + frame + 2 * kTextMargin, metrics.height() + frame + 6};
}

void TElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The same margins as in ShownText, so the elided text fits the area it is drawn in.
    const QRect area = contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}

}  // namespace mivo
