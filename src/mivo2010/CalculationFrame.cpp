/*
 * Runs the active case's calculation and shows it as it goes: a progress tab with a geometry map,
 * a region label, an overall gauge, and a detail gauge with a task line, plus Log and Messages
 * tabs filled from the run's result. Start calls Run, which executes a TCaseRun on its own stack
 * and wires the run's OnGeometries, OnRegion and OnOverallProgress callbacks to the map, the
 * region label and the overall gauge. While the run lasts, run_ points at it so Stop can ask it to
 * end. Progress from the data manager, the domain manager, the case calculator and the run's
 * geometry finder arrives in StateChanged, possibly on another thread; it only notes the latest
 * state under a mutex and arms a single-shot timer, whose ShowProgress draws that state on the GUI
 * thread. When no run goes on, showing the widget previews the active case's areas.
 */
#include "mivo2010/CalculationFrame.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "common/FileUtils.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/CaseRun.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/GeometryFinder.h"
#include "core/mapping/GeometryFinderObserverScope.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/entities/AdminRegion.h"
#include "map/widget/MapWidget.h"
#include "mivo2010/GeometryViewerFrame.h"
#include "qtcommon/ElidedLabel.h"

namespace mivo {

namespace {

// The gauge and the task line show the run's progress at most this often.
constexpr int kProgressIntervalMs = 100;
// The map shows all areas with 8 % room around them, so outlines on the edge stay visible.
constexpr double kAreasMarginFactor = 1.08;

// The three sources this frame observes. The constructor attaches the adapter to each and the
// destructor detaches it, so both use this one list; callers skip null entries.
std::vector<Ref<IObservable>> ObservedInstances() {
    return {Supports<IObservable>(Ref<IInterface>(GetDataManager())),
            Supports<IObservable>(GetDomainManager()),
            Supports<IObservable>(Ref<IInterface>(GetCaseCalculator()))};
}

// Joins the lines with newlines and no trailing one; an empty vector gives an empty string.
QString JoinLines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromStdString(line);
    return list.join('\n');
}

}  // namespace

// Builds the widgets and wires the buttons and the timer first, and attaches the observer last, so
// StateChanged can only be reached once progressTimer_ and the gauges exist.
TCalculationFrame::TCalculationFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Calculation", this);
    title->setObjectName("lblTitle");
    title->setStyleSheet("font-weight:bold; font-size:12pt; padding:4px; background:#d8e4ee;");
    layout->addWidget(title);
    caseName_ = new QLineEdit(this);
    caseName_->setObjectName("edtCaseName");
    caseName_->setReadOnly(true);
    // Hidden, but UpdateActions still keeps it filled with the active case's name.
    caseName_->setVisible(false);
    layout->addWidget(caseName_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("pcCalculation");
    auto* progress = new QWidget(pages_);
    progress->setObjectName("tsProgress");
    auto* grid = new QGridLayout(progress);
    viewer_ = new TGeometryViewerFrame(progress);
    grid->addWidget(viewer_, 0, 0, 1, 2);
    grid->setRowStretch(0, 1);
    region_ = new QLabel("Region", progress);
    region_->setObjectName("lblRegion");
    grid->addWidget(region_, 1, 0, 1, 2);
    overall_ = new QProgressBar(progress);
    overall_->setObjectName("gOverall");
    overall_->setRange(0, 100);
    overall_->setValue(0);
    grid->addWidget(overall_, 2, 0, 1, 2);
    grid->addWidget(new QLabel("Action:", progress), 3, 0);
    detail_ = new QProgressBar(progress);
    detail_->setObjectName("gDetail");
    detail_->setRange(0, 100);
    detail_->setValue(0);
    grid->addWidget(detail_, 3, 1);
    task_ = new TElidedLabel(progress);
    task_->setObjectName("edtTask");
    grid->addWidget(task_, 4, 0, 1, 2);
    pages_->addTab(progress, "Progress");
    log_ = new QPlainTextEdit(pages_);
    log_->setObjectName("mmLog");
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pages_->addTab(log_, "Log");
    messages_ = new QPlainTextEdit(pages_);
    messages_->setObjectName("mmMessages");
    messages_->setReadOnly(true);
    messages_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pages_->addTab(messages_, "Messages");
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout();
    start_ = new QPushButton("Start", this);
    start_->setObjectName("btnStart");
    stop_ = new QPushButton("Stop!", this);
    stop_->setObjectName("btnStop");
    copy_ = new QPushButton("Copy to Clipboard", this);
    copy_->setObjectName("btnCopy");
    save_ = new QPushButton("Save to File", this);
    save_->setObjectName("btnSave");
    viewOutput_ = new QPushButton("View MIVO Output", this);
    viewOutput_->setObjectName("btnViewOutput");
    for (auto* button : {start_, stop_, copy_, save_, viewOutput_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // viewOutput_ gets no connection here; it does nothing until SetViewOutputAction links it to
    // an action.
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(copy_, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    connect(save_, &QPushButton::clicked, this, [this] { SaveToFile(); });
    connect(pages_, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });

    // Single-shot: StateChanged starts it at most once per pending showing, so a burst of
    // notifications within the interval yields one ShowProgress, which draws only the latest noted
    // state.
    progressTimer_ = new QTimer(this);
    progressTimer_->setSingleShot(true);
    progressTimer_->setInterval(kProgressIntervalMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });

    // The adapter forwards every notification of the observed sources to StateChanged.
    observer_ = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { StateChanged(s); });
    for (auto& observable : ObservedInstances())
        if (observable)
            observable->Attach(observer_);
    UpdateActions();
}

// Disconnects the adapter from this frame's callback before detaching it from each source.
TCalculationFrame::~TCalculationFrame() {
    observer_->Disconnect();
    for (auto& observable : ObservedInstances())
        if (observable)
            observable->Detach(observer_);
}

// A click on the button triggers the action. The button's enabled state follows the action's each
// time the action reports a change; until the first change, the button keeps its own state.
void TCalculationFrame::SetViewOutputAction(QAction* action) {
    connect(viewOutput_, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, viewOutput_,
            [this, action] { viewOutput_->setEnabled(action->isEnabled()); });
}

void TCalculationFrame::SetTextActionsAllowed(bool allowed) {
    textActionsAllowed_ = allowed;
    UpdateActions();
}

// May run on a worker thread, so it touches no widget: it only stores the state and makes sure one
// showing is scheduled.
void TCalculationFrame::StateChanged(const Ref<IInterface>& subject) {
    // Called per application (and per search step of the geometry finder), possibly on a worker
    // thread: read the state there, note it, and leave the drawing to the timer.
    if (auto state = Supports<IState>(subject)) {
        // The state is read before the lock is taken, so the mutex guards only the three
        // assignments and never a call into the observed object.
        const int percent = state->GetPercentage();
        std::string message = state->GetMessage();
        std::lock_guard<std::mutex> lock(progressMutex_);
        notedPercent_ = percent;
        notedMessage_ = std::move(message);
        progressNoted_ = true;
    }
    // exchange returns the previous value. Only the first notification after a showing starts the
    // timer; later ones just overwrite the noted state until ShowProgress clears the flag.
    if (progressShowPending_.exchange(true))
        return;
    // A QTimer must be started from its own thread. From a worker thread, the start is queued to
    // this object's thread.
    if (QThread::currentThread() == thread())
        progressTimer_->start();
    else
        QMetaObject::invokeMethod(
            this, [this] { progressTimer_->start(); }, Qt::QueuedConnection);
}

// Negative values become 0; a zero interval fires on the next pass of the event loop.
void TCalculationFrame::SetProgressInterval(int milliseconds) {
    progressTimer_->setInterval(std::max(0, milliseconds));
}

void TCalculationFrame::ShowProgress() {
    // Run also calls this directly when a run ends. Stopping the single-shot timer keeps a pending
    // timeout from drawing the same state a second time.
    progressTimer_->stop();
    // Cleared before the noted state is read, so a notification that arrives while drawing arms
    // the timer again instead of being lost.
    progressShowPending_ = false;
    int percent = 0;
    QString message;
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        // Nothing was noted since the last showing, so the widgets keep their values.
        if (!progressNoted_)
            return;
        progressNoted_ = false;
        percent = notedPercent_;
        message = QString::fromStdString(notedMessage_);
    }
    // Each widget repaints itself only when its value changed; the map is left alone.
    detail_->setValue(std::clamp(percent, 0, 100));
    task_->setText(message);
}

// Runs on every showing of the frame, so the preview follows whichever case is active at that
// moment.
void TCalculationFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    PreviewCaseAreas();
}

// Skipped during a run, because the run owns the map then. Otherwise the map is emptied first, so
// no active case, or a case without areas, leaves a blank map.
void TCalculationFrame::PreviewCaseAreas() {
    if (running_)
        return;
    viewer_->SetGeometries(nullptr);
    viewer_->ClearLayers();
    auto aCase = GetProjectFacilitator()->GetActiveCase();
    if (!aCase || aCase->GetAreas()->GetCount() == 0)
        return;
    try {
        auto finder = std::make_shared<TGeometryFinder>();
        // The finder takes its scale from the case's first area before searching. Prepare runs
        // after the search and before GetRegionLayer, whose layer the map shows under the found
        // geometries.
        finder->SetScaleOfFirstArea(aCase->GetAreas());
        auto period = Supports<IPeriod>(aCase);
        auto geometries = finder->FindGeometries(period, aCase->GetAreas());
        finder->Prepare(period);
        viewer_->AddLayer(finder->GetRegionLayer());
        viewer_->SetGeometries(geometries);
        ZoomToAreas();
    } catch (const std::exception&) {
        // Only a preview: the run itself reports what is wrong with the case's areas.
        viewer_->SetGeometries(nullptr);
        viewer_->ClearLayers();
    }
}

// The 1.08 margin zoom applies only when there is a geometry; with none, ZoomToAll's view is kept.
void TCalculationFrame::ZoomToAreas() {
    viewer_->ZoomToAll();
    if (viewer_->GeometryCount() > 0)
        viewer_->MapWidget()->ZoomBy(kAreasMarginFactor);
}

// Copy and Save are enabled only on the Log (1) or Messages (2) tab, and only while the main
// window allows them. Stop stays disabled once a stop was requested, so its confirmation appears
// once per run.
void TCalculationFrame::UpdateActions() {
    auto aCase = GetProjectFacilitator()->GetActiveCase();
    if (auto descriptive = Supports<IDescriptive>(aCase))
        caseName_->setText(QString::fromStdString(descriptive->GetName()));
    start_->setEnabled(!running_ && aCase != nullptr);
    stop_->setEnabled(running_ && !stopRequested_);
    const bool textPage = pages_->currentIndex() == 1 || pages_->currentIndex() == 2;
    copy_->setEnabled(textPage && textActionsAllowed_);
    save_->setEnabled(textPage && textActionsAllowed_);
}

void TCalculationFrame::ShowFirstTab() {
    pages_->setCurrentIndex(0);
    UpdateActions();
}

// Ignored during a run, or when no case is active (the Start button may still be enabled from an
// earlier state).
void TCalculationFrame::Start() {
    if (running_ || !GetProjectFacilitator()->GetActiveCase())
        return;
    Run();
}

// Runs synchronously on the GUI thread. The TCaseRun lives in this stack frame, and run_ points to
// it only until the run returns; Stop reaches it through the event processing the run allows in
// between.
void TCalculationFrame::Run() {
    pages_->setCurrentIndex(0);
    stopRequested_ = false;
    running_ = true;
    overall_->setValue(0);
    detail_->setValue(0);
    viewer_->SetGeometries(nullptr);
    viewer_->ClearLayers();
    UpdateActions();
    emit RunActionsEnabled(false);
    // Lets the disabled buttons and the cleared map paint before the run takes over the thread.
    GetPlatform().ProcessMessages();

    TCaseRun run;
    run_ = &run;
    // The run's geometry finder reports its searches ("Searching selected regions ...") here too.
    TGeometryFinderObserverScope finderObserved(observer_);
    run.OnGeometries = [this](TGeometryFinder& finder, const Ref<IIntfIndexedCollection>& geometries) {
        viewer_->AddLayer(finder.GetRegionLayer());
        viewer_->SetGeometries(geometries);
        ZoomToAreas();
    };
    // index is 1-based and the viewer's geometries are 0-based: region 3 of 10 flashes geometry 2.
    // The geometry is painted blue and then green, with events processed after each colour so that
    // both are drawn. The region is kept in pendingRegion_ because RegionStarted is emitted only
    // from OnOverallProgress, after the overall gauge has its new value.
    run.OnRegion = [this](int index, int count, const Ref<IAdminRegion>& region) {
        QString name =
            region ? QString::fromStdString(region->GetCode() + " " + region->GetName()) : QString();
        region_->setText("Region " + name);
        viewer_->ZoomToGeometry(index - 1, 5.0);
        viewer_->FlashGeometry(index - 1);
        viewer_->SetGeometryColor(index - 1, QColor(89, 185, 236));
        GetPlatform().ProcessMessages();
        viewer_->SetGeometryColor(index - 1, QColor(191, 237, 177));
        GetPlatform().ProcessMessages();
        pendingRegion_ = {index, count, name};
    };
    run.OnOverallProgress = [this](int percent) {
        overall_->setValue(percent);
        // repaint draws the gauge at once instead of waiting for the event loop.
        overall_->repaint();
        emit RegionStarted(pendingRegion_.index, pendingRegion_.count, pendingRegion_.name);
    };

    TCaseRunResult result;
    bool failed = false;
    std::string error;
    // An exception ends the run. Its message is kept and shown only after the buttons and gauges
    // have been reset below.
    try {
        result = run.Run();
    } catch (const std::exception& e) {
        failed = true;
        error = e.what();
    }
    // run goes out of scope at the end of this method; clearing run_ first keeps Stop from
    // reaching it.
    run_ = nullptr;
    // Draws any progress noted during the last steps of the run.
    ShowProgress();
    // Log and messages are filled only for a run that started, was not aborted and produced log
    // lines; the Log tab is shown then. A failed or aborted run leaves both pages as they were.
    if (!failed && result.Started && !result.Aborted) {
        ZoomToAreas();
        if (!result.LogLines.empty()) {
            task_->setText("Post processing issue file...");
            messages_->setPlainText(JoinLines(result.IssueLines));
            pages_->setCurrentIndex(1);
            log_->setPlainText(JoinLines(result.LogLines));
            task_->setText("Ready!");
        }
    }
    emit RunActionsEnabled(true);
    GetPlatform().ProcessMessages();
    stopRequested_ = false;
    running_ = false;
    overall_->setValue(0);
    UpdateActions();
    if (failed)
        GetPlatform().MessageDlg(error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// On OK, this only sets the flag and passes the request to the run. Run clears stopRequested_ when
// the run returns.
void TCalculationFrame::Stop() {
    if (!running_ || stopRequested_)
        return;
    if (GetPlatform().MessageDlg("Abort case calculation?", TMsgDlgType::mtConfirmation,
                                 {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
        return;
    stopRequested_ = true;
    if (run_)
        run_->RequestStop();
    UpdateActions();
}

// Tab 2 copies the messages and any other tab copies the log. The selection made for the copy is
// cleared afterwards, so the page is left without a selection.
void TCalculationFrame::CopyToClipboard() {
    auto* page = pages_->currentIndex() == 2 ? messages_ : log_;
    page->selectAll();
    GetPlatform().SetClipboardText(page->toPlainText().toStdString());
    auto cursor = page->textCursor();
    cursor.clearSelection();
    page->setTextCursor(cursor);
}

// Saves the Messages page on tab 2 and the Log page otherwise. The dialog opens in the output
// folder with "txt" as the default suffix; cancelling or an empty choice writes nothing. Non-empty
// text gets a trailing newline, and an empty page writes an empty file. A write error is shown in
// a dialog instead of being passed to the caller.
void TCalculationFrame::SaveToFile(const QString& file) {
    auto* page = pages_->currentIndex() == 2 ? messages_ : log_;
    QString name = file;
    if (name.isEmpty()) {
        QFileDialog dialog(this, "Save Text File", QString::fromStdString(GetProgramFolders().OutputFolder));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("txt");
        if (dialog.exec() != QDialog::Accepted)
            return;
        name = dialog.selectedFiles().value(0);
    }
    if (name.isEmpty())
        return;
    try {
        std::string text = page->toPlainText().toStdString();
        if (!text.empty())
            text += "\n";
        WriteFileAtomic(name.toStdString(), text);
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
}

QString TCalculationFrame::LogText() const {
    return log_->toPlainText();
}

QString TCalculationFrame::MessagesText() const {
    return messages_->toPlainText();
}

QString TCalculationFrame::TaskText() const {
    return task_->text();
}

QString TCalculationFrame::ShownTaskText() const {
    return task_->ShownText();
}

int TCalculationFrame::OverallPercent() const {
    return overall_->value();
}

int TCalculationFrame::DetailPercent() const {
    return detail_->value();
}

}  // namespace mivo
