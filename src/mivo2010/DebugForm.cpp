/*
 * Gathers trace lines from any thread into a buffer guarded by pendingMutex_ and shows them in a
 * read-only text box on the window's own thread. Each feed path (AddLine, TakeLines, TakeBlocks)
 * ends in PendingBlocksAdded, which trims the buffer to about the newest kMaxLines lines. While
 * the window is visible, it also schedules one delayed AppendPendingLines to move the buffer into
 * the box. The window attaches itself to the debug manager for its lifetime, passes button clicks
 * to it and mirrors its control states. Showing the window switches the case calculator to serial
 * runs and hiding it switches them back.
 */
#include "mivo2010/DebugForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/engine/CaseCalculator.h"

namespace mivo {

namespace {
// The newest lines kept: a run traces several lines per pair, millions in all.
constexpr int kMaxLines = 20000;
}  // namespace

TDebugForm::TDebugForm(TDebugManager& manager, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), manager_(manager) {
    setObjectName("DebugForm");
    setWindowTitle("Debug");
    resize(400, 500);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(" Debug: ", this);
    box->setObjectName("gbx_Top");
    auto* boxLayout = new QVBoxLayout(box);
    memo_ = new QPlainTextEdit(box);
    memo_->setObjectName("mmDebug");
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box itself also drops its oldest lines beyond kMaxLines, so appended batches never grow
    // it without bound.
    memo_->setMaximumBlockCount(kMaxLines);
    boxLayout->addWidget(memo_);
    layout->addWidget(box, 1);
    auto* bottom = new QHBoxLayout();
    halt_ = new QPushButton("&Halt", this);
    halt_->setObjectName("btn_Halt");
    step_ = new QPushButton("&Step", this);
    step_->setObjectName("btn_Step");
    close_ = new QPushButton("&Close", this);
    close_->setObjectName("btn_Close");
    bottom->addWidget(halt_);
    bottom->addWidget(step_);
    bottom->addStretch(1);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    layout->addWidget(status);
    connect(halt_, &QPushButton::clicked, this, [this] { manager_.HaltButtonClick(); });
    connect(step_, &QPushButton::clicked, this, [this] { manager_.StepButtonClick(); });
    connect(close_, &QPushButton::clicked, this, [this] { close(); });
    manager_.AttachWindow(this);
    // Takes the manager's current button states at once, so the form does not wait for the next
    // change.
    ControlsChanged(manager_.Controls());
}

TDebugForm::~TDebugForm() {
    manager_.AttachWindow(nullptr);
}

template <class F>
void TDebugForm::OnInterfaceThread(F&& f) {
    // Runs the call directly on the window's thread; from any other thread it is queued to that
    // thread.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

void TDebugForm::AddLine(std::string_view line) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // Each single line becomes its own block, counted like the larger blocks.
    pendingBlocks_.emplace_back().Add(line, TIndicatorGroup::Unknown);
    ++pendingLineCount_;
    PendingBlocksAdded(nullptr, 0);
}

void TDebugForm::TakeLines(TTraceLines& lines) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pendingLineCount_ += lines.Count();
    // The caller's lines move into a new block, so the caller's object becomes the spare that
    // PendingBlocksAdded fills with a dropped block or clears.
    pendingBlocks_.emplace_back().Swap(lines);
    TTraceLines* spare = &lines;
    PendingBlocksAdded(&spare, 1);
}

void TDebugForm::TakeBlocks(const std::vector<TTraceLines*>& blocks) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // Only the blocks that hold the newest lines are taken; the others stay where they are.
    size_t first = blocks.size();
    size_t lines = 0;
    // Walks back from the newest block until kMaxLines lines are gathered. For example, with
    // counts 8000, 9000, 7000 and 6000 the sums are 6000, 13000 and 22000, so blocks 1 to 3 are
    // taken and block 0 stays with the caller untouched.
    while (first > 0 && lines < static_cast<size_t>(kMaxLines))
        lines += blocks[--first]->Count();
    for (size_t i = first; i < blocks.size(); ++i) {
        pendingLineCount_ += blocks[i]->Count();
        pendingBlocks_.emplace_back().Swap(*blocks[i]);
    }
    PendingBlocksAdded(blocks.data() + first, blocks.size() - first);
}

void TDebugForm::PendingBlocksAdded(TTraceLines* const* spares, size_t spareCount) {
    const size_t kept = static_cast<size_t>(kMaxLines);
    size_t spare = 0;
    // The oldest block is dropped only while the rest still holds kMaxLines lines. For example,
    // with 25000 pending and a front of 4000, 21000 remain, so it is dropped; with a next front of
    // 6000 only 15000 would remain, so it stays. AppendPendingLines then skips the 1000 extra
    // lines.
    while (pendingLineCount_ - pendingBlocks_.front().Count() >= kept) {
        pendingLineCount_ -= pendingBlocks_.front().Count();
        if (spare < spareCount)
            spares[spare++]->Swap(pendingBlocks_.front());
        pendingBlocks_.pop_front();
    }
    // Every spare ends up empty, whether or not a dropped block was swapped into it.
    for (size_t i = 0; i < spareCount; ++i)
        spares[i]->Clear();
    // One flush at a time is enough; while hidden nothing is scheduled, and showEvent flushes what
    // has built up.
    if (appendQueued_ || !visible_)
        return;
    appendQueued_ = true;
    // The 100 ms timer must be started on the window's thread, so its start is queued there. Lines
    // arriving in those 100 ms join the same batch.
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(100, this, [this] { AppendPendingLines(); }); },
        Qt::QueuedConnection);
}

void TDebugForm::AppendPendingLines() {
    QStringList texts;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        texts.reserve(static_cast<qsizetype>(std::min<size_t>(pendingLineCount_, kMaxLines)));
        // The oldest block may begin with lines beyond the newest ones kept.
        size_t skip = pendingLineCount_ > static_cast<size_t>(kMaxLines) ? pendingLineCount_ - kMaxLines : 0;
        for (const TTraceLines& block : pendingBlocks_) {
            for (size_t i = 0; i < block.Count(); ++i) {
                if (skip > 0) {
                    --skip;
                    continue;
                }
                const std::string_view line = block.Message(i);
                texts << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            }
        }
        // The buffer is emptied under the lock, but the text is appended after the lock is
        // released.
        pendingBlocks_.clear();
        pendingLineCount_ = 0;
        appendQueued_ = false;
    }
    if (texts.isEmpty())
        return;
    memo_->appendPlainText(texts.join('\n'));
}

void TDebugForm::ClearLines() {
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pendingBlocks_.clear();
        pendingLineCount_ = 0;
    }
    // Pending lines are dropped at once, while the box is cleared on the window's thread.
    OnInterfaceThread([this] { memo_->clear(); });
}

void TDebugForm::ShowWindow() {
    OnInterfaceThread([this] {
        show();
        raise();
    });
}

void TDebugForm::ControlsChanged(const TDebugControls& controls) {
    OnInterfaceThread([this, controls] {
        halt_->setText(QString::fromStdString(controls.HaltCaption));
        halt_->setEnabled(controls.HaltEnabled);
        step_->setEnabled(controls.StepEnabled);
        close_->setEnabled(controls.CloseEnabled);
    });
}

void TDebugForm::SetTransparency(int transparency) {
    // Maps 0–255 to an opacity, for example 128 gives about 0.502; 255 or more is fully opaque.
    OnInterfaceThread(
        [this, transparency] { setWindowOpacity(transparency >= 255 ? 1.0 : transparency / 255.0); });
}

QString TDebugForm::Text() const {
    // Flushes the buffer first, so the text includes lines not yet shown.
    const_cast<TDebugForm*>(this)->AppendPendingLines();
    return memo_->toPlainText();
}

void TDebugForm::showEvent(QShowEvent* event) {
    visible_ = true;
    AppendPendingLines();
    // While the window shows the trace, pairs run one by one so that halting and stepping follow
    // the messages in order.
    GetCaseCalculator()->SetSerial(true);
    QWidget::showEvent(event);
}

void TDebugForm::hideEvent(QHideEvent* event) {
    visible_ = false;
    GetCaseCalculator()->SetSerial(false);
    QWidget::hideEvent(event);
}

void TDebugForm::closeEvent(QCloseEvent* event) {
    // The manager is told before the close is accepted.
    manager_.WindowClosed();
    event->accept();
}

}  // namespace mivo
