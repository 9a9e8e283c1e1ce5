/*
 * Reads the debug settings from the configuration file and carries trace messages of the
 * switched-on indicator groups to an attached debug window and to a log file. A thread-local
 * capture pointer, set by TTraceCapture, diverts a thread's messages into a TTraceLines block,
 * which is later handed to the block overloads of Log in pair order. One mutex guards the window,
 * the file, the halt flags and the button state. The Halt, Step and Release buttons, ClearLog and
 * RequestStop change that state, and WaitWhileHalted holds a message until go_ or abort_ is set.
 * GetDebugManager creates the single instance on first use and publishes it through an atomic
 * pointer, so later calls skip the mutex.
 */
#include "core/engine/DebugManager.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"

namespace mivo {

namespace {
const char* const kSettings = "DebugSettings";
const char* const kGroups = "IndicatorGroups";
// How long the user-interface thread waits between rounds of events while a message is halted.
constexpr std::chrono::milliseconds kPumpInterval{20};

std::string SystemErrorText() {
    // Reads errno, so it must run right after the failing C call and before any other call.
    return std::strerror(errno);
}
}  // namespace

std::string ResolveDebugLogFileName(const std::string& configured, const std::string& logsFolder) {
    const std::string name = NormalizeConfiguredPath(Trim(configured));
    const std::string folder = ExtractFilePath(name);
    if (name.empty() || ExtractFileName(name).empty() || folder.empty() || !DirectoryExists(folder)) {
        // A blank name, a folder with no file name, or a folder that does not exist all fall back
        // to the logs folder.
        return IncludeTrailingPathDelimiter(logsFolder) + "mivo_debug.txt";
    }
    return name;
}

std::string TimeStampedLogFileName(const std::string& fileName, const DateParts& now) {
    const std::string stamp = Format("%d%d%d_%d%d", {now.Year, now.Month, now.Day, now.Hour, now.Minute});
    const std::string folder = ExtractFilePath(fileName);
    const std::string name = ExtractFileName(fileName);
    const std::string ext = ExtractFileExt(name);
    // The stamp goes between the stem and the extension, and the folder is kept: "debug.txt"
    // becomes "debug" + stamp + ".txt". A name without an extension gets the stamp at its end.
    return folder + name.substr(0, name.size() - ext.size()) + stamp + ext;
}

std::string SetAsideLogFileName(const std::string& fileName) {
    const std::string folder = ExtractFilePath(fileName);
    const std::string name = ExtractFileName(fileName);
    const std::string ext = ExtractFileExt(name);
    const std::string stem = "_" + name.substr(0, name.size() - ext.size());
    std::string candidate = folder + stem + ext;
    // Tries "_log.txt", then "_log(2).txt", "_log(3).txt", and so on until a name is free.
    for (int k = 2; FileExists(candidate); ++k)
        candidate = folder + stem + "(" + std::to_string(k) + ")" + ext;
    return candidate;
}

TDebugSettings ReadDebugSettings(const TIniComponent& ini, const std::string& logsFolder, TDateTime now) {
    TDebugSettings s;
    ini.ReadBool(kSettings, "Showwindow");  // must be present; the window shows only on request
    s.SaveLog = ini.ReadBool(kSettings, "Savelog");
    if (s.SaveLog) {
        std::string name = ResolveDebugLogFileName(ini.ReadText(kSettings, "Filename"), logsFolder);
        s.OverwriteFile = ini.ReadBool(kSettings, "Overwritefile");
        std::error_code ec;
        if (!s.OverwriteFile) {
            // Without overwrite, each start gets its own stamped name, and a rename that fails
            // raises with both names.
            name = TimeStampedLogFileName(name, DecodeDateTime(now));
            if (FileExists(name)) {
                // A second start within the same minute: keep the earlier log beside the new one.
                const std::string aside = SetAsideLogFileName(name);
                std::filesystem::rename(name, aside, ec);
                if (ec) {
                    throw EDebugManager(Format("Cannot move the debug log file %s aside to %s: %s",
                                               {name, aside, ec.message()}));
                }
            }
        } else if (FileExists(name)) {
            // With overwrite, a file of that name is deleted first; a failed delete raises.
            std::filesystem::remove(name, ec);
            if (ec)
                throw EDebugManager(Format("Cannot delete the debug log file %s: %s", {name, ec.message()}));
        }
        s.LogFileName = name;
    }
    // Checked here and again in the constructor, so a manager built from other settings is held to
    // the same range 0..255.
    const int transparency = ini.ReadInteger(kSettings, "ShowwindowTransp");
    if (transparency < 0 || transparency > 255) {
        throw EDebugManager(
            Format("Mivo2010.ini [DebugSettings] ShowwindowTransp=%d is outside 0 to 255", {transparency}));
    }
    s.Transparency = transparency;
    s.Stepping = ini.ReadBool(kSettings, "Stepping");
    // Each flag is stored at the index of its enum value, which GroupsOn and IsTraced rely on.
    s.Groups[static_cast<int>(TIndicatorGroup::Unknown)] = ini.ReadBool(kGroups, "Unknown");
    s.Groups[static_cast<int>(TIndicatorGroup::Terrestrial)] = ini.ReadBool(kGroups, "Terrestrial");
    s.Groups[static_cast<int>(TIndicatorGroup::Aquatic)] = ini.ReadBool(kGroups, "Aquatic");
    s.Groups[static_cast<int>(TIndicatorGroup::GroundWater)] = ini.ReadBool(kGroups, "GroundWater");
    s.Groups[static_cast<int>(TIndicatorGroup::Workers)] = ini.ReadBool(kGroups, "Workers");
    return s;
}

void IDebugWindow::TakeLines(TTraceLines& lines) {
    // Adds each line and then clears the block, so after the default implementation the block is
    // empty, as the contract allows.
    for (size_t i = 0; i < lines.Count(); ++i)
        AddLine(lines.Message(i));
    lines.Clear();
}

void IDebugWindow::TakeBlocks(const std::vector<TTraceLines*>& blocks) {
    for (TTraceLines* block : blocks)
        TakeLines(*block);
}

TDebugManager::TDebugManager(const TDebugSettings& settings)
    : settings_(settings), uiThread_(std::this_thread::get_id()) {
    if (settings_.Transparency < 0 || settings_.Transparency > 255) {
        throw EDebugManager(
            Format("Debug window transparency %d is outside 0 to 255", {settings_.Transparency}));
    }
    if (settings_.SaveLog) {
        file_ = std::fopen(settings_.LogFileName.c_str(), "wb");
        if (!file_) {
            throw EDebugManager(Format("Cannot create the debug log file %s: %s",
                                       {settings_.LogFileName, SystemErrorText()}));
        }
    }
    // Only the file counts as a destination at this point; a window attaches later through
    // AttachWindow.
    hasDestination_ = file_ != nullptr;
    ResetControlsLocked();
}

TDebugManager::~TDebugManager() {
    if (file_)
        std::fclose(file_);
}

void TDebugManager::CloseLogFile() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_)
        return;
    const int rc = std::fclose(file_);
    // Cleared even when fclose fails, so the destructor never closes the same handle twice.
    // Afterwards only an attached window is a destination.
    file_ = nullptr;
    hasDestination_ = window_ != nullptr;
    if (rc != 0) {
        throw EDebugManager(
            Format("Cannot close the debug log file %s: %s", {settings_.LogFileName, SystemErrorText()}));
    }
}

namespace {
// Per thread, so capturing on one calculation thread leaves the others untouched. TTraceCapture
// saves the earlier value and restores it, so captures nest.
thread_local TTraceLines* tCapture = nullptr;
}  // namespace

unsigned TDebugManager::GroupsOn() const {
    unsigned groups = 0;
    for (int g = 0; g < IndicatorGroupCount; ++g)
        if (settings_.Groups[g])
            groups |= 1u << static_cast<unsigned>(g);
    return groups;
}

bool TDebugManager::IsTraced(TIndicatorGroup group) const {
    const int g = static_cast<int>(group);
    // Runs without the lock: settings_ does not change after construction and hasDestination_ is
    // atomic. A capture on this thread counts as a destination even when neither a window nor a
    // file is attached.
    return g >= 0 && g < IndicatorGroupCount && settings_.Groups[g] &&
           (tCapture != nullptr || hasDestination_.load(std::memory_order_relaxed));
}

TTraceCapture::TTraceCapture(TTraceLines* sink) : previous_(tCapture) {
    tCapture = sink;
}

TTraceCapture::~TTraceCapture() {
    tCapture = previous_;
}

void TDebugManager::Log(std::string_view message, TIndicatorGroup group) {
    if (!IsTraced(group))
        return;
    // A captured message only goes into the block; no lock is taken and nothing waits.
    if (tCapture) {
        tCapture->Add(message, group);
        return;
    }
    // The window and the file are attached and closed from other threads: read them under the lock.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!window_ && !file_)
        return;
    if (window_) {
        window_->AddLine(message);
        if (halted_)
            WaitWhileHalted(lock);
    }
    if (file_)
        WriteToFile(message);
    if (std::this_thread::get_id() == uiThread_) {
        // The lock is released before events are pumped, so button handlers that take it can run.
        lock.unlock();
        GetPlatform().ProcessMessages();
    }
}

void TDebugManager::Log(TTraceLines& lines) {
    if (lines.Empty())
        return;
    if (tCapture) {
        // Inside a capture, the block's lines are filtered again and copied into the outer
        // capture.
        for (size_t i = 0; i < lines.Count(); ++i)
            if (IsTraced(lines.Group(i)))
                tCapture->Add(lines.Message(i), lines.Group(i));
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!window_ && !file_)
        return;
    // With a window or file attached, a group is traced when it is switched on; the block knows its
    // groups, so its lines need not be read here (another thread wrote them).
    const bool allTraced = (lines.Groups() & ~GroupsOn()) == 0;
    if (window_ && allTraced && !halted_) {
        // Nothing waits between the lines: the window takes them in one go.
        if (file_)
            for (size_t i = 0; i < lines.Count(); ++i)
                WriteToFile(lines.Message(i));
        window_->TakeLines(lines);
    } else {
        for (size_t i = 0; i < lines.Count(); ++i) {
            if (!IsTraced(lines.Group(i)))
                continue;
            if (file_)
                WriteToFile(lines.Message(i));
            if (window_) {
                window_->AddLine(lines.Message(i));
                if (halted_)
                    WaitWhileHalted(lock);
            }
        }
    }
    if (std::this_thread::get_id() == uiThread_) {
        lock.unlock();
        GetPlatform().ProcessMessages();
    }
}

void TDebugManager::Log(const std::vector<TTraceLines*>& blocks) {
    if (blocks.empty())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!window_ && !file_)
        return;
    unsigned groups = 0;
    for (const TTraceLines* block : blocks)
        groups |= block->Groups();
    // A capture, a file, no window, a halt, or a group that is switched off each send every block
    // through the single-block Log, which applies all of those cases.
    if (tCapture || file_ || !window_ || halted_ || (groups & ~GroupsOn()) != 0) {
        // Anything but a running window alone: each block as it would come by itself.
        lock.unlock();
        for (TTraceLines* block : blocks)
            Log(*block);
        return;
    }
    window_->TakeBlocks(blocks);
    if (std::this_thread::get_id() == uiThread_) {
        lock.unlock();
        GetPlatform().ProcessMessages();
    }
}

void TDebugManager::WriteToFile(std::string_view message) {
    const bool ok = std::fwrite(message.data(), 1, message.size(), file_) == message.size() &&
                    std::fputs("\r\n", file_) >= 0 && std::fflush(file_) == 0;
    if (!ok) {
        throw EDebugManager(
            Format("Cannot write the debug log file %s: %s", {settings_.LogFileName, SystemErrorText()}));
    }
}

void TDebugManager::WaitWhileHalted(std::unique_lock<std::mutex>& lock) {
    // Cleared so this message waits for a new Step or Release; the earlier click has already been
    // used.
    go_ = false;
    if (std::this_thread::get_id() == uiThread_) {
        // On the user-interface thread the buttons can only act while events are processed.
        while (!go_ && !abort_) {
            lock.unlock();
            GetPlatform().ProcessMessages();
            lock.lock();
            // Between rounds of events it waits at most kPumpInterval, so a Step or Release seen
            // by the condition variable still ends the wait promptly.
            if (!go_ && !abort_)
                released_.wait_for(lock, kPumpInterval);
        }
    } else {
        // Other threads simply block until a button or a stop sets go_ or abort_.
        released_.wait(lock, [this] { return go_ || abort_; });
    }
}

void TDebugManager::ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    ResetControlsLocked();
    if (window_)
        window_->ClearLines();
    // Clears a stop left from the last run, so messages of this run can halt again.
    abort_ = false;
    NotifyControlsLocked();
}

void TDebugManager::RequestStop(bool stop) {
    // False is ignored; only ClearLog clears a stop.
    if (!stop)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // abort_ ends the wait of a halted message; resetting the controls clears halted_, so later
    // messages do not wait.
    abort_ = true;
    ResetControlsLocked();
    NotifyControlsLocked();
    released_.notify_all();
}

bool TDebugManager::HasWindow() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return window_ != nullptr;
}

void TDebugManager::ShowDebugWindow() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_)
        window_->ShowWindow();
}

void TDebugManager::AttachWindow(IDebugWindow* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    // Recomputed on detach too, so a detached window leaves the file, if any, as the only
    // destination.
    hasDestination_ = window_ != nullptr || file_ != nullptr;
    if (window_) {
        window_->SetTransparency(settings_.Transparency);
        // The new window gets the transparency and the current buttons at once.
        window_->ControlsChanged(controls_);
    }
}

void TDebugManager::HaltButtonClick() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!controls_.HaltEnabled)
        return;
    // The caption carries the state: "&Halt" halts and enables Step; "&Release" lets the waiting
    // message go, ends the halt and wakes all waiters.
    if (controls_.HaltCaption == "&Halt") {
        halted_ = true;
        controls_.HaltCaption = "&Release";
        controls_.StepEnabled = true;
    } else {
        go_ = true;
        halted_ = false;
        controls_.HaltCaption = "&Halt";
        controls_.StepEnabled = false;
        released_.notify_all();
    }
    NotifyControlsLocked();
}

void TDebugManager::StepButtonClick() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!controls_.StepEnabled)
        return;
    // Each click lets one waiting message pass, because WaitWhileHalted clears go_ before the next
    // message waits.
    go_ = true;
    released_.notify_all();
}

void TDebugManager::WindowClosed() {
    // Closing resets the buttons but does not release a message that waits at this moment.
    std::lock_guard<std::mutex> lock(mutex_);
    // Resetting clears halted_, so later messages no longer wait.
    ResetControlsLocked();
    NotifyControlsLocked();
}

TDebugControls TDebugManager::Controls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return controls_;
}

bool TDebugManager::IsHalted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return halted_;
}

bool TDebugManager::IsStopRequested() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return abort_;
}

void TDebugManager::ResetControlsLocked() {
    go_ = false;
    halted_ = false;
    controls_.StepEnabled = false;
    controls_.HaltCaption = "&Halt";
    // Halt can only be used when stepping is configured.
    controls_.HaltEnabled = settings_.Stepping;
    controls_.CloseEnabled = true;
}

void TDebugManager::NotifyControlsLocked() {
    if (window_)
        window_->ControlsChanged(controls_);
}

namespace {
std::mutex& InstanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<TDebugManager>& InstanceHolder() {
    static std::unique_ptr<TDebugManager> instance;
    return instance;
}
std::atomic<TDebugManager*> gInstance{nullptr};
}  // namespace

TDebugManager& GetDebugManager() {
    if (TDebugManager* m = gInstance.load(std::memory_order_acquire))
        return *m;
    std::lock_guard<std::mutex> lock(InstanceMutex());
    auto& holder = InstanceHolder();
    // If reading the settings or creating the file raises, no instance is kept, so the next call
    // tries again.
    if (!holder) {
        holder = std::make_unique<TDebugManager>(
            ReadDebugSettings(GetIniComponent(), GetProgramFolders().LogsFolder, Now()));
        gInstance.store(holder.get(), std::memory_order_release);
    }
    return *holder;
}

void SetDebugManager(std::unique_ptr<TDebugManager> manager) {
    std::lock_guard<std::mutex> lock(InstanceMutex());
    // Cleared first, so a caller on the fast path is not handed the manager that is being replaced
    // while the holder changes.
    gInstance.store(nullptr, std::memory_order_release);
    InstanceHolder() = std::move(manager);
    gInstance.store(InstanceHolder().get(), std::memory_order_release);
}

}  // namespace mivo
