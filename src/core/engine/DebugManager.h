#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/DateTime.h"
#include "common/Error.h"
#include "core/engine/TraceLines.h"

namespace mivo {

class TIniComponent;

/// Raised by the debug manager for a configuration it cannot use or a log file it cannot write.
class EDebugManager : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// The debug settings of the configuration file, with the log file name already resolved.
struct TDebugSettings {
    bool SaveLog = false;
    std::string LogFileName;  ///< resolved name (only meaningful with SaveLog)
    bool OverwriteFile = false;
    int Transparency = 255;                          ///< window opacity 0..255
    bool Stepping = false;                           ///< the Halt button is enabled
    std::array<bool, IndicatorGroupCount> Groups{};  ///< indexed by TIndicatorGroup
};

/// The state of the debug window's buttons as the window shows it.
struct TDebugControls {
    std::string HaltCaption = "&Halt";  ///< "&Halt" or "&Release"
    bool HaltEnabled = false;
    bool StepEnabled = false;
    bool CloseEnabled = true;
};

/// The debug window as the debug manager drives it; the desktop program implements it. Every call
/// may come from any thread while the manager holds its lock: an implementation queues the work for
/// its user-interface thread and returns without waiting for that thread.
class IDebugWindow {
  public:
    virtual ~IDebugWindow() = default;
    virtual void AddLine(std::string_view line) = 0;
    /// Adds every line in order and may take their storage, leaving `lines` empty (a window that
    /// keeps lines keeps the block as it is instead of copying each text).
    virtual void TakeLines(TTraceLines& lines);
    /// The traces of many pairs and the lines between them, in their order: as TakeLines for each.
    /// A window that keeps only the newest lines may leave the older blocks as they are.
    virtual void TakeBlocks(const std::vector<TTraceLines*>& blocks);
    virtual void ClearLines() = 0;
    virtual void ShowWindow() = 0;
    /// The buttons changed (after a reset, Halt, Release or Step).
    virtual void ControlsChanged(const TDebugControls& controls) = 0;
    /// Opacity 0..255 (255 opaque), given once when the window is attached.
    virtual void SetTransparency(int transparency) = 0;
};

/// The log file name for the configured `Filename`: a blank name, or one whose folder does not exist,
/// gives the logs folder followed by "mivo_debug.txt". Backslashes count as folder separators.
std::string ResolveDebugLogFileName(const std::string& configured, const std::string& logsFolder);
/// The time-stamped name of a log file: the stamp "%d%d%d_%d%d" (year, month, day, hour, minute, no
/// leading zeros) goes between the file's name and its extension; the folder is kept.
std::string TimeStampedLogFileName(const std::string& fileName, const DateParts& now);
/// The name under which an older log file of the same name is kept: "_" before the file name, and
/// "(2)", "(3)", ... before the extension when that name is taken too.
std::string SetAsideLogFileName(const std::string& fileName);

/// Reads the debug settings of `ini` ([DebugSettings] and [IndicatorGroups]) in the documented order.
/// `Filename` and `Overwritefile` are read only with `Savelog` on. Without `Overwritefile` the name
/// gets the time stamp of `now`, and an existing file of that name is moved aside; with it, an
/// existing file is deleted.
TDebugSettings ReadDebugSettings(const TIniComponent& ini, const std::string& logsFolder, TDateTime now);

/// While an object of this class lives, the messages traced on this thread are collected into `sink`
/// instead of reaching the window or the file: calculation threads collect a pair's traces, and the
/// run writes them in pair order, so a parallel run traces exactly as a serial one.
class TTraceCapture {
  public:
    explicit TTraceCapture(TTraceLines* sink);
    ~TTraceCapture();
    TTraceCapture(const TTraceCapture&) = delete;
    TTraceCapture& operator=(const TTraceCapture&) = delete;

  private:
    TTraceLines* previous_;
};

/// The model application's trace facility. Messages of the groups switched on go to the debug window
/// (when one is attached) and, when configured, to the debug log file. While the window is halted a
/// message waits until the user steps or releases, or the run is stopped. `Log` may be called from
/// any thread; lines are written whole and in the order the calls take the lock.
class TDebugManager {
  public:
    /// Creates the manager; with SaveLog the log file is created empty (an error names the file).
    explicit TDebugManager(const TDebugSettings& settings);
    ~TDebugManager();
    TDebugManager(const TDebugManager&) = delete;
    TDebugManager& operator=(const TDebugManager&) = delete;

    const TDebugSettings& Settings() const { return settings_; }
    /// Whether messages of the group are traced at all: the group is switched on and a window, the log
    /// file or a capture on this thread takes them (cheap; callers may skip composing a message).
    bool IsTraced(TIndicatorGroup group) const;

    /// Traces one message for a group; a group switched off (or unknown) does nothing. A failed
    /// write of the log file raises EDebugManager.
    void Log(std::string_view message, TIndicatorGroup group);
    void Log(std::string_view message, int group) { Log(message, static_cast<TIndicatorGroup>(group)); }
    /// The traces a calculation thread collected for one pair, in their order: as Log for each, under
    /// one lock and with one round of messages for the pair. The window may take the lines' storage and
    /// leave `lines` empty.
    void Log(TTraceLines& lines);
    /// Blocks of traces in their order (the pairs of a batch and the lines between them): as Log for
    /// each, under one lock and with one round of messages.
    void Log(const std::vector<TTraceLines*>& blocks);
    /// Start of a run: resets the buttons, empties the window and clears the stop request.
    void ClearLog();
    /// With true: a stop request; a waiting message passes and later ones do not wait until ClearLog.
    void RequestStop(bool stop);
    void ShowDebugWindow();

    /// The desktop window attaches itself (nullptr detaches); the manager does not own it.
    void AttachWindow(IDebugWindow* window);
    bool HasWindow() const;
    /// The window's buttons and its closing.
    void HaltButtonClick();
    void StepButtonClick();
    void WindowClosed();
    TDebugControls Controls() const;
    bool IsHalted() const;
    bool IsStopRequested() const;
    /// Closes the log file (an error raises); the destructor closes it too, silently.
    void CloseLogFile();

  private:
    /// The groups switched on, one bit each as TTraceLines::Groups.
    unsigned GroupsOn() const;
    void ResetControlsLocked();
    void NotifyControlsLocked();
    void WaitWhileHalted(std::unique_lock<std::mutex>& lock);
    /// Writes a line to the log file; the caller holds the lock.
    void WriteToFile(std::string_view message);

    TDebugSettings settings_;
    std::FILE* file_ = nullptr;
    IDebugWindow* window_ = nullptr;
    /// A window or a file is attached: read without the lock by IsTraced, which runs for every trace.
    std::atomic<bool> hasDestination_{false};
    std::thread::id uiThread_;

    // The calculation takes the lock once per pair while the threads computing pairs read the
    // settings for every trace: on a cache line of their own the readers never wait for the lock.
    alignas(64) mutable std::mutex mutex_;
    std::condition_variable released_;
    bool halted_ = false;
    bool go_ = false;
    bool abort_ = false;
    TDebugControls controls_;
};

/// The single debug manager, created on first use from Mivo2010.ini and the logs folder.
TDebugManager& GetDebugManager();
/// Installs a manager (programs and tests); nullptr drops it so the next use creates one anew.
void SetDebugManager(std::unique_ptr<TDebugManager> manager);

}  // namespace mivo
