/*
 * Runs the main window of a four-page wizard in which the user picks an area and unit, an
 * indicator, per-dimension break-downs and a presentation, and then opens a result window. Each
 * page is built once in a stacked widget whose order must match the TPage values. GoToPage
 * prepares a page through EnterPage, and UpdateActions then works out which of back, next and show
 * are enabled. All database reads go through the proxy, mostly inside Attempt, so a failing query
 * is shown and leaves the wizard usable. OpenDatabase swaps the proxy and re-runs Initialise; open
 * views are closed only once the new database has loaded.
 */
#include "studio/gui/frmMain.h"

#include <exception>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/Settings.h"
#include "studio/gui/GisSaveActions.h"
#include "studio/gui/ShapeButton.h"
#include "studio/gui/fraAbstractView.h"
#include "studio/gui/fraBreakDownList.h"
#include "studio/gui/fraMapView.h"
#include "studio/gui/frmSplash.h"

namespace mivo::studio {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
const QColor kOrangeColour(0xFF, 0x80, 0x00);
const QColor kHoverColour(0xFF, 0xBF, 0x80);
const QColor kLightBlueColour(0xCE, 0xEB, 0xF7);

/// "v. " and the program's file version (major.minor.release.build).
std::string VersionCaption() {
    const VersionNumber v = GetVersionNumber();
    return Format("v. %d.%d.%d.%d", {v.Major, v.Minor, v.Release, v.Build});
}

/// The wait cursor for the length of a scope.
class TWaitCursor {
  public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

TShapeButton* WizardButton(const QString& caption, QWidget* parent) {
    auto* button = new TShapeButton(caption, parent);
    button->SetMode(0);
    button->SetBaseColor(kOrangeColour);
    button->SetHoverColor(kHoverColour);
    button->SetDisabledColor(kLightBlueColour);
    button->SetPressedColor(button->palette().color(QPalette::WindowText));
    button->SetCaptionColor(Qt::white);
    button->SetBevel(false);
    return button;
}

}  // namespace

TfrmMain::TfrmMain(std::unique_ptr<TAggregatorProxy> proxy, bool debug, QWidget* parent)
    : QMainWindow(parent), proxy_(std::move(proxy)), debug_(debug) {
    QApplication::setApplicationDisplayName("Mivo Studio");
    setWindowTitle("Mivo-Studio");
    // The extra height makes room for the 400-pixel debug panel added below the wizard.
    resize(640, debug_ ? 900 : 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    // Header: logo (shows the start-up screen again), title and version.
    auto* header = new QHBoxLayout();
    logo_ = new QToolButton(central);
    logo_->setText("Mivo");
    logo_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    logo_->setStyleSheet(
        "QToolButton { background: #FF8000; color: white; font-weight: bold; padding: 6px; }");
    connect(logo_, &QToolButton::clicked, this, [] { TfrmSplash::ShowSplash(); });
    header->addWidget(logo_);
    auto* title = new QLabel("Mivo Studio", central);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    version_ = new QLabel(central);
    header->addWidget(version_);
    layout->addLayout(header);

    pages_ = new QStackedWidget(central);
    // The order of these pages must match TPage, because GoToPage and Page use the stack index as
    // the page number.
    pages_->addWidget(BuildAreaPage());
    pages_->addWidget(BuildIndicatorPage());
    pages_->addWidget(BuildBreakDownPage());
    pages_->addWidget(BuildVisualizationPage());
    layout->addWidget(pages_, 1);

    // Actions and the bottom bar.
    backAction_ = new QAction("&back...", this);
    backAction_->setShortcut(QKeySequence(Qt::Key_PageUp));
    nextAction_ = new QAction("&next...", this);
    nextAction_->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_PageDown)});
    showAction_ = new QAction("&Show", this);
    for (QAction* a : {backAction_, nextAction_, showAction_})
        addAction(a);
    connect(backAction_, &QAction::triggered, this, &TfrmMain::Back);
    connect(nextAction_, &QAction::triggered, this, &TfrmMain::Next);
    connect(showAction_, &QAction::triggered, this, &TfrmMain::ShowSelection);

    auto* bottom = new QHBoxLayout();
    backButton_ = WizardButton("Back", central);
    // The buttons trigger the actions rather than the slots, so the keyboard shortcuts and the
    // buttons take one path and share one enabled state.
    connect(backButton_, &QPushButton::clicked, backAction_, &QAction::trigger);
    bottom->addWidget(backButton_);
    dataVersion_ = new QLabel(central);
    dataVersion_->setAlignment(Qt::AlignCenter);
    dataVersion_->setToolTip("double-click to open another database");
    // The filter is what eventFilter uses to turn a double-click on this label into
    // ChooseDatabase.
    dataVersion_->installEventFilter(this);
    bottom->addWidget(dataVersion_, 1);
    // A result server holds several data versions; the one chosen here is read by every request.
    cmbDataVersion_ = new QComboBox(central);
    cmbDataVersion_->setObjectName("cmbDataVersion");
    cmbDataVersion_->setToolTip("data version on the result server");
    cmbDataVersion_->setVisible(false);
    connect(cmbDataVersion_, &QComboBox::activated, this, [this] { DataVersionChange(); });
    bottom->addWidget(cmbDataVersion_);
    nextButton_ = WizardButton("Next", central);
    connect(nextButton_, &QPushButton::clicked, nextAction_, &QAction::trigger);
    bottom->addWidget(nextButton_);
    auto* other = new QToolButton(central);
    other->setText("...");
    other->setToolTip("open another database");
    connect(other, &QToolButton::clicked, this, &TfrmMain::ChooseDatabase);
    bottom->addWidget(other);
    auto* server = new QToolButton(central);
    server->setText("server...");
    server->setToolTip("open a result database on a PostgreSQL server (postgresql://host/database)");
    connect(server, &QToolButton::clicked, this, &TfrmMain::ChooseServer);
    bottom->addWidget(server);
    layout->addLayout(bottom);

    // Debug parts: the SQL log and the data inspection grid.
    debugPanel_ = new QWidget(central);
    auto* debugLayout = new QVBoxLayout(debugPanel_);
    debugLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, debugPanel_);
    sqlLog_ = new QPlainTextEdit(splitter);
    sqlLog_->setReadOnly(true);
    sqlLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
    dataGrid_ = new QTableWidget(splitter);
    debugLayout->addWidget(splitter);
    debugPanel_->setFixedHeight(400);
    debugPanel_->setVisible(debug_);
    layout->addWidget(debugPanel_);

    setCentralWidget(central);
    // The proxy is configured before Initialise, so that in debug mode the queries Initialise runs
    // already reach the SQL log.
    ConfigureProxy();
    Initialise();
    GoToPage(pgArea);
}

TfrmMain::~TfrmMain() {
    CloseViews();
}

QWidget* TfrmMain::Heading(const QString& title, const QString& text) {
    // The box has no parent yet; it is reparented when the page's layout adds it.
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* heading = new QLabel(title, box);
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* explanation = new QLabel(text, box);
    explanation->setWordWrap(true);
    explanation->setStyleSheet("color: grey;");
    layout->addWidget(explanation);
    return box;
}

QWidget* TfrmMain::BuildAreaPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("area", "enter name of the area to evaluate: first the scale, then the unit."));
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel("area", page), 0, 0);
    cmbArea_ = new QComboBox(page);
    grid->addWidget(cmbArea_, 0, 1);
    lblUnit_ = new QLabel("select:", page);
    grid->addWidget(lblUnit_, 1, 0);
    cmbUnit_ = new QComboBox(page);
    grid->addWidget(cmbUnit_, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    // activated fires only for user choices, so refills through FillCombo do not reach AreaChange;
    // SelectArea calls AreaChange itself.
    connect(cmbArea_, &QComboBox::activated, this, [this] { AreaChange(); });
    connect(cmbUnit_, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    return page;
}

QWidget* TfrmMain::BuildIndicatorPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("indicator",
                              "Select the indicator you'd like to investigate, and whether you "
                              "would like to see it on a map."));
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel("indicator", page), 0, 0);
    cmbIndicator_ = new QComboBox(page);
    grid->addWidget(cmbIndicator_, 0, 1);
    auto* choices = new QButtonGroup(page);
    rbMap_ = new QRadioButton("&Map", page);
    rbOther_ = new QRadioButton("&other", page);
    choices->addButton(rbMap_);
    choices->addButton(rbOther_);
    // Neither choice starts checked, so Next on this page stays disabled until one is picked.
    grid->addWidget(rbMap_, 1, 1);
    grid->addWidget(rbOther_, 2, 1);
    lblDetail_ = new QLabel("detail", page);
    grid->addWidget(lblDetail_, 3, 0);
    cmbDetail_ = new QComboBox(page);
    grid->addWidget(cmbDetail_, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    // The detail drop-down matters only for a map, so it is shown only while Map is checked.
    lblDetail_->setVisible(false);
    cmbDetail_->setVisible(false);
    connect(rbMap_, &QRadioButton::toggled, this, [this](bool map) {
        lblDetail_->setVisible(map);
        cmbDetail_->setVisible(map);
        UpdateActions();
    });
    connect(rbOther_, &QRadioButton::toggled, this, [this] { UpdateActions(); });
    connect(cmbIndicator_, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    return page;
}

QWidget* TfrmMain::BuildBreakDownPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("break-down options",
                              "Choose per dimension whether to lump all together or to break the results "
                              "down by one of its levels."));
    breakDown_ = new TfraBreakDownList(page);
    layout->addWidget(breakDown_, 1);
    return page;
}

QWidget* TfrmMain::BuildVisualizationPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("visualization", "Choose how to present the results, then press Show."));
    auto* group = new QButtonGroup(page);
    rbVisMap_ = new QRadioButton("&Map", page);
    rbTable_ = new QRadioButton("&Table", page);
    rbCumulative_ = new QRadioButton("&Cumulative", page);
    rbPie_ = new QRadioButton("&Pie", page);
    rbTimeSeries_ = new QRadioButton("T&ime Series", page);
    for (QRadioButton* rb : {rbVisMap_, rbTable_, rbCumulative_, rbPie_, rbTimeSeries_}) {
        group->addButton(rb);
        layout->addWidget(rb);
    }
    showButton_ = WizardButton("Show", page);
    // The show action is enabled only on the visualization page, so the action's state also guards
    // this button.
    connect(showButton_, &QPushButton::clicked, this, [this] { showAction_->trigger(); });
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(showButton_);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

void TfrmMain::ConfigureProxy() {
    auto& connector = proxy_->DataModule().Connector();
    connector.SetDebugMode(debug_);
    if (debug_) {
        // The log callback runs for each query the connector logs, and writes a marker line, the
        // SQL text and a blank line.
        connector.SetQueryLog([this](const std::string& identifier, const std::string& sql) {
            sqlLog_->appendPlainText(QString::fromStdString(Format("--- query: %s ---", {identifier})));
            sqlLog_->appendPlainText(QString::fromStdString(sql));
            sqlLog_->appendPlainText(QString());
        });
    }
}

void TfrmMain::FillCombo(QComboBox* combo, const TStrings& list, bool sorted) {
    // Blocking signals keeps currentIndexChanged from running UpdateActions on a half-filled list;
    // callers update the actions afterwards.
    const QSignalBlocker block(combo);
    combo->clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        combo->addItem(QString::fromStdString(CaptionOf(list[i])), static_cast<int>(i));
    if (sorted)
        combo->model()->sort(0, Qt::AscendingOrder);
    // An empty list leaves no selection (-1), which UpdateActions and SelectedName treat as
    // nothing chosen.
    combo->setCurrentIndex(list.empty() ? -1 : 0);
}

bool TfrmMain::SelectByName(QComboBox* combo, const TStrings& list, const std::string& name) {
    for (int i = 0; i < combo->count(); ++i) {
        const int index = combo->itemData(i, Qt::UserRole).toInt();
        // The stored index is range-checked because the combo and the list are filled separately.
        if (index >= 0 && index < static_cast<int>(list.size()) &&
            SameText(NameOf(list[static_cast<std::size_t>(index)]), name)) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

std::string TfrmMain::SelectedName(const QComboBox* combo, const TStrings& list) {
    // An empty name means nothing is selected; AreaChange then skips the unit query, and
    // ShowSelection sends it as it is.
    if (combo->currentIndex() < 0)
        return std::string();
    const int index = combo->currentData(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return std::string();
    return NameOf(list[static_cast<std::size_t>(index)]);
}

void TfrmMain::Initialise() {
    version_->setText(QString::fromStdString(VersionCaption()));
    areaLevels_.clear();
    areaUnits_.clear();
    indicators_.clear();
    detailLevels_.clear();

    // A failing stored query is shown and leaves its list empty; the wizard stays usable.
    Attempt([&] { proxy_->GetIndicators(indicators_); });
    FillCombo(cmbIndicator_, indicators_, true);

    Attempt([&] {
        // A negative area dimension index means there are no area levels, and the area drop-down
        // stays empty.
        if (proxy_->AreaDimensionIndex() >= 0)
            proxy_->GetDimensionLevels(proxy_->AreaDimensionIndex(), areaLevels_);
    });
    FillCombo(cmbArea_, areaLevels_, false);
    Attempt([&] { breakDown_->Build(*proxy_); });
    // AreaChange fills the units, the break-down levels and the detail levels for the first area
    // level that was just selected.
    AreaChange();

    debugPanel_->setVisible(debug_);
    TStrings info;
    Attempt([&] { proxy_->GetConnectionInfo(info); });
    // The label shows the connection info's "dataversion" value.
    dataVersion_->setText(QString::fromStdString(ValueOfName(info, "dataversion")));
    FillDataVersions();
    UpdateActions();
}

void TfrmMain::FillDataVersions() {
    cmbDataVersion_->clear();
    std::vector<TDataVersionInfo> versions;
    // Only a result server lists data versions; for a database file the list stays empty and the
    // combo is hidden.
    if (proxy_->DataModule().IsServer())
        Attempt([&] { versions = proxy_->DataModule().GetDataVersions(); });
    // The latest export first: it is what a connection without a chosen version reads.
    cmbDataVersion_->addItem("latest export", QString());
    // The list is walked backwards: versions v1, v2, v3 appear as latest export, v3, v2, v1.
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
        cmbDataVersion_->addItem(QString::fromStdString(it->Name + "  (" + it->Version + ")"),
                                 QString::fromStdString(it->Name));
    }
    const int current = cmbDataVersion_->findData(QString::fromStdString(proxy_->DataModule().DataVersion()));
    // A data version not found among the items falls back to the first entry.
    cmbDataVersion_->setCurrentIndex(current < 0 ? 0 : current);
    cmbDataVersion_->setVisible(!versions.empty());
}

void TfrmMain::DataVersionChange() {
    const std::string chosen = cmbDataVersion_->currentData().toString().toStdString();
    // The combo's current item is compared with the proxy's own data version, so choosing the
    // version already in use does nothing.
    if (chosen == proxy_->DataModule().DataVersion())
        return;
    // Result sets belong to the version they were read from: another version is another proxy.
    if (!OpenDatabase(proxy_->GetDatabaseName(), chosen))
        FillDataVersions();
}

void TfrmMain::ChooseServer() {
    const std::string current = proxy_->DataModule().IsServer() ? proxy_->GetDatabaseName() : std::string();
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, "open a result server",
        "PostgreSQL connection (postgresql://host/database); the password comes from ~/.pgpass, PGPASSFILE "
        "or a service file:",
        QLineEdit::Normal, QString::fromStdString(current.empty() ? "postgresql://" : current), &ok);
    if (ok && !text.trimmed().isEmpty())
        OpenDatabase(text.trimmed().toStdString());
}

// Only std::exception is caught; any other throw leaves through the caller.
bool TfrmMain::Attempt(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        // The splash is hidden at once, before the error message is shown.
        TfrmSplash::HideSplash(0);
        GetPlatform().ShowError(e.what());
        return false;
    }
}

void TfrmMain::AreaChange() {
    const std::string level = SelectedName(cmbArea_, areaLevels_);
    areaUnits_.clear();
    // A failed attribute query clears whatever it may have filled partway, so the unit list is
    // either complete or empty.
    if (!level.empty() && !Attempt([&] { proxy_->GetLevelAttributes(level, areaUnits_); }))
        areaUnits_.clear();
    FillCombo(cmbUnit_, areaUnits_, true);
    // With no units, the unit label and combo are disabled, and UpdateActions keeps Next disabled
    // on the area page.
    cmbUnit_->setEnabled(!areaUnits_.empty());
    lblUnit_->setEnabled(!areaUnits_.empty());

    // The break-down list is told the chosen area level so it can adjust that dimension's levels
    // to it.
    if (proxy_->AreaDimensionIndex() >= 0)
        Attempt([&] { breakDown_->ShowLevelsAfter(proxy_->AreaDimensionIndex(), level); });

    // Detail: the finer area levels, then the grid.
    detailLevels_ = areaLevels_;
    // The grid entry always comes last, after every area level.
    detailLevels_.push_back("GRIDID=" + GetSettings().Read(TSettings::GridCaption));
    // Levels up to and including the chosen one are dropped: levels L0, L1, L2 plus the grid entry
    // with L1 chosen leave L2 and the grid entry. An index below zero keeps them all.
    const int chosen = IndexOfName(detailLevels_, level);
    if (chosen >= 0)
        detailLevels_.erase(detailLevels_.begin(), detailLevels_.begin() + chosen + 1);
    FillCombo(cmbDetail_, detailLevels_, false);
    UpdateActions();
}

int TfrmMain::Page() const {
    return pages_->currentIndex();
}

void TfrmMain::GoToPage(int page) {
    // A page whose preparation fails is not entered: the user stays where the wizard still works.
    if (Attempt([&] { EnterPage(page); }))
        pages_->setCurrentIndex(page);
    UpdateActions();
}

void TfrmMain::EnterPage(int page) {
    if (page == pgBreakDown) {
        const int area = proxy_->AreaDimensionIndex();
        for (int d = 0; d < breakDown_->DimensionCount(); ++d)
            breakDown_->SetDimensionHidden(d, d == area && rbMap_->isChecked());
    } else if (page == pgVisualization) {
        const bool map = rbMap_->isChecked();
        rbVisMap_->setEnabled(map);
        rbTable_->setEnabled(!map);
        rbCumulative_->setEnabled(!map);
        rbPie_->setEnabled(!map);
        TStrings names;
        for (const auto& entry : breakDown_->GroupBy())
            names.push_back(NameOf(entry));
        // Time series needs the non-map path and a time position that the proxy finds among the
        // break-down's group-by names.
        rbTimeSeries_->setEnabled(rbTable_->isEnabled() && proxy_->GetTimePosition(names) >= 0);
        if (map)
            rbVisMap_->setChecked(true);
        // The last checked button wins, although the button group makes at most one checked.
        QRadioButton* selected = nullptr;
        for (QRadioButton* rb : {rbVisMap_, rbTable_, rbCumulative_, rbPie_, rbTimeSeries_}) {
            if (rb->isChecked())
                selected = rb;
        }
        // A lost or now-disabled choice falls back to Table, so the page always opens with an
        // enabled choice checked.
        if (!selected || !selected->isEnabled())
            rbTable_->setChecked(true);
    }
}

void TfrmMain::UpdateActions() {
    const int page = Page();
    bool next = true;
    if (page == pgArea) {
        // Next on the area page needs both an area level and a unit; the break-down and
        // visualization pages always allow it.
        next = cmbArea_->currentIndex() >= 0 && cmbUnit_->currentIndex() >= 0;
    } else if (page == pgIndicator) {
        next = cmbIndicator_->currentIndex() >= 0 && (rbMap_->isChecked() || rbOther_->isChecked());
    }
    backAction_->setEnabled(page > 0);
    nextAction_->setEnabled(next);
    showAction_->setEnabled(page == pgVisualization);
    backButton_->setEnabled(backAction_->isEnabled());
    nextButton_->setEnabled(next);
    // On the last page Next reads "Home", because Next wraps from the visualization page back to
    // the area page.
    nextButton_->setText(page == pgVisualization ? "Home" : "Next");
    showButton_->setEnabled(showAction_->isEnabled());
}

void TfrmMain::Back() {
    if (Page() > 0)
        GoToPage(Page() - 1);
}

void TfrmMain::Next() {
    // Next can also be called directly, not only through the action, so it checks the action's
    // enabled state itself.
    if (!nextAction_->isEnabled())
        return;
    GoToPage(Page() >= pgVisualization ? pgArea : Page() + 1);
}

void TfrmMain::ShowSelection() {
    if (Page() != pgVisualization)
        return;
    try {
        // A checked but disabled Map button does not count, so only the map path of the indicator
        // page can produce a map.
        const bool map = rbVisMap_->isChecked() && rbVisMap_->isEnabled();
        // The filter has one entry built from the area level's name and the unit's name joined by
        // "=".
        TStrings filter{SelectedName(cmbArea_, areaLevels_) + "=" + SelectedName(cmbUnit_, areaUnits_)};
        TStrings groupBy = breakDown_->GroupBy();
        if (map) {
            // The detail combo's item data is the entry's position in detailLevels_, and it is
            // range-checked before use.
            const int index = cmbDetail_->currentIndex() >= 0 ? cmbDetail_->currentData().toInt() : -1;
            if (index >= 0 && index < static_cast<int>(detailLevels_.size()))
                groupBy.push_back(detailLevels_[static_cast<std::size_t>(index)]);
            TStrings expanded;
            for (const auto& entry : groupBy) {
                // A GRIDID group-by entry, from the detail list or the break-down, is replaced by
                // three entries: GridID, X and Y.
                if (SameText(NameOf(entry), "GRIDID")) {
                    expanded.insert(expanded.end(), {"GridID=GridID", "X=X", "Y=Y"});
                } else {
                    expanded.push_back(entry);
                }
            }
            groupBy = expanded;
        }
        const std::string indicator = SelectedName(cmbIndicator_, indicators_);
        // These are recorded before the query runs, so they hold what was sent even when the query
        // throws.
        lastFilter_ = filter;
        lastGroupBy_ = groupBy;
        TWaitCursor wait;
        TResultSet* set = nullptr;
        TViewKind kind = TViewKind::Report;
        if (map) {
            set = &proxy_->GetMapResultSet(indicator, LinesText(groupBy), LinesText(filter));
            kind = TViewKind::Map;
        } else {
            // The map path passes the group-by and filter lists through LinesText; the other views
            // get them as lists.
            set = &proxy_->GetResultSet(indicator, groupBy, 240, filter);
            if (rbCumulative_->isChecked())
                kind = TViewKind::Cumulative;
            else if (rbPie_->isChecked())
                kind = TViewKind::Pie;
            else if (rbTimeSeries_->isChecked() && rbTimeSeries_->isEnabled())
                kind = TViewKind::TimeSeries;
        }
        lastView_ = ShowResult(kind, *set, this);
        // Every opened window is kept in views_ through a QPointer, which turns null when the
        // window is destroyed; CloseViews relies on that.
        views_.push_back(lastView_);
        // Map views also get the GIS save actions, which are given the current database name.
        if (auto* mapView = qobject_cast<TfraMapView*>(lastView_->View()))
            new TGisSaveActions(mapView, proxy_->GetDatabaseName());
        if (debug_)
            ShowDataGrid(*set);
    } catch (const std::exception& e) {
        GetPlatform().ShowError(e.what());
    }
}

void TfrmMain::ShowDataGrid(TResultSet& set) {
    TMemTable& table = set.GetTable();
    // The cursor position is saved and restored around the walk, so filling the grid leaves the
    // table's position unchanged.
    const TTableState state = table.SaveState();
    dataGrid_->clear();
    dataGrid_->setColumnCount(table.FieldCount());
    dataGrid_->setRowCount(static_cast<int>(table.RecordCount()));
    QStringList headers;
    for (int f = 0; f < table.FieldCount(); ++f)
        headers << QString::fromStdString(table.Field(f).Name);
    dataGrid_->setHorizontalHeaderLabels(headers);
    int row = 0;
    // The row counter advances together with the table cursor, one record per grid row.
    for (table.First(); !table.Eof(); table.Next(), ++row) {
        for (int f = 0; f < table.FieldCount(); ++f)
            dataGrid_->setItem(row, f, new QTableWidgetItem(QString::fromStdString(table.AsString(f))));
    }
    table.RestoreState(state);
    dataGrid_->setColumnWidth(0, 200);
}

void TfrmMain::CloseViews() {
    for (auto& view : views_) {
        // Windows the user has already closed are null here and are skipped.
        if (view)
            view->close();
    }
    views_.clear();
}

void TfrmMain::ChooseDatabase() {
    const QString file = QFileDialog::getOpenFileName(this, "open another database...",
                                                      QString::fromStdString(proxy_->GetDatabaseName()),
                                                      "Database files (*.sqlite)");
    if (!file.isEmpty())
        OpenDatabase(file.toStdString());
}

bool TfrmMain::OpenDatabase(const std::string& path, const std::string& dataVersion) {
    TfrmSplash::ShowSplash();
    // Going back to the first page first means that after the switch the wizard restarts from the
    // area selection.
    GoToPage(pgArea);
    // The old proxy is moved aside, not destroyed, so it can be put back if the new one fails.
    std::unique_ptr<TAggregatorProxy> previous = std::move(proxy_);
    try {
        proxy_ = std::make_unique<TAggregatorProxy>(path, dataVersion);
        ConfigureProxy();
        // Failures inside Initialise's Attempt steps are shown there and do not reach this catch;
        // only what throws outside them, such as the proxy's constructor, ConfigureProxy or
        // FillDataVersions, restores the previous database.
        Initialise();
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        proxy_ = std::move(previous);
        // Re-initialising refills the drop-downs from the restored proxy; anything it throws here
        // is ignored, so the failure message below is still shown.
        try {
            Initialise();
        } catch (const std::exception&) {
            // The restored database answered before; what it says now is shown with the next action.
        }
        TfrmSplash::HideSplash(0);
        GetPlatform().ShowError(Format("Could not open database \"%s\": %s.\r\n\r\nRestored database \"%s\".",
                                       {path, reason, proxy_->GetDatabaseName()}));
        return false;
    }
    // Open views read result sets that belong to the previous database's proxy.
    CloseViews();
    previous.reset();
    TfrmSplash::HideSplash(0);
    const std::string question = Format(
        "Database \"%s\" successfully opened. Would you like to use this database next time you start "
        "MivoStudio?",
        {proxy_->GetDatabaseName()});
    if (GetPlatform().MessageDlg(question, TMsgDlgType::mtConfirmation,
                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        proxy_->SaveDatabaseName();
    return true;
}

bool TfrmMain::SelectArea(const std::string& level) {
    // The area is changed only when the name is found; a found area then refills the units and
    // detail levels as a user choice would.
    if (!SelectByName(cmbArea_, areaLevels_, level))
        return false;
    AreaChange();
    return true;
}

bool TfrmMain::SelectUnit(const std::string& code) {
    const bool found = SelectByName(cmbUnit_, areaUnits_, code);
    UpdateActions();
    return found;
}

bool TfrmMain::SelectIndicator(const std::string& name) {
    const bool found = SelectByName(cmbIndicator_, indicators_, name);
    UpdateActions();
    return found;
}

bool TfrmMain::SelectDetail(const std::string& level) {
    // The detail combo does not affect which actions are enabled, so UpdateActions is not called
    // here.
    return SelectByName(cmbDetail_, detailLevels_, level);
}

TStrings TfrmMain::DetailLevels() const {
    TStrings names;
    for (int i = 0; i < cmbDetail_->count(); ++i)
        names.push_back(NameOf(detailLevels_[static_cast<std::size_t>(cmbDetail_->itemData(i).toInt())]));
    return names;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first show goes back to the area page and hides the splash after a 1500 delay; later
    // shows do neither.
    if (!shownOnce_) {
        shownOnce_ = true;
        GoToPage(pgArea);
        TfrmSplash::HideSplash(1500);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Result windows are separate windows, so they are closed together with the main window.
    CloseViews();
    QMainWindow::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dataVersion_ && event->type() == QEvent::MouseButtonDblClick) {
        ChooseDatabase();
        // The double-click is consumed, so the label does not handle it further.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace mivo::studio
