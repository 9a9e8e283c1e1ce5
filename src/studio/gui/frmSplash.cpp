/*
 * Keeps at most one splash window, reached through the file-local pointer instance. ShowSplash
 * creates the window when needed, cancels any pending delayed hide and paints it at once.
 * HideSplash either starts the single-shot timer whose timeout closes the widget, or clears the
 * pointer and closes the widget now; a click takes the second path. With WA_DeleteOnClose a close
 * frees the widget, and the destructor clears the pointer if it still names this window.
 */
#include "studio/gui/frmSplash.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "common/Format.h"
#include "common/Version.h"

namespace mivo::studio {

namespace {
TfrmSplash* instance = nullptr;

std::string VersionCaption() {
    const VersionNumber v = GetVersionNumber();
    return Format("v. %d.%d.%d.%d", {v.Major, v.Minor, v.Release, v.Build});
}
}  // namespace

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(420, 240);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::close);
    // Centres the window: on a 1920×1080 screen at the origin the centres are (959, 539) and (209,
    // 119), so the window moves to (750, 420).
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TfrmSplash::~TfrmSplash() {
    if (instance == this)
        instance = nullptr;
}

TfrmSplash* TfrmSplash::Instance() {
    return instance;
}

void TfrmSplash::ShowSplash() {
    if (!instance)
        instance = new TfrmSplash();
    // Without this, a delay started by an earlier HideSplash would close the screen that has just
    // been shown again.
    instance->timer_.stop();
    instance->show();
    instance->raise();
    // Paints now rather than on the next pass of the event loop, which may not be running yet.
    instance->repaint();
}

void TfrmSplash::HideSplash(int delayMs) {
    if (!instance)
        return;
    if (delayMs > 0) {
        instance->timer_.start(delayMs);
    } else {
        TfrmSplash* splash = instance;
        // Cleared before closing, so a later ShowSplash makes a fresh window instead of reusing
        // one that is being freed.
        instance = nullptr;
        splash->close();
    }
}

void TfrmSplash::mousePressEvent(QMouseEvent*) {
    HideSplash(0);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xFF, 0x80, 0x00));
    gradient.setColorAt(1, QColor(0xFF, 0xBF, 0x80));
    painter.fillRect(rect(), gradient);
    // The logo: a small grid of map cells in the classification's colours.
    const QColor cells[] = {QColor(0x83, 0xCC, 0x20), QColor(0xFF, 0xFF, 0x80), QColor(0xFF, 0x80, 0x00)};
    for (int i = 0; i < 3; ++i) {
        // Cells of 20 px on a 22 px pitch span 24–88 on both axes, clear of the title at x 110; (i
        // + j) % 3 repeats colours along anti-diagonals, so (2, 2) gets the same colour as (1, 0).
        for (int j = 0; j < 3; ++j)
            painter.fillRect(QRect(24 + 22 * i, 24 + 22 * j, 20, 20), cells[(i + j) % 3]);
    }
    painter.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(26);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(110, 20, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, "Mivo Studio");
    QFont small = font();
    small.setPointSize(9);
    painter.setFont(small);
    painter.drawText(QRect(110, 70, 300, 20), Qt::AlignLeft, QString::fromStdString(VersionCaption()));
    painter.drawText(QRect(24, 120, 380, 100), Qt::AlignLeft | Qt::TextWordWrap,
                     "Result explorer of the Mivo indicator system: maps, graphs and distribution "
                     "reports of environmental and human-health risk indicators.\n\nClick to close.");
}

}  // namespace mivo::studio
