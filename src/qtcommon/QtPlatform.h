#pragma once

#include <string>
#include <vector>

#include "common/Platform.h"

class QWidget;

namespace mivo {

/// The platform layer of the desktop programs: message boxes with the asked buttons and the icon
/// of their kind, event processing, the clipboard, opening files, folders and addresses with the
/// desktop's programs, starting programs, and the process list.
/// Dialogs asked for from a worker thread are shown by the user-interface thread while the worker
/// waits for the answer, so a job that runs off the interface thread may still ask and warn.
class TQtPlatform : public IPlatform {
  public:
    TQtPlatform() = default;

    TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                            const TMsgDlgButtons& buttons) override;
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

    /// The title of a message box of that kind ("Warning", "Error", "Information", "Confirm").
    static const char* DialogTitle(TMsgDlgType type);
    /// Message texts break lines with CR LF, LF CR or a lone CR; a message box wants LF.
    static std::string NormaliseLineBreaks(const std::string& text);

  protected:
    /// Shows the box on the calling (user-interface) thread.
    virtual TModalResult ShowMessageBox(const std::string& text, TMsgDlgType type,
                                        const TMsgDlgButtons& buttons);

  private:
    QWidget* parent_ = nullptr;
    ConsolePlatform processes_;  // the process list reads /proc the same way for every program
};

}  // namespace mivo
