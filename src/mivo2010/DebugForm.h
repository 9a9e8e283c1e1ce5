#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include <QStringList>
#include <QWidget>

#include "core/engine/DebugManager.h"

class QPlainTextEdit;
class QPushButton;

namespace mivo {

/// The debug window: a stay-on-top list of trace messages with Halt/Release, Step and Close. The
/// debug manager drives it from any thread; the window does its work on the interface thread.
class TDebugForm : public QWidget, public IDebugWindow {
    Q_OBJECT
  public:
    explicit TDebugForm(TDebugManager& manager, QWidget* parent = nullptr);
    ~TDebugForm() override;

    void AddLine(std::string_view line) override;
    void TakeLines(TTraceLines& lines) override;
    void TakeBlocks(const std::vector<TTraceLines*>& blocks) override;
    void ClearLines() override;
    void ShowWindow() override;
    void ControlsChanged(const TDebugControls& controls) override;
    void SetTransparency(int transparency) override;

    QString Text() const;
    QPushButton* HaltButton() const { return halt_; }
    QPushButton* StepButton() const { return step_; }
    QPushButton* CloseButton() const { return close_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    template <class F>
    void OnInterfaceThread(F&& f);
    /// Appends the lines noted since the last time in one go.
    void AppendPendingLines();
    /// After blocks were added: drops the oldest blocks that hold none of the newest lines, and wakes
    /// the memo when the window shows. The `spareCount` blocks at `spares` are left empty, with the
    /// storage of the dropped blocks as far as they go (the rest is freed).
    void PendingBlocksAdded(TTraceLines* const* spares, size_t spareCount);
    TDebugManager& manager_;
    QPlainTextEdit* memo_;
    QPushButton* halt_;
    QPushButton* step_;
    QPushButton* close_;
    // Lines come from the calculator's threads at thousands a second; they are noted here and
    // appended to the memo in batches, at most ten times a second.
    // The newest lines as the blocks they came in (a pair's traces, or one line): a pair's block is
    // kept as it is, and the oldest block's storage goes back to the caller, so a run tracing
    // millions of lines copies and allocates nothing per line.
    std::mutex pendingMutex_;
    std::deque<TTraceLines> pendingBlocks_;
    size_t pendingLineCount_ = 0;
    bool appendQueued_ = false;
    std::atomic<bool> visible_{false};  // a hidden window keeps the newest lines aside
};

}  // namespace mivo
