#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <QWidget>

#include "core/framework/Interface.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace mivo {

class TCaseRun;
class TElidedLabel;
class TObserverAdapter;
class TGeometryViewerFrame;

/// The calculation screen: drives one run of the active case region by region, shows the overall
/// and detail progress, and afterwards the run's log and issues. The pairs are computed on the
/// calculator's threads; this window stays responsive because the calculator lets the interface
/// process its events between applications, which is also how Stop reaches it.
/// Progress is observed at a bounded rate: a notification only notes the state (from any thread),
/// and a timer shows the latest one at most ten times a second on the gauge and the task line;
/// the map is redrawn only when a region begins. The screen keeps nothing per pair.
class TCalculationFrame : public QWidget {
    Q_OBJECT
  public:
    explicit TCalculationFrame(QWidget* parent = nullptr);
    ~TCalculationFrame() override;

    bool IsCalculating() const { return running_; }
    bool StopRequested() const { return stopRequested_; }
    void Start();
    /// Asks "Abort case calculation?"; on OK the run ends before its next region or application.
    void Stop();
    void CopyToClipboard();
    /// Writes the shown page's lines to `file`; an empty name asks with the save dialog.
    void SaveToFile(const QString& file = {});
    void ShowFirstTab();

    /// The main window's view-output action, offered as a button here.
    void SetViewOutputAction(QAction* action);
    /// The main window switches copy and save off while a run goes on.
    void SetTextActionsAllowed(bool allowed);
    void UpdateActions();
    /// The shortest time between two showings of the progress (default 100 ms).
    void SetProgressInterval(int milliseconds);

    QTabWidget* Pages() const { return pages_; }
    QString LogText() const;
    QString MessagesText() const;
    QString TaskText() const;
    /// The task line as drawn (long texts shortened in the middle).
    QString ShownTaskText() const;
    int OverallPercent() const;
    int DetailPercent() const;
    TGeometryViewerFrame* Viewer() const { return viewer_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* SaveButton() const { return save_; }

  protected:
    /// Shows the active case's areas on the map while no run goes on, so the page shows what a
    /// run would calculate.
    void showEvent(QShowEvent* event) override;

  signals:
    /// False when a run begins (the main window switches its project and case actions off), true
    /// when it has ended.
    void RunActionsEnabled(bool enabled);
    /// A region begins, its overall gauge set (1-based index, count, region name).
    void RegionStarted(int index, int count, const QString& name);

  private:
    void StateChanged(const Ref<IInterface>& subject);
    /// Shows the latest noted progress on the detail gauge and the task line.
    void ShowProgress();
    void PreviewCaseAreas();
    /// Zooms to all areas with a margin, so the outer outlines stay inside the map.
    void ZoomToAreas();
    void Run();

    QLineEdit* caseName_;
    QTabWidget* pages_;
    TGeometryViewerFrame* viewer_;
    QProgressBar* overall_;
    QProgressBar* detail_;
    QLabel* region_;
    TElidedLabel* task_;
    QPlainTextEdit* log_;
    QPlainTextEdit* messages_;
    QPushButton* start_;
    QPushButton* stop_;
    QPushButton* copy_;
    QPushButton* save_;
    QPushButton* viewOutput_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool textActionsAllowed_ = true;
    TCaseRun* run_ = nullptr;
    struct {
        int index = 0;
        int count = 0;
        QString name;
    } pendingRegion_;
    std::shared_ptr<TObserverAdapter> observer_;

    // The latest progress noted by StateChanged, shown by ShowProgress.
    std::mutex progressMutex_;
    int notedPercent_ = 0;
    std::string notedMessage_;
    bool progressNoted_ = false;
    std::atomic<bool> progressShowPending_{false};
    QTimer* progressTimer_;
};

}  // namespace mivo
