/*
 * Implements the platform services on Qt: message dialogs, the clipboard, opening documents and
 * starting or waiting for programs. Each call that touches widgets goes through OnInterface. On
 * the interface thread it runs directly. From a worker thread, InterfaceCalls queues it and blocks
 * the worker until the interface thread has run it, either from a queued event or from
 * ProcessMessages. Without a QApplication, dialogs go to processes_, and process listing and
 * termination are always handed to it.
 */
#include "qtcommon/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace mivo {

namespace {

// mtCustom, and any value not listed, gets no icon.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return QMessageBox::Warning;
        case TMsgDlgType::mtError:
            return QMessageBox::Critical;
        case TMsgDlgType::mtInformation:
            return QMessageBox::Information;
        case TMsgDlgType::mtConfirmation:
            return QMessageBox::Question;
        case TMsgDlgType::mtCustom:
            break;
    }
    return QMessageBox::NoIcon;
}

// mbAll has no standard button; ShowMessageBox adds its own "All" button for it.
QMessageBox::StandardButton StandardButtonOf(TMsgDlgBtn button) {
    switch (button) {
        case TMsgDlgBtn::mbYes:
            return QMessageBox::Yes;
        case TMsgDlgBtn::mbNo:
            return QMessageBox::No;
        case TMsgDlgBtn::mbOK:
            return QMessageBox::Ok;
        case TMsgDlgBtn::mbCancel:
            return QMessageBox::Cancel;
        case TMsgDlgBtn::mbAbort:
            return QMessageBox::Abort;
        case TMsgDlgBtn::mbRetry:
            return QMessageBox::Retry;
        case TMsgDlgBtn::mbIgnore:
            return QMessageBox::Ignore;
        case TMsgDlgBtn::mbNoToAll:
            return QMessageBox::NoToAll;
        case TMsgDlgBtn::mbYesToAll:
            return QMessageBox::YesToAll;
        case TMsgDlgBtn::mbAll:
            break;
    }
    return QMessageBox::NoButton;
}

// False while no application object exists; OnInterface treats that case on its own.
bool OnInterfaceThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

/// Calls that worker threads wait for, served in the order they were asked, either by the event
/// loop (a queued event per call) or by ProcessMessages, whichever reaches them first.
class TQtPlatform::InterfaceCalls {
  public:
    /// On a worker thread: queues the call and waits until the interface thread has run it; its
    /// exception, if any, is raised here.
    static void RunAndWait(const std::shared_ptr<InterfaceCalls>& calls, const std::function<void()>& call) {
        // The request lives on this worker's stack and points to the caller's function; both stay
        // alive because the worker waits below until Done is set.
        Request request{&call, false, nullptr};
        {
            std::lock_guard<std::mutex> lock(calls->mutex_);
            calls->queue_.push_back(&request);
            // Counting inside the lock lets Serve skip the lock entirely when nothing is queued.
            calls->pending_.fetch_add(1, std::memory_order_release);
        }
        // Each call posts one event; an event that finds the queue already emptied by
        // ProcessMessages returns at once.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [calls] { calls->Serve(); }, Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(calls->mutex_);
        // The predicate is checked under the mutex, so spurious wakeups and notifications meant
        // for other requests are ignored.
        calls->served_.wait(lock, [&] { return request.Done; });
        // An exception thrown by the call on the interface thread surfaces here, on the thread
        // that asked.
        if (request.Error)
            std::rethrow_exception(request.Error);
    }

    /// On the interface thread: runs every queued call (a dialog's own event loop may serve the
    /// next one meanwhile).
    void Serve() {
        // The lock-free check makes surplus queued events cheap.
        if (pending_.load(std::memory_order_acquire) == 0)
            return;
        for (;;) {
            Request* request = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty())
                    return;
                // Requests are served first in, first out.
                request = queue_.front();
                queue_.pop_front();
                pending_.fetch_sub(1, std::memory_order_release);
            }
            // The call runs outside the lock, so other workers can queue meanwhile, and a dialog's
            // nested event loop may re-enter Serve to take the next request.
            try {
                (*request->Call)();
            } catch (...) {
                // Each exception is caught, so none reaches the interface thread's event loop; the
                // waiting worker rethrows it.
                request->Error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                request->Done = true;
            }
            // notify_all because several workers may wait on this one variable; each wakes and
            // checks only its own Done.
            served_.notify_all();
        }
    }

  private:
    struct Request {
        const std::function<void()>* Call;
        bool Done = false;
        std::exception_ptr Error;
    };
    std::mutex mutex_;
    std::condition_variable served_;
    std::deque<Request*> queue_;
    std::atomic<int> pending_{0};
};

// Shared ownership keeps the queue alive for the queued lambdas, which each hold their own
// reference.
TQtPlatform::TQtPlatform() : calls_(std::make_shared<InterfaceCalls>()) {}

TQtPlatform::~TQtPlatform() = default;

void TQtPlatform::RunOnInterface(const std::function<void()>& call) {
    InterfaceCalls::RunAndWait(calls_, call);
}

template <typename F>
auto TQtPlatform::OnInterface(F call) -> decltype(call()) {
    // Runs directly on the interface thread, where waiting for itself would never end, and without
    // an application, where no event loop would serve the call.
    if (OnInterfaceThread() || !QCoreApplication::instance())
        return call();
    // std::optional allows result types without a default constructor; if the call throws,
    // RunOnInterface rethrows before the dereference.
    std::optional<decltype(call())> result;
    RunOnInterface([&] { result.emplace(call()); });
    return std::move(*result);
}

// mtCustom gets an empty title.
const char* TQtPlatform::DialogTitle(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return "Warning";
        case TMsgDlgType::mtError:
            return "Error";
        case TMsgDlgType::mtInformation:
            return "Information";
        case TMsgDlgType::mtConfirmation:
            return "Confirm";
        case TMsgDlgType::mtCustom:
            break;
    }
    return "";
}

// "a\r\nb" gives "a\nb", while "a\n\nb" keeps two breaks because both characters are the same;
// "a\r\n\r\nb" gives "a\n\nb".
std::string TQtPlatform::NormaliseLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += '\n';
            // A pair of different break characters (CR LF or LF CR) is one break.
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

TModalResult TQtPlatform::MessageDlg(const std::string& text, TMsgDlgType type,
                                     const TMsgDlgButtons& buttons) {
    // Without a widget application no message box can be shown, so the process layer answers
    // instead.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return processes_.MessageDlg(text, type, buttons);
    return OnInterface([&] { return ShowMessageBox(text, type, buttons); });
}

TModalResult TQtPlatform::ShowMessageBox(const std::string& text, TMsgDlgType type,
                                         const TMsgDlgButtons& buttons) {
    // A parent set through SetDialogParent wins; otherwise the dialog attaches to the active
    // window.
    QWidget* parent = parent_ ? parent_ : QApplication::activeWindow();
    QMessageBox box(IconOf(type), QString::fromLatin1(DialogTitle(type)),
                    QString::fromStdString(NormaliseLineBreaks(text)), QMessageBox::NoButton, parent);
    // An empty set of buttons shows a single OK.
    const TMsgDlgButtons shown = buttons.empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : buttons;
    std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> made;
    for (TMsgDlgBtn button : shown) {
        QAbstractButton* b = nullptr;
        if (button == TMsgDlgBtn::mbAll)
            b = box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole);
        else
            b = box.addButton(StandardButtonOf(button));
        made.emplace_back(b, button);
        // Escape maps to Cancel or No; if both are offered, the one added later wins.
        if (button == TMsgDlgBtn::mbCancel || button == TMsgDlgBtn::mbNo)
            box.setEscapeButton(b);
    }
    // The first button requested becomes the default, for the Enter key.
    if (auto* first = qobject_cast<QPushButton*>(made.front().first))
        box.setDefaultButton(first);
    box.exec();
    for (const auto& [b, button] : made) {
        if (box.clickedButton() == b)
            return ModalResultOf(button);
    }
    // When no listed button was clicked, the result is mrCancel.
    return mrCancel;
}

void TQtPlatform::ProcessMessages() {
    // On worker threads this does nothing; only the interface thread may process events.
    if (!OnInterfaceThread())
        return;
    // A worker waiting for its dialog is never kept waiting by the rate limit below.
    calls_->Serve();
    // Jobs call this per record; a round of event processing costs far more than a record, so
    // rounds are spaced by the event interval, which still answers a click within it.
    const auto now = std::chrono::steady_clock::now();
    // lastEvents_ is taken after processing, so the interval counts from the end of the previous
    // round.
    if (now - lastEvents_ < eventInterval_)
        return;
    QCoreApplication::processEvents();
    lastEvents_ = std::chrono::steady_clock::now();
}

void TQtPlatform::SetClipboardText(const std::string& text) {
    OnInterface([&] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        return true;
    });
}

std::string TQtPlatform::GetClipboardText() {
    return OnInterface([&] { return QGuiApplication::clipboard()->text().toStdString(); });
}

bool TQtPlatform::OpenDocument(const std::string& pathOrUrl) {
    const QString text = QString::fromStdString(pathOrUrl);
    // Text containing "://" or starting with "mailto:" is opened as a URL; anything else is
    // treated as a local file path.
    const QUrl url = text.contains(QStringLiteral("://")) || text.startsWith(QStringLiteral("mailto:"))
                         ? QUrl(text)
                         : QUrl::fromLocalFile(text);
    return OnInterface([&] { return QDesktopServices::openUrl(url); });
}

int TQtPlatform::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) {
    QStringList args;
    for (const auto& argument : arguments)
        args << QString::fromStdString(argument);
    qint64 pid = 0;
    // Returns 0 when the program cannot be started; otherwise returns the process id narrowed to
    // int.
    if (!QProcess::startDetached(QString::fromStdString(program), args, QString::fromStdString(workingFolder),
                                 &pid))
        return 0;
    return static_cast<int>(pid);
}

bool TQtPlatform::RunAndWait(const std::string& program, const std::string& parameters,
                             const std::string& workingFolder, ShowMode) {
    QProcess process;
    if (!workingFolder.empty())
        process.setWorkingDirectory(QString::fromStdString(workingFolder));
    // Qt's splitCommand keeps a quoted argument that contains spaces together as one argument.
    process.start(QString::fromStdString(program),
                  QProcess::splitCommand(QString::fromStdString(parameters)));
    // The result is false only when the program never starts; once it has started, the result is
    // true whatever its exit code.
    if (!process.waitForStarted())
        return false;
    // Wait a second at a time, letting the windows repaint and react in between.
    while (!process.waitForFinished(1000)) {
        // waitForFinished also returns false for a process that has already stopped; this check
        // ends the loop in that case.
        if (process.state() == QProcess::NotRunning)
            break;
        // Between one-second waits, windows repaint and workers' queued dialog calls are served.
        ProcessMessages();
    }
    return true;
}

std::vector<ProcessInfo> TQtPlatform::ListProcesses() {
    return processes_.ListProcesses();
}

bool TQtPlatform::TerminateProcess(int pid) {
    return processes_.TerminateProcess(pid);
}

}  // namespace mivo
