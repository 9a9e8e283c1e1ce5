/*
 * The main window: a case selection panel beside a stack of pages (home, case editor,
 * calculation), with menus and a toolbar built from one name-keyed set of actions. Every action
 * runs through a wrapper that reports std::exception errors and then refreshes the caption and the
 * enabled states. A 250 ms timer re-evaluates those states as well. The form observes the project
 * facilitator, the data manager and the domain manager: state reports become a progress window,
 * and other changes refresh the caption. Closing asks about unsaved changes and remembers the open
 * project in the session file for ReopenLastProject.
 */
#include "mivo2010/MainForm.h"

#include <unistd.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/Version.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ObserverAdapter.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DomainManager.h"
#include "mivo2010/AboutForm.h"
#include "mivo2010/CalculationFrame.h"
#include "mivo2010/CaseEditorFrame.h"
#include "mivo2010/CaseSelectionForm.h"
#include "mivo2010/CaseSelectionFrame.h"
#include "mivo2010/CompoundStatusForm.h"
#include "mivo2010/DebugForm.h"
#include "mivo2010/IniFileForm.h"
#include "mivo2010/InstallationCheckForm.h"
#include "mivo2010/ParameterForm.h"
#include "mivo2010/ProjectPropertiesForm.h"
#include "qtcommon/ProgressForm.h"

namespace mivo {

namespace {

// Qt filter syntax: two entries separated by ";;", the first being the default.
const char* const kProjectFilter = "XML-Files (*.xml);;All Files (*)";

// The project file dialogs open wide enough, with their detail columns as wide as their contents,
// so sizes, types and dates read in full.
void SizeProjectFileDialog(QFileDialog& dialog) {
    // Only Qt's own dialog has a child tree view to find by name, so the native dialog is turned
    // off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(760, 460);
    // If the view isn't found, the dialog keeps its default columns and only the size applies.
    if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The name column takes the spare width; the others fit their contents.
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

// Resident set size of this process: what Windows calls the working set.
std::int64_t WorkingSetSize() {
    // The first two fields of statm are the total size and the resident size, both in pages. For
    // example, 25000 resident pages at 4096 bytes each gives 102400000 bytes. An unreadable file
    // gives 0.
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

std::string NameOf(const Ref<IInterface>& object) {
    // Objects without IDescriptive get an empty name, so messages and the caption still format.
    auto descriptive = Supports<IDescriptive>(object);
    return descriptive ? descriptive->GetName() : std::string();
}

}  // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments) {
    setObjectName("MainForm");
    setWindowTitle("MIVO");
    resize(810, 700);
    setMinimumSize(700, 550);
    // Centres the window in the primary screen's available area, which leaves out taskbars.
    if (auto* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The project file choices go through these members. Each returns an empty string when the
    // dialog is cancelled.
    ChooseOpenFile = [this](const QString& title, const QString& folder) {
        QFileDialog dialog(this, title, folder, kProjectFilter);
        SizeProjectFileDialog(dialog);
        dialog.setDefaultSuffix("xml");
        dialog.setFileMode(QFileDialog::ExistingFile);
        // value(0) yields an empty string if no file came back.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    ChooseSaveFile = [this](const QString& title, const QString& folder) {
        QFileDialog dialog(this, title, folder, kProjectFilter);
        SizeProjectFileDialog(dialog);
        dialog.setDefaultSuffix("xml");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // SaveProjectAs asks its own overwrite question, so the dialog must not ask first.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks its own question
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };

    // Actions must exist before the pages, menus and toolbar, which look them up by name.
    BuildActions();
    BuildPages();
    BuildMenus();
    BuildToolBar();

    memoryPanel_ = new QLabel(this);
    memoryPanel_->setObjectName("pnlMemory");
    memoryPanel_->setMinimumWidth(150);
    hintPanel_ = new QLabel(this);
    hintPanel_->setMinimumWidth(400);
    statusBar()->addWidget(memoryPanel_);
    statusBar()->addWidget(hintPanel_, 1);
    memoryTimer_ = new QTimer(this);
    memoryTimer_->setInterval(4000);
    connect(memoryTimer_, &QTimer::timeout, this, [this] { RefreshMemory(); });
    memoryTimer_->start();
    // Filled at once so the panel isn't blank until the first 4-second tick.
    RefreshMemory();

    // 1. caption; 2. pages are built above; 3. observe and register the editor; 4.-5. folders and
    // home page; 6. the last project.
    RefreshCaption();
    Observe(true);
    auto facilitator = GetProjectFacilitator();
    // The facilitator gets the editor and the two Qt dialogs here. The destructor takes them back.
    facilitator->SetCaseEditor(caseEditor_->EditorInterface());
    facilitator->SetProjectPropertiesDialog(std::make_shared<TQtProjectPropertiesDialog>(this));
    facilitator->SetCaseSelectionDialog(std::make_shared<TQtCaseSelectionDialog>(this));
    debugForm_ = new TDebugForm(GetDebugManager(), this);
    ShowHomePage();
    const auto& folders = GetProgramFolders();
    if (FileExists(folders.HomePage))
        homeBrowser_->setSource(QUrl::fromLocalFile(QString::fromStdString(folders.HomePage)));
    else
        homeBrowser_->setHtml("<h2>MIVO 2010</h2><p>Open a project to start.</p>");

    // Re-evaluating every 250 ms lets changes from any source, such as a case chosen in the
    // selection frame, reach the toolbar within a quarter second.
    updateTimer_ = new QTimer(this);
    updateTimer_->setInterval(250);
    connect(updateTimer_, &QTimer::timeout, this, [this] { UpdateActions(); });
    updateTimer_->start();

    // Loading the project may open the progress window. It is hidden here, and the caption and
    // actions are brought up to date.
    ReopenLastProject();
    HideProgress();
    RefreshCaption();
    UpdateActions();
}

TMainForm::~TMainForm() {
    // Does nothing if closeEvent has already stopped observing.
    Observe(false);
    // The case editor is unregistered only if the facilitator still holds this form's editor, so
    // an editor registered since stays.
    if (auto facilitator = GetProjectFacilitator();
        facilitator && caseEditor_ && facilitator->GetCaseEditor() == caseEditor_->EditorInterface())
        facilitator->SetCaseEditor(nullptr);
    if (auto facilitator = GetProjectFacilitator()) {
        facilitator->SetProjectPropertiesDialog(nullptr);
        facilitator->SetCaseSelectionDialog(nullptr);
    }
}

QAction* TMainForm::MakeAction(const QString& name, const QString& caption, const QString& hint,
                               void (TMainForm::*handler)()) {
    // The action belongs to the form. Reusing a name replaces its entry in actions_.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // An empty hint leaves both the tool tip and the status tip unset.
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    // A std::exception from the handler closes the progress window and is shown as an error
    // instead of leaving the slot. Either way the progress window is hidden and the caption and
    // actions are refreshed.
    connect(action, &QAction::triggered, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (const std::exception& e) {
            HideProgress();
            GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        }
        HideProgress();
        RefreshCaption();
        UpdateActions();
    });
    actions_[name] = action;
    return action;
}

// Returns nullptr for an unknown name. Callers here use the result directly, so every name they
// pass must be one made in BuildActions.
QAction* TMainForm::Action(const QString& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TMainForm::BuildActions() {
    auto* style = QApplication::style();
    MakeAction("actHome", "Home", "", &TMainForm::actHomeExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DirHomeIcon));
    MakeAction("ProjectNewAction", "New ...", "Create a new project", &TMainForm::ProjectNewActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    MakeAction("ProjectOpenAction", "Open ...", "Open existing project", &TMainForm::ProjectOpenActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    MakeAction("ProjectSaveAction", "Save", "Save current project", &TMainForm::ProjectSaveActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    MakeAction("ProjectSaveAsAction", "Save as ...", "Save current project on a different location",
               &TMainForm::ProjectSaveAsActionExecute);
    MakeAction("ProjectCloseAction", "Close", "Close current project", &TMainForm::ProjectCloseActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DialogCloseButton));
    MakeAction("ProjectPropertiesAction", "Properties ...", "Show project properties",
               &TMainForm::ProjectPropertiesActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogInfoView));
    MakeAction("ApplicationExitAction", "Exit", "Exit Mivo", &TMainForm::ApplicationExitActionExecute);
    MakeAction("CaseSelectAction", "Select case ...", "Select case from the current project",
               &TMainForm::CaseSelectActionExecute);
    MakeAction("CaseNewAction", "New case ...", "Create a new case within the current project",
               &TMainForm::CaseNewActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    MakeAction("CaseReviewAction", "View case ...", "View selected case", &TMainForm::CaseReviewActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    MakeAction("CaseEditAction", "Edit case ...", "Edit selected case", &TMainForm::CaseEditActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    MakeAction("CaseSaveAction", "Save case", "Save selected case", &TMainForm::CaseSaveActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DriveFDIcon));
    MakeAction("CaseRemoveAction", "Remove case", "Remove the case from the project",
               &TMainForm::CaseRemoveActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    MakeAction("CaseEvaluateAction", "Evaluate case", "Evaluate case definition",
               &TMainForm::CaseEvaluateActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    MakeAction("CalculationStartAction", "Start Calculation", "Show Calculation screen",
               &TMainForm::CalculationStartActionExecute)
        ->setIcon(style->standardIcon(QStyle::SP_MediaPlay));
    auto* toggleProject = MakeAction("ToggleProjectViewAction", "Project", "Show / Hide project description",
                                     &TMainForm::ToggleProjectViewActionExecute);
    toggleProject->setCheckable(true);
    toggleProject->setChecked(true);
    auto* toggleCase =
        MakeAction("ToggleCaseDescriptionViewAction", "Case beschrijving", "Show / Hide case description",
                   &TMainForm::ToggleCaseDescriptionViewActionExecute);
    toggleCase->setCheckable(true);
    toggleCase->setChecked(true);
    MakeAction("actViewCompoundStatus", "View &Compound Status", "Show Compound Status screen",
               &TMainForm::actViewCompoundStatusExecute);
    MakeAction("actViewOutput", "View MIVO Output", "Open MivoOutputViewer",
               &TMainForm::actViewOutputExecute);
    MakeAction("actOpenMivoDataFolder", "Open Mivo Data Folder", "",
               &TMainForm::actOpenMivoDataFolderExecute);
    MakeAction("actViewIniFile", "View &Ini File", "", &TMainForm::actViewIniFileExecute);
    MakeAction("actEditParameters", "Model &Parameters ...", "Show and edit the model parameters",
               &TMainForm::actEditParametersExecute);
    MakeAction("actCheckInstallation", "&Check Installation ...",
               "Check the reference data, maps and configuration of the installation",
               &TMainForm::actCheckInstallationExecute);
    MakeAction("actViewMVRLogFile", "View Missing Value Routine Log File", "",
               &TMainForm::actViewMVRLogFileExecute);
    MakeAction("CalculationShowDebugWindow", "Show Debug Window", "",
               &TMainForm::CalculationShowDebugWindowExecute);
    MakeAction("SoftwareManualAction", "Software Manual ...",
               "Open MIVO software manual: Internet connection required!",
               &TMainForm::SoftwareManualActionExecute);
    MakeAction("DocumentationAction", "Documentation ...",
               "Open MIVO documentation. Internet connection required!",
               &TMainForm::DocumentationActionExecute);
    MakeAction("AboutAction", "About ...", "Show about info", &TMainForm::AboutActionExecute);
    // Pause and stop run NoEffect, and UpdateActions keeps both disabled.
    MakeAction("CalculationPauseAction", "Pause calculation", "Interupt current calculation",
               &TMainForm::NoEffect);
    MakeAction("CalculationStopAction", "Stop calculation", "Halt current calculation", &TMainForm::NoEffect);
}

void TMainForm::BuildMenus() {
    auto* project = menuBar()->addMenu("&Project");
    project->setObjectName("mnuProject");
    for (auto name : {"ProjectNewAction", "ProjectOpenAction", "ProjectSaveAction", "ProjectSaveAsAction",
                      "ProjectCloseAction"})
        project->addAction(Action(name));
    project->addSeparator();
    project->addAction(Action("ProjectPropertiesAction"));
    project->addSeparator();
    project->addAction(Action("ApplicationExitAction"));

    auto* cases = menuBar()->addMenu("&Case");
    cases->setObjectName("mnuCase");
    cases->addAction(Action("CaseSelectAction"));
    cases->addSeparator();
    for (auto name : {"CaseNewAction", "CaseReviewAction", "CaseEditAction"})
        cases->addAction(Action(name));
    cases->addSeparator();
    cases->addAction(Action("CaseSaveAction"));
    // The menu entry has a caption of its own; it triggers the same action.
    auto* deleteCase = cases->addAction("Delete case");
    deleteCase->setObjectName("mnuDeleteCase");
    connect(deleteCase, &QAction::triggered, Action("CaseRemoveAction"), &QAction::trigger);
    connect(Action("CaseRemoveAction"), &QAction::changed, deleteCase,
            [this, deleteCase] { deleteCase->setEnabled(Action("CaseRemoveAction")->isEnabled()); });
    cases->addSeparator();
    cases->addAction(Action("CaseEvaluateAction"));
    auto* screen = cases->addAction("Calculation screen");
    screen->setObjectName("mnuCalculationScreen");
    connect(screen, &QAction::triggered, Action("CalculationStartAction"), &QAction::trigger);
    connect(Action("CalculationStartAction"), &QAction::changed, screen,
            [this, screen] { screen->setEnabled(Action("CalculationStartAction")->isEnabled()); });

    auto* view = menuBar()->addMenu("&View");
    view->setObjectName("mnuView");
    auto* projectInfo = view->addAction("Project Info");
    projectInfo->setCheckable(true);
    projectInfo->setChecked(true);
    // Clicking the entry flips its own check, then triggers the toggle action. That action flips
    // too and emits changed, and the handler copies its state back. Starting from checked, a click
    // leaves both unchecked.
    connect(projectInfo, &QAction::triggered, Action("ToggleProjectViewAction"), &QAction::trigger);
    connect(Action("ToggleProjectViewAction"), &QAction::changed, projectInfo,
            [this, projectInfo] { projectInfo->setChecked(Action("ToggleProjectViewAction")->isChecked()); });
    auto* caseDescription = view->addAction("Case description");
    caseDescription->setCheckable(true);
    caseDescription->setChecked(true);
    connect(caseDescription, &QAction::triggered, Action("ToggleCaseDescriptionViewAction"),
            &QAction::trigger);
    // Also copies the enabled state, since the description toggle is disabled while the project
    // panel is hidden.
    connect(Action("ToggleCaseDescriptionViewAction"), &QAction::changed, caseDescription,
            [this, caseDescription] {
                auto* source = Action("ToggleCaseDescriptionViewAction");
                caseDescription->setChecked(source->isChecked());
                caseDescription->setEnabled(source->isEnabled());
            });

    auto* tools = menuBar()->addMenu("Tools");
    tools->setObjectName("mnuTools");
    tools->addAction(Action("actViewCompoundStatus"));
    tools->addAction(Action("actViewOutput"));
    tools->addAction(Action("actEditParameters"));
    tools->addAction(Action("actCheckInstallation"));
    tools->addSeparator();
    tools->addAction(Action("actOpenMivoDataFolder"));
    tools->addAction(Action("actViewIniFile"));
    tools->addAction(Action("actViewMVRLogFile"));

    auto* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    help->addAction(Action("SoftwareManualAction"));
    help->addAction(Action("DocumentationAction"));
    help->addSeparator();
    help->addAction(Action("AboutAction"));
}

void TMainForm::BuildToolBar() {
    auto* bar = addToolBar("Tools");
    bar->setObjectName("ToolBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(Action("actHome"));
    bar->addSeparator();
    for (auto name : {"ProjectNewAction", "ProjectOpenAction", "ProjectCloseAction",
                      "ProjectPropertiesAction", "ProjectSaveAction"})
        bar->addAction(Action(name));
    bar->addSeparator();
    for (auto name :
         {"CaseNewAction", "CaseReviewAction", "CaseEditAction", "CaseSaveAction", "CaseRemoveAction"})
        bar->addAction(Action(name));
    bar->addSeparator();
    bar->addAction(Action("CaseEvaluateAction"));
    bar->addAction(Action("CalculationStartAction"));
    // The debug window's action has no button on the bar; it is reached through the debug manager.
}

void TMainForm::BuildPages() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("Splitter");
    leftPanel_ = new QWidget(splitter_);
    leftPanel_->setObjectName("pnlLeft");
    leftPanel_->setMinimumWidth(135);
    leftPanel_->setMaximumWidth(300);
    auto* leftLayout = new QVBoxLayout(leftPanel_);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    caseSelection_ = new TCaseSelectionFrame(leftPanel_);
    leftLayout->addWidget(caseSelection_);
    // A case that has just been opened counts as having no unsaved edits.
    connect(caseSelection_, &TCaseSelectionFrame::CaseOpened, this, [this] {
        caseEditor_->ClearChangeFlags();
        RefreshCaption();
    });
    splitter_->addWidget(leftPanel_);

    // The home page must be the first page added, because ShowHomePage selects index 0.
    pages_ = new QStackedWidget(splitter_);
    pages_->setObjectName("PageControl");
    auto* home = new QWidget(pages_);
    home->setObjectName("Home");
    auto* homeLayout = new QVBoxLayout(home);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel("Information", home);
    title->setObjectName("pnlInformation");
    title->setStyleSheet("font-weight:bold; padding:4px; background:#d8e4ee;");
    homeLayout->addWidget(title);
    homeBrowser_ = new QTextBrowser(home);
    homeBrowser_->setObjectName("WebBrowser");
    homeBrowser_->setOpenExternalLinks(true);
    homeLayout->addWidget(homeBrowser_);
    pages_->addWidget(home);

    caseEditor_ = new TCaseEditorFrame(pages_);
    caseEditor_->setObjectName("CaseEditor");
    pages_->addWidget(caseEditor_);
    connect(caseEditor_, &TCaseEditorFrame::ShowPageRequested, this, [this] { ShowCaseEditorPage(); });
    connect(caseEditor_, &TCaseEditorFrame::CancelRequested, this, [this] { ShowHomePage(); });
    // The editor's Save As goes through this form's file dialog and overwrite check.
    caseEditor_->SaveProjectAs = [this] { return SaveProjectAs(); };

    calculation_ = new TCalculationFrame(pages_);
    calculation_->setObjectName("Calculations");
    calculation_->SetViewOutputAction(Action("actViewOutput"));
    // The calculation frame turns the run-sensitive actions off and on around a run.
    connect(calculation_, &TCalculationFrame::RunActionsEnabled, this,
            [this](bool enabled) { SetRunActionsEnabled(enabled); });
    pages_->addWidget(calculation_);

    splitter_->addWidget(pages_);
    // Extra width on resize goes to the pages, not to the selection panel.
    splitter_->setStretchFactor(1, 1);
    // Wide enough for case names such as "Garvale (XB1) 2009-2010" at the default window size.
    splitter_->setSizes({200, 610});
    setCentralWidget(splitter_);
}

void TMainForm::Observe(bool attach) {
    if (attach) {
        // A new adapter is attached to each observable that is present; a missing one is skipped.
        observer_ =
            std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { SubjectChanged(s); });
        for (auto observable : {Supports<IObservable>(Ref<IInterface>(GetProjectFacilitator())),
                                Supports<IObservable>(Ref<IInterface>(GetDataManager())),
                                Supports<IObservable>(GetDomainManager())})
            if (observable)
                observable->Attach(observer_);
        return;
    }
    // A reset observer makes a second detach do nothing, so both closeEvent and the destructor can
    // call this.
    if (!observer_)
        return;
    observer_->Disconnect();
    for (auto observable : {Supports<IObservable>(Ref<IInterface>(GetProjectFacilitator())),
                            Supports<IObservable>(Ref<IInterface>(GetDataManager())),
                            Supports<IObservable>(GetDomainManager())})
        if (observable)
            observable->Detach(observer_);
    observer_.reset();
}

void TMainForm::SubjectChanged(const Ref<IInterface>& subject) {
    // Subjects that report state are loads in progress; any other change can alter a name or a
    // modified flag in the caption.
    if (auto state = Supports<IState>(subject)) {
        ShowProgress(state->GetPercentage(), state->GetMessage());
        return;
    }
    RefreshCaption();
}

void TMainForm::ShowProgress(int percent, const std::string& message) {
    // Loads report from the interface thread; the calculation screen shows a run's progress itself.
    if (QThread::currentThread() != thread() || calculation_->IsCalculating())
        return;
    // One progress window is made on first use and reused for every later report.
    if (!progress_) {
        progress_ = new TProgressForm(this);
        progress_->setObjectName("ProgressForm");
    }
    if (!progress_->isVisible()) {
        progress_->show();
        progress_->CentreOnParent();
    }
    progress_->ShowState(percent, message);
    // The window goes once the load has returned to the event loop, whoever started it.
    QTimer::singleShot(0, this, [this] { HideProgress(); });
}

void TMainForm::HideProgress() {
    if (progress_ && progress_->isVisible())
        progress_->hide();
}

QString TMainForm::BuildCaption() const {
    // Without arguments, an open project "Alpha" with changes and no active case gives the version
    // text followed by " - Alpha * - no case selected".
    std::string caption = GetVersionText();
    if (!arguments_.isEmpty()) {
        caption += "[ ";
        for (const auto& argument : arguments_)
            caption += argument.toStdString() + " ";
    }
    auto facilitator = GetProjectFacilitator();
    if (auto project = facilitator->GetActiveProject()) {
        caption += " - " + NameOf(project);
        if (project->GetModified())
            caption += " *";
    }
    if (auto aCase = facilitator->GetActiveCase()) {
        caption += " - " + NameOf(aCase);
        if (aCase->GetModified())
            caption += " *";
    } else {
        caption += " - no case selected";
    }
    return QString::fromStdString(caption);
}

void TMainForm::RefreshCaption() {
    setWindowTitle(BuildCaption());
}

QString TMainForm::MemoryText() const {
    return memoryPanel_->text();
}

void TMainForm::RefreshMemory() {
    // FormatByteSize turns the resident byte count into the readable text after "Memory used: ".
    memoryPanel_->setText(QString::fromStdString("Memory used: " + FormatByteSize(WorkingSetSize())));
}

void TMainForm::ShowHomePage() {
    pages_->setCurrentIndex(0);
}

void TMainForm::ShowCaseEditorPage() {
    pages_->setCurrentWidget(caseEditor_);
}

void TMainForm::ShowCalculationPage() {
    pages_->setCurrentWidget(calculation_);
    // Entering the calculation page always starts on its first tab.
    calculation_->ShowFirstTab();
}

Ref<IProjectCase> TMainForm::SelectedCase() const {
    return caseSelection_->GetSelectedCase();
}

void TMainForm::UpdateActions() {
    // Skipped while a run or the output viewer holds the actions off, so the timer does not
    // re-enable them.
    if (calculation_->IsCalculating() || runningOutputViewer_)
        return;
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->GetActiveProject();
    // The enabling rules: project actions need an open project, case selection needs at least one
    // case, and case and run actions need a selected case.
    const bool hasProject = project != nullptr;
    const bool hasCases = hasProject && project->GetCases()->GetCount() > 0;
    const bool caseSelected = SelectedCase() != nullptr;
    for (auto name : {"ProjectSaveAction", "ProjectSaveAsAction", "ProjectCloseAction",
                      "ProjectPropertiesAction", "CaseNewAction"})
        Action(name)->setEnabled(hasProject);
    Action("CaseSelectAction")->setEnabled(hasCases);
    for (auto name : {"CaseReviewAction", "CaseEditAction", "CaseSaveAction", "CaseRemoveAction",
                      "CaseEvaluateAction", "CalculationStartAction", "CalculationShowDebugWindow"})
        Action(name)->setEnabled(caseSelected);
    for (auto name : {"ProjectNewAction", "ProjectOpenAction", "ApplicationExitAction", "actViewOutput"})
        Action(name)->setEnabled(true);
    // The case description toggle is usable only while the project panel that holds it is shown.
    Action("ToggleCaseDescriptionViewAction")->setEnabled(Action("ToggleProjectViewAction")->isChecked());
    Action("CalculationPauseAction")->setEnabled(false);
    Action("CalculationStopAction")->setEnabled(false);
}

void TMainForm::SetRunActionsEnabled(bool enabled) {
    for (auto name :
         {"ApplicationExitAction", "ProjectOpenAction", "ProjectNewAction", "ProjectSaveAction",
          "ProjectSaveAsAction", "ProjectCloseAction", "ProjectPropertiesAction", "CaseNewAction",
          "CaseSelectAction", "CaseReviewAction", "CaseEditAction", "CaseSaveAction", "CaseRemoveAction",
          "CaseEvaluateAction", "CalculationStartAction", "CalculationShowDebugWindow", "actViewOutput"})
        Action(name)->setEnabled(enabled);
    // Turning actions off covers every project, case and run action, plus the calculation frame's
    // text actions.
    calculation_->SetTextActionsAllowed(enabled);
    // Turning them back on hands over to UpdateActions, so actions that need a project or a
    // selected case stay disabled without one.
    if (enabled)
        UpdateActions();
}

bool TMainForm::ConfirmProjectChanges() {
    auto project = GetProjectFacilitator()->GetActiveProject();
    if (!project)
        return true;
    // A project passes without asking only if it is unmodified and its file exists; a project
    // never saved to disk always asks.
    if (!project->GetModified() && FileExists(project->GetFileName()))
        return true;
    return GetPlatform().MessageDlg(
               Format("Changes in current project (%s) are not saved. Are you sure you want to continue?",
                      {NameOf(project)}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == mrOk;
}

bool TMainForm::ConfirmCaseChanges() {
    if (!caseEditor_->HasUnsavedChanges())
        return true;
    return GetPlatform().MessageDlg(
               Format("Changes in current case (%s) are not saved. Are you sure you want to continue?",
                      {caseEditor_->EditedName()}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == mrOk;
}

// Reopens the project named in the session file when that file exists. Errors are shown rather
// than thrown, so the window still opens.
void TMainForm::ReopenLastProject() {
    const auto& folders = GetProgramFolders();
    // A relative name lies beside the session file, so a copied installation reopens its own project.
    std::string file = ResolvePortablePath(
        ReadIniValue(folders.SessionFile, "LastSession", "ProjectFileName"), folders.SessionFile);
    if (file.empty() || !FileExists(file))
        return;
    try {
        // A freshly opened project starts as unchanged.
        if (auto project = GetProjectFacilitator()->OpenProject(file))
            project->SetModified(false);
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing is refused during a run. The user is asked about the case's unsaved edits first,
    // then the project's, and cancelling either keeps the window open.
    if (calculation_->IsCalculating() || !ConfirmCaseChanges() || !ConfirmProjectChanges()) {
        event->ignore();
        return;
    }
    auto project = GetProjectFacilitator()->GetActiveProject();
    // Only a project that exists on disk is remembered, stored relative to the session file when
    // PortablePath can do so.
    if (project && FileExists(project->GetFileName())) {
        const auto& folders = GetProgramFolders();
        try {
            WriteIniValue(folders.SessionFile, "LastSession", "ProjectFileName",
                          PortablePath(project->GetFileName(), folders.SessionFile, folders.DataFolder));
        } catch (const std::exception&) {
            // A failed write only warns; the window still closes.
            GetPlatform().MessageDlg(Format("Cannot write to session file \"%s\".", {folders.SessionFile}) +
                                         "\r\nPlease correct MivoDataFolder settings.",
                                     TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
    }
    // Observing and both timers stop before the form accepts the close.
    Observe(false);
    memoryTimer_->stop();
    updateTimer_->stop();
    event->accept();
}

// --- project actions -------------------------------------------------------------------------------

bool TMainForm::CloseCurrentProject() {
    // Unsaved edits of the case editor count as changes too: they are lost with the project.
    if (!ConfirmCaseChanges() || !ConfirmProjectChanges())
        return false;
    // The home page is shown and the editor drops its case before the project goes, so no page
    // still shows the closed project's case.
    ShowHomePage();
    caseEditor_->SetCase(nullptr);
    GetProjectFacilitator()->CloseProject();
    return true;
}

void TMainForm::ProjectNewActionExecute() {
    // If the user keeps the current project, no new one is made.
    if (!CloseCurrentProject())
        return;
    GetProjectFacilitator()->NewProject();
}

void TMainForm::ProjectOpenActionExecute() {
    if (!CloseCurrentProject())
        return;
    auto facilitator = GetProjectFacilitator();
    QString file = ChooseOpenFile("Open project", QString::fromStdString(GetProgramFolders().ProjectsFolder));
    if (file.isEmpty())
        return;
    // A freshly opened project starts as unchanged.
    if (auto project = facilitator->OpenProject(file.toStdString()))
        project->SetModified(false);
}

void TMainForm::ProjectSaveActionExecute() {
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->GetActiveProject();
    if (!project)
        return;
    // The editor's store step writes the project itself (asking for a name when it has none).
    if (caseEditor_->HasUnsavedChanges()) {
        caseEditor_->StoreCase();
        return;
    }
    // A project with no file yet goes through Save As so a name is chosen.
    if (IsNeverSaved(project)) {
        ProjectSaveAsActionExecute();
        return;
    }
    facilitator->SaveProject(project);
}

void TMainForm::ProjectSaveAsActionExecute() {
    SaveProjectAs();
}

bool TMainForm::SaveProjectAs() {
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->GetActiveProject();
    if (!project)
        return false;
    // Starts from a name suggested from the project in the projects folder. Cancelling the dialog
    // returns false.
    QString file = ChooseSaveFile("Save project", QString::fromStdString(SuggestedProjectFileName(
                                                      project, GetProgramFolders().ProjectsFolder)));
    if (file.isEmpty())
        return false;
    // A name without a dot gets ".xml", so "trial" becomes "trial.xml" while "trial.v2" stays as
    // it is.
    if (!QFileInfo(file).fileName().contains('.'))
        file += ".xml";
    // An existing file is replaced only after OK; Cancel returns false without saving.
    if (FileExists(file.toStdString()) &&
        GetPlatform().MessageDlg("Overwrite current projectfile?", TMsgDlgType::mtConfirmation,
                                 {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
        return false;
    facilitator->SaveProject(project, file.toStdString());
    return true;
}

void TMainForm::ProjectCloseActionExecute() {
    CloseCurrentProject();
}

void TMainForm::ProjectPropertiesActionExecute() {
    GetProjectFacilitator()->ShowProjectProperties(TEditMode::Edit);
}

void TMainForm::ApplicationExitActionExecute() {
    // Closing goes through closeEvent, so the same checks and the session write apply.
    close();
}

// --- case actions ----------------------------------------------------------------------------------

bool TMainForm::ActivateAndView(const Ref<IProjectCase>& aCase) {
    // Activates the case, then opens it in view mode. A failure is reported and returns false, so
    // callers stop there.
    try {
        aCase->SetActive(true);
        GetProjectFacilitator()->EditCase(TEditMode::View, aCase);
        return true;
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(
            Format("The selected case can't be opened, due to the following reason:\r\r%s",
                   {std::string(e.what())}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort});
        return false;
    }
}

void TMainForm::DatabaseIncomplete(const Ref<IProjectCase>& aCase) {
    // Warns, shows the case read-only, then clears the project's and the editor's change flags so
    // that viewing the case does not count as an edit.
    GetPlatform().MessageDlg(
        "Database information for this case is incomplete. \r\nPlease edit and complete the definition of "
        "this "
        "case first.",
        TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    GetProjectFacilitator()->EditCase(TEditMode::View, aCase);
    if (auto project = GetProjectFacilitator()->GetActiveProject())
        project->SetModified(false);
    caseEditor_->ClearChangeFlags();
}

void TMainForm::CaseSelectActionExecute() {
    auto facilitator = GetProjectFacilitator();
    auto dialog = facilitator->GetCaseSelectionDialog();
    // Without a registered selection dialog, the action does nothing.
    if (!dialog)
        return;
    auto aCase = dialog->Execute(facilitator);
    if (aCase)
        ActivateAndView(aCase);
}

void TMainForm::CaseNewActionExecute() {
    if (!ConfirmCaseChanges())
        return;
    auto facilitator = GetProjectFacilitator();
    auto aCase = facilitator->NewCase();
    auto project = facilitator->GetActiveProject();
    auto caseAdmin = Supports<IAdministrative>(aCase);
    auto projectAdmin = Supports<IAdministrative>(project);
    // The new case takes the project's owner name when both support IAdministrative.
    if (caseAdmin && projectAdmin)
        caseAdmin->SetOwnerName(projectAdmin->GetOwnerName());
    facilitator->EditCase(TEditMode::Edit, aCase);
}

void TMainForm::CaseReviewActionExecute() {
    auto aCase = SelectedCase();
    if (!aCase || !ConfirmCaseChanges())
        return;
    ActivateAndView(aCase);
}

void TMainForm::CaseEditActionExecute() {
    auto aCase = SelectedCase();
    if (!aCase || !ConfirmCaseChanges())
        return;
    try {
        // A failure to activate or open the case is reported and ends the action before any flag
        // is cleared.
        aCase->SetActive(true);
        GetProjectFacilitator()->EditCase(TEditMode::Edit, aCase);
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(
            Format("The selected case can't be opened, due to the following reason:\r\r%s",
                   {std::string(e.what())}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort});
        return;
    }
    // Opening for editing is not itself a change, so the case and the editor start unmodified.
    aCase->SetModified(false);
    caseEditor_->ClearChangeFlags();
}

void TMainForm::CaseSaveActionExecute() {
    if (caseEditor_->HasUnsavedChanges())
        caseEditor_->Save();
}

void TMainForm::CaseRemoveActionExecute() {
    auto aCase = SelectedCase();
    auto project = GetProjectFacilitator()->GetActiveProject();
    if (!aCase || !project)
        return;
    if (GetPlatform().MessageDlg(
            Format("Are you sure you want to remove the selected case (%s)? ", {NameOf(aCase)}),
            TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
        return;
    // If the case being removed is the active one, the editor lets go of it before it is
    // deactivated and removed.
    if (project->GetActiveCase() == aCase) {
        ShowHomePage();
        caseEditor_->SetCase(nullptr);
    }
    aCase->SetActive(false);
    project->GetCases()->Remove(aCase);
}

void TMainForm::CaseEvaluateActionExecute() {
    auto aCase = SelectedCase();
    if (!aCase || !ConfirmCaseChanges())
        return;
    // Evaluation happens only after the case has opened; an incomplete database definition goes to
    // the warning path instead.
    if (!ActivateAndView(aCase))
        return;
    if (aCase->IsCalculationSetValid())
        caseEditor_->ShowCaseEvaluation();
    else
        DatabaseIncomplete(aCase);
}

void TMainForm::CalculationStartActionExecute() {
    auto aCase = SelectedCase();
    if (!aCase || !ConfirmCaseChanges())
        return;
    try {
        aCase->SetActive(true);
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(
            Format("The selected case can't be opened, due to the following reason:\r\r%s",
                   {std::string(e.what())}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort});
        return;
    }
    if (!aCase->IsCalculationSetValid()) {
        DatabaseIncomplete(aCase);
        return;
    }
    const int n = aCase->CountSelectedGridCells();
    const int m = aCase->CountSelectedApplications();
    // The product is taken in 64 bits so large counts cannot overflow int, and it is non-zero only
    // when both counts are. For example, 1200 cells with 3 applications asks for confirmation,
    // while 0 cells shows the warning.
    if (static_cast<long long>(n) * m != 0) {
        if (GetPlatform().MessageDlg(
                Format(
                    "There are %d grid cells with %d applications for calculation\n\rbased on your selection "
                    "of regions, years, compounds and crops.\n\rDo you want to continue?",
                    {n, m}),
                TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
            ShowCalculationPage();
    } else {
        GetPlatform().MessageDlg(
            "Your Case definition did not result in a  selection of application records.\r\nPlease complete "
            "your "
            "Case definition.",
            TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
}

// --- view, tools, help -----------------------------------------------------------------------------

void TMainForm::actHomeExecute() {
    ShowHomePage();
}

void TMainForm::ToggleProjectViewActionExecute() {
    const bool shown = Action("ToggleProjectViewAction")->isChecked();
    // The splitter handle is hidden with the panel, so it can't be dragged open on an empty area.
    leftPanel_->setVisible(shown);
    splitter_->handle(1)->setVisible(shown);
    // The case description lives in the hidden panel, so its toggle is disabled with it.
    Action("ToggleCaseDescriptionViewAction")->setEnabled(shown);
}

void TMainForm::ToggleCaseDescriptionViewActionExecute() {
    caseSelection_->SetDescriptionVisible(Action("ToggleCaseDescriptionViewAction")->isChecked());
}

void TMainForm::actViewCompoundStatusExecute() {
    // Compound status needs an active case, so without one only a notice is shown.
    if (!GetProjectFacilitator()->GetActiveCase()) {
        GetPlatform().MessageDlg("Open (view/edit) a case first!", TMsgDlgType::mtInformation,
                                 {TMsgDlgBtn::mbOK});
        return;
    }
    TCompoundStatusForm form(this);
    form.Fill();
    form.exec();
}

void TMainForm::actViewOutputExecute() {
    const auto& folders = GetProgramFolders();
    const std::string program = folders.OutputViewerProgram;
    if (!FileExists(program)) {
        GetPlatform().MessageDlg(
            Format("Cannot find Mivo Output Viewer file \"%s\"\n\rMake sure this file is located "
                   "in folder: %s",
                   {program, ExtractFilePath(program)}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    // The window stays painted while the viewer runs, but takes no project or case actions.
    runningOutputViewer_ = true;
    SetRunActionsEnabled(false);
    // The guard's destructor runs on every exit, including a throw. It clears the flag before
    // re-enabling, so the UpdateActions call inside SetRunActionsEnabled does not return early.
    struct Restore {
        TMainForm* form;
        ~Restore() {
            form->runningOutputViewer_ = false;
            form->SetRunActionsEnabled(true);
        }
    } restore{this};
    if (!GetPlatform().RunAndWait(program, "", ExtractFilePath(program), ShowMode::Normal))
        GetPlatform().MessageDlg(Format("The Mivo Output Viewer \"%s\" could not be started.", {program}),
                                 TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TMainForm::actOpenMivoDataFolderExecute() {
    const auto& folders = GetProgramFolders();
    // A missing folder gets instructions for the configuration key instead of an open attempt.
    if (!DirectoryExists(folders.DataFolder)) {
        GetPlatform().MessageDlg(Format("Cannot find the Mivo Data Folder \"%s\"", {folders.DataFolder}) +
                                     "\r\n" + Format("Adjust file \"%s\"", {folders.ConfigurationFile}) +
                                     "\r\n" +
                                     "section [Setup], key \"MivoDataFolder\" to point to the correct "
                                     "location of your Mivo Data Folder.",
                                 TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return;
    }
    if (!GetPlatform().OpenDocument(folders.DataFolder))
        GetPlatform().MessageDlg(
            Format("The Mivo Data Folder \"%s\" could not be opened in the file browser.",
                   {folders.DataFolder}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TMainForm::actViewIniFileExecute() {
    TIniFileForm form(QString::fromStdString(GetProgramFolders().ConfigurationFile), this);
    form.exec();
}

void TMainForm::actCheckInstallationExecute() {
    TInstallationCheckForm form(QString::fromStdString(GetProgramFolders().DataFolder), this);
    form.exec();
}

void TMainForm::actEditParametersExecute() {
    // The parameters need an active case, so without one only a notice is shown.
    if (!GetProjectFacilitator()->GetActiveCase()) {
        GetPlatform().MessageDlg("Open (view/edit) a case first!", TMsgDlgType::mtInformation,
                                 {TMsgDlgBtn::mbOK});
        return;
    }
    TParameterForm form(this);
    form.Fill();
    form.exec();
}

void TMainForm::actViewMVRLogFileExecute() {
    const auto& folders = GetProgramFolders();
    std::string configured =
        NormalizeConfiguredPath(ReadIniValue(folders.ConfigurationFile, "MVRLogFileName", "FileName"));
    // A relative name lies in the logs folder; an absolute one is taken as it is.
    std::string path =
        IsAbsolutePath(configured) ? configured : folders.LogsFolder + ExtractFileName(configured);
    if (FileExists(path))
        GetPlatform().OpenDocument(path);
    else
        GetPlatform().MessageDlg("Missing Value Log file not found!\r\n" + path, TMsgDlgType::mtInformation,
                                 {TMsgDlgBtn::mbOK});
}

void TMainForm::CalculationShowDebugWindowExecute() {
    // The window is shown through the debug manager, which owns the window's state.
    GetDebugManager().ShowDebugWindow();
}

void TMainForm::OpenHelpPage(const std::string& fileName) {
    // Help pages are local files under the program folder. A missing file and a failed open each
    // get their own error message.
    const std::string path = GetProgramFolders().ProgramFolder + "data/html/" + fileName;
    if (!FileExists(path)) {
        GetPlatform().MessageDlg(Format("The help page \"%s\" is missing from the installation.", {path}),
                                 TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    if (!GetPlatform().OpenDocument(path))
        GetPlatform().MessageDlg(
            Format("The help page \"%s\" could not be opened in the web browser.", {path}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TMainForm::SoftwareManualActionExecute() {
    OpenHelpPage("manual.htm");
}

void TMainForm::DocumentationActionExecute() {
    OpenHelpPage("documentation.htm");
}

void TMainForm::AboutActionExecute() {
    TAboutForm form(this);
    form.exec();
}

}  // namespace mivo
