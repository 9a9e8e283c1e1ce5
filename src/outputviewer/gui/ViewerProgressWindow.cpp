/*
 * Turns the Qt-free progress calls of viewer jobs into a modal progress form, which Apply creates
 * on demand and Destroy removes, both running on the interface thread. RunInBackground runs a job
 * on a worker thread inside a local event loop, so updates the worker queues reach the form while
 * the form's modality blocks user input.
 */
#include "outputviewer/gui/ViewerProgressWindow.h"

#include <exception>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

namespace mivo {

namespace {
bool OnInterfaceThread() {
    return QThread::currentThread() == qApp->thread();
}
}  // namespace

TViewerProgressWindow::TViewerProgressWindow(QWidget* parent) : QObject(parent), parent_(parent) {}

TViewerProgressWindow::~TViewerProgressWindow() {
    delete form_.data();
}

void TViewerProgressWindow::SetCancelable(bool cancelable) {
    cancelable_ = cancelable;
    // Clears any earlier Cancel click so it cannot stop the next job.
    cancel_ = false;
    if (form_)
        form_->SetCancelable(cancelable);
}

void TViewerProgressWindow::Show(const TProgressInfo& info) {
    if (OnInterfaceThread()) {
        Apply(info);
        // Let the window paint and pending events run, as after every step of a long job.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, info] { Apply(info); }, Qt::QueuedConnection);
}

void TViewerProgressWindow::Hide() {
    if (OnInterfaceThread())
        Destroy();
    else
        QMetaObject::invokeMethod(
            this, [this] { Destroy(); }, Qt::QueuedConnection);
}

void TViewerProgressWindow::Apply(const TProgressInfo& info) {
    history_.push_back(info);
    if (!form_) {
        form_ = new TProgressForm(parent_);
        form_->setWindowModality(Qt::ApplicationModal);
        form_->SetCancelable(cancelable_);
        // The button only sets the atomic flag, which jobs read through CancelRequested from any
        // thread.
        connect(form_, &TProgressForm::Cancelled, this, [this] { cancel_ = true; });
        form_->show();
    }
    form_->SetCaption(QString::fromStdString(info.Caption.empty() ? "Mivo Output Viewer" : info.Caption));
    form_->SetMainText(QString::fromStdString(info.MainText.empty() ? "Please wait.." : info.MainText));
    form_->SetSubText(QString::fromStdString(info.SubText));
    form_->SetPosition(info.Position);
}

void TViewerProgressWindow::Destroy() {
    if (form_) {
        form_->hide();
        // Clearing form_ makes the next update create a fresh form.
        form_->deleteLater();
        form_ = nullptr;
    }
}

void TViewerProgressWindow::RunInBackground(const std::function<void()>& job) {
    busy_ = true;
    cancel_ = false;
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            // error is written only on the worker and read after join, so it needs no lock.
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // Updates the worker queued last have run inside the loop; the window goes now.
    QCoreApplication::sendPostedEvents(this);
    Destroy();
    busy_ = false;
    // The Cancel button is offered again only after another SetCancelable call.
    cancelable_ = false;
    if (error)
        std::rethrow_exception(error);
}

}  // namespace mivo
