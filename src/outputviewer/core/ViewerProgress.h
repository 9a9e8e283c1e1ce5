#pragma once

#include <string>

namespace mivo {

/// What the progress window shows: a caption, a main text, a sub text and a position (0-100).
struct TProgressInfo {
    std::string Caption;
    std::string MainText;
    std::string SubText;
    int Position = 0;
};

/// Qt-free progress-and-cancel sink for the viewer's long jobs (loading, saving, exporting).
/// The desktop program adapts it to its progress window; `mivo` prints or ignores it.
/// Show is called after every change and may be called from the thread that runs the job.
class IViewerProgress {
  public:
    virtual ~IViewerProgress() = default;
    /// Shows the window (creating it on first use) with the current texts and position.
    virtual void Show(const TProgressInfo& info) = 0;
    /// Hides (and so destroys) the window.
    virtual void Hide() = 0;
    /// Polled between chunks of rows while importing; true ends the job without a message.
    virtual bool CancelRequested() { return false; }
};

/// Keeps the current progress texts and forwards every change to an optional sink; hides the
/// window when it goes out of scope so that no failure leaves it standing.
class TProgressUpdater {
  public:
    explicit TProgressUpdater(IViewerProgress* sink) : sink_(sink) {}
    ~TProgressUpdater() { Hide(); }
    TProgressUpdater(const TProgressUpdater&) = delete;
    TProgressUpdater& operator=(const TProgressUpdater&) = delete;

    void SetCaption(const std::string& caption) {
        info_.Caption = caption;
        Show();
    }
    void SetMainText(const std::string& text) {
        info_.MainText = text;
        Show();
    }
    void SetSubText(const std::string& text) {
        info_.SubText = text;
        Show();
    }
    void SetPosition(int position) {
        info_.Position = position;
        Show();
    }
    /// Sub text and position in one update.
    void Step(int position, const std::string& subText) {
        info_.Position = position;
        info_.SubText = subText;
        Show();
    }
    void Hide() {
        if (sink_ && shown_)
            sink_->Hide();
        shown_ = false;
    }
    bool CancelRequested() const { return sink_ && sink_->CancelRequested(); }
    const TProgressInfo& Info() const { return info_; }

  private:
    void Show() {
        shown_ = true;
        if (sink_)
            sink_->Show(info_);
    }
    IViewerProgress* sink_;
    TProgressInfo info_;
    bool shown_ = false;
};

}  // namespace mivo
