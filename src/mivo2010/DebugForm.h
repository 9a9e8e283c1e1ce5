#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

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

    void AddLine(const std::string& line) override;
    void TakeLine(std::string& line) override;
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
    /// The slot for the next line; when all are taken, the oldest line's.
    std::string& NextPendingSlot();
    /// After NextPendingSlot: wakes the memo when the window shows.
    void PendingLineAdded();

    TDebugManager& manager_;
    QPlainTextEdit* memo_;
    QPushButton* halt_;
    QPushButton* step_;
    QPushButton* close_;
    // Lines come from the calculator's threads at thousands a second; they are noted here and
    // appended to the memo in batches, at most ten times a second.
    // A ring of the newest lines: a slot keeps its storage when the next line replaces it, so a
    // run tracing millions of lines allocates nothing per line once the ring is full.
    std::mutex pendingMutex_;
    std::vector<std::string> pendingLines_;
    size_t pendingFirst_ = 0;  // slot of the oldest pending line
    size_t pendingCount_ = 0;
    bool appendQueued_ = false;
    std::atomic<bool> visible_{false};  // a hidden window keeps the newest lines aside
};

}  // namespace mivo
