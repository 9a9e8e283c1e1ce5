/*
 * Edits one project case across three tabs and writes the edits back into the case and the active
 * project. The Case Settings tab holds the name, owner, output folder, three databases, scenario,
 * period and description; the other tabs hold the area selection and the compound and crop
 * selection. The project facilitator reaches the frame through TCaseEditorAdapter, which forwards
 * page, mode and case requests while it still has a frame. SetCase fills every widget from the
 * case and its calculation set. The period, compound and crop frames are loaded only when that set
 * is valid; otherwise a notice explains what is missing and lists selections the databases could
 * not resolve. Edits are tracked in changed_ and in each sub-frame's modified flag. GetCase
 * applies them through ApplyEdits, and StoreCase adds the case to the project when needed and
 * saves the project. Entering edit mode takes a snapshot of the case, which Cancel restores.
 */
#include "mivo2010/CaseEditorFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/project/CalculationSet.h"
#include "core/project/CaseEvaluationText.h"
#include "core/project/CaseRules.h"
#include "core/project/CaseSnapshot.h"
#include "core/project/UnresolvedSelections.h"
#include "core/project/CompoundSelector.h"
#include "core/project/CropSelector.h"
#include "core/project/OutputSelector.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectDateText.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "mivo2010/AreaSelectionFrame.h"
#include "mivo2010/ListSelectionFrame.h"
#include "mivo2010/PeriodSelectionFrame.h"

namespace mivo {

namespace {

// Indexed by database kind (0 MIVO, 1 compound, 2 usage), the same order as databases_,
// databaseButtons_ and the calculation set's file names.
const char* const kDatabaseLabels[3] = {"MIVO database:", "Compound database:", "Usage database:"};
// Always the first scenario entry. Its item data is empty, and ApplyEdits stores the current
// item's data as the scenario file name.
const char* const kNoScenario = "(none)";

}  // namespace

// Each adapter call does nothing when frame_ is null.
void TCaseEditorAdapter::ShowPage() {
    if (frame_)
        emit frame_->ShowPageRequested();
}

// Only TEditMode::Edit makes the frame editable; any other mode shows it read-only.
void TCaseEditorAdapter::SetMode(TEditMode mode) {
    if (frame_)
        frame_->SetEditable(mode == TEditMode::Edit);
}

void TCaseEditorAdapter::LoadCase(const Ref<IProjectCase>& aCase) {
    if (frame_)
        frame_->SetCase(aCase);
}

TCaseEditorFrame::TCaseEditorFrame(QWidget* parent)
    : QWidget(parent), adapter_(std::make_shared<TCaseEditorAdapter>(this)) {
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel("Case Editor", this);
    title_->setObjectName("lblTitle");
    title_->setStyleSheet("font-weight:bold; font-size:12pt; padding:4px; background:#d8e4ee;");
    layout->addWidget(title_);
    notice_ = new QLabel(this);
    notice_->setObjectName("lblNotice");
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->setStyleSheet("color:#8b1a1a; padding:2px 4px;");
    notice_->setVisible(false);
    layout->addWidget(notice_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("pcCaseEditor");
    layout->addWidget(pages_, 1);

    // Case Settings
    settingsPage_ = new QWidget(pages_);
    auto* settings = new QVBoxLayout(settingsPage_);
    auto* general = new QGroupBox("General settings ", settingsPage_);
    auto* form = new QFormLayout(general);
    name_ = new QLineEdit(general);
    name_->setObjectName("edtName");
    // The filter lets eventFilter store the case when the name edit loses focus.
    name_->installEventFilter(this);
    form->addRow("Case name:", name_);
    owner_ = new QLineEdit(general);
    owner_->setObjectName("edtOwner");
    form->addRow("Owner:", owner_);
    creationDate_ = new QLineEdit(general);
    creationDate_->setObjectName("edtCreationDate");
    creationDate_->setReadOnly(true);
    form->addRow("Creation date:", creationDate_);
    // Adds a labelled row of an edit plus a "..." button to the general form, passing the new
    // widgets back through the reference parameters.
    auto addPathRow = [&](const QString& label, QLineEdit*& edit, QToolButton*& button, const QString& name) {
        auto* row = new QHBoxLayout();
        edit = new QLineEdit(general);
        edit->setObjectName(name);
        button = new QToolButton(general);
        button->setText("...");
        row->addWidget(edit, 1);
        row->addWidget(button);
        form->addRow(label, row);
    };
    addPathRow("Output folder:", outputFolder_, outputButton_, "edtOutputFolder");
    for (int kind = 0; kind < 3; ++kind) {
        addPathRow(kDatabaseLabels[kind], databases_[kind], databaseButtons_[kind],
                   QString("edtDatabase%1").arg(kind));
        // The database edits are read-only, so a path changes only through the "..." button
        // (checked in ChooseDatabase), through AutoSuggest, or when a case is loaded.
        databases_[kind]->setReadOnly(true);
    }
    scenario_ = new QComboBox(general);
    scenario_->setObjectName("cbScenario");
    scenario_->setToolTip(
        "What-if changes applied to the applications as the usage database is read "
        "(files of the installation's scenarios folder)");
    form->addRow("Scenario:", scenario_);
    // Hidden but checked, so AutoSuggest always fills empty paths.
    autoSuggest_ = new QCheckBox("Auto suggest", general);
    autoSuggest_->setChecked(true);
    autoSuggest_->setVisible(false);
    settings->addWidget(general);
    period_ = new TPeriodSelectionFrame(settingsPage_);
    settings->addWidget(period_);
    auto* descriptionBox = new QGroupBox(" Description ", settingsPage_);
    auto* descriptionLayout = new QVBoxLayout(descriptionBox);
    description_ = new QPlainTextEdit(descriptionBox);
    description_->setObjectName("mmDescription");
    descriptionLayout->addWidget(description_);
    settings->addWidget(descriptionBox, 1);
    pages_->addTab(settingsPage_, "Case Settings");

    // Area Selection
    areaPage_ = new QWidget(pages_);
    auto* areaLayout = new QVBoxLayout(areaPage_);
    areas_ = new TAreaSelectionFrame(areaPage_);
    areaLayout->addWidget(areas_);
    pages_->addTab(areaPage_, "Area Selection");

    // Compound and Crop Selection
    listPage_ = new QWidget(pages_);
    auto* lists = new QHBoxLayout(listPage_);
    // Each list frame gets its selector plus a loader lambda that holds its own shared pointer to
    // that selector, so the loader and the frame act on the same object.
    auto compoundSelector = std::make_shared<TCompoundSelector>();
    compounds_ = new TListSelectionFrame(
        "Compound selection", "Ingredient", {"Individual ingredients"},
        "Listing the Compounds used in the selected Usage db!", compoundSelector,
        [compoundSelector](const Ref<IPeriod>& p) { compoundSelector->Load(p); }, listPage_);
    compounds_->setObjectName("CompoundSelectionFrame");
    auto cropSelector = std::make_shared<TCropSelector>();
    crops_ = new TListSelectionFrame(
        "Application Crop selection ", "Gewas", {"Individual crops"},
        "Listing the Application Crops used in the selected Usage db!", cropSelector,
        [cropSelector](const Ref<IPeriod>& p) { cropSelector->Load(p); }, listPage_);
    crops_->setObjectName("CropSelectionFrame");
    auto outputSelector = std::make_shared<TOutputSelector>();
    outputs_ = new TListSelectionFrame(
        "Indicators #not implemented#", "Indicators",
        {"Complete Indicator", "Part indicator", "Loads", "Emissions"}, "", outputSelector,
        [outputSelector](const Ref<IPeriod>& p) { outputSelector->Load(p); }, listPage_);
    // Hidden, yet it is loaded, enabled and saved like the compound and crop frames.
    outputs_->setVisible(false);
    lists->addWidget(compounds_, 1);
    lists->addWidget(crops_, 1);
    pages_->addTab(listPage_, "Compound and Crop Selection");

    // Bottom tool bar
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbCaseEditor");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    previous_ = bar->addAction("Previous");
    next_ = bar->addAction("Next");
    previous_->setVisible(false);
    next_->setVisible(false);
    edit_ = bar->addAction("&Edit");
    edit_->setObjectName("actEdit");
    edit_->setToolTip("Edit case");
    save_ = bar->addAction("Save");
    save_->setObjectName("actSave");
    save_->setToolTip("Save case");
    cancel_ = bar->addAction("Cancel");
    cancel_->setObjectName("actCancel");
    cancel_->setToolTip("Close current case and cancel changes");
    evaluate_ = bar->addAction("Evaluate");
    evaluate_->setObjectName("actEvaluate");
    evaluate_->setToolTip(
        "Evaluate current case, count and list the selections made and count the resulting number of grid "
        "cells and "
        "application records.");
    layout->addWidget(bar);

    // Wraps a handler so that an exception becomes an error dialog instead of leaving the Qt slot.
    // The wrapper keeps its own copy of the handler.
    auto guarded = [](auto&& f) {
        return [f] {
            try {
                f();
            } catch (const std::exception& e) {
                GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            }
        };
    };
    connect(previous_, &QAction::triggered, this,
            [this] { pages_->setCurrentIndex(pages_->currentIndex() - 1); });
    connect(next_, &QAction::triggered, this,
            [this] { pages_->setCurrentIndex(pages_->currentIndex() + 1); });
    // With a case, the request goes to the facilitator; without one, the frame only becomes
    // editable.
    connect(edit_, &QAction::triggered, this, guarded([this] {
                if (case_)
                    GetProjectFacilitator()->EditCase(TEditMode::Edit, case_);
                else
                    SetEditable(true);
            }));
    connect(save_, &QAction::triggered, this, guarded([this] { Save(); }));
    connect(cancel_, &QAction::triggered, this, guarded([this] { Cancel(); }));
    connect(evaluate_, &QAction::triggered, this, guarded([this] { ShowCaseEvaluation(); }));
    connect(outputButton_, &QToolButton::clicked, this, guarded([this] {
                QString start = outputFolder_->text();
                if (start.isEmpty())
                    start = QString::fromStdString(GetProgramFolders().OutputFolder);
                QString folder = ChooseFolder(start);
                if (!folder.isEmpty())
                    ChooseOutputFolder(folder);
            }));
    for (int kind = 0; kind < 3; ++kind)
        connect(databaseButtons_[kind], &QToolButton::clicked, this,
                guarded([this, kind] { DatabaseButtonClick(kind); }));
    // textEdited fires only on user input, not on setText, so loading a case does not mark it
    // changed. The combo box and the description also signal programmatic changes, so they check
    // loading_ and editable_ instead.
    for (auto* edit : {name_, owner_, outputFolder_})
        connect(edit, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    connect(scenario_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_ && editable_)
            changed_ = true;
    });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_ && editable_)
            changed_ = true;
    });
    // Previous and Next follow the tab: no Previous on the first tab and no Next on the last.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        previous_->setEnabled(pages_->currentIndex() > 0);
        next_->setEnabled(pages_->currentIndex() < pages_->count() - 1);
    });

    // The file and folder dialogs are reached only through these members, which
    // DatabaseButtonClick and the output button call.
    ChooseDatabaseFile = [this](const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileName(this, title, folder, "Database files (*.sqlite);;All Files (*)");
    };
    ChooseFolder = [this](const QString& folder) {
        return QFileDialog::getExistingDirectory(this, "Output folder", folder);
    };
    // Starts empty and read-only until SetCase and SetMode arrive through the adapter.
    ClearEditor();
    SetEditable(false);
}

// Detaches the adapter from this frame before the widgets are destroyed.
TCaseEditorFrame::~TCaseEditorFrame() {
    adapter_->Detach();
    if (auto observable = Supports<IObservable>(case_))
        (void)observable;
}

QString TCaseEditorFrame::Title() const {
    return title_->text();
}

std::string TCaseEditorFrame::EditedName() const {
    return name_->text().toStdString();
}

// Also resets changed_, so switching mode forgets the edits noted so far while the widgets keep
// their text. Leaving edit mode drops the snapshot. Entering it with a case takes a snapshot
// unless one of this very case already exists, so a repeated Edit keeps the state from the first
// entry for Cancel. Save's enabled state depends only on an active project.
void TCaseEditorFrame::SetEditable(bool editable) {
    editable_ = editable;
    title_->setText(editable ? "Edit case" : "Review case");
    save_->setVisible(editable);
    edit_->setEnabled(!editable);
    for (auto* edit : {name_, owner_, outputFolder_})
        edit->setReadOnly(!editable);
    description_->setReadOnly(!editable);
    outputButton_->setEnabled(editable);
    scenario_->setEnabled(editable);
    for (auto* button : databaseButtons_)
        button->setEnabled(editable);
    areas_->SetEditable(editable);
    EnableSelectionFrames();
    save_->setEnabled(GetProjectFacilitator()->GetActiveProject() != nullptr);
    changed_ = false;
    if (!editable)
        snapshot_.reset();
    else if (case_ && (!snapshot_ || snapshot_->Case() != case_))
        TakeSnapshot();
}

// The period and list frames are editable only when the frame is editable and their data could be
// loaded for the case.
void TCaseEditorFrame::EnableSelectionFrames() {
    const bool enabled = editable_ && selectionsLoaded_;
    period_->SetEnabled(enabled);
    compounds_->SetEditable(enabled);
    crops_->SetEditable(enabled);
    outputs_->SetEditable(enabled);
}

// Also records whether the project was already modified, so Cancel resets the project's modified
// flag only when it was clean before editing began.
void TCaseEditorFrame::TakeSnapshot() {
    snapshot_ = std::make_unique<TCaseSnapshot>(case_);
    auto project = GetProjectFacilitator()->GetActiveProject();
    projectModifiedAtSnapshot_ = project && project->GetModified();
}

QString TCaseEditorFrame::Notice() const {
    return notice_->isVisible() ? notice_->text() : QString();
}

// For a case whose selections could not be loaded, each database path is checked again. A blank
// path reads "none chosen", an invalid file shows its path and the check's message, and a valid
// one adds nothing; a missing usage path, for example, adds "- Usage database: none chosen". With
// all three valid, the case only needs saving. The text for unresolved selections is appended in
// every case, and the notice hides when the trimmed text is empty.
void TCaseEditorFrame::ShowNotice() {
    std::string text;
    if (case_ && !selectionsLoaded_) {
        std::string problems;
        for (int kind = 0; kind < 3; ++kind) {
            const std::string file = databases_[kind]->text().toStdString();
            const auto& databaseKind = DatabaseKind(kind);
            std::string message = "none chosen";
            if (!Trim(file).empty()) {
                if (CheckDatabaseFile(databaseKind.KindName, file, databaseKind.RequiredTable, message) ==
                    dcsValid)
                    continue;
                message = "\"" + file + "\": " + Trim(message);
            }
            problems += std::string("\n- ") + kDatabaseLabels[kind] + " " + message;
        }
        text =
            problems.empty()
                ? "Period, compounds and crops can be chosen once the case is saved with these databases.\n"
                : "Period, compounds and crops can be chosen once the three databases are valid:" + problems +
                      "\n";
    }
    text += unresolved_.Text();
    notice_->setText(QString::fromStdString(Trim(text)));
    notice_->setVisible(!Trim(text).empty());
}

// Empties the list frames and gives the period frame the case's own years: differing start and end
// years give "start;end", equal years give the one year, and no period gives an empty list.
void TCaseEditorFrame::UnloadSelections(const Ref<IProjectCase>& aCase) {
    crops_->Unload();
    compounds_->Unload();
    outputs_->Unload();
    // The period frame shows this case's own years and holds its own period, never an earlier one.
    auto period = Supports<IPeriod>(aCase);
    std::string years;
    if (period) {
        years = std::to_string(period->GetStartYear());
        if (period->GetEndYear() != period->GetStartYear())
            years += ";" + std::to_string(period->GetEndYear());
    }
    period_->SetYears(years);
    period_->SetPeriod(period);
}

// loading_ is held through the reset so the description and scenario signals do not mark the
// editor changed. The creation date shows the current time, as it would for a new case.
void TCaseEditorFrame::ClearEditor() {
    loading_ = true;
    changed_ = false;
    editable_ = false;
    case_.reset();
    calculationSet_.reset();
    snapshot_.reset();
    unresolved_ = {};
    selectionsLoaded_ = false;
    name_->clear();
    description_->clear();
    owner_->clear();
    outputFolder_->clear();
    for (auto* edit : databases_)
        edit->clear();
    FillScenarios("");
    creationDate_->setText(QString::fromStdString(FormatProjectDateTime(Now())));
    period_->SetPeriod(nullptr);
    period_->ResetYears();
    areas_->SetSelection(nullptr);
    compounds_->SetSelection(nullptr);
    crops_->SetSelection(nullptr);
    outputs_->SetSelection(nullptr);
    crops_->Unload();
    compounds_->Unload();
    outputs_->Unload();
    period_->SetYears("");
    ShowNotice();
    loading_ = false;
}

// Lists the scenarios folder's .ini files after "(none)", sorted by name regardless of case, with
// the folder text joined to the file name as item data. The search starts at index 1 to skip
// "(none)", and paths are compared after cleanPath. An empty current leaves "(none)" selected.
// loading_ is restored to its former value rather than false, because SetCase and ClearEditor call
// this while already loading.
void TCaseEditorFrame::FillScenarios(const std::string& current) {
    const bool wasLoading = loading_;
    loading_ = true;
    scenario_->clear();
    scenario_->addItem(kNoScenario, QString());
    const std::string folder = GetProgramFolders().ScenariosFolder;
    QDir dir(QString::fromStdString(folder));
    for (const QString& file : dir.entryList({"*.ini"}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        scenario_->addItem(QFileInfo(file).completeBaseName(), QString::fromStdString(folder) + file);
    if (!current.empty()) {
        const QString wanted = QDir::cleanPath(QString::fromStdString(current));
        int index = -1;
        for (int i = 1; i < scenario_->count() && index < 0; ++i)
            if (QDir::cleanPath(scenario_->itemData(i).toString()) == wanted)
                index = i;
        if (index < 0) {
            // A file outside the folder (or one since removed) stays the case's choice until changed.
            scenario_->addItem(QString::fromStdString(current), QString::fromStdString(current));
            index = scenario_->count() - 1;
        }
        scenario_->setCurrentIndex(index);
    }
    loading_ = wasLoading;
}

// Tabs 1 and 2 are the area and the compound and crop pages; the settings tab always stays.
void TCaseEditorFrame::ShowSelectionPages(bool visible) {
    pages_->setTabVisible(1, visible);
    pages_->setTabVisible(2, visible);
}

// Fills only empty fields, so paths the case already holds are never replaced.
void TCaseEditorFrame::AutoSuggest() {
    if (!autoSuggest_->isChecked())
        return;
    if (outputFolder_->text().isEmpty())
        outputFolder_->setText(QString::fromStdString(TCaseRules::SuggestedOutputFolder()));
    for (int kind = 0; kind < 3; ++kind)
        if (databases_[kind]->text().isEmpty())
            databases_[kind]->setText(QString::fromStdString(TCaseRules::SuggestedDatabase(kind)));
}

// A null case clears the editor and makes it read-only.
void TCaseEditorFrame::SetCase(const Ref<IProjectCase>& aCase) {
    if (!aCase) {
        ClearEditor();
        SetEditable(false);
        return;
    }
    loading_ = true;
    // Done resets loading_ on every exit from here, including an exception thrown by one of the
    // loading calls.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    case_ = aCase;
    aCase->SetActive(true);
    auto descriptive = Supports<IDescriptive>(aCase);
    auto administrative = Supports<IAdministrative>(aCase);
    name_->setText(QString::fromStdString(descriptive ? descriptive->GetName() : std::string()));
    description_->setPlainText(
        QString::fromStdString(descriptive ? descriptive->GetDescription() : std::string()));
    owner_->setText(QString::fromStdString(administrative ? administrative->GetOwnerName() : std::string()));
    creationDate_->setText(QString::fromStdString(
        FormatProjectDateTime(administrative ? administrative->GetCreationDate() : Now())));

    calculationSet_ = aCase->GetCalculationSet();
    outputFolder_->setText(QString::fromStdString(calculationSet_->GetResultDirectory()));
    databases_[0]->setText(QString::fromStdString(calculationSet_->GetMivoDbFileName()));
    databases_[1]->setText(QString::fromStdString(calculationSet_->GetCompoundDbFileName()));
    databases_[2]->setText(QString::fromStdString(calculationSet_->GetUsageDbFileName()));
    FillScenarios(calculationSet_->GetScenarioFileName());
    AutoSuggest();

    // The calculation set's validity decides what follows. When valid, the domain manager checks
    // the case, and the lists, years and period come from the databases. Otherwise only the areas
    // load, and the period frame shows the case's own years. The drop flags are reset, because a
    // newly loaded case has no pending database change.
    const bool valid = calculationSet_->IsValid();
    selectionsLoaded_ = valid;
    unresolved_ = {};
    dropCompounds_ = dropCrops_ = false;
    ShowSelectionPages(valid);
    auto period = Supports<IPeriod>(aCase);
    areas_->LoadAreas(period);
    areas_->SetSelection(aCase->GetAreas());
    if (!valid)
        UnloadSelections(aCase);
    if (valid) {
        GetDomainManager()->CheckCase(Supports<IRefDataCase>(aCase));
        crops_->LoadItems(period);
        crops_->SetSelection(aCase->GetCrops());
        compounds_->LoadItems(period);
        compounds_->SetSelection(aCase->GetCompounds());
        outputs_->LoadItems(period);
        outputs_->SetSelection(aCase->GetOutputs());
        period_->SetYears(GetDomainManager()->GetYearList(";"));
        period_->SetPeriod(period);
        // Selected compounds and crops the databases do not know; ApplyEdits adds them back, and
        // ShowNotice lists them.
        unresolved_ = FindUnresolvedSelections(*aCase);
    }
    EnableSelectionFrames();
    ShowNotice();
    // The snapshot is taken here only when the frame is already in edit mode; otherwise
    // SetEditable(true) takes it later.
    if (editable_)
        TakeSnapshot();
    changed_ = false;
    // Focus goes to the name only when the settings tab is showing.
    if (pages_->currentIndex() == 0 && period_->isVisible())
        name_->setFocus();
}

// Applies pending edits before returning, so callers always get the case as the widgets show it.
Ref<IProjectCase> TCaseEditorFrame::GetCase() {
    if (case_ && HasUnsavedChanges())
        ApplyEdits();
    return case_;
}

// A sub-frame's modified flag counts only in edit mode. Once seen, it sticks in changed_ until
// ApplyEdits or ClearChangeFlags runs.
bool TCaseEditorFrame::HasUnsavedChanges() {
    if (changed_)
        return true;
    if (editable_ && (period_->GetModified() || areas_->GetModified() || crops_->GetModified() ||
                      compounds_->GetModified() || outputs_->GetModified()))
        changed_ = true;
    return changed_;
}

// Copies every field back into the case and its calculation set, then clears changed_.
void TCaseEditorFrame::ApplyEdits() {
    auto descriptive = Supports<IDescriptive>(case_);
    auto administrative = Supports<IAdministrative>(case_);
    if (descriptive) {
        descriptive->SetName(name_->text().toStdString());
        descriptive->SetDescription(description_->toPlainText().toStdString());
    }
    if (administrative) {
        administrative->SetOwnerName(owner_->text().toStdString());
        // A creation date that no longer parses is replaced by the current time instead of
        // aborting the apply.
        TDateTime created;
        try {
            created = ParseProjectDateTime(creationDate_->text().toStdString());
        } catch (const std::exception&) {
            created = Now();
        }
        administrative->SetCreationDate(created);
    }
    // The areas are written back whether or not the selection frames could be loaded.
    case_->SetAreas(areas_->GetSelection());
    // Frames that could not be loaded for this case hold nothing of it: its period and lists stay.
    if (selectionsLoaded_) {
        period_->GetPeriod();
        // Crops and compounds the databases do not know have no row to tick; they stay selected.
        case_->SetCrops(WithUnresolved(crops_->GetSelection(), unresolved_.Crops));
        case_->SetCompounds(WithUnresolved(compounds_->GetSelection(), unresolved_.Compounds));
        case_->SetOutputs(outputs_->GetSelection());
    } else {
        // Another database was chosen: the selections that depended on the old one go, as announced.
        if (dropCompounds_)
            case_->SetCompounds(std::make_shared<TIntfList>());
        if (dropCrops_)
            case_->SetCrops(std::make_shared<TIntfList>());
    }
    // The drop flags act only on the first apply after a database change.
    dropCompounds_ = dropCrops_ = false;
    case_->SetCalculationSet(calculationSet_);
    calculationSet_->SetResultDirectory(outputFolder_->text().toStdString());
    calculationSet_->SetMivoDbFileName(databases_[0]->text().toStdString());
    calculationSet_->SetCompoundDbFileName(databases_[1]->text().toStdString());
    calculationSet_->SetUsageDbFileName(databases_[2]->text().toStdString());
    calculationSet_->SetScenarioFileName(scenario_->currentData().toString().toStdString());
    changed_ = false;
}

// Clears the modified flags of all five sub-frames as well as changed_, so HasUnsavedChanges
// reports false until a new edit.
void TCaseEditorFrame::ClearChangeFlags() {
    period_->ClearModified();
    areas_->ClearModified();
    crops_->ClearModified();
    compounds_->ClearModified();
    outputs_->ClearModified();
    changed_ = false;
}

// A blank name or a missing database file fails without a message. Only a missing output folder
// warns and moves the focus there. The checks run in this order, so a blank name never reaches the
// folder warning.
bool TCaseEditorFrame::IsDefinitionComplete() {
    if (Trim(name_->text().toStdString()).empty())
        return false;
    if (!DirectoryExists(outputFolder_->text().toStdString())) {
        GetPlatform().MessageDlg(TCaseRules::kOutputFolderMissing, TMsgDlgType::mtWarning,
                                 {TMsgDlgBtn::mbOK});
        outputFolder_->setFocus();
        return false;
    }
    for (auto* edit : databases_)
        if (!FileExists(edit->text().toStdString()))
            return false;
    return true;
}

// Runs the period frame's FromChanged and UntilChanged handlers first, then stores the case.
void TCaseEditorFrame::Save() {
    period_->FromChanged();
    period_->UntilChanged();
    StoreCase();
}

// Nothing happens without an active project and a case.
void TCaseEditorFrame::StoreCase() {
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->GetActiveProject();
    if (!project || !case_)
        return;
    const std::string message = TCaseRules::NameProblem(
        project, Supports<IPersistent>(case_) ? Supports<IPersistent>(case_)->GetID() : std::string(),
        name_->text().toStdString());
    if (!message.empty()) {
        GetPlatform().MessageDlg(message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbAbort});
        name_->setText("<enter case name>");
        changed_ = true;
    }
    // Looks for the case among the project's cases by persistent ID. A case the project does not
    // hold yet is added with SetActive(false) around the Add, and made active afterwards.
    auto cases = project->GetCases();
    auto ownId = Supports<IPersistent>(case_)->GetID();
    bool found = false;
    for (int i = cases->First(); i <= cases->Last(); ++i)
        if (auto persistent = Supports<IPersistent>(cases->GetItem(i));
            persistent && persistent->GetID() == ownId)
            found = true;
    auto aCase = case_;
    changed_ = true;  // the store writes every field of the editor
    GetCase();
    if (found) {
        aCase->SetActive(true);
    } else {
        aCase->SetActive(false);
        cases->Add(aCase);
        aCase->SetActive(true);
    }
    project->SetModified(true);
    // A project without a file gets one from the user; cancelling leaves it modified and unwritten.
    if (!IsNeverSaved(project))
        facilitator->SaveProject();
    else if (SaveProjectAs)
        SaveProjectAs();
    // Reloads the editor from the stored case, then clears every modified flag, so the stored
    // state counts as unchanged.
    SetCase(aCase);
    ClearChangeFlags();
}

// GetCase applies pending edits first, so the evaluation describes what the editor shows.
void TCaseEditorFrame::ShowCaseEvaluation() {
    auto aCase = GetCase();
    if (!aCase)
        return;
    GetPlatform().MessageDlg(CaseEvaluationText(*aCase), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// Appends a trailing '/' and sets changed_ only when the result differs from the edit by SameText.
// For example, choosing "out" while the edit shows "out/" notes no change.
void TCaseEditorFrame::ChooseOutputFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    QString value = folder;
    if (!value.endsWith('/'))
        value += '/';
    if (!SameText(value.toStdString(), outputFolder_->text().toStdString()))
        changed_ = true;
    outputFolder_->setText(value);
}

// The dialog opens in the folder of the current file when that file exists, and in the
// installation's databases folder otherwise.
void TCaseEditorFrame::DatabaseButtonClick(int kind) {
    const std::string current = databases_[kind]->text().toStdString();
    std::string folder = FileExists(current) ? ExtractFilePath(current) : GetProgramFolders().DatabasesFolder;
    QString file = ChooseDatabaseFile(
        QString::fromStdString(Format("Select a %s database", {DatabaseKind(kind).KindName})),
        QString::fromStdString(folder));
    if (!file.isEmpty())
        ChooseDatabase(kind, file);
}

// A file that fails the check is refused with the check's message and leaves the edit unchanged.
// Replacing an existing path clears the compound selection for every kind, and the crop selection
// too unless the compound database (kind 1) changed. The drop flags make ApplyEdits empty those
// lists in the case when the selection frames were not loaded. A new usage database (kind 2)
// stores the case at once, and any change with a complete definition stores it as well.
void TCaseEditorFrame::ChooseDatabase(int kind, const QString& file) {
    const auto& databaseKind = DatabaseKind(kind);
    std::string message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int status =
        CheckDatabaseFile(databaseKind.KindName, file.toStdString(), databaseKind.RequiredTable, message);
    QApplication::restoreOverrideCursor();
    if (status != dcsValid) {
        GetPlatform().MessageDlg(message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return;
    }
    const std::string previous = databases_[kind]->text().toStdString();
    databases_[kind]->setText(file);
    const bool differs = !SameText(previous, file.toStdString());
    if (differs) {
        changed_ = true;
        if (!previous.empty()) {
            compounds_->Selector()->SelectNone();
            unresolved_.Compounds.clear();
            dropCompounds_ = true;
            if (kind != 1) {
                crops_->Selector()->SelectNone();
                unresolved_.Crops.clear();
                dropCrops_ = true;
            }
            GetPlatform().MessageDlg(TCaseRules::SelectionsRemoved(kind), TMsgDlgType::mtWarning,
                                     {TMsgDlgBtn::mbOK});
        }
    }
    if (differs && kind == 2)
        StoreCase();
    if (changed_ && IsDefinitionComplete())
        StoreCase();
}

// The snapshot is restored only when it belongs to the case being edited. The project's modified
// flag is reset only when the project was clean at snapshot time. CancelRequested is emitted
// before the editor is cleared and made read-only.
void TCaseEditorFrame::Cancel() {
    if (snapshot_ && snapshot_->Case() == case_) {
        snapshot_->Restore();
        auto project = GetProjectFacilitator()->GetActiveProject();
        if (project && !projectModifiedAtSnapshot_)
            project->SetModified(false);
    }
    emit CancelRequested();
    ClearEditor();
    SetEditable(false);
}

bool TCaseEditorFrame::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the name edit with a changed, complete definition stores the case.
    if (watched == name_ && event->type() == QEvent::FocusOut && editable_ && changed_ && case_) {
        // An exception must not leave an event filter, so errors from storing are shown as a
        // dialog. The event is passed on unchanged either way.
        try {
            if (IsDefinitionComplete())
                StoreCase();
        } catch (const std::exception& e) {
            GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mivo
