#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>

#include "outputviewer/core/ViewerProgress.h"
#include "qtcommon/ProgressForm.h"

class QWidget;

namespace mivo {

/// The viewer's progress window behind the Qt-free progress sink of its jobs. The window is made on
/// the first update and destroyed when hidden. Updates from a worker thread are passed to the
/// interface thread; updates on the interface thread show at once and let pending events run.
class TViewerProgressWindow : public QObject, public IViewerProgress {
    Q_OBJECT
  public:
    explicit TViewerProgressWindow(QWidget* parent);
    ~TViewerProgressWindow() override;

    void Show(const TProgressInfo& info) override;
    void Hide() override;
    bool CancelRequested() override { return cancel_.load(); }

    /// Offers the Cancel button on the next window (imports can be stopped; saves cannot).
    void SetCancelable(bool cancelable);
    /// The open window, nullptr when hidden.
    TProgressForm* Form() const { return form_; }
    /// Every update shown so far (tests read what the user saw).
    const std::vector<TProgressInfo>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

    /// Runs `job` on a worker thread while the interface keeps running (its input blocked by the
    /// modal progress window), and returns when the job is done. An exception of the job is
    /// raised again here.
    void RunInBackground(const std::function<void()>& job);
    bool Busy() const { return busy_; }

  private:
    void Apply(const TProgressInfo& info);
    void Destroy();
    QWidget* parent_;
    QPointer<TProgressForm> form_;
    std::atomic<bool> cancel_{false};
    bool cancelable_ = false;
    bool busy_ = false;
    std::vector<TProgressInfo> history_;
};

}  // namespace mivo
