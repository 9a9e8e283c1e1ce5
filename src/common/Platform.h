#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mivo {

/// Kinds of message dialog.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

/// Buttons of a message dialog.
enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll
};
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

/// What a dialog returns: the button pressed.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};

TModalResult ModalResultOf(TMsgDlgBtn button);
const char* MsgDlgTypeName(TMsgDlgType type);

/// One running process as the process list shows it.
struct ProcessInfo {
    int Pid = 0;
    std::string ExeName;  ///< file name of the program, without folder
};

/// How RunAndWait shows the started program's window: 0 hidden, 1 minimised, 2 normal.
enum class ShowMode { Hidden = 0, Minimised = 1, Normal = 2 };

/// Everything the core needs from the desktop: dialogs, event pumping, clipboard, opening files,
/// starting programs and the process list. The desktop programs install a Qt implementation;
/// `mivo` and the tests use ConsolePlatform.
class IPlatform {
  public:
    virtual ~IPlatform() = default;

    /// Shows a message with the given buttons and returns the button pressed.
    virtual TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                                    const TMsgDlgButtons& buttons) = 0;
    /// Lets the user interface process pending events (keeps windows painted during long work).
    virtual void ProcessMessages() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    /// Opens a file, folder or web address with the system's program for it.
    virtual bool OpenDocument(const std::string& pathOrUrl) = 0;
    /// Starts a program without waiting; returns its process id, 0 when it could not start.
    virtual int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder) = 0;
    /// Starts a program and waits for it, letting the user interface process its events every
    /// second; false when the program could not be started.
    virtual bool RunAndWait(const std::string& program, const std::string& parameters,
                            const std::string& workingFolder, ShowMode show) = 0;
    virtual std::vector<ProcessInfo> ListProcesses() = 0;
    /// Ends a process by force; true when it was ended.
    virtual bool TerminateProcess(int pid) = 0;

    // Conveniences built on MessageDlg.
    void ShowMessage(const std::string& text);
    void ShowWarning(const std::string& text);
    void ShowError(const std::string& text);
};

/// One message shown through ConsolePlatform, kept so tests can check it.
struct ShownMessage {
    std::string Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons;
    TModalResult Answer = mrNone;
};

/// The platform of `mivo` and the tests: messages go to stderr (unless quiet) and are recorded;
/// answers come from a script queue, else the default button (OK, then Yes, then Cancel, then the
/// first button) so that an unattended run never loops on Retry. Models may raise dialogs on the
/// calculation threads: dialogs are serialised, and the message hook runs only on the thread that
/// made the platform (the one that owns the run).
class ConsolePlatform : public IPlatform {
  public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                            const TMsgDlgButtons& buttons) override;
    void ProcessMessages() override;
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string GetClipboardText() override { return clipboard_; }
    bool OpenDocument(const std::string& pathOrUrl) override;
    int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingFolder) override;
    bool RunAndWait(const std::string& program, const std::string& parameters,
                    const std::string& workingFolder, ShowMode show) override;
    std::vector<ProcessInfo> ListProcesses() override;
    bool TerminateProcess(int pid) override;

    /// Queue the answer for the next dialog (tests).
    void PushAnswer(TModalResult answer) { answers_.push_back(answer); }
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }
    /// When quiet, messages are recorded but not printed.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    /// Documents "opened" and programs "started" are recorded here instead of being run, when set.
    void SetRecordOnly(bool recordOnly) { recordOnly_ = recordOnly; }
    const std::vector<std::string>& OpenedDocuments() const { return opened_; }
    const std::vector<std::string>& StartedPrograms() const { return started_; }
    /// Called by ProcessMessages (tests use it to press Stop in the middle of a run).
    void SetProcessMessagesHook(std::function<void()> hook) { hook_ = std::move(hook); }

  private:
    std::vector<TModalResult> answers_;
    std::vector<ShownMessage> messages_;
    std::vector<std::string> opened_;
    std::vector<std::string> started_;
    std::string clipboard_;
    std::function<void()> hook_;
    std::mutex dialogMutex_;
    std::thread::id owner_ = std::this_thread::get_id();
    bool quiet_ = false;
    bool recordOnly_ = false;
};

/// The installed platform; a ConsolePlatform until a program installs another.
IPlatform& GetPlatform();
/// Installs a platform (the caller keeps it alive); nullptr goes back to the default console platform.
void SetPlatform(IPlatform* platform);

}  // namespace mivo
