// Editing cases as a user does: every edit lands in the case being edited, Cancel cancels, unsaved
// edits are asked about, and nothing is written where the user did not choose.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include "Mivo2010Fixture.h"
#include "common/FileUtils.h"
#include "common/ProgramFolders.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/NameObject.h"
#include "core/project/CalculationSet.h"
#include "core/project/CaseSelectionDialog.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/ProjectFile.h"
#include "core/project/ProjectPropertiesDialog.h"
#include "map/widget/MapWidget.h"
#include "mivo2010/AreaSelectionFrame.h"
#include "mivo2010/CaseEditorFrame.h"
#include "mivo2010/CaseSelectionFrame.h"
#include "mivo2010/CompoundStatusForm.h"
#include "mivo2010/ListSelectionFrame.h"
#include "mivo2010/MainForm.h"
#include "mivo2010/PeriodSelectionFrame.h"

namespace mivo::test {

namespace {

// The project the fixture starts with holds a case of this name; the map test expects its areas to
// be four regions whose codes start with XA, and the cancel test compares against this name on
// disk.
const char* const kCountryCase = "Norvania (XA) 2010";
// The second case of the project, with a period over two years and a usage database that one test
// moves away before the program starts.
const char* const kRegionCase = "Garvale (XB1) 2009-2010";

// Chooses the row in the case list and then refreshes the form's actions, so the action a test
// triggers next sees the new selection.
void SelectCase(TMainForm& form, const Ref<IProjectCase>& aCase) {
    form.CaseSelection()->SelectCase(aCase);
    form.UpdateActions();
}

// Collects the identifiers from First to Last inclusive, in collection order, so two lists compare
// equal only with the same codes in the same order; every item must support IPersistent.
std::vector<std::string> Codes(const Ref<IIntfIndexedCollection>& list) {
    std::vector<std::string> codes;
    for (int i = list->First(); i <= list->Last(); ++i)
        codes.push_back(Supports<IPersistent>(list->GetItem(i))->GetID());
    return codes;
}

// What a case holds, as the project file stores it.
struct TStoredCase {
    std::string name;
    // Zero years are what a case not found in the file reports, since StoredInFile then returns a
    // default value.
    int startYear = 0, endYear = 0;
    std::vector<std::string> crops, compounds, areas;
    std::string usage;

    // The defaulted comparison checks every field, so a changed name, year, code order or usage
    // file name all make two cases differ.
    bool operator==(const TStoredCase&) const = default;
};

// Reads the case as the program holds it in memory; tests compare this with StoredInFile to see
// that memory and disk agree.
TStoredCase Stored(const Ref<IProjectCase>& aCase) {
    TStoredCase s;
    s.name = Supports<IDescriptive>(aCase)->GetName();
    s.startYear = Supports<IPeriod>(aCase)->GetStartYear();
    s.endYear = Supports<IPeriod>(aCase)->GetEndYear();
    s.crops = Codes(aCase->GetCrops());
    s.compounds = Codes(aCase->GetCompounds());
    s.areas = Codes(aCase->GetAreas());
    s.usage = aCase->GetCalculationSet()->GetUsageDbFileName();
    return s;
}

// The case of that name as the project file on disk holds it.
TStoredCase StoredInFile(const std::string& file, const std::string& name) {
    // Reads the project from the file each time, so the result shows what was last written and not
    // the live objects of the running program.
    auto project = TProjectFile::Read(file, nullptr);
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = Supports<IProjectCase>(cases->GetItem(i));
        // The first case with a matching name wins; names are compared exactly.
        if (Supports<IDescriptive>(aCase)->GetName() == name)
            return Stored(aCase);
    }
    // No case of that name: every field is empty or zero, so any comparison with a real case fails
    // and its name reads empty.
    return {};
}

// Selecting all first makes the typed keys replace the whole name; typing through key events,
// unlike setText, makes the line edit emit textEdited as for a real user.
void TypeName(TCaseEditorFrame& editor, const QString& name) {
    editor.NameEdit()->selectAll();
    QTest::keyClicks(editor.NameEdit(), name);
}

// Closes the modal window that an action opens, remembering its title.
void CloseNextModal(QString& title) {
    // The zero-delay timer fires only once the event loop runs, which is inside the modal window's
    // own loop that the action starts; it must therefore be armed before the action is triggered.
    // With no modal window active the title is left as it was, and the caller's title must outlive
    // the call.
    QTimer::singleShot(0, [&title] {
        if (auto* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            modal->close();
        }
    });
}

// Stands in for the case selection dialog: Execute returns the case given at construction without
// showing anything.
class TFixedCaseSelection : public virtual ICaseSelectionDialog {
  public:
    explicit TFixedCaseSelection(Ref<IProjectCase> aCase) : case_(std::move(aCase)) {}
    // The facilitator passed in is ignored.
    Ref<IProjectCase> Execute(const Ref<IProjectFacilitator>&) override { return case_; }

  private:
    Ref<IProjectCase> case_;
};

}  // namespace

TEST_F(Mivo2010Test, NewCaseEditsOnlyItselfAndLeavesTheViewedCaseAlone) {
    auto form = StartProgram();
    auto viewed = FindCase(kRegionCase);
    const TStoredCase before = Stored(viewed);
    // Reviewing the region case first fills the editor's lists, so the empty lists checked after
    // CaseNewAction prove they were cleared for the new case.
    SelectCase(*form, viewed);
    form->Action("CaseReviewAction")->trigger();
    auto* editor = form->CaseEditor();
    ASSERT_TRUE(editor->SelectionsLoaded());
    ASSERT_GT(editor->CropFrame()->List()->topLevelItemCount(), 0);

    form->Action("CaseNewAction")->trigger();
    // The new case has no valid databases yet: its lists are empty and disabled, with the reason.
    EXPECT_FALSE(editor->SelectionsLoaded());
    EXPECT_EQ(editor->CropFrame()->List()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->CompoundFrame()->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(editor->PeriodFrame()->FromList()->isEnabled());
    EXPECT_EQ(editor->PeriodFrame()->FromList()->count(), 1);  // the new case's own year
    EXPECT_TRUE(editor->Notice().contains("once the case is saved")) << editor->Notice().toStdString();
    // Whatever the period lists are told, the viewed case keeps its years.
    editor->PeriodFrame()->FromList()->setCurrentIndex(0);
    editor->PeriodFrame()->FromChanged();
    EXPECT_EQ(Stored(viewed), before);

    TypeName(*editor, "Fresh case");
    editor->SaveAction()->trigger();
    // The case is looked up by the name typed in, which also proves the save used the edited name.
    auto fresh = FindCase("Fresh case");
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(editor->SelectionsLoaded()) << "stored with the suggested databases";
    EXPECT_GT(editor->CropFrame()->List()->topLevelItemCount(), 0);
    EXPECT_TRUE(editor->PeriodFrame()->FromList()->isEnabled());
    // Saving with the suggested databases loads the lists but selects nothing in them.
    EXPECT_TRUE(fresh->GetCrops()->GetCount() == 0 && fresh->GetCompounds()->GetCount() == 0);
    // Now the period belongs to the fresh case: changing it and storing changes only that case.
    auto* until = editor->PeriodFrame()->UntilList();
    // At least two end years are needed so that choosing the last one differs from the start year.
    ASSERT_GE(until->count(), 2);
    editor->PeriodFrame()->FromList()->setCurrentIndex(0);
    // First start year and last end year give the widest period, which the check below reads back
    // from the case.
    until->setCurrentIndex(until->count() - 1);
    editor->PeriodFrame()->UntilChanged();
    editor->SaveAction()->trigger();
    EXPECT_EQ(Supports<IPeriod>(fresh)->GetEndYear(), until->itemText(until->count() - 1).toInt());

    // What is on disk: the viewed case exactly as before, the new case with its own period.
    EXPECT_EQ(StoredInFile(projectFile_, kRegionCase), before);
    // The new case is read back by name from the project file on disk.
    const TStoredCase freshOnDisk = StoredInFile(projectFile_, "Fresh case");
    EXPECT_EQ(freshOnDisk.endYear, Supports<IPeriod>(fresh)->GetEndYear());
    EXPECT_TRUE(freshOnDisk.crops.empty());
}

TEST_F(Mivo2010Test, CaseWithFailingDatabasesShowsWhyAndKeepsItsSelections) {
    // The usage database of the region case is gone when the project is read.
    const std::string usage = installation_ + "databases/USAGE_demo.sqlite";
    // The usage database is moved away before the program starts, so it is already missing when
    // the project is read; the case must keep its name regardless.
    std::filesystem::rename(usage, usage + ".away");
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    const TStoredCase before = Stored(aCase);
    EXPECT_EQ(before.usage, usage) << "the name of the missing file is kept";
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    EXPECT_FALSE(editor->SelectionsLoaded());
    // Edit index 2 is the usage database field, as the comparison with the usage path shows.
    EXPECT_EQ(editor->DatabaseEdit(2)->text().toStdString(), usage) << "not replaced by a suggestion";
    EXPECT_TRUE(editor->Notice().contains(QString::fromStdString(usage))) << editor->Notice().toStdString();
    // Selecting all crops is disabled while the lists cannot be loaded.
    EXPECT_FALSE(editor->CropFrame()->SelectAllAction()->isEnabled());

    // Storing the case (a changed description) keeps its crops, compounds, period and database name.
    editor->DescriptionEdit()->setPlainText("while the usage database is away");
    editor->SaveAction()->trigger();
    TStoredCase after = StoredInFile(projectFile_, kRegionCase);
    // The whole stored value is compared: name, years, crops, compounds, areas in order and the
    // usage file name.
    EXPECT_EQ(after, before);

    // Choosing another main database drops the crops and compounds, as the message says, also while
    // the lists cannot be shown.
    const std::string otherMivo = installation_ + "databases/MIVO_other.sqlite";
    // A copy under another name makes the main database choice a real change of file.
    std::filesystem::copy_file(installation_ + "databases/MIVO_demo.sqlite", otherMivo);
    // Clearing first means Shown can only match a message raised by the choice below.
    platform_.ClearMessages();
    // Index 0 is the main database, the one whose change drops crop and compound selections.
    editor->ChooseDatabase(0, QString::fromStdString(otherMivo));
    EXPECT_TRUE(platform_.Shown("Current Compound and Crop selections were removed"));
    editor->SaveAction()->trigger();
    after = StoredInFile(projectFile_, kRegionCase);
    EXPECT_TRUE(after.crops.empty());
    EXPECT_TRUE(after.compounds.empty());
    // Areas do not depend on the main database and stay as they were.
    EXPECT_EQ(after.areas, before.areas);
}

TEST_F(Mivo2010Test, TheScenarioIsChosenFromTheInstallationsFolderAndStoredWithTheCase) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    QComboBox* scenario = editor->ScenarioCombo();
    // The combo lists "(none)" followed by one entry per scenario file in the installation's
    // scenarios folder, here one.
    ASSERT_EQ(scenario->count(), 2);
    EXPECT_EQ(scenario->itemText(0).toStdString(), "(none)");
    EXPECT_EQ(scenario->itemText(1).toStdString(), "buffer 10 m");
    EXPECT_EQ(scenario->currentIndex(), 0);
    EXPECT_TRUE(scenario->isEnabled());

    scenario->setCurrentIndex(1);
    editor->SaveAction()->trigger();
    // The case reports the scenario as the full path of its .ini file in the installation's
    // scenarios folder.
    const std::string file = installation_ + "scenarios/buffer 10 m.ini";
    EXPECT_EQ(aCase->GetCalculationSet()->GetScenarioFileName(), file);
    const std::string stored = ReadFile(projectFile_);
    // The project file stores the scenario as a path starting with ../scenarios/, not the full
    // name the case reports.
    EXPECT_NE(stored.find("<Scenario Value=\"../scenarios/buffer 10 m.ini\" />"), std::string::npos);
    auto project = TProjectFile::Read(projectFile_, nullptr);
    // Counts the cases of the re-read project that carry a scenario; exactly one means the choice
    // went only into the edited case.
    int withScenario = 0;
    for (int i = project->GetCases()->First(); i <= project->GetCases()->Last(); ++i)
        withScenario += !Supports<IProjectCase>(project->GetCases()->GetItem(i))
                             ->GetCalculationSet()
                             ->GetScenarioFileName()
                             .empty();
    EXPECT_EQ(withScenario, 1);

    // Back to none: the stored file has no trace of it.
    form->Action("CaseEditAction")->trigger();
    // Reopening the editor shows the stored scenario, index 1.
    EXPECT_EQ(editor->ScenarioCombo()->currentIndex(), 1);
    editor->ScenarioCombo()->setCurrentIndex(0);
    editor->SaveAction()->trigger();
    // Choosing "(none)" removes the Scenario element from the file altogether instead of writing
    // an empty value.
    EXPECT_EQ(ReadFile(projectFile_).find("<Scenario"), std::string::npos);
}

TEST_F(Mivo2010Test, CancelAfterEvaluatePutsTheCaseBack) {
    auto form = StartProgram();
    auto aCase = FindCase(kCountryCase);
    // The disk state before any edit, compared after the project is saved below.
    const TStoredCase saved = StoredInFile(projectFile_, kCountryCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    const std::string codes = aCase->GetAreaCodes();
    // Cancel must restore the project's modified flag to this value, not just the case's content.
    const bool projectModifiedAtEdit = GetProjectFacilitator()->GetActiveProject()->GetModified();
    editor->AreaFrame()->Unselect();
    TypeName(*editor, "Renamed while editing");
    editor->EvaluateAction()->trigger();  // applies the edits to the case
    // Evaluate has already written the emptied area selection into the case object itself, so
    // Cancel has real changes to undo.
    EXPECT_EQ(aCase->GetAreas()->GetCount(), 0);
    editor->Cancel();
    // Cancel returns the main window to its first page.
    EXPECT_EQ(form->Pages()->currentIndex(), 0);
    EXPECT_EQ(aCase->GetAreaCodes(), codes);
    EXPECT_EQ(Supports<IDescriptive>(aCase)->GetName(), kCountryCase);
    EXPECT_EQ(GetProjectFacilitator()->GetActiveProject()->GetModified(), projectModifiedAtEdit);
    // Saving after the cancel must write the case as it was before editing, with its old areas and
    // name.
    form->Action("ProjectSaveAction")->trigger();
    TStoredCase reread = StoredInFile(projectFile_, kCountryCase);
    EXPECT_EQ(reread.areas, saved.areas);
    EXPECT_EQ(reread.name, saved.name);
}

TEST_F(Mivo2010Test, SelectedCaseFollowsTheActiveCase) {
    auto form = StartProgram();
    auto first = FindCase(kCountryCase);
    auto second = FindCase(kRegionCase);
    SelectCase(*form, first);
    form->Action("CaseReviewAction")->trigger();
    // From here the select action returns the region case without showing a dialog.
    GetProjectFacilitator()->SetCaseSelectionDialog(std::make_shared<TFixedCaseSelection>(second));
    form->UpdateActions();
    form->Action("CaseSelectAction")->trigger();
    // Choosing a case makes it the active case and moves the selection in the case list to it.
    EXPECT_EQ(GetProjectFacilitator()->GetActiveCase(), second);
    EXPECT_EQ(form->CaseSelection()->GetSelectedCase(), second);
    form->UpdateActions();
    form->Action("CaseEditAction")->trigger();
    EXPECT_EQ(form->CaseEditor()->EditedName(), kRegionCase);
    // Edit after Select opens the editor on the newly chosen case, in edit mode.
    EXPECT_EQ(form->CaseEditor()->Title(), "Edit case");
    // The user's own choice of row stays while the active case does not change.
    SelectCase(*form, first);
    // Marking the project modified does not change the active case, so the user's own row choice
    // must stay.
    GetProjectFacilitator()->GetActiveProject()->SetModified(true);
    EXPECT_EQ(form->CaseSelection()->GetSelectedCase(), first);
}

TEST_F(Mivo2010Test, StoringInANeverSavedProjectAsksForAName) {
    // The working folder moves to the test's folder so the relative checks for "MivoProject" below
    // look there; Back restores it when the test leaves, also through a failed ASSERT.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder_->Path());
    struct Back {
        std::filesystem::path folder;
        ~Back() { std::filesystem::current_path(folder); }
    } back{workingFolder};
    auto form = StartProgram();
    GetProjectFacilitator()->SetProjectPropertiesDialog(
        std::make_shared<TPresetProjectPropertiesDialog>("Fresh/../../odd name", "tester", ""));
    form->Action("ProjectNewAction")->trigger();
    QStringList asked;
    QString answer;
    // Records each file name suggested and returns answer, which is set only before the second
    // save.
    form->ChooseSaveFile = [&](const QString&, const QString& suggested) {
        asked << suggested;
        return answer;
    };
    form->UpdateActions();
    form->Action("CaseNewAction")->trigger();
    auto* editor = form->CaseEditor();
    TypeName(*editor, "First case");
    editor->SaveAction()->trigger();  // the user cancels the file dialog
    ASSERT_EQ(asked.size(), 1);
    // The slashes and dots of the name do not survive into the suggestion, which stays in the
    // projects folder with an .xml extension.
    EXPECT_EQ(asked[0].toStdString(), GetProgramFolders().ProjectsFolder + "Fresh_____odd name.xml")
        << "the project name suggests a file inside the projects folder";
    // Cancelling the file dialog writes no project file under a default name, neither relative to
    // the working folder nor in the test folder.
    EXPECT_FALSE(FileExists("MivoProject"));
    EXPECT_FALSE(FileExists(folder_->File("MivoProject")));
    auto project = GetProjectFacilitator()->GetActiveProject();
    // After the cancel the project keeps its unsaved state and the new case in memory.
    EXPECT_TRUE(project->GetModified());
    EXPECT_EQ(project->GetCases()->GetCount(), 1);

    answer = QString::fromStdString(folder_->File("chosen.xml"));
    // setText alone emits no textEdited, so the signal is emitted by hand to make the editor see a
    // user's edit.
    editor->NameEdit()->setText("First case, again");
    emit editor->NameEdit()->textEdited("First case, again");
    editor->SaveAction()->trigger();
    // The project still has no file, so the second save asks for a name again.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(FileExists(folder_->File("chosen.xml")));
    // Writing to the chosen file clears the project's modified flag.
    EXPECT_FALSE(project->GetModified());
    EXPECT_EQ(StoredInFile(folder_->File("chosen.xml"), "First case, again").name, "First case, again");
    EXPECT_FALSE(FileExists("MivoProject"));
}

TEST_F(Mivo2010Test, UnsavedEditorEditsAreAskedAboutBeforeTheyAreLost) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    TypeName(*editor, "Unsaved name");
    ASSERT_TRUE(editor->HasUnsavedChanges());
    // Open would read the same project file if the question were answered with going on.
    form->ChooseOpenFile = [&](const QString&, const QString&) {
        return QString::fromStdString(projectFile_);
    };
    // A preset properties dialog lets New proceed without a window if the question were answered
    // with going on.
    GetProjectFacilitator()->SetProjectPropertiesDialog(
        std::make_shared<TPresetProjectPropertiesDialog>("Other", "tester", ""));
    // Each project action first asks about the unsaved name; the queued cancel answer must leave
    // the active case and its edits untouched.
    for (const char* action : {"ProjectNewAction", "ProjectOpenAction", "ProjectCloseAction"}) {
        platform_.ClearMessages();
        platform_.PushAnswer(mrCancel);
        form->Action(action)->trigger();
        // The question about the unsaved edits must be the first message the action shows.
        ASSERT_FALSE(platform_.Messages().empty()) << action;
        EXPECT_EQ(platform_.Messages()[0].Text,
                  "Changes in current case (Unsaved name) are not saved. Are you sure you want to continue?")
            << action;
        EXPECT_EQ(GetProjectFacilitator()->GetActiveCase(), aCase) << action;
        EXPECT_TRUE(editor->HasUnsavedChanges()) << action;
    }
    platform_.ClearMessages();
    platform_.PushAnswer(mrCancel);
    // Exit asks too; cancelling it keeps the main window open.
    form->Action("ApplicationExitAction")->trigger();
    EXPECT_TRUE(platform_.Shown("Changes in current case (Unsaved name)"));
    EXPECT_TRUE(form->isVisible());
    // Going on loses the edits and closes the project.
    platform_.ClearMessages();
    // No answer is queued this time, and the close goes ahead, as the empty active project shows.
    form->Action("ProjectCloseAction")->trigger();
    EXPECT_FALSE(GetProjectFacilitator()->GetActiveProject());
    // The unsaved name never reached the file, which still holds the case's original name.
    EXPECT_EQ(StoredInFile(projectFile_, kRegionCase).name, kRegionCase);
}

TEST_F(Mivo2010Test, UnknownCropsAndCompoundsAreShownAndKept) {
    {
        // A compound and a crop that the databases do not know.
        auto project = TProjectFile::Read(projectFile_, nullptr);
        // The project is changed and written before the program starts, so the program reads the
        // unknown codes on start.
        auto aCase = Supports<IProjectCase>(project->GetCases()->GetItem(2));
        // Codes that neither database holds; the notice must list them as code with name in
        // parentheses.
        aCase->GetCompounds()->Add(std::make_shared<TNameObject>("777001", "Retired compound"));
        aCase->GetCrops()->Add(std::make_shared<TNameObject>("888002", "Retired crop"));
        TProjectFile::Write(project, nullptr);
    }
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseReviewAction")->trigger();
    auto* editor = form->CaseEditor();
    const QString notice = editor->Notice();
    EXPECT_TRUE(notice.contains("Crops not in the databases: ")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("888002 (Retired crop)")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("Compounds not in the databases: ")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("777001 (Retired compound)")) << notice.toStdString();
    // Switching from review to edit and saving must not drop the unknown codes.
    form->Action("CaseEditAction")->trigger();
    editor->DescriptionEdit()->setPlainText("stored again");
    editor->SaveAction()->trigger();
    const TStoredCase onDisk = StoredInFile(projectFile_, kRegionCase);
    // Unknown codes are kept and end up last in their lists.
    EXPECT_EQ(onDisk.compounds.back(), "777001");
    EXPECT_EQ(onDisk.crops.back(), "888002");
}

TEST_F(Mivo2010Test, CaseEditorMapReadsWell) {
    auto form = StartProgram();
    auto aCase = FindCase(kCountryCase);
    SelectCase(*form, aCase);
    form->Action("CaseReviewAction")->trigger();
    auto* editor = form->CaseEditor();
    // Page 1 holds the area map; processing events lets the page lay out before it is inspected.
    editor->Pages()->setCurrentIndex(1);
    QApplication::processEvents();
    auto* areas = editor->AreaFrame();
    // Region codes and names, not the map's identities.
    ASSERT_EQ(areas->PickedList()->count(), 4);
    for (int i = 0; i < areas->PickedList()->count(); ++i) {
        const QString row = areas->PickedList()->item(i)->text();
        EXPECT_TRUE(row.startsWith("XA")) << row.toStdString();
        EXPECT_FALSE(row.contains("#")) << row.toStdString();
    }
    // "Entire Map" keeps a margin around the full extent.
    auto* map = areas->MapWidget();
    // Zooming in first makes "Entire Map" change the extent, so the check below sees its work.
    map->ZoomBy(0.5);
    // The action is found by its text; every action with that text is triggered.
    for (QAction* action : areas->findChildren<QAction*>())
        if (action->text() == "Entire Map")
            action->trigger();
    const TMapRectangle full = map->Map().FullExtent();
    // The shown extent is more than 4% wider and higher than the full extent, so a margin remains
    // around the data.
    EXPECT_GT(map->Extent().Width(), full.Width() * 1.04);
    EXPECT_GT(map->Extent().Height(), full.Height() * 1.04);
    // The label follows the mouse and starts afresh with the next case.
    QTest::mouseMove(
        map,
        map->FromMapPoint({full.Left() + full.Width() / 2, full.Bottom() + full.Height() / 2}).toPoint());
    Screenshot(form.get(), "case_editor_map");
    SelectCase(*form, FindCase(kRegionCase));
    form->Action("CaseReviewAction")->trigger();
    // After reviewing another case the name label shows its prompt again instead of the last name
    // under the mouse.
    EXPECT_EQ(areas->NameText(), ".. select area to see its name ..");
}

TEST_F(Mivo2010Test, EveryMainWindowActionShowsWhatItSays) {
    auto form = StartProgram();
    const auto& folders = GetProgramFolders();
    // Project: Close, Open, Properties.
    form->Action("ProjectCloseAction")->trigger();
    EXPECT_FALSE(GetProjectFacilitator()->GetActiveProject());
    form->ChooseOpenFile = [&](const QString&, const QString&) {
        return QString::fromStdString(projectFile_);
    };
    form->Action("ProjectOpenAction")->trigger();
    ASSERT_TRUE(GetProjectFacilitator()->GetActiveProject());
    // Reopening the project lists its two cases.
    EXPECT_EQ(form->CaseSelection()->CaseList()->topLevelItemCount(), 2);
    GetProjectFacilitator()->SetProjectPropertiesDialog(
        std::make_shared<TPresetProjectPropertiesDialog>("Renamed demo", "tester", "d"));
    form->UpdateActions();
    form->Action("ProjectPropertiesAction")->trigger();
    // The window title carries the new project name followed by " *".
    EXPECT_TRUE(form->windowTitle().contains("Renamed demo *"));

    // Case: Select and Save.
    auto aCase = FindCase(kRegionCase);
    GetProjectFacilitator()->SetCaseSelectionDialog(std::make_shared<TFixedCaseSelection>(aCase));
    form->UpdateActions();
    form->Action("CaseSelectAction")->trigger();
    // Selecting a case shows it in the case editor in review mode.
    EXPECT_EQ(form->Pages()->currentWidget(), form->CaseEditor());
    EXPECT_EQ(form->CaseEditor()->Title(), "Review case");
    form->Action("CaseEditAction")->trigger();
    form->CaseEditor()->DescriptionEdit()->setPlainText("saved by the menu");
    form->UpdateActions();
    form->Action("CaseSaveAction")->trigger();
    EXPECT_EQ(Supports<IDescriptive>(aCase)->GetDescription(), "saved by the menu");
    // Saving the case through the menu also clears the project's modified flag.
    EXPECT_FALSE(GetProjectFacilitator()->GetActiveProject()->GetModified());

    // View toggles.
    form->Action("ToggleCaseDescriptionViewAction")->trigger();
    EXPECT_TRUE(form->CaseSelection()->DescriptionPanel()->isHidden());
    form->Action("ToggleProjectViewAction")->trigger();
    EXPECT_TRUE(form->LeftPanel()->isHidden());
    // With the project panel hidden the case description toggle is disabled.
    EXPECT_FALSE(form->Action("ToggleCaseDescriptionViewAction")->isEnabled());
    form->Action("ToggleProjectViewAction")->trigger();
    EXPECT_FALSE(form->LeftPanel()->isHidden());

    // Modal windows: the ini file, the about box, the compound status.
    QString title;
    // Each modal viewer is closed by the armed timer; the title it had is checked after the action
    // returns.
    CloseNextModal(title);
    form->Action("actViewIniFile")->trigger();
    // The ini file viewer's title is the full name of the configuration file.
    EXPECT_EQ(title.toStdString(), folders.ConfigurationFile);
    CloseNextModal(title);
    form->Action("AboutAction")->trigger();
    EXPECT_EQ(title, "About");
    CloseNextModal(title);
    form->Action("actViewCompoundStatus")->trigger();
    EXPECT_FALSE(title.isEmpty());
    CloseNextModal(title);
    form->Action("actCheckInstallation")->trigger();
    EXPECT_TRUE(title.startsWith("Check of the installation ")) << title.toStdString();

    // Help pages are shipped (next to the programs, as the build lays them out) and opened; a failing
    // browser is reported with the file.
    std::filesystem::create_directories(folders.ProgramFolder + "data/html");
    for (const char* page : {"manual.htm", "documentation.htm"})
        std::filesystem::copy_file(
            QCoreApplication::applicationDirPath().toStdString() + "/data/html/" + page,
            folders.ProgramFolder + "data/html/" + page, std::filesystem::copy_options::overwrite_existing);
    platform_.Opened.clear();
    form->Action("SoftwareManualAction")->trigger();
    form->Action("DocumentationAction")->trigger();
    // Each help action opens one page, and each page opened must exist as a file.
    ASSERT_EQ(platform_.Opened.size(), 2u);
    for (const auto& page : platform_.Opened)
        EXPECT_TRUE(FileExists(page)) << page;
    // With opening made to fail, each action reports which file or folder could not be opened.
    platform_.OpenSucceeds = false;
    platform_.ClearMessages();
    form->Action("DocumentationAction")->trigger();
    EXPECT_TRUE(platform_.Shown("documentation.htm\" could not be opened"));
    form->Action("actOpenMivoDataFolder")->trigger();
    EXPECT_TRUE(platform_.Shown("The Mivo Data Folder \"" + folders.DataFolder + "\" could not be opened"));
    // With the manual moved away, the action reports it as missing instead of trying to open it.
    std::filesystem::rename(folders.ProgramFolder + "data/html/manual.htm",
                            folders.ProgramFolder + "data/html/manual.away");
    form->Action("SoftwareManualAction")->trigger();
    EXPECT_TRUE(platform_.Shown("manual.htm\" is missing from the installation"));

    // The output viewer that does not start says so.
    WriteFileAtomic(folders.OutputViewerProgram, "");
    platform_.RunSucceeds = false;
    form->Action("actViewOutput")->trigger();
    EXPECT_TRUE(platform_.Shown("The Mivo Output Viewer \"" + folders.OutputViewerProgram +
                                "\" could not be started."));

    // The debug window.
    form->Action("CalculationShowDebugWindow")->trigger();
    QApplication::processEvents();
    // The debug window is found by its object name among the form's children.
    auto* debugWindow = form->findChild<QWidget*>("DebugForm");
    ASSERT_TRUE(debugWindow);
    EXPECT_TRUE(debugWindow->isVisible());

    // Exit closes the window.
    form->Action("ApplicationExitAction")->trigger();
    // Exit with no unsaved edits closes the window without a question.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Mivo2010Test, CompoundStatusHeadersGiveTheirFullNames) {
    auto form = StartProgram();
    SelectCase(*form, FindCase(kRegionCase));
    form->Action("CaseReviewAction")->trigger();
    // The status window is made with the main form as parent and filled without being shown.
    TCompoundStatusForm status(form.get());
    status.Fill();
    for (QTableWidget* grid : {status.PropertyGrid(), status.IndicatorGrid()}) {
        // Leading columns are skipped: 4 in the property grid and 2 in the indicator grid; each
        // header after them is checked.
        const int first = grid == status.PropertyGrid() ? 4 : 2;
        ASSERT_GT(grid->columnCount(), first);
        for (int c = first; c < grid->columnCount(); ++c) {
            const QString tip = grid->horizontalHeaderItem(c)->toolTip();
            // A header may wrap over several lines; each line must appear in the tooltip, which
            // gives the full name.
            for (const QString& line : grid->horizontalHeaderItem(c)->text().split('\n'))
                EXPECT_TRUE(tip.contains(line)) << tip.toStdString();
        }
    }
    // The first indicator column's tooltip joins the indicator group and the indicator's full
    // name, for example "Terrestrial: bees_acute_hazard".
    EXPECT_EQ(status.IndicatorGrid()->horizontalHeaderItem(2)->toolTip(), "Terrestrial: bees_acute_hazard");
}

}  // namespace mivo::test
