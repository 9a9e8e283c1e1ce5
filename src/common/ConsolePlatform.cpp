/*
 * Provides the platform services for a terminal build. Dialogs are answered without user input,
 * from a queue of prepared answers or by a default choice, and each one is logged with its answer.
 * Documents and programs are started with posix_spawn, unless record-only mode just notes them in
 * opened_ or started_, which are filled before anything runs. RunAndWait polls its child and calls
 * ProcessMessages between polls, which runs the hook only on the owner thread. Processes are
 * listed from /proc.
 */
#include "common/Platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/TextUtils.h"

extern char** environ;

namespace mivo {

namespace {

// Picks the answer a user would most likely give: OK, then Yes, then Cancel, else the first
// button. For {mbNo, mbCancel} it returns the result of mbCancel, and with no buttons mrOk.
TModalResult DefaultAnswer(const TMsgDlgButtons& buttons) {
    for (TMsgDlgBtn preferred : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}) {
        if (std::find(buttons.begin(), buttons.end(), preferred) != buttons.end())
            return ModalResultOf(preferred);
    }
    return buttons.empty() ? mrOk : ModalResultOf(buttons.front());
}

// Messages use CR (and CR LF) as line breaks; a terminal wants LF.
std::string ForTerminal(const std::string& text) {
    // CR LF is replaced first, so it becomes one LF and not two.
    std::string out = ReplaceAll(text, "\r\n", "\n");
    std::replace(out.begin(), out.end(), '\r', '\n');
    return out;
}

// Starts a program with posix_spawn; returns its pid or 0.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& folder) {
    std::vector<std::string> argvText;
    argvText.push_back(program);
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers point into argvText, which is not resized after this, so they stay valid
    // through the spawn.
    for (auto& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The working folder is set in the child only, so other threads keep theirs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // No child has pid 0, so 0 can mark failure.
    return rc == 0 ? pid : 0;
}

}  // namespace

TModalResult ConsolePlatform::MessageDlg(const std::string& text, TMsgDlgType type,
                                         const TMsgDlgButtons& buttons) {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    TModalResult answer;
    // Prepared answers are used in the order they were queued, one per dialog, whatever buttons
    // the dialog shows.
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.erase(answers_.begin());
    } else {
        answer = DefaultAnswer(buttons);
    }
    messages_.push_back({text, type, buttons, answer});
    if (!quiet_)
        std::cerr << MsgDlgTypeName(type) << ": " << ForTerminal(text) << "\n";
    return answer;
}

void ConsolePlatform::ProcessMessages() {
    if (hook_ && std::this_thread::get_id() == owner_)
        hook_();
}

bool ConsolePlatform::OpenDocument(const std::string& pathOrUrl) {
    opened_.push_back(pathOrUrl);
    // In record-only mode nothing is launched and success is reported; StartProgram returns 1
    // there, a nonzero value that reads as success.
    if (recordOnly_)
        return true;
    return Spawn("xdg-open", {pathOrUrl}, "") != 0;
}

int ConsolePlatform::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& workingFolder) {
    started_.push_back(program);
    if (recordOnly_)
        return 1;
    return Spawn(program, arguments, workingFolder);
}

bool ConsolePlatform::RunAndWait(const std::string& program, const std::string& parameters,
                                 const std::string& workingFolder, ShowMode) {
    started_.push_back(program);
    if (recordOnly_)
        return true;
    std::vector<std::string> arguments;
    // Parameters are split on single spaces and the empty parts dropped, so "-a  -b" gives two
    // arguments.
    for (auto& part : SplitString(Trim(parameters), ' '))
        if (!part.empty())
            arguments.push_back(part);
    pid_t pid = Spawn(program, arguments, workingFolder);
    if (pid == 0)
        return false;
    // Wait in steps of one second, letting the interface process its events in between.
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        // The wait ends once the child is reaped, or once waitpid fails for a reason other than an
        // interrupt. The exit status is not read, so true means only that the child started and
        // ended.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
}

std::vector<ProcessInfo> ConsolePlatform::ListProcesses() {
    std::vector<ProcessInfo> list;
    DIR* dir = opendir("/proc");
    if (!dir)
        return list;
    while (dirent* entry = readdir(dir)) {
        // atoi gives 0 for names that are not numbers, such as "self", so only process folders
        // pass.
        int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::error_code ec;
        auto exe = std::filesystem::read_symlink(std::string("/proc/") + entry->d_name + "/exe", ec);
        std::string name;
        // Where the exe link cannot be read, for example for another user's process, comm gives
        // the short name instead. A process that ends during the scan yields neither and is
        // skipped.
        if (!ec) {
            name = exe.filename().string();
        } else {
            std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
            std::getline(comm, name);
        }
        if (!name.empty())
            list.push_back({pid, name});
    }
    closedir(dir);
    return list;
}

bool ConsolePlatform::TerminateProcess(int pid) {
    // A pid of 0 or below would make kill signal a whole process group, so it is refused. SIGKILL
    // cannot be caught or ignored.
    return pid > 0 && kill(pid, SIGKILL) == 0;
}

}  // namespace mivo
