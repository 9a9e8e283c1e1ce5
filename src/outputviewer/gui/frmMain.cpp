/*
 * Main window of the output viewer. It builds the actions, menus, toolbar and four pages (table
 * preview, report, help and log), and passes most commands on to the owned TViewerSession. Loading
 * goes through the session and then AfterLoad, which opens the TValuesTableModel on the session's
 * temporary database and refills the field, group and compound lists. Sorting, grouping and
 * filtering each copy the model's current TValuesTableQuery, change one part of it and hand it to
 * ApplyQuery. ApplyQuery builds a row index (behind the progress window for large tables) and then
 * re-syncs hidden columns, group spans, the filter bar and the header. Long jobs go through
 * RunJob, which turns std::exception into an error message; closing is refused while the progress
 * window is busy.
 */
#include "outputviewer/gui/frmMain.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "outputviewer/gui/HelpText.h"
#include "outputviewer/gui/ReportGridDelegate.h"
#include "outputviewer/gui/ReportGridModel.h"
#include "outputviewer/gui/ValuesTableModel.h"
#include "outputviewer/gui/ViewerProgressWindow.h"
#include "outputviewer/gui/frmAbout.h"
#include "outputviewer/gui/frmFilter.h"
#include "qtcommon/SingleInstance.h"

namespace mivo {

namespace {

// Shown by lblNoData_, the first page of the table stack, whenever no model is open or opening one
// failed.
const char* const kNoOutputLoaded =
    "No output file loaded yet. Use [Open Last Output] or [Open Output File] from toolbar.";
// Height in pixels of the meta panel when shown. When hidden its fixed height is 0, and the meta
// button reads maximumHeight() == 0 to decide which way to toggle.
constexpr int kMetaPanelHeight = 150;
// Largest group count for which UpdateSpans makes group header rows span all columns; with more
// groups, for example 2001, no spans are set at all.
constexpr int kMaxGroupSpans = 2000;

// Converts a std::string to QString with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The action is owned by parent. The object name is read as Latin-1, while caption and hint are
// read as UTF-8. A null or empty hint leaves both tooltip and status tip unset.
QAction* MakeAction(QObject* parent, const char* name, const char* caption, const char* hint) {
    auto* action = new QAction(QString::fromUtf8(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    if (hint && *hint) {
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(QString::fromUtf8(hint));
    }
    return action;
}

}  // namespace

// The window takes ownership of the session, and the progress window is its child. Actions must
// exist before menus and toolbar, which reference them. The preview page must be built before
// btnShowMeta_ and memMetaData_ are used further down, because CreatePreviewPage creates them.
TfrmMain::TfrmMain(std::unique_ptr<TViewerSession> session, QWidget* parent)
    : QMainWindow(parent), session_(std::move(session)), progress_(new TViewerProgressWindow(this)) {
    setObjectName(QStringLiteral("frmMain"));
    CreateActions();
    CreateMenusAndToolbar();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcMain"));
    tabPreview_ = CreatePreviewPage();
    tabReport_ = CreateReportPage();
    txtHelp_ = new QTextBrowser(this);
    txtHelp_->setObjectName(QStringLiteral("txtHelp"));
    txtHelp_->setHtml(QString::fromUtf8(ViewerHelpHtml()));
    txtHelp_->setReadOnly(true);
    tabHelp_ = txtHelp_;
    memLog_ = new QPlainTextEdit(this);
    memLog_->setObjectName(QStringLiteral("memLog"));
    memLog_->setReadOnly(true);
    tabLog_ = memLog_;
    pages_->addTab(tabPreview_, QStringLiteral("Preview"));
    pages_->addTab(tabReport_, QStringLiteral("Report"));
    pages_->addTab(tabHelp_, QStringLiteral("Help"));
    pages_->addTab(tabLog_, QStringLiteral("log"));
    // Pages are switched by the actions; only the log page keeps its tab, and only in debug mode.
    for (int i = 0; i < 3; ++i)
        pages_->setTabVisible(i, false);
    pages_->setTabVisible(3, session_->DebugMode());
    // With the tab bar hidden, the per-tab visibility set above only shows to the user in debug
    // mode.
    pages_->tabBar()->setVisible(session_->DebugMode());
    setCentralWidget(pages_);
    // The call creates the status bar on first use, so action status tips have a place to appear.
    statusBar();

    // Lines the session logged before the window existed are copied first; after that the sink
    // delivers each new line through AppendLog.
    for (const auto& line : session_->LogLines())
        memLog_->appendPlainText(Q(line));
    session_->SetLogSink([this](const std::string& line) { AppendLog(line); });

    // Enabled only if the session found a last output; the state is not re-evaluated later in this
    // window.
    actOpenLastOutput_->setEnabled(session_->LastOutputFound());
    actLoadLastImportedDb_->setVisible(session_->DebugMode());
    pages_->setCurrentWidget(tabPreview_);
    // The panel starts collapsed; AfterLoad opens it after a successful load.
    SetMetaPanelShown(false);
    btnShowMeta_->setText(QStringLiteral("Show Meta information"));
    // Before a load only the first meta line is shown, or an empty text if there are none;
    // RefreshTexts later shows all lines.
    memMetaData_->setPlainText(
        Q(session_->MetaDataPanelLines().empty() ? std::string() : session_->MetaDataPanelLines().front()));
    setWindowTitle(Q(session_->WindowCaption()));
    resize(1100, 720);
}

// session_ is a member and is destroyed after this body. Clearing the sink first keeps lines the
// session logs during its own teardown away from AppendLog and this window's widgets.
TfrmMain::~TfrmMain() {
    session_->SetLogSink({});
}

// Creates every action with caption, hint, icon and shortcut, then connects each trigger to its
// handler. Menus and toolbar only place these objects.
void TfrmMain::CreateActions() {
    actTableView_ = MakeAction(this, "actTableView", "Table View", "Show main page with table view");
    actReportView_ = MakeAction(this, "actReportView", "Report View", "Show report page");
    actOpenLastOutput_ =
        MakeAction(this, "actOpenLastOutput", "Open Last Output", "Open last output file produced by Mivo");
    actOpenOutputFile_ =
        MakeAction(this, "actOpenOutputFile", "Open Output File", "Open any Mivo output file");
    actStartMivoStudio_ = MakeAction(this, "actStartMivoStudio", "Start MivoStudio",
                                     "Start MivoStudio and export current data to MivoStudio database");
    actSaveToMivoStudio_ = MakeAction(this, "actSaveToMivoStudio", "Save to MivoStudio", "");
    actSaveToResultServer_ = MakeAction(
        this, "actSaveToResultServer", "Save to Result Server...",
        "Export current data as one named data version to a MivoStudio database on a PostgreSQL server");
    actHelp_ = MakeAction(this, "actHelp", "Help", "");
    actExit_ = MakeAction(this, "actExit", "Exit", "Exit MivoOutputViewer");
    actAbout_ = MakeAction(this, "actAbout", "About", "");
    actOpenOutputFolder_ = MakeAction(this, "actOpenOutputFolder", "Open Output Folder", "");
    actOpenCsvFile_ =
        MakeAction(this, "actOpenCsvFile", "Open CSV File in Associated Application",
                   "This will open the selected file in the application that Windows has associated "
                   "with it. Usually a text editor or MS Excel but  configuration dependent.");
    actLoadLastImportedDb_ = MakeAction(this, "actLoadLastImportedDb", "Load Last Imported DB",
                                        "Opens the last db that was stored to temp file");
    actGetOfficeVersion_ = MakeAction(this, "actGetOfficeVersion", "Get MS Office Version", "");

    // Icons come from the current style's standard pixmaps; actions not given one here have no
    // icon.
    QStyle* s = style();
    actTableView_->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    actReportView_->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    actOpenLastOutput_->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    actOpenOutputFile_->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    actStartMivoStudio_->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    actHelp_->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    actExit_->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    actOpenOutputFolder_->setIcon(s->standardIcon(QStyle::SP_DirOpenIcon));
    // Standard key sequences map to each platform's usual keys for quit, open and help.
    actExit_->setShortcut(QKeySequence::Quit);
    actOpenOutputFile_->setShortcut(QKeySequence::Open);
    actHelp_->setShortcut(QKeySequence::HelpContents);
    // Actions of the action list without a menu or toolbar entry stay reachable by keyboard.
    actSaveToMivoStudio_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    actGetOfficeVersion_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    // A QAction's shortcut only fires once the action is added to a widget. These two appear in no
    // menu or toolbar, so the window itself hosts them.
    addAction(actSaveToMivoStudio_);
    addAction(actGetOfficeVersion_);

    connect(actTableView_, &QAction::triggered, this, [this] { pages_->setCurrentWidget(tabPreview_); });
    connect(actReportView_, &QAction::triggered, this, [this] { ReportViewActionExecute(); });
    connect(actOpenLastOutput_, &QAction::triggered, this, [this] { OpenLastOutputActionExecute(); });
    connect(actOpenOutputFile_, &QAction::triggered, this, [this] { OpenOutputFileActionExecute(); });
    connect(actStartMivoStudio_, &QAction::triggered, this, [this] { StartMivoStudioActionExecute(); });
    connect(actSaveToMivoStudio_, &QAction::triggered, this, [this] { SaveToMivoStudioActionExecute(); });
    // An empty server makes SaveToResultServerActionExecute propose the last accepted server, or a
    // bare connection scheme if there is none.
    connect(actSaveToResultServer_, &QAction::triggered, this,
            [this] { SaveToResultServerActionExecute(""); });
    connect(actHelp_, &QAction::triggered, this, [this] { pages_->setCurrentWidget(tabHelp_); });
    // Exit goes through close(), so closeEvent can still refuse while a background job runs.
    connect(actExit_, &QAction::triggered, this, &QWidget::close);
    connect(actAbout_, &QAction::triggered, this, [this] { AboutActionExecute(); });
    connect(actOpenOutputFolder_, &QAction::triggered, this, [this] { session_->OpenOutputFolder(); });
    connect(actOpenCsvFile_, &QAction::triggered, this,
            [this] { session_->OpenCsvInAssociatedApplication(); });
    connect(actLoadLastImportedDb_, &QAction::triggered, this, [this] { LoadLastImportedDbActionExecute(); });
    // Shows the static text from the session as a warning with a single OK button.
    connect(actGetOfficeVersion_, &QAction::triggered, this, [] {
        GetPlatform().MessageDlg(TViewerSession::OfficeVersionText(), TMsgDlgType::mtWarning,
                                 {TMsgDlgBtn::mbOK});
    });
}

// The toolbar holds six actions, with text under the icons, and cannot be moved.
void TfrmMain::CreateMenusAndToolbar() {
    auto* toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    for (QAction* action : {actTableView_, actReportView_, actOpenLastOutput_, actOpenOutputFile_,
                            actStartMivoStudio_, actHelp_})
        toolbar->addAction(action);

    // Toolbar and menus share the same QAction objects, so enabling or hiding an action applies to
    // every place it appears.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(actOpenLastOutput_);
    file->addAction(actOpenOutputFile_);
    file->addSeparator();
    file->addAction(actExit_);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    view->addAction(actTableView_);
    view->addAction(actReportView_);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addAction(actStartMivoStudio_);
    tools->addAction(actSaveToResultServer_);
    tools->addAction(actOpenCsvFile_);
    tools->addAction(actOpenOutputFolder_);
    // Listed in the Tools menu but kept invisible outside debug mode by the constructor.
    tools->addAction(actLoadLastImportedDb_);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(actHelp_);
    help->addAction(actAbout_);
}

// Lays out the preview page from top to bottom: info bar, meta panel, group and filter buttons,
// table stack, record navigator and filter bar. Then it connects the page's signals. The buttons
// created here that have no member are reached only through these connections.
QWidget* TfrmMain::CreatePreviewPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabPreview"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    btnShowMeta_ = new QPushButton(QStringLiteral("Show Meta information"), page);
    btnShowMeta_->setObjectName(QStringLiteral("btnShowMeta"));
    btnShowMeta_->setCheckable(false);
    cmbFieldList_ = new QComboBox(page);
    cmbFieldList_->setObjectName(QStringLiteral("cmbFieldList"));
    cmbFieldList_->setMaxVisibleItems(20);
    cmbFieldList_->setMinimumWidth(220);
    // The placeholder is visible while the current index is -1, which AfterLoad sets after each
    // load.
    cmbFieldList_->setPlaceholderText(QStringLiteral("<jump to field..>"));
    lblFileInfo_ = new QLabel(page);
    lblFileInfo_->setObjectName(QStringLiteral("lblFileInfo"));
    bar->addWidget(btnShowMeta_);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Jump to Field:"), page));
    bar->addWidget(cmbFieldList_);
    bar->addSpacing(12);
    // Stretch factor 1 gives the file info label all the width left in the bar.
    bar->addWidget(lblFileInfo_, 1);
    layout->addLayout(bar);

    memMetaData_ = new QPlainTextEdit(page);
    memMetaData_->setObjectName(QStringLiteral("memMetaData"));
    memMetaData_->setReadOnly(true);
    memMetaData_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The meta panel takes the application's tooltip colours so it stands apart from the grid.
    QPalette tip = memMetaData_->palette();
    tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    memMetaData_->setPalette(tip);
    layout->addWidget(memMetaData_);

    auto* groupBar = new QHBoxLayout;
    cmbGroupBy_ = new QComboBox(page);
    cmbGroupBy_->setObjectName(QStringLiteral("cmbGroupBy"));
    cmbGroupBy_->setMaxVisibleItems(20);
    cmbGroupBy_->setMinimumWidth(180);
    auto* btnFilter = new QPushButton(QStringLiteral("Filter..."), page);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    auto* btnColumns = new QPushButton(QStringLiteral("Columns..."), page);
    btnColumns->setObjectName(QStringLiteral("btnColumns"));
    groupBar->addWidget(new QLabel(QStringLiteral("Group by:"), page));
    groupBar->addWidget(cmbGroupBy_);
    groupBar->addSpacing(12);
    groupBar->addWidget(btnFilter);
    groupBar->addWidget(btnColumns);
    groupBar->addStretch(1);
    layout->addLayout(groupBar);

    // Page 0 is the placeholder label and page 1 is the grid; the load paths switch between them.
    stkTable_ = new QStackedWidget(page);
    lblNoData_ = new QLabel(QString::fromLatin1(kNoOutputLoaded), page);
    lblNoData_->setObjectName(QStringLiteral("lblNoData"));
    lblNoData_->setAlignment(Qt::AlignCenter);
    lblNoData_->setAutoFillBackground(true);
    grdValues_ = new QTableView(page);
    grdValues_->setObjectName(QStringLiteral("grdValues"));
    model_ = new TValuesTableModel(this);
    grdValues_->setModel(model_);
    grdValues_->setAlternatingRowColors(true);
    grdValues_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdValues_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdValues_->setWordWrap(false);
    grdValues_->verticalHeader()->hide();
    // Rows have a fixed height of the font height plus 6 pixels, for example 20 pixels for a
    // 14-pixel font, whatever the cell contents.
    grdValues_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdValues_->verticalHeader()->setDefaultSectionSize(grdValues_->fontMetrics().height() + 6);
    grdValues_->horizontalHeader()->setSectionsClickable(true);
    // The sort indicator stays off until ApplyQuery applies a query with a sort column.
    grdValues_->horizontalHeader()->setSortIndicatorShown(false);
    // Header and cells each get their own menu: the header menu comes from ShowHeaderMenu, the
    // cell menu offers expanding and collapsing groups.
    grdValues_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    grdValues_->setContextMenuPolicy(Qt::CustomContextMenu);
    stkTable_->addWidget(lblNoData_);
    stkTable_->addWidget(grdValues_);
    layout->addWidget(stkTable_, 1);

    // Navigator without edit buttons: the table is read-only.
    auto* navigator = new QHBoxLayout;
    navigator->setContentsMargins(0, 0, 0, 0);
    // The loop index selects the move in the click handler: 0 first, 1 prior, 2 next, 3 last.
    const std::pair<QStyle::StandardPixmap, const char*> moves[] = {
        {QStyle::SP_MediaSkipBackward, "First record"},
        {QStyle::SP_MediaSeekBackward, "Prior record"},
        {QStyle::SP_MediaSeekForward, "Next record"},
        {QStyle::SP_MediaSkipForward, "Last record"}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(page);
        button->setIcon(style()->standardIcon(moves[i].first));
        button->setToolTip(QString::fromLatin1(moves[i].second));
        button->setObjectName(QStringLiteral("btnNavigate%1").arg(i));
        button->setAutoRaise(true);
        navigator->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, i] {
            // With no rows the buttons do nothing, so the clamping below never sees rows - 1 ==
            // -1.
            const int rows = model_->rowCount();
            if (rows == 0)
                return;
            // Without a current cell, row 0 counts as current and column -1 is clamped to 0.
            // Example: with 10 rows and row 9 current, Next gives min(10, 9) = 9 and stays on the
            // last row; Prior on row 0 stays at 0.
            const int current = grdValues_->currentIndex().isValid() ? grdValues_->currentIndex().row() : 0;
            const int column = std::max(grdValues_->currentIndex().column(), 0);
            const int target = i == 0   ? 0
                               : i == 1 ? std::max(current - 1, 0)
                               : i == 2 ? std::min(current + 1, rows - 1)
                                        : rows - 1;
            grdValues_->setCurrentIndex(model_->index(target, column));
            grdValues_->scrollTo(model_->index(target, column));
        });
    }
    navigator->addStretch(1);
    layout->addLayout(navigator);

    // Hidden until the query has filter conditions; UpdateFilterBar decides visibility after every
    // query change.
    pnlFilterBar_ = new QFrame(page);
    pnlFilterBar_->setObjectName(QStringLiteral("pnlFilterBar"));
    pnlFilterBar_->setFrameShape(QFrame::StyledPanel);
    auto* filterLayout = new QHBoxLayout(pnlFilterBar_);
    filterLayout->setContentsMargins(4, 2, 4, 2);
    chkFilterActive_ = new QCheckBox(pnlFilterBar_);
    chkFilterActive_->setObjectName(QStringLiteral("chkFilterActive"));
    lblFilterText_ = new QLabel(pnlFilterBar_);
    lblFilterText_->setObjectName(QStringLiteral("lblFilterText"));
    auto* btnCustomize = new QPushButton(QStringLiteral("Customize..."), pnlFilterBar_);
    auto* btnClear = new QPushButton(QStringLiteral("Clear"), pnlFilterBar_);
    btnClear->setObjectName(QStringLiteral("btnClearFilter"));
    filterLayout->addWidget(chkFilterActive_);
    filterLayout->addWidget(lblFilterText_, 1);
    filterLayout->addWidget(btnCustomize);
    filterLayout->addWidget(btnClear);
    pnlFilterBar_->hide();
    layout->addWidget(pnlFilterBar_);

    // Shared by the Filter and Customize buttons, which both pass -1 as the initial column. It
    // does nothing without an open model, and an accepted condition goes to AddFilter.
    auto openFilter = [this](int column) {
        if (!model_->IsOpen())
            return;
        TfrmFilter dialog(model_->Query(), column, this);
        if (dialog.exec() == QDialog::Accepted)
            AddFilter(dialog.Condition());
    };
    // A panel height of 0 means hidden, so the click shows the panel; any other height hides it.
    connect(btnShowMeta_, &QPushButton::clicked, this,
            [this] { SetMetaPanelShown(memMetaData_->maximumHeight() == 0); });
    connect(cmbFieldList_, &QComboBox::activated, this,
            [this](int) { JumpToField(cmbFieldList_->currentText()); });
    connect(cmbGroupBy_, &QComboBox::activated, this, [this](int index) { GroupByColumn(index - 1); });
    connect(btnFilter, &QPushButton::clicked, this, [openFilter] { openFilter(-1); });
    connect(btnCustomize, &QPushButton::clicked, this, [openFilter] { openFilter(-1); });
    connect(btnColumns, &QPushButton::clicked, this, [this, btnColumns] { ShowColumnsMenu(btnColumns); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearFilter(); });
    connect(chkFilterActive_, &QCheckBox::clicked, this, [this](bool checked) { SetFilterEnabled(checked); });
    // Clicking the column already sorted on flips its direction; any other column starts
    // ascending. Example: sorted ascending on 2, a click on 2 gives descending, a click on 4 gives
    // ascending on 4.
    connect(grdValues_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const auto& query = model_->Query();
        const bool ascending = query.SortColumn() == column ? !query.SortAscending() : true;
        SortByColumn(column, ascending);
    });
    connect(grdValues_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowHeaderMenu(pos); });
    // Only group header rows react. After the model changes its rows, hidden columns and header
    // spans are applied again.
    connect(grdValues_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.data(TValuesTableModel::GroupHeaderRole).toBool()) {
            model_->ToggleGroup(index.row());
            RestoreColumns();
            UpdateSpans();
        }
    });
    // The cell menu appears only when the model has an index and that index is grouped.
    connect(grdValues_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!model_->Index() || !model_->Index()->Grouped())
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Expand All Groups"), this, [this] {
            model_->SetAllGroupsCollapsed(false);
            RestoreColumns();
            UpdateSpans();
        });
        menu.addAction(QStringLiteral("Collapse All Groups"), this, [this] {
            model_->SetAllGroupsCollapsed(true);
            RestoreColumns();
            UpdateSpans();
        });
        menu.exec(grdValues_->viewport()->mapToGlobal(pos));
    });
    return page;
}

// Builds the report page: compound selector, save buttons and a grid sized from the fixed
// TReportGrid constants. Choosing a compound builds its report.
QWidget* TfrmMain::CreateReportPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabReport"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    cmbCompounds_ = new QComboBox(page);
    cmbCompounds_->setObjectName(QStringLiteral("cmbCompounds"));
    cmbCompounds_->setMinimumWidth(240);
    cmbCompounds_->setMaxVisibleItems(20);
    cmbCompounds_->setPlaceholderText(QStringLiteral("<select compound>"));
    auto* btnSave = new QPushButton(QStringLiteral("Save Report"), page);
    btnSave->setObjectName(QStringLiteral("btnSaveReport"));
    auto* btnSaveAll = new QPushButton(QStringLiteral("Save Report for All Compounds"), page);
    btnSaveAll->setObjectName(QStringLiteral("btnSaveReportForAll"));
    bar->addWidget(new QLabel(QStringLiteral("Report for Compound:"), page));
    bar->addWidget(cmbCompounds_);
    bar->addSpacing(12);
    bar->addWidget(btnSave);
    bar->addWidget(btnSaveAll);
    bar->addStretch(1);
    layout->addLayout(bar);

    grdReport_ = new QTableView(page);
    grdReport_->setObjectName(QStringLiteral("grdReport"));
    reportModel_ = new TReportGridModel(this);
    grdReport_->setModel(reportModel_);
    grdReport_->setItemDelegate(new TReportGridDelegate(grdReport_));
    grdReport_->horizontalHeader()->hide();
    grdReport_->verticalHeader()->hide();
    grdReport_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReport_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdReport_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdReport_->setWordWrap(false);
    grdReport_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height and the widths of all kColCount columns come from TReportGrid, so the grid layout
    // does not depend on the font.
    grdReport_->verticalHeader()->setDefaultSectionSize(TReportGrid::kRowHeight);
    for (int c = 0; c < TReportGrid::kColCount; ++c)
        grdReport_->setColumnWidth(c, TReportGrid::kColWidths[c]);
    // The column widths are fixed in pixels; the font is the largest that lets a value in scientific
    // notation fit its 70-pixel column, so texts are clipped only when they are really too long.
    QFont font = grdReport_->font();
    // Tries 13 down to 9 pixels and keeps the first size whose sample fits column 3 minus a
    // 5-pixel margin. If none fits, the loop ends at 9 pixels.
    for (int pixels = 13; pixels >= 9; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("-8.888E-888")) <=
            TReportGrid::kColWidths[3] - 5)
            break;
    }
    grdReport_->setFont(font);
    layout->addWidget(grdReport_, 1);

    // activated fires only on a user choice, not on setCurrentIndex, so AfterLoad clearing the
    // list builds no report.
    connect(cmbCompounds_, &QComboBox::activated, this,
            [this](int) { SelectCompound(cmbCompounds_->currentText()); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveReportClick(); });
    connect(btnSaveAll, &QPushButton::clicked, this, [this] { SaveReportForAllClick(); });
    return page;
}

// Called from a thread other than the window's, it re-posts itself to the window's thread with a
// copy of the line. Only the GUI thread touches memLog_.
void TfrmMain::AppendLog(const std::string& line) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, line] { AppendLog(line); }, Qt::QueuedConnection);
        return;
    }
    memLog_->appendPlainText(Q(line));
}

// A table counts as large when either the model's total rows or the session's record count reaches
// backgroundRows_. Jobs on large tables run behind the progress window.
bool TfrmMain::LargeTable() const {
    return model_->TotalRows() >= backgroundRows_ || session_->RecordCount() >= backgroundRows_;
}

// Runs the job behind the progress window or directly on this thread. Any std::exception hides the
// progress window, shows its message and returns false; other exception types pass through.
// Callers decide what false means.
bool TfrmMain::RunJob(const std::function<void()>& job, bool background) {
    try {
        if (background)
            progress_->RunInBackground(job);
        else
            job();
        return true;
    } catch (const std::exception& e) {
        progress_->Hide();
        GetPlatform().ShowError(e.what());
        return false;
    }
}

// Besides hiding the panel, the fixed height is set to 0, so maximumHeight() can serve as the
// shown flag for the meta button.
void TfrmMain::SetMetaPanelShown(bool shown) {
    memMetaData_->setFixedHeight(shown ? kMetaPanelHeight : 0);
    memMetaData_->setVisible(shown);
    btnShowMeta_->setText(shown ? QStringLiteral("Hide Meta Information")
                                : QStringLiteral("Show Meta Information"));
}

// Pulls caption, file info and all meta lines from the session, then moves the cursor to the start
// so the panel shows its top.
void TfrmMain::RefreshTexts() {
    setWindowTitle(Q(session_->WindowCaption()));
    lblFileInfo_->setText(Q(session_->FileInfoText()));
    QStringList lines;
    for (const auto& line : session_->MetaDataPanelLines())
        lines << Q(line);
    memMetaData_->setPlainText(lines.join(QLatin1Char('\n')));
    memMetaData_->moveCursor(QTextCursor::Start);
}

// The load runs in the background and can be cancelled. AfterLoad runs even after a failed or
// cancelled load, because it checks IsLoaded itself.
void TfrmMain::LoadOutputFile(const std::string& fileName) {
    model_->Close();  // the temporary database is recreated by the load
    progress_->SetCancelable(true);
    RunJob([&] { session_->LoadOutputFile(fileName, progress_); }, true);
    AfterLoad();
}

// Same sequence as LoadOutputFile, for the output file the session last recorded.
void TfrmMain::OpenLastOutputActionExecute() {
    model_->Close();
    progress_->SetCancelable(true);
    RunJob([&] { session_->OpenLastOutput(progress_); }, true);
    AfterLoad();
}

// When openChooser_ is set it replaces the file dialog. In both cases no choice means nothing is
// loaded. The dialog starts in the folder of the current output file when there is one.
void TfrmMain::OpenOutputFileActionExecute() {
    std::optional<std::string> chosen;
    if (openChooser_) {
        chosen = openChooser_();
    } else {
        QFileDialog dialog(this, QStringLiteral("Open Output File"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        if (!session_->CurrentOutputFile().empty())
            dialog.setDirectory(Q(ExtractFilePath(session_->CurrentOutputFile())));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front().toStdString();
    }
    if (chosen)
        LoadOutputFile(*chosen);
}

// Resets the per-file UI state, then shows the grid only if the session is loaded and the model
// opens. Hidden column names are cleared because they belong to the previous file.
void TfrmMain::AfterLoad() {
    RefreshTexts();
    hiddenColumns_.clear();
    cmbGroupBy_->clear();
    pnlFilterBar_->hide();
    if (!session_->IsLoaded()) {
        model_->Close();
        stkTable_->setCurrentWidget(lblNoData_);
        return;
    }
    try {
        // The model opens the session's temporary database with the locale's decimal separator and
        // the session's record count. On failure the placeholder stays and the lists are not
        // refilled.
        model_->Open(session_->Paths().TmpDbFileName, GetLocaleSeparators().Decimal, session_->RecordCount());
    } catch (const std::exception& e) {
        GetPlatform().ShowError(e.what());
        stkTable_->setCurrentWidget(lblNoData_);
        return;
    }
    stkTable_->setCurrentWidget(grdValues_);
    grdValues_->horizontalHeader()->setSortIndicatorShown(false);
    grdValues_->clearSpans();
    const QFontMetrics metrics(grdValues_->horizontalHeader()->font());
    // Width is header text plus 24 pixels, clamped to [110, 260] for float columns and [60, 260]
    // otherwise. Example: a 40-pixel header gives 64, widened to 110 for a float column, left at
    // 64 for others; 300 pixels gives 260.
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int width = metrics.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 24;
        const bool number =
            model_->Query().Columns()[static_cast<std::size_t>(c)].Kind == TValueColumnKind::Float;
        grdValues_->setColumnWidth(c, std::clamp(width, number ? 110 : 60, 260));
    }

    cmbFieldList_->clear();
    cmbGroupBy_->addItem(QStringLiteral("<none>"));
    for (const auto& name : session_->FieldNames()) {
        cmbFieldList_->addItem(Q(name));
        cmbGroupBy_->addItem(Q(name));
    }
    cmbFieldList_->setCurrentIndex(-1);
    cmbFieldList_->setPlaceholderText(QStringLiteral("<select field name>"));
    cmbGroupBy_->setCurrentIndex(0);

    // Nothing is selected after a load; the user's choice then builds the report through
    // SelectCompound.
    cmbCompounds_->clear();
    for (const auto& compound : session_->CompoundList())
        cmbCompounds_->addItem(Q(compound));
    cmbCompounds_->setCurrentIndex(-1);
    cmbCompounds_->setPlaceholderText(QStringLiteral("<select compound>"));

    pages_->setCurrentWidget(tabPreview_);
    SetMetaPanelShown(true);
}

// Loads the last imported database synchronously and returns if the job threw or the session
// reported nothing opened. Updates are suspended while both lists are refilled, so they are not
// repainted once per added item.
void TfrmMain::LoadLastImportedDbActionExecute() {
    model_->Close();
    bool opened = false;
    if (!RunJob([&] { opened = session_->LoadLastImportedDb(); }, false) || !opened)
        return;
    try {
        model_->Open(session_->Paths().TmpDbFileName, GetLocaleSeparators().Decimal, session_->RecordCount());
    } catch (const std::exception& e) {
        GetPlatform().ShowError(e.what());
        return;
    }
    stkTable_->setCurrentWidget(grdValues_);
    setUpdatesEnabled(false);
    cmbFieldList_->clear();
    cmbGroupBy_->clear();
    cmbGroupBy_->addItem(QStringLiteral("<none>"));
    for (const auto& name : session_->FieldNames()) {
        cmbFieldList_->addItem(Q(name));
        cmbGroupBy_->addItem(Q(name));
    }
    setUpdatesEnabled(true);
    cmbFieldList_->setCurrentIndex(-1);
    cmbFieldList_->setPlaceholderText(QStringLiteral("<jump to field>"));
}

// Builds a row index for the query and swaps it into the model together with the query. If the job
// throws or BuildIndex yields no index, the model keeps its old query and only the filter bar is
// re-synced. That way, for example, an unchecked filter box whose query failed shows the
// still-active state again. BuildIndex gets a callback that reports the progress window's cancel
// request.
void TfrmMain::ApplyQuery(const TValuesTableQuery& query, bool filterChanged) {
    if (!model_->IsOpen())
        return;
    std::shared_ptr<TValuesRowIndex> index;
    const bool background = LargeTable();
    if (background)
        progress_->SetCancelable(true);
    const bool ok = RunJob(
        [&] {
            // For small tables the updater gets no window and the job runs on this thread.
            TProgressUpdater update(background ? progress_ : nullptr);
            update.SetCaption("Preparing table");
            update.SetMainText(query.FilterApplied() ? "Filtering records.." : "Sorting records..");
            update.Step(50, "Please wait..");
            index = model_->BuildIndex(query, [this] { return progress_->CancelRequested(); });
        },
        background);
    if (!ok || !index) {
        UpdateFilterBar();
        return;
    }
    // After Apply, model_->Query() returns this query, and the helpers below read it.
    model_->Apply(query, std::move(index));
    RestoreColumns();
    UpdateSpans();
    UpdateFilterBar();
    auto* header = grdValues_->horizontalHeader();
    // The indicator is shown only for a real sort column; "Clear Sorting" passes -1.
    header->setSortIndicatorShown(query.SortColumn() >= 0);
    if (query.SortColumn() >= 0)
        header->setSortIndicator(query.SortColumn(),
                                 query.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    cmbGroupBy_->setCurrentIndex(query.GroupColumn() + 1);
    // Only filter changes alter the match count, so the counter text is rebuilt just for them.
    if (filterChanged)
        lblFileInfo_->setText(Q(TViewerSession::RecordCounterText(
            model_->MatchCount(), session_->RecordCount(), model_->columnCount())));
}

// The bar stays visible while the query has any condition, even when filtering is switched off;
// the checkbox mirrors FilterEnabled.
void TfrmMain::UpdateFilterBar() {
    const auto& query = model_->Query();
    pnlFilterBar_->setVisible(!query.Filters().empty());
    chkFilterActive_->setChecked(query.FilterEnabled());
    lblFilterText_->setText(Q(query.FilterText()));
}

// Each group's header row, at the view row from HeaderViewRow, spans all columns. Old spans are
// cleared first because row positions change with every index.
void TfrmMain::UpdateSpans() {
    grdValues_->clearSpans();
    const auto* index = model_->Index();
    if (!index || !index->Grouped() || index->Groups().size() > static_cast<std::size_t>(kMaxGroupSpans))
        return;
    for (std::size_t g = 0; g < index->Groups().size(); ++g)
        grdValues_->setSpan(static_cast<int>(index->HeaderViewRow(static_cast<int>(g))), 0, 1,
                            model_->columnCount());
}

// Hidden state is applied again by name for every current column, since column positions can be
// reset by the model.
void TfrmMain::RestoreColumns() {
    const auto& columns = model_->Query().Columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        grdValues_->setColumnHidden(c, hiddenColumns_.count(columns[static_cast<std::size_t>(c)].Name) > 0);
}

// Works on a copy of the query. If AddFilter throws EMivoError, the message is shown and the model
// keeps its query unchanged. A new condition always switches filtering on.
void TfrmMain::AddFilter(const TFilterCondition& condition) {
    TValuesTableQuery query = model_->Query();
    try {
        query.AddFilter(condition);
    } catch (const EMivoError& e) {
        GetPlatform().ShowError(e.what());
        return;
    }
    query.SetFilterEnabled(true);
    ApplyQuery(query, true);
}

// Removes all conditions and leaves filtering switched on, so the next added condition filters at
// once.
void TfrmMain::ClearFilter() {
    TValuesTableQuery query = model_->Query();
    query.ClearFilter();
    query.SetFilterEnabled(true);
    ApplyQuery(query, true);
}

void TfrmMain::SetFilterEnabled(bool enabled) {
    TValuesTableQuery query = model_->Query();
    query.SetFilterEnabled(enabled);
    ApplyQuery(query, true);
}

// A column of -1 clears sorting, as used by the header menu.
void TfrmMain::SortByColumn(int column, bool ascending) {
    TValuesTableQuery query = model_->Query();
    query.SetSort(column, ascending);
    ApplyQuery(query, false);
}

// A column of -1 removes grouping.
void TfrmMain::GroupByColumn(int column) {
    TValuesTableQuery query = model_->Query();
    query.SetGroupColumn(column);
    ApplyQuery(query, false);
}

// Out-of-range columns are ignored. The column name is recorded so RestoreColumns keeps the state
// after each re-query; AfterLoad forgets it.
void TfrmMain::SetColumnHidden(int column, bool hidden) {
    const auto& columns = model_->Query().Columns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return;
    const std::string& name = columns[static_cast<std::size_t>(column)].Name;
    if (hidden)
        hiddenColumns_.insert(name);
    else
        hiddenColumns_.erase(name);
    grdValues_->setColumnHidden(column, hidden);
}

// Lists every column as a checkable entry reflecting its current visibility; toggling an entry
// hides or shows that column by name. The menu opens at the anchor's bottom-left corner.
void TfrmMain::ShowColumnsMenu(QWidget* anchor) {
    if (!model_->IsOpen())
        return;
    QMenu menu(this);
    const auto& columns = model_->Query().Columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        QAction* action = menu.addAction(Q(columns[static_cast<std::size_t>(c)].Name));
        action->setCheckable(true);
        action->setChecked(!grdValues_->isColumnHidden(c));
        connect(action, &QAction::toggled, this, [this, c](bool visible) { SetColumnHidden(c, !visible); });
    }
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void TfrmMain::ShowHeaderMenu(const QPoint& pos) {
    if (!model_->IsOpen())
        return;
    // logicalIndexAt gives -1 past the last section. The column-specific entries are then left
    // out, and Filter opens with -1 as the initial column.
    const int column = grdValues_->horizontalHeader()->logicalIndexAt(pos);
    QMenu menu(this);
    if (column >= 0) {
        menu.addAction(QStringLiteral("Sort Ascending"), this,
                       [this, column] { SortByColumn(column, true); });
        menu.addAction(QStringLiteral("Sort Descending"), this,
                       [this, column] { SortByColumn(column, false); });
    }
    menu.addAction(QStringLiteral("Clear Sorting"), this, [this] { SortByColumn(-1, true); });
    menu.addSeparator();
    if (column >= 0)
        menu.addAction(QStringLiteral("Group By This Column"), this,
                       [this, column] { GroupByColumn(column); });
    menu.addAction(QStringLiteral("Ungroup"), this, [this] { GroupByColumn(-1); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Filter..."), this, [this, column] {
        TfrmFilter dialog(model_->Query(), column, this);
        if (dialog.exec() == QDialog::Accepted)
            AddFilter(dialog.Condition());
    });
    menu.addAction(QStringLiteral("Clear Filter"), this, [this] { ClearFilter(); });
    menu.addSeparator();
    if (column >= 0)
        menu.addAction(QStringLiteral("Hide This Column"), this,
                       [this, column] { SetColumnHidden(column, true); });
    QMenu* columnsMenu = menu.addMenu(QStringLiteral("Columns"));
    const auto& columns = model_->Query().Columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        QAction* action = columnsMenu->addAction(Q(columns[static_cast<std::size_t>(c)].Name));
        action->setCheckable(true);
        action->setChecked(!grdValues_->isColumnHidden(c));
        connect(action, &QAction::toggled, this, [this, c](bool visible) { SetColumnHidden(c, !visible); });
    }
    menu.exec(grdValues_->horizontalHeader()->mapToGlobal(pos));
}

// Does nothing without a field list, name or open model. The highlight is cleared first, so an
// unknown name leaves no column highlighted. Otherwise it unhides the column, keeps the current
// row, centres the cell and highlights the column.
void TfrmMain::JumpToField(const QString& fieldName) {
    if (cmbFieldList_->count() == 0 || fieldName.isEmpty() || !model_->IsOpen())
        return;
    model_->SetHighlightedColumn(-1);
    const int column = model_->Query().ColumnIndex(fieldName.toStdString());
    if (column < 0)
        return;
    SetColumnHidden(column, false);
    QModelIndex current = grdValues_->currentIndex();
    // Without a current cell the top visible row is used; rowAt gives -1 on an empty view, which
    // is clamped to row 0.
    const int row = current.isValid() ? current.row() : grdValues_->rowAt(0);
    const QModelIndex target = model_->index(std::max(row, 0), column);
    grdValues_->scrollTo(target, QAbstractItemView::PositionAtCenter);
    grdValues_->setCurrentIndex(target);
    grdValues_->setFocus();
    model_->SetHighlightedColumn(column);
}

// Keeps the combo on the named compound when called with a different text, then builds its report
// grid under a wait cursor. The override cursor is restored on both paths, since override cursors
// stack.
void TfrmMain::SelectCompound(const QString& compound) {
    if (compound.isEmpty())
        return;
    const int at = cmbCompounds_->findText(compound);
    if (at >= 0 && cmbCompounds_->currentIndex() != at)
        cmbCompounds_->setCurrentIndex(at);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        reportModel_->SetGrid(session_->BuildReportGrid(compound.toStdString()));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        GetPlatform().ShowError(e.what());
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Switches to the report page only when the session says a report can be shown.
void TfrmMain::ReportViewActionExecute() {
    if (session_->CanShowReport())
        pages_->setCurrentWidget(tabReport_);
}

namespace {
// Returns a chooser that opens a save dialog for .xlsx files prefilled with the proposed name. A
// cancel or empty selection gives nullopt.
TViewerSession::TFileNameChooser MakeSaveDialog(QWidget* parent) {
    return [parent](const std::string& proposed) -> std::optional<std::string> {
        QFileDialog dialog(parent, QStringLiteral("Save MIVO Report"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Excel workbooks (*.xlsx)"));
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        dialog.selectFile(Q(proposed));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
}
}  // namespace

// With no compound selected, an empty name is passed to the session. saveChooser_, when set,
// replaces the save dialog.
void TfrmMain::SaveReportClick() {
    const std::string compound =
        cmbCompounds_->currentIndex() >= 0 ? cmbCompounds_->currentText().toStdString() : "";
    const auto chooser = saveChooser_ ? saveChooser_ : MakeSaveDialog(this);
    RunJob([&] { session_->SaveReport(compound, chooser, progress_); }, false);
}

void TfrmMain::SaveReportForAllClick() {
    const auto chooser = saveChooser_ ? saveChooser_ : MakeSaveDialog(this);
    RunJob([&] { session_->SaveReportForAllCompounds(chooser, progress_); }, false);
}

// When the session exports to a server, this action opens the server export instead, proposing the
// database file name from the session paths as the server.
void TfrmMain::SaveToMivoStudioActionExecute() {
    if (session_->ExportsToServer()) {
        SaveToResultServerActionExecute(session_->Paths().MivoStudioDatabaseFileName);
        return;
    }
    RunJob([&] { session_->SaveToMivoStudio(progress_); }, LargeTable());
}

// server, name and replace are in-out parameters. serverChooser_, when set, replaces the dialog.
// On OK the trimmed texts and the checkbox state are written back and true is returned; on cancel
// the arguments stay unchanged.
bool TfrmMain::AskServerExport(std::string& server, std::string& name, bool& replace) {
    if (serverChooser_)
        return serverChooser_(server, name, replace);
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Save to Result Server"));
    auto* form = new QFormLayout(&dialog);
    auto* serverEdit = new QLineEdit(QString::fromStdString(server), &dialog);
    serverEdit->setPlaceholderText(QStringLiteral("postgresql://host/database"));
    serverEdit->setToolTip(
        QStringLiteral("The password comes from ~/.pgpass, PGPASSFILE or a service file, "
                       "never from this text."));
    auto* nameEdit = new QLineEdit(QString::fromStdString(name), &dialog);
    auto* replaceBox = new QCheckBox(QStringLiteral("replace a data version of the same name"), &dialog);
    form->addRow(QStringLiteral("Server:"), serverEdit);
    form->addRow(QStringLiteral("Data version:"), nameEdit);
    form->addRow(QString(), replaceBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    server = serverEdit->text().trimmed().toStdString();
    name = nameEdit->text().trimmed().toStdString();
    replace = replaceBox->isChecked();
    return true;
}

void TfrmMain::SaveToResultServerActionExecute(const std::string& server) {
    if (!session_->IsLoaded()) {
        GetPlatform().ShowWarning("Please open a csv file first!");
        return;
    }
    std::string target =
        server.empty() ? (lastServer_.empty() ? std::string("postgresql://") : lastServer_) : server;
    session_->SetServerDataVersion("", false);
    std::string name = session_->ServerDataVersionName();
    bool replace = false;
    if (!AskServerExport(target, name, replace))
        return;
    // Remembered only after OK, so a cancelled dialog keeps the previous server.
    lastServer_ = target;
    session_->SetServerDataVersion(name, replace);
    RunJob([&] { session_->SaveToResultServer(target, progress_); }, LargeTable());
}

// Runs behind the progress window only for large tables.
void TfrmMain::StartMivoStudioActionExecute() {
    RunJob([&] { session_->StartMivoStudio(progress_); }, LargeTable());
}

// Opens the about dialog modally on the HTML index inside the program folder.
void TfrmMain::AboutActionExecute() {
    TfrmAbout about(session_->Paths().ProgramFolder + "data/html/index.htm", this);
    about.exec();
}

// Leaves raising the window to the single-instance helper.
void TfrmMain::BringToFront() {
    TSingleInstance::BringToFront(this);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A job running behind the progress window finishes first; its results must not be cut off.
    if (progress_->Busy()) {
        event->ignore();
        return;
    }
    // Runs only when no job is busy; the model is closed before the base class accepts the close.
    model_->Close();
    QMainWindow::closeEvent(event);
}

}  // namespace mivo
