/*
 * Maps dialog buttons to modal results and dialog kinds to titles, builds the information, warning
 * and error helpers on MessageDlg, and keeps the process-wide platform pointer that GetPlatform
 * consults before falling back to a console platform.
 */
#include "common/Platform.h"

namespace mivo {

// Values outside the enumeration fall through to mrNone.
TModalResult ModalResultOf(TMsgDlgBtn button) {
    switch (button) {
        case TMsgDlgBtn::mbYes:
            return mrYes;
        case TMsgDlgBtn::mbNo:
            return mrNo;
        case TMsgDlgBtn::mbOK:
            return mrOk;
        case TMsgDlgBtn::mbCancel:
            return mrCancel;
        case TMsgDlgBtn::mbAbort:
            return mrAbort;
        case TMsgDlgBtn::mbRetry:
            return mrRetry;
        case TMsgDlgBtn::mbIgnore:
            return mrIgnore;
        case TMsgDlgBtn::mbAll:
            return mrAll;
        case TMsgDlgBtn::mbNoToAll:
            return mrNoToAll;
        case TMsgDlgBtn::mbYesToAll:
            return mrYesToAll;
    }
    return mrNone;
}

// Confirmation reads "Confirm"; any value outside the enumeration reads "Message".
const char* MsgDlgTypeName(TMsgDlgType type) {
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
            return "Message";
    }
    return "Message";
}

void IPlatform::ShowMessage(const std::string& text) {
    MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void IPlatform::ShowWarning(const std::string& text) {
    MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void IPlatform::ShowError(const std::string& text) {
    MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

namespace {
// Not owned here and not guarded by a lock; SetPlatform only stores the pointer.
IPlatform* installed = nullptr;
}

IPlatform& GetPlatform() {
    // Constructed on the first GetPlatform call, so the console platform's owner thread is the
    // thread that makes that call.
    static ConsolePlatform console;
    return installed ? *installed : console;
}

void SetPlatform(IPlatform* platform) {
    installed = platform;
}

}  // namespace mivo
