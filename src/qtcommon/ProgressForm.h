#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mivo {

/// Progress callback of a long job that knows no Qt: percentage (0-100) and the current message.
using TProgressCallback = std::function<void(int percent, const std::string& message)>;

/// A small progress window centred on its parent: caption, a main text line, a sub text line, a
/// progress bar (0-100) and, when asked for, a Cancel button. Every update repaints at once.
/// Out of the box it shows "Bezig ..." with "Patience please ..."; ShowState puts a job's message
/// (or "Please wait ...") and percentage in.
class TProgressForm : public QDialog {
    Q_OBJECT
  public:
    explicit TProgressForm(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetMainText(const QString& text);
    /// An empty sub text hides its line.
    void SetSubText(const QString& text);
    void SetPosition(int percent);
    /// The view of a job's state: its message, or "Please wait ..." when empty, and its percentage.
    void ShowState(int percent, const std::string& message);

    QString Caption() const;
    QString MainText() const;
    QString SubText() const;
    int Position() const;

    /// Offers a Cancel button; CancelRequested turns true when it is pressed.
    void SetCancelable(bool cancelable);
    /// Safe to poll from any thread.
    bool CancelRequested() const { return cancelRequested_.load(); }

    /// A callback for a Qt-free job: callable from any thread; on the interface thread it updates
    /// the window at once, from other threads the update is queued to it. Calls after the window
    /// is gone do nothing.
    TProgressCallback Callback();

    /// Places the window in the middle of its parent (or of the screen without one).
    void CentreOnParent();

  signals:
    void Cancelled();

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void Repaint();
    QLabel* mainText_;
    QLabel* subText_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    std::atomic<bool> cancelRequested_{false};
};

}  // namespace mivo
