#include "qtcommon/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QUrl>

namespace mivo {

namespace {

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

bool OnInterfaceThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs `call` on the interface thread and returns its result; the calling worker waits.
template <typename F>
auto OnInterface(F call) -> decltype(call()) {
    if (OnInterfaceThread() || !QCoreApplication::instance())
        return call();
    decltype(call()) result{};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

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
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return processes_.MessageDlg(text, type, buttons);
    return OnInterface([&] { return ShowMessageBox(text, type, buttons); });
}

TModalResult TQtPlatform::ShowMessageBox(const std::string& text, TMsgDlgType type,
                                         const TMsgDlgButtons& buttons) {
    QWidget* parent = parent_ ? parent_ : QApplication::activeWindow();
    QMessageBox box(IconOf(type), QString::fromLatin1(DialogTitle(type)),
                    QString::fromStdString(NormaliseLineBreaks(text)), QMessageBox::NoButton, parent);
    const TMsgDlgButtons shown = buttons.empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : buttons;
    std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> made;
    for (TMsgDlgBtn button : shown) {
        QAbstractButton* b = nullptr;
        if (button == TMsgDlgBtn::mbAll)
            b = box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole);
        else
            b = box.addButton(StandardButtonOf(button));
        made.emplace_back(b, button);
        if (button == TMsgDlgBtn::mbCancel || button == TMsgDlgBtn::mbNo)
            box.setEscapeButton(b);
    }
    if (auto* first = qobject_cast<QPushButton*>(made.front().first))
        box.setDefaultButton(first);
    box.exec();
    for (const auto& [b, button] : made) {
        if (box.clickedButton() == b)
            return ModalResultOf(button);
    }
    return mrCancel;
}

void TQtPlatform::ProcessMessages() {
    if (OnInterfaceThread())
        QCoreApplication::processEvents();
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
    process.start(QString::fromStdString(program),
                  QProcess::splitCommand(QString::fromStdString(parameters)));
    if (!process.waitForStarted())
        return false;
    // Wait a second at a time, letting the windows repaint and react in between.
    while (!process.waitForFinished(1000)) {
        if (process.state() == QProcess::NotRunning)
            break;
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
