#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"

class QWidget;

namespace mivo {

/// The platform layer of the desktop programs: message boxes with the asked buttons and the icon
/// of their kind, event processing, the clipboard, opening files, folders and addresses with the
/// desktop's programs, starting programs, and the process list.
/// Dialogs asked for from a worker thread are shown by the user-interface thread while the worker
/// waits for the answer, so a job that runs off the interface thread may still ask and warn. The
/// interface thread shows them from its event loop or from its next ProcessMessages, whichever
/// comes first: a long job that waits for its workers on the interface thread and calls
/// ProcessMessages meanwhile never deadlocks on a worker's question.
class TQtPlatform : public IPlatform {
  public:
    TQtPlatform();
    ~TQtPlatform() override;

    TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                            const TMsgDlgButtons& buttons) override;
    /// Shows the dialogs that worker threads wait for at once; lets the other pending events run
    /// at most once per event interval, so a job may call it per record for next to nothing.
    void ProcessMessages() override;
    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
    bool OpenDocument(const std::string& pathOrUrl) override;
    int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingFolder) override;
    bool RunAndWait(const std::string& program, const std::string& parameters,
                    const std::string& workingFolder, ShowMode show) override;
    std::vector<ProcessInfo> ListProcesses() override;
    bool TerminateProcess(int pid) override;

    /// The window message boxes are centred on (default: the active window).
    void SetDialogParent(QWidget* parent) { parent_ = parent; }
    /// The shortest time between two rounds of event processing by ProcessMessages. 40 ms keeps
    /// windows painted and a click answered well within a quarter of a second.
    void SetEventInterval(std::chrono::milliseconds interval) { eventInterval_ = interval; }
    std::chrono::milliseconds EventInterval() const { return eventInterval_; }

    /// The title of a message box of that kind ("Warning", "Error", "Information", "Confirm").
    static const char* DialogTitle(TMsgDlgType type);
    /// Message texts break lines with CR LF, LF CR or a lone CR; a message box wants LF.
    static std::string NormaliseLineBreaks(const std::string& text);

  protected:
    /// Shows the box on the calling (user-interface) thread.
    virtual TModalResult ShowMessageBox(const std::string& text, TMsgDlgType type,
                                        const TMsgDlgButtons& buttons);

  private:
    class InterfaceCalls;
    /// Runs `call` on the interface thread (at once when called there) and returns its result.
    template <typename F>
    auto OnInterface(F call) -> decltype(call());
    void RunOnInterface(const std::function<void()>& call);

    QWidget* parent_ = nullptr;
    ConsolePlatform processes_;  // the process list reads /proc the same way for every program
    std::shared_ptr<InterfaceCalls> calls_;
    std::chrono::milliseconds eventInterval_{40};
    std::chrono::steady_clock::time_point lastEvents_{};
};

}  // namespace mivo
