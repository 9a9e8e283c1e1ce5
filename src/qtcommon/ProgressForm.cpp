/*
 * Builds a small progress dialog: a bold main line, a sub line that hides itself while empty, a
 * 0–100 bar and a Cancel button that starts hidden. Each setter changes one widget and, while the
 * window is visible, repaints it at once. This keeps the window current during a job that blocks
 * the event loop. Callback turns the form into a plain progress function usable from any thread.
 * Pressing Cancel sets an atomic flag and emits Cancelled, and SetCancelable clears the flag for
 * the next job.
 */
#include "qtcommon/ProgressForm.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace mivo {

// Customizing the hints with only a title hint gives a title bar without a close button.
TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mainText_(new QLabel(QStringLiteral("Patience please ..."), this)),
      subText_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Bezig ..."));
    setObjectName(QStringLiteral("ProgressForm"));
    auto* layout = new QVBoxLayout(this);
    mainText_->setObjectName(QStringLiteral("MainText"));
    subText_->setObjectName(QStringLiteral("SubText"));
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    QFont bold = mainText_->font();
    bold.setBold(true);
    mainText_->setFont(bold);
    subText_->setWordWrap(true);
    // Stays hidden until SetSubText receives a non-empty text.
    subText_->hide();
    bar_->setRange(0, 100);
    bar_->setValue(0);
    cancel_->hide();
    layout->addWidget(mainText_);
    layout->addWidget(subText_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(380);
    // The button disables itself, so Cancelled is emitted once per job; the flag stays true until
    // SetCancelable resets it.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelRequested_ = true;
        cancel_->setEnabled(false);
        emit Cancelled();
    });
}

void TProgressForm::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    Repaint();
}

void TProgressForm::SetMainText(const QString& text) {
    mainText_->setText(text);
    Repaint();
}

void TProgressForm::SetSubText(const QString& text) {
    subText_->setText(text);
    subText_->setVisible(!text.isEmpty());
    Repaint();
}

void TProgressForm::SetPosition(int percent) {
    // Out-of-range values are clamped, so 130 shows as 100 and -5 as 0.
    bar_->setValue(std::clamp(percent, 0, 100));
    Repaint();
}

void TProgressForm::ShowState(int percent, const std::string& message) {
    mainText_->setText(message.empty() ? QStringLiteral("Please wait ...") : QString::fromStdString(message));
    bar_->setValue(std::clamp(percent, 0, 100));
    Repaint();
}

QString TProgressForm::Caption() const {
    return windowTitle();
}
QString TProgressForm::MainText() const {
    return mainText_->text();
}
QString TProgressForm::SubText() const {
    return subText_->text();
}
int TProgressForm::Position() const {
    return bar_->value();
}

void TProgressForm::SetCancelable(bool cancelable) {
    cancel_->setVisible(cancelable);
    cancel_->setEnabled(cancelable);
    // Clearing the flag here stops a new job from seeing a cancel made during an earlier one.
    cancelRequested_ = false;
}

TProgressCallback TProgressForm::Callback() {
    // The QPointer turns null when the form is destroyed, so a callback that outlives the form
    // does nothing.
    QPointer<TProgressForm> form(this);
    return [form](int percent, const std::string& message) {
        if (QThread::currentThread() == qApp->thread()) {
            if (form)
                form->ShowState(percent, message);
            return;
        }
        // The functor is queued with qApp as its context, so it runs on the interface thread;
        // percent and message are copied into it, and the form is checked again when it runs.
        QMetaObject::invokeMethod(
            qApp,
            [form, percent, message] {
                if (form)
                    form->ShowState(percent, message);
            },
            Qt::QueuedConnection);
    };
}

void TProgressForm::CentreOnParent() {
    // The size is settled first, because centring uses the final width and height.
    adjustSize();
    QRect area;
    // The parent's top-level frame is preferred while it is visible, then the screen's free area;
    // with neither, the window stays where it is.
    if (parentWidget() && parentWidget()->isVisible())
        area = parentWidget()->window()->frameGeometry();
    else if (screen())
        area = screen()->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TProgressForm::showEvent(QShowEvent* event) {
    // Centring on each show places the window correctly even after the parent has moved.
    CentreOnParent();
    QDialog::showEvent(event);
}

void TProgressForm::reject() {
    // Escape does not close a progress window; only a Cancel button, when offered, stops the job.
    if (cancel_->isVisible() && cancel_->isEnabled())
        cancel_->click();
}

void TProgressForm::Repaint() {
    // repaint draws at once rather than waiting for the event loop; hidden windows are skipped.
    if (isVisible())
        repaint();
}

}  // namespace mivo
