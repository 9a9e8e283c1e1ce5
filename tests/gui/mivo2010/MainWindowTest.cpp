// The user's road through the model application on the demo installation.
#include <filesystem>
#include <set>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "Mivo2010Fixture.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/CaseEvaluationText.h"
#include "core/project/CalculationSet.h"
#include "core/project/GroupSelector.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/entities/Parameter.h"
#include "map/MapLayer.h"
#include "map/MapPolygon.h"
#include "map/MapRecordset.h"
#include "map/widget/MapWidget.h"
#include "mivo2010/AboutForm.h"
#include "mivo2010/AreaSelectionFrame.h"
#include "mivo2010/CalculationFrame.h"
#include "mivo2010/CaseEditorFrame.h"
#include "mivo2010/CaseSelectionForm.h"
#include "mivo2010/CaseSelectionFrame.h"
#include "mivo2010/CompoundStatusForm.h"
#include "mivo2010/DebugForm.h"
#include "mivo2010/GeometryViewerFrame.h"
#include "mivo2010/IniFileForm.h"
#include "mivo2010/InstallationCheckForm.h"
#include "mivo2010/ListSelectionFrame.h"
#include "mivo2010/MainForm.h"
#include "mivo2010/ParameterForm.h"
#include "mivo2010/PeriodSelectionFrame.h"
#include "mivo2010/StartupForm.h"
#include "mivo2010/ProjectPropertiesForm.h"
#include "qtcommon/ProgressForm.h"

namespace mivo::test {

namespace {

const char* const kCountryCase = "Norvania (XA) 2010";
const char* const kRegionCase = "Garvale (XB1) 2009-2010";

// overwrite_existing replaces a file already at `to` instead of failing; other failures throw
// std::filesystem::filesystem_error, which fails the test.
void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Selects the case's row as a click does; the actions follow at the next idle update.
void SelectCase(TMainForm& form, const Ref<IProjectCase>& aCase) {
    form.CaseSelection()->SelectCase(aCase);
    form.UpdateActions();
}

// The window title as std::string, for comparing with texts built from GetVersionText().
std::string Caption(const TMainForm& form) {
    return form.windowTitle().toStdString();
}

}  // namespace

TEST(Mivo2010Startup, StepsInOrderWithOneDebugStepPerArgument) {
    // Lists only the class name of each step that StartupSteps builds for the given arguments, in
    // their order.
    auto names = [](const std::vector<std::string>& arguments) {
        std::vector<std::string> list;
        for (const auto& step : StartupSteps(arguments))
            list.push_back(step.ClassName);
        return list;
    };
    std::vector<std::string> expected = {"TDataManager",        "TDomainManager",  "TSchemaManager",
                                         "TProjectFacilitator", "TCaseCalculator", "TDebugManager"};
    // Without arguments there are six steps, ending with the one debug step.
    EXPECT_EQ(names({}), expected);
    // "-debug" adds one more TDebugManager step before the last one and "other" adds none, so the
    // list grows from six to seven names, the new one at index 5.
    expected.insert(expected.end() - 1, "TDebugManager");
    EXPECT_EQ(names({"-debug", "other"}), expected);
    // The first and last steps also carry the progress messages shown while starting.
    EXPECT_EQ(StartupSteps({}).front().Message, "Initialize Data Manager ...");
    EXPECT_EQ(StartupSteps({}).back().Message, "create debug window");
}

TEST(Mivo2010Startup, FailureTextNamesTheClassAndTheError) {
    // The second step throws, so RunStartupSteps must fail at TDomainManager after the first step
    // has run.
    std::vector<TStartupStep> steps = {
        {"Initialize Data Manager ...", "TDataManager", [] {}},
        {"Initialize Domain Manager ...", "TDomainManager", [] { throw EMivoError("no configuration"); }}};
    try {
        RunStartupSteps(steps, nullptr);
        // Reaching this line means no exception left RunStartupSteps.
        FAIL() << "no error";
    } catch (const EMivoError& e) {
        std::string text = e.what();
        // rfind from position 0 checks only for a prefix: the message names the class, then gives
        // the error between lines of asterisks, with carriage returns as line breaks.
        EXPECT_EQ(text.rfind(
                      "The application tries to create an object type TDomainManager, but it failed with the "
                      "following errormessage: \r\r*****\rno configuration\r*****\r\rAs this is a necessary",
                      0),
                  0u)
            << text;
        // The same text also tells the user that it can be copied with Ctrl+C.
        EXPECT_NE(text.find("This text can be copied to the clipboard with Ctrl+C."), std::string::npos);
    }
}

// WrapText inserts the separator after a break character when the line would pass `width`: at
// width 5, "aaa,bbb,ccc" breaks after each comma, while at width 100 it stays whole; a text
// without break characters is never split, and commas inside double quotes are not break points.
TEST(Mivo2010Text, WrapTextBreaksAfterTheGivenCharacters) {
    struct Case {
        std::string text, breakChars;
        int width;
        std::string expected;
    } cases[] = {
        {"aaa,bbb,ccc", ",", 5, "aaa,|bbb,|ccc"},
        {"aaa,bbb,ccc", ",", 100, "aaa,bbb,ccc"},
        {"abcdefgh", ",", 3, "abcdefgh"},                 // nothing to break at
        {"\"a,b\",\"c,d\"", ",", 4, "\"a,b\",|\"c,d\""},  // not inside quotes
        {"one two-three", " -", 5, "one |two-|three"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.text, "|", c.breakChars, c.width), c.expected) << c.text;
}

// Starting with "-debug" reopens the project named in the session file, unmodified, and lists its
// two cases on the first page.
TEST_F(Mivo2010Test, StartReopensTheLastProjectWithTheCaptionRule) {
    auto form = StartProgram({"-debug"});
    auto project = GetProjectFacilitator()->GetActiveProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetFileName(), projectFile_);
    EXPECT_FALSE(project->GetModified());
    // With an argument, the caption shows the arguments between the version text and the project
    // name; without a case it ends in "no case selected".
    EXPECT_EQ(Caption(*form), GetVersionText() + "[ -debug  - Demo project - no case selected");
    EXPECT_EQ(form->CaseSelection()->CaseList()->topLevelItemCount(), 2);
    EXPECT_EQ(form->CaseSelection()->ProjectName(), "Demo project");
    EXPECT_TRUE(form->MemoryText().startsWith("Memory used: ")) << form->MemoryText().toStdString();
    EXPECT_EQ(form->Pages()->currentIndex(), 0);
    form->UpdateActions();
    // With a project open, saving and case selection are on; reviewing waits for a selected case.
    EXPECT_TRUE(form->Action("ProjectSaveAction")->isEnabled());
    EXPECT_TRUE(form->Action("CaseSelectAction")->isEnabled());
    EXPECT_FALSE(form->Action("CaseReviewAction")->isEnabled());  // no case selected yet
    EXPECT_EQ(form->Action("ProjectOpenAction")->toolTip(), "Open existing project");
    // A normal start shows no message.
    EXPECT_TRUE(platform_.Messages().empty());
    // Reading the project showed the progress window, which is gone once the load is done.
    ASSERT_TRUE(form->ProgressWindow());
    EXPECT_EQ(form->ProgressWindow()->Caption(), "Bezig ...");
    EXPECT_FALSE(form->ProgressWindow()->isVisible());
    Screenshot(form.get(), "main_window");
}

TEST_F(Mivo2010Test, MissingLastProjectStartsEmptyWithoutMessage) {
    // The session file names a project file that does not exist, so the start finds nothing to
    // open.
    WriteIniValue(installation_ + "MivoSession.ini", "LastSession", "ProjectFileName",
                  installation_ + "gone.xml");
    auto form = StartProgram();
    EXPECT_FALSE(GetProjectFacilitator()->GetActiveProject());
    // Without a project, the caption is the version text followed directly by " - no case
    // selected".
    EXPECT_EQ(Caption(*form), GetVersionText() + " - no case selected");
    EXPECT_TRUE(platform_.Messages().empty());
    form->UpdateActions();
    // Saving and case selection need a project, so both stay off.
    EXPECT_FALSE(form->Action("ProjectSaveAction")->isEnabled());
    EXPECT_FALSE(form->Action("CaseSelectAction")->isEnabled());
}

TEST_F(Mivo2010Test, ClosingStoresTheProjectAndAsksForAnUnsavedOne) {
    // An empty last-project entry makes the start open no project; the demo project is then opened
    // through the facilitator and marked unmodified, so closing asks nothing.
    WriteIniValue(installation_ + "MivoSession.ini", "LastSession", "ProjectFileName", "");
    auto form = StartProgram();
    EXPECT_FALSE(GetProjectFacilitator()->GetActiveProject());
    GetProjectFacilitator()->OpenProject(projectFile_)->SetModified(false);
    // Closing writes the open project into the session file and hides the window.
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Stored relative to the session file: a copied installation reopens its own project.
    EXPECT_EQ(ReadIniValue(installation_ + "MivoSession.ini", "LastSession", "ProjectFileName"),
              "projects and cases/Demo project.xml");

    // A project never saved asks, and Cancel keeps the window open.
    auto again = StartProgram();
    // The preset dialog answers the new project's properties, so NewProject needs no user input.
    GetProjectFacilitator()->SetProjectPropertiesDialog(
        std::make_shared<TPresetProjectPropertiesDialog>("Fresh", "tester", ""));
    GetProjectFacilitator()->NewProject()->SetModified(false);
    // Old messages are cleared and the answer Cancel is scripted, so the one message counted after
    // close is this question.
    platform_.ClearMessages();
    platform_.PushAnswer(mrCancel);
    again->close();
    EXPECT_TRUE(again->isVisible());
    ASSERT_EQ(platform_.Messages().size(), 1u);
    // The question names the project by the name the preset dialog gave it.
    EXPECT_EQ(platform_.Messages()[0].Text,
              "Changes in current project (Fresh) are not saved. Are you sure you want to continue?");
}

// Evaluating a case opens the editor in review mode, makes the case active and shows the case's
// evaluation text as the last message.
TEST_F(Mivo2010Test, CaseViewedAndEvaluated) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    ASSERT_TRUE(aCase);
    SelectCase(*form, aCase);
    form->UpdateActions();
    ASSERT_TRUE(form->Action("CaseEvaluateAction")->isEnabled());
    form->Action("CaseEvaluateAction")->trigger();

    EXPECT_EQ(form->Pages()->currentWidget(), form->CaseEditor());
    EXPECT_EQ(form->CaseEditor()->Title(), "Review case");
    // In review mode the name cannot be edited.
    EXPECT_TRUE(form->CaseEditor()->NameEdit()->isReadOnly());
    EXPECT_EQ(form->CaseEditor()->NameEdit()->text().toStdString(), kRegionCase);
    EXPECT_TRUE(aCase->GetActive());
    EXPECT_EQ(Caption(*form), GetVersionText() + " - Demo project * - " + kRegionCase);
    ASSERT_FALSE(platform_.Messages().empty());
    const std::string text = platform_.Messages().back().Text;
    // The evaluation text ends its lines with a newline and a carriage return; it starts with the
    // year range and the region count, followed by the region names in quotes.
    EXPECT_EQ(text.rfind("Year range: 2009-2010\n\rRegions (1): \"", 0), 0u) << text;
    // The expected counts come from the case itself, so the test holds for whatever numbers the
    // demo data gives, as long as both are above zero.
    const int cells = aCase->CountSelectedGridCells();
    const int applications = aCase->CountSelectedApplications();
    EXPECT_GT(cells, 0);
    EXPECT_GT(applications, 0);
    EXPECT_NE(text.find(Format("\n\r\n\rNumber of grid cells: %d\n\rNumber of application records: %d\n\r",
                               {cells, applications})),
              std::string::npos)
        << text;
    // The compound heading carries the case's compound count.
    EXPECT_NE(text.find(Format("Compounds (%d): ", {aCase->GetCompounds()->GetCount()})), std::string::npos);

    // The selection pages show the case's lists; the period its years.
    auto* editor = form->CaseEditor();
    // Tabs 1 and 2 are visible for this case with valid databases; the invalid-database test below
    // expects them hidden.
    EXPECT_TRUE(editor->Pages()->isTabVisible(1));
    EXPECT_TRUE(editor->Pages()->isTabVisible(2));
    EXPECT_GT(editor->CompoundFrame()->List()->topLevelItemCount(), 0);
    // The period lists show the case's 2009-2010 range.
    EXPECT_EQ(editor->PeriodFrame()->FromList()->currentText(), "2009");
    EXPECT_EQ(editor->PeriodFrame()->UntilList()->currentText(), "2010");
    EXPECT_FALSE(editor->CompoundFrame()->SelectAllAction()->isEnabled());  // view mode
    // One screenshot per editor page, named case_editor_page1 to case_editor_page3.
    for (int page = 0; page < 3; ++page) {
        editor->Pages()->setCurrentIndex(page);
        Screenshot(form.get(), QString("case_editor_page%1").arg(page + 1));
    }
}

namespace {

// A point inside the shape of the record whose `field` is `code` in the shape file.
TMapCoord InnerPoint(const std::string& shapeFile, const std::string& field, const std::string& code) {
    // Reads the records of the shape file in order and takes the first whose `field` value equals
    // `code`.
    TMapLayer layer(shapeFile);
    auto records = layer.Records();
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
        if (records.Value(field).AsString() != code)
            continue;
        auto polygon = std::dynamic_pointer_cast<TMapPolygon>(records.Shape());
        auto extent = polygon->Extent();
        // Tries a 19 by 19 grid of points inside the polygon's extent, at twentieths of its width
        // and height, and returns the first one inside the polygon itself; for an extent 100 wide
        // starting at 0, x runs 5, 10, ..., 95, so points on the extent's edges are never tried.
        for (int i = 1; i < 20; ++i)
            for (int j = 1; j < 20; ++j) {
                TMapCoord c{extent.Left() + extent.Width() * i / 20.0,
                            extent.Bottom() + extent.Height() * j / 20.0};
                if (polygon->ContainsPoint(c))
                    return c;
            }
    }
    // Reached when no record has the code or no grid point lies inside its shape; the failure is
    // not fatal, so the caller goes on with a default coordinate.
    ADD_FAILURE() << "no point inside " << code;
    return {};
}

}  // namespace

// Picks areas on the region case's area page at region and at country scale, saves them into the
// case, and checks that review mode ignores clicks.
TEST_F(Mivo2010Test, AreasPickedOnTheMapByClickAndByCountry) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    // Page 1 of the editor is the area page; pending events are processed so the page is shown
    // before the map is used.
    editor->Pages()->setCurrentIndex(1);
    QApplication::processEvents();
    auto* areas = editor->AreaFrame();
    auto* map = areas->MapWidget();
    // Editing the case starts at country scale with the case's one region already picked.
    EXPECT_EQ(areas->ScaleList()->currentText(), "Country");
    EXPECT_EQ(areas->ScaleText(), "Scale: Country");
    EXPECT_EQ(areas->PickedList()->count(), 1);  // the case's own region

    // Region scale: a click replaces the picked areas by the region under the pointer.
    areas->ChooseScale(1);
    EXPECT_EQ(areas->ScaleText(), "Scale: Region");
    EXPECT_EQ(areas->PickedList()->count(), 0);  // changing the scale clears the picked areas
    // Click points are computed from the shape files, so the test does not depend on where the map
    // draws a region; FromMapPoint turns the map coordinate into a widget pixel.
    const TMapCoord stendal = InnerPoint(installation_ + "maps/NUTS1_10K.shp", "NUTS1", "XA2");
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->FromMapPoint(stendal).toPoint());
    ASSERT_EQ(areas->PickedList()->count(), 1);
    EXPECT_TRUE(areas->PickedList()->item(0)->text().endsWith(": Stendal"))
        << areas->PickedList()->item(0)->text().toStdString();
    // A plain click makes the clicked region the only pick and shows its code and name.
    EXPECT_EQ(areas->NameText(), "XA2: Stendal");
    const TMapCoord goldal = InnerPoint(installation_ + "maps/NUTS1_10K.shp", "NUTS1", "XA3");
    // Ctrl adds the clicked region to the picks.
    QTest::mouseClick(map, Qt::LeftButton, Qt::ControlModifier, map->FromMapPoint(goldal).toPoint());
    EXPECT_EQ(areas->PickedList()->count(), 2);
    // A second Ctrl-click on a picked region removes it.
    QTest::mouseClick(map, Qt::LeftButton, Qt::ControlModifier, map->FromMapPoint(stendal).toPoint());
    ASSERT_EQ(areas->PickedList()->count(), 1);
    EXPECT_TRUE(areas->PickedList()->item(0)->text().endsWith(": Goldal"));
    Screenshot(form.get(), "case_editor_area_region");

    // Country scale: a click on a country picks all its regions.
    areas->ChooseScale(0);
    const TMapCoord norvania = InnerPoint(installation_ + "maps/NUTS0_10K.shp", "NUTS0", "XA");
    // At country scale, clicking inside country XA picks its four regions, which the save then
    // stores as the case's areas.
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->FromMapPoint(norvania).toPoint());
    EXPECT_EQ(areas->PickedList()->count(), 4);
    EXPECT_TRUE(areas->NameText().startsWith("XA: "));
    EXPECT_TRUE(editor->HasUnsavedChanges());
    editor->SaveAction()->trigger();
    EXPECT_EQ(aCase->GetAreas()->GetCount(), 4);
    // Area codes are stored quoted and comma-separated, in this order.
    EXPECT_EQ(aCase->GetAreaCodes(), "\"XA1\",\"XA2\",\"XA3\",\"XA4\"");
    Screenshot(form.get(), "case_editor_area_country");

    // Shift and a dragged rectangle add every region it touches; "Select all" takes the view.
    areas->ChooseScale(1);
    // Pressing on one region and releasing on another spans a rectangle over both; at least two
    // are picked, as the rectangle may touch more.
    QTest::mousePress(map, Qt::LeftButton, Qt::ShiftModifier, map->FromMapPoint(stendal).toPoint());
    QTest::mouseRelease(map, Qt::LeftButton, Qt::ShiftModifier, map->FromMapPoint(goldal).toPoint());
    EXPECT_GE(areas->PickedList()->count(), 2);
    // Zooming to the full extent first makes "Select all" take every region of the demo.
    map->ZoomToFullExtent();
    areas->SelectAllInExtent();
    EXPECT_EQ(areas->PickedList()->count(), 8);  // both countries of the demo
    // Save() is called directly here rather than through the action; the case then holds all eight
    // areas.
    editor->Save();
    EXPECT_EQ(aCase->GetAreas()->GetCount(), 8);

    // View mode: clicks pick nothing.
    form->Action("CaseReviewAction")->trigger();
    EXPECT_EQ(editor->Title(), "Review case");
    // The same Stendal click that picked a region earlier now leaves the eight picks unchanged.
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->FromMapPoint(stendal).toPoint());
    EXPECT_EQ(areas->PickedList()->count(), 8);
}

// A new case gets the output folder and, for each database slot, the single matching file in the
// databases folder.
TEST_F(Mivo2010Test, NewCaseGetsSuggestedFoldersAndDatabases) {
    auto form = StartProgram();
    form->Action("CaseNewAction")->trigger();
    auto* editor = form->CaseEditor();
    EXPECT_EQ(editor->Title(), "Edit case");
    const auto& folders = GetProgramFolders();
    EXPECT_EQ(editor->OutputFolderEdit()->text().toStdString(), folders.OutputFolder);
    // Slot 0 takes the MIVO database, slot 1 the compound one and slot 2 the usage one.
    EXPECT_EQ(editor->DatabaseEdit(0)->text().toStdString(), folders.DatabasesFolder + "MIVO_demo.sqlite");
    EXPECT_EQ(editor->DatabaseEdit(1)->text().toStdString(),
              folders.DatabasesFolder + "COMPOUND_demo.sqlite");
    EXPECT_EQ(editor->DatabaseEdit(2)->text().toStdString(), folders.DatabasesFolder + "USAGE_demo.sqlite");
    EXPECT_EQ(editor->OwnerEdit()->text(), "Mivo demo");  // the project's owner

    // A second usage database makes the suggestion ambiguous: nothing is suggested.
    CopyFile(folders.DatabasesFolder + "USAGE_demo.sqlite", folders.DatabasesFolder + "USAGE_copy.sqlite");
    // A second New fills the suggestions again, now with two usage files present.
    form->Action("CaseNewAction")->trigger();
    EXPECT_TRUE(editor->DatabaseEdit(2)->text().isEmpty());
    // Only the ambiguous usage slot is left empty; the compound slot still gets its one file.
    EXPECT_FALSE(editor->DatabaseEdit(1)->text().isEmpty());
}

// Choosing a database checks its kind; an output folder is checked when the definition is judged
// complete.
TEST_F(Mivo2010Test, DatabaseAndFolderChoicesAreChecked) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    const auto& folders = GetProgramFolders();
    const QString before = editor->DatabaseEdit(1)->text();

    // Not a compound database: its message, nothing changes.
    platform_.ClearMessages();
    // A usage database offered for the compound slot is refused with one information message, and
    // the field keeps its old text.
    editor->ChooseDatabase(1, QString::fromStdString(folders.DatabasesFolder + "USAGE_demo.sqlite"));
    ASSERT_EQ(platform_.Messages().size(), 1u);
    EXPECT_EQ(platform_.Messages()[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(editor->DatabaseEdit(1)->text(), before);

    // Another compound database: the compound selection goes, with the warning, and the case is stored.
    const std::string other = folders.DatabasesFolder + "COMPOUND_other.sqlite";
    // A copy of the demo compound database is a valid compound database under a new name.
    CopyFile(folders.DatabasesFolder + "COMPOUND_demo.sqlite", other);
    // There must be a compound selection for its removal to be seen.
    ASSERT_GT(editor->CompoundFrame()->Selector()->GetSelectedItems()->GetCount(), 0);
    platform_.ClearMessages();
    editor->ChooseDatabase(1, QString::fromStdString(other));
    EXPECT_TRUE(platform_.Shown(
        "Current compound selection was removed because of selection of another Compound database."));
    EXPECT_EQ(editor->DatabaseEdit(1)->text().toStdString(), other);
    // The new file goes into the case's calculation set and its compounds are cleared at once.
    EXPECT_EQ(aCase->GetCalculationSet()->GetCompoundDbFileName(), other);
    EXPECT_EQ(aCase->GetCompounds()->GetCount(), 0);
    // The project file on disk already names the new database, so the choice was stored without a
    // separate save.
    EXPECT_NE(ReadFile(projectFile_).find("COMPOUND_other.sqlite"), std::string::npos);

    // An output folder that does not exist makes the definition incomplete, with the warning.
    editor->ChooseOutputFolder(QString::fromStdString(installation_ + "no such folder"));
    // Messages are cleared after the folder choice, so the warning checked comes from
    // IsDefinitionComplete.
    platform_.ClearMessages();
    EXPECT_FALSE(editor->IsDefinitionComplete());
    EXPECT_EQ(platform_.Messages().back().Text, "The selected Output Folder does not exist. Please correct");
}

// Switching the crop list to a grouping turns its rows into groups, and clicking a group row
// selects the group's crops.
TEST_F(Mivo2010Test, GroupRowsSelectTheirMembers) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* crops = form->CaseEditor()->CropFrame();
    QStringList groupings;
    for (auto* action : crops->GroupingMenu()->actions())
        groupings << action->text();
    // The grouping menu offers exactly these two entries, in this order, and starts on "All
    // crops".
    EXPECT_EQ(groupings, (QStringList{"All crops", "Agricultural sectors"}));
    EXPECT_EQ(crops->Grouping(), "All crops");
    // Unselecting all first makes the count below come from the group click alone.
    crops->UnselectAllAction()->trigger();
    EXPECT_EQ(crops->Selector()->GetSelectedItems()->GetCount(), 0);
    // The second menu entry switches to the sector grouping.
    crops->GroupingMenu()->actions()[1]->trigger();
    ASSERT_EQ(crops->Grouping(), "Agricultural sectors");
    const int groups = crops->List()->topLevelItemCount();
    ASSERT_GT(groups, 1);
    ASSERT_LT(groups, 24);
    crops->ClickRow(0);  // one sector: all its crops
    const int picked = crops->Selector()->GetSelectedItems()->GetCount();
    EXPECT_GT(picked, 0);
    EXPECT_LT(picked, 24);
    // The clicked group row shows as checked, and the editor marks the change as unsaved.
    EXPECT_EQ(crops->List()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(form->CaseEditor()->HasUnsavedChanges());
}

// The Until year is never earlier than From: after Until is set to 2009, choosing 2010 as From
// raises Until to 2010.
TEST_F(Mivo2010Test, PeriodListsNeverRunBackwards) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* period = form->CaseEditor()->PeriodFrame();
    ASSERT_EQ(period->FromList()->currentText(), "2009");
    // Setting a list's index is followed by a call to the frame's change handler for that list.
    period->UntilList()->setCurrentIndex(period->UntilList()->findText("2009"));
    period->UntilChanged();
    period->FromList()->setCurrentIndex(period->FromList()->findText("2010"));
    period->FromChanged();
    EXPECT_EQ(period->UntilList()->currentText(), "2010");
    EXPECT_TRUE(form->CaseEditor()->HasUnsavedChanges());
    // The case's period is already 2010-2010 while the editor still reports unsaved changes.
    auto periodOfCase = Supports<IPeriod>(aCase);
    EXPECT_EQ(periodOfCase->GetStartYear(), 2010);
    EXPECT_EQ(periodOfCase->GetEndYear(), 2010);
}

// A name that differs from the country case's name only in letter case counts as taken.
TEST_F(Mivo2010Test, StoringUnderATakenNameWarnsAndStoresAsPlaceholder) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    auto* editor = form->CaseEditor();
    ASSERT_EQ(editor->Title(), "Edit case");
    ASSERT_TRUE(editor->SaveAction()->isVisible());
    editor->NameEdit()->setText("NORVANIA (xa) 2010");
    // setText does not emit textEdited, which Qt emits only for user edits; it is emitted by hand
    // so the editor sees a typed name.
    emit editor->NameEdit()->textEdited(editor->NameEdit()->text());
    EXPECT_TRUE(editor->HasUnsavedChanges());
    editor->SaveAction()->trigger();

    ASSERT_TRUE(platform_.Shown("The project already contains a case with the name NORVANIA (xa) 2010!"));
    // The warning offers only an Abort button.
    EXPECT_EQ(platform_.Messages().front().Buttons, TMsgDlgButtons{TMsgDlgBtn::mbAbort});
    // Instead of the taken name, the case is stored under the placeholder name, and the other case
    // stays.
    EXPECT_EQ(Supports<IDescriptive>(aCase)->GetName(), "<enter case name>");
    EXPECT_TRUE(FindCase(kCountryCase));
    // The project file holds the placeholder with its "<" escaped as "&lt;", which shows that the
    // save wrote the file.
    EXPECT_NE(ReadFile(projectFile_).find("&lt;enter case name"), std::string::npos);
    // After the save, nothing is left unsaved.
    EXPECT_FALSE(editor->HasUnsavedChanges());
}

// A case saved with no compounds gives no application records, so starting a calculation shows one
// warning and leaves the main window on its home page.
TEST_F(Mivo2010Test, ZeroSelectionWarnsAndStaysOnThePage) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseEditAction")->trigger();
    form->CaseEditor()->CompoundFrame()->UnselectAllAction()->trigger();
    form->CaseEditor()->SaveAction()->trigger();
    EXPECT_EQ(aCase->GetCompounds()->GetCount(), 0);
    // The start is tried from the home page, where the warning must leave the window.
    form->ShowHomePage();
    platform_.ClearMessages();
    form->Action("CalculationStartAction")->trigger();
    ASSERT_EQ(platform_.Messages().size(), 1u);
    EXPECT_EQ(
        platform_.Messages()[0].Text,
        "Your Case definition did not result in a  selection of application records.\r\nPlease complete your "
        "Case definition.");
    EXPECT_EQ(form->Pages()->currentIndex(), 0);
}

namespace {

// Edits the country case down to one compound so that a run is short, and shows the calculation
// screen through "Start Calculation".
void PrepareSmallRun(TMainForm& form, TScriptedQtPlatform& platform, const Ref<IProjectCase>& aCase) {
    SelectCase(form, aCase);
    form.Action("CaseEditAction")->trigger();
    auto* compounds = form.CaseEditor()->CompoundFrame();
    compounds->UnselectAllAction()->trigger();
    // With all compounds unselected, clicking the first row leaves exactly one selected.
    compounds->ClickRow(0);
    form.CaseEditor()->SaveAction()->trigger();
    ASSERT_EQ(aCase->GetCompounds()->GetCount(), 1);
    platform.ClearMessages();
    // Starting asks one question that names the number of applications; the calculation page is
    // shown afterwards, so the run was allowed to continue.
    form.Action("CalculationStartAction")->trigger();
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].Text.rfind("There are ", 0), 0u);
    EXPECT_NE(platform.Messages()[0].Text.find(
                  " applications for calculation\n\rbased on your selection of regions, "
                  "years, compounds and crops.\n\rDo you want to continue?"),
              std::string::npos);
    ASSERT_EQ(form.Pages()->currentWidget(), form.Calculation());
}

}  // namespace

// Runs the small country case to its end while sampling the screen at each region start, then
// checks the summary, the copy to the clipboard and the saved log.
TEST_F(Mivo2010Test, CalculationRunsToTheSummary) {
    auto form = StartProgram();
    auto aCase = FindCase(kCountryCase);
    ASSERT_TRUE(aCase);
    PrepareSmallRun(*form, platform_, aCase);
    auto* screen = form->Calculation();
    form->UpdateActions();
    screen->UpdateActions();
    // Before the run, only Start is enabled.
    EXPECT_TRUE(screen->StartButton()->isEnabled());
    EXPECT_FALSE(screen->StopButton()->isEnabled());
    EXPECT_FALSE(screen->CopyButton()->isEnabled());  // the Progress page is shown

    std::vector<int> overall;
    bool actionsOffDuringRun = false;
    bool mapFollowsRegions = true;
    // The handler runs at the start of each region with its index, counted from 1, and the region
    // count.
    QObject::connect(screen, &TCalculationFrame::RegionStarted, [&](int index, int count, const QString&) {
        overall.push_back(screen->OverallPercent());
        auto* viewer = screen->Viewer();
        // The viewer shows the four regions in one layer; the started region's geometry, at index
        // - 1, has the first colour and the next region's geometry the second, except at the last
        // region, which has no next one.
        mapFollowsRegions = mapFollowsRegions && count == 4 && viewer->GeometryCount() == 4 &&
                            viewer->LayerCount() == 1 &&
                            viewer->GeometryColor(index - 1) == QColor(191, 237, 177) &&
                            (index == 4 || viewer->GeometryColor(index) == QColor(250, 165, 150));
        // Each region start overwrites this flag, so it reports the state at the last region
        // start.
        actionsOffDuringRun = !form->Action("ProjectOpenAction")->isEnabled() &&
                              !form->Action("CalculationStartAction")->isEnabled() &&
                              screen->IsCalculating() && screen->StopButton()->isEnabled() &&
                              !screen->StartButton()->isEnabled();
        // The screenshot is taken at the second region start.
        if (overall.size() == 2)
            Screenshot(form.get(), "calculation_running");
    });
    platform_.ClearMessages();
    screen->StartButton()->click();

    // One percentage per region start, four in all, rising with the region index.
    EXPECT_EQ(overall, (std::vector<int>{12, 37, 62, 87}));
    EXPECT_TRUE(actionsOffDuringRun);
    EXPECT_TRUE(mapFollowsRegions);
    EXPECT_FALSE(screen->IsCalculating());
    EXPECT_TRUE(form->Action("ProjectOpenAction")->isEnabled());
    // When the run ends, the screen switches to page 1, with the task text "Ready!" and the
    // overall percentage back to 0.
    EXPECT_EQ(screen->Pages()->currentIndex(), 1);
    EXPECT_EQ(screen->TaskText(), "Ready!");
    EXPECT_EQ(screen->OverallPercent(), 0);
    const QStringList lines = screen->LogText().split('\n');
    ASSERT_GE(lines.size(), 3);
    // The first summary line gives years, regions and grid cells; the second is a rule of 57
    // dashes.
    EXPECT_TRUE(lines[0].startsWith("Finished calculations for 1 year(s), 4 region(s) with a total of "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(" gridcells, in "));
    EXPECT_EQ(lines[1], QString(57, '-'));
    EXPECT_TRUE(lines.back() == "> No issues occured during calculation!" ||
                lines.back() ==
                    ">> Some issues occured during calculation; Please see Messages tab for details <<");
    // The clean-run line ends the log exactly when the messages tab is empty.
    EXPECT_EQ(lines.back() == "> No issues occured during calculation!", screen->MessagesText().isEmpty());
    EXPECT_FALSE(platform_.Shown("Calculation aborted"));

    screen->UpdateActions();
    EXPECT_TRUE(screen->CopyButton()->isEnabled());
    screen->CopyButton()->click();
    // Copy puts the whole log on the platform's clipboard.
    EXPECT_EQ(platform_.GetClipboardText(), screen->LogText().toStdString());
    const std::string saved = folder_->File("log copy.txt");
    screen->SaveToFile(QString::fromStdString(saved));
    // The saved file holds the log followed by one newline.
    EXPECT_EQ(ReadFile(saved), screen->LogText().toStdString() + "\n");
    Screenshot(form.get(), "calculation_finished");
}

// Stops the run during its second region and checks that the aborted run leaves no log and gives
// every action back.
TEST_F(Mivo2010Test, CalculationStoppedHalfWay) {
    auto form = StartProgram();
    auto aCase = FindCase(kCountryCase);
    ASSERT_TRUE(aCase);
    PrepareSmallRun(*form, platform_, aCase);
    auto* screen = form->Calculation();
    int regions = 0;
    QObject::connect(screen, &TCalculationFrame::RegionStarted, [&](int index, int, const QString&) {
        ++regions;
        if (index == 2) {
            platform_.PushAnswer(mrCancel);  // the first question is declined
            screen->Stop();
            EXPECT_FALSE(screen->StopRequested());
            // The second Stop's question is not declined, so a stop is requested and the Stop
            // button turns off.
            screen->Stop();
            EXPECT_TRUE(screen->StopRequested());
            screen->UpdateActions();
            EXPECT_FALSE(screen->StopButton()->isEnabled());
        }
    });
    platform_.ClearMessages();
    screen->StartButton()->click();
    // The run ends before a third region starts.
    EXPECT_EQ(regions, 2);
    EXPECT_TRUE(platform_.Shown("Abort case calculation?"));
    ASSERT_FALSE(platform_.Messages().empty());
    EXPECT_EQ(platform_.Messages().back().Text, "Calculation aborted");
    // An aborted run leaves the log and messages empty and clears both the calculating and the
    // stop flag.
    EXPECT_TRUE(screen->LogText().isEmpty());
    EXPECT_TRUE(screen->MessagesText().isEmpty());
    EXPECT_FALSE(screen->IsCalculating());
    EXPECT_FALSE(screen->StopRequested());
    EXPECT_TRUE(form->Action("ProjectOpenAction")->isEnabled());
    EXPECT_TRUE(form->Action("CalculationStartAction")->isEnabled());
}

// Checks the two compound status grids: one row per compound, the headers, and each status cell
// coloured by its status value.
TEST_F(Mivo2010Test, CompoundStatusGridsColouredByStatus) {
    auto form = StartProgram();
    form->Action("actViewCompoundStatus")->trigger();
    // Without an opened case, the status view only asks for one.
    EXPECT_EQ(platform_.Messages().back().Text, "Open (view/edit) a case first!");

    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseReviewAction")->trigger();
    ASSERT_TRUE(GetProjectFacilitator()->GetActiveCase());
    TCompoundStatusForm status(form.get());
    status.Fill();
    // The grids have one row per compound of the domain manager.
    const int compounds = static_cast<int>(GetDomainManager()->GetCompounds().size());
    ASSERT_GT(compounds, 0);
    auto* properties = status.PropertyGrid();
    auto* indicators = status.IndicatorGrid();
    EXPECT_EQ(properties->columnCount(), 29);
    EXPECT_EQ(indicators->columnCount(), 31);
    EXPECT_EQ(properties->rowCount(), compounds);
    EXPECT_EQ(properties->horizontalHeaderItem(4)->text(), "DegT50_soil_d");
    EXPECT_EQ(indicators->horizontalHeaderItem(2)->text(), "Terrestrial\nbees_acute_hazard");
    EXPECT_EQ(indicators->horizontalHeaderItem(30)->text(), "Occupational\nresident_chronic");
    std::set<int> statuses;
    // Indicator columns from 2 onward hold status numbers; every such cell's background must be
    // StatusColor(value, true), and the demo must show at least two different values.
    for (int r = 0; r < indicators->rowCount(); ++r)
        for (int c = 2; c < indicators->columnCount(); ++c) {
            int value = indicators->item(r, c)->text().toInt();
            statuses.insert(value);
            ASSERT_EQ(indicators->item(r, c)->background().color(),
                      TCompoundStatusForm::StatusColor(value, true));
        }
    EXPECT_GE(statuses.size(), 2u) << "the demo has compounds with gaps";
    std::string text;
    auto first = GetDomainManager()->GetCompounds().front();
    int expected = GetDomainManager()->GetIndicatorStatus(first, "groundwater", text);
    // Column 21 must hold the first compound's groundwater status, the value GetIndicatorStatus
    // returns together with its text.
    EXPECT_EQ(indicators->item(0, 21)->text().toInt(), expected);
    EXPECT_EQ(properties->item(0, 4)->background().color(),
              TCompoundStatusForm::StatusColor(first->GetPropertyStatus("DEGT50_soil_d"), false));
    EXPECT_EQ(TCompoundStatusForm::StatusColor(3, true), QColor(255, 72, 72));
    EXPECT_EQ(TCompoundStatusForm::StatusColor(7, true), QColor(255, 0, 0));

    // Selecting that cell shows the indicator name in capitals with the quoted compound name, and
    // the status text with double quotes removed and each ";" turned into ", ": for example a;"b"
    // becomes a, b.
    status.SelectIndicatorCell(0, 21);
    EXPECT_EQ(status.DetailHeading().toStdString(),
              "GROUNDWATER - \"" + Supports<IDescriptive>(first)->GetName() + "\"");
    EXPECT_EQ(status.DetailText().toStdString(), ReplaceAll(ReplaceAll(text, "\"", ""), ";", ", "));

    // The HTML export is done from page 1, the indicator grid, with its default file name.
    status.Pages()->setCurrentIndex(1);
    EXPECT_EQ(status.DefaultHtmlName(), "CompoundIndicatorStatus.html");
    const std::string html = folder_->File("status.html");
    ASSERT_TRUE(status.SaveAsHtml(QString::fromStdString(html)));
    const std::string written = ReadFile(html);
    // A two-line header is written as two header cells, one per line.
    EXPECT_NE(written.find("<th>Terrestrial</th>"), std::string::npos);
    EXPECT_NE(written.find("<th>bees_acute_hazard</th>"), std::string::npos);
    // Saving into a folder that does not exist returns false and shows an error message.
    EXPECT_FALSE(status.SaveAsHtml(QString::fromStdString(folder_->File("no such folder/x.html"))));
    EXPECT_EQ(
        platform_.Messages().back().Text.rfind("There was an error exporting the table to HTML.\r\n", 0), 0u);

    status.resize(900, 500);
    status.Pages()->setCurrentIndex(0);
    Screenshot(&status, "compound_status_properties");
    status.Pages()->setCurrentIndex(1);
    Screenshot(&status, "compound_status_indicators");
}

// The output viewer reports its missing program and is started once a file is in place; the data
// folder is opened, and a missing log file is reported.
TEST_F(Mivo2010Test, ToolsActionsReportMissingFilesAndOpenTheDataFolder) {
    auto form = StartProgram();
    const auto& folders = GetProgramFolders();
    form->Action("actViewOutput")->trigger();
    ASSERT_FALSE(platform_.Messages().empty());
    // The message names the viewer program and the folder it should be in.
    EXPECT_EQ(
        platform_.Messages().back().Text,
        Format("Cannot find Mivo Output Viewer file \"%s\"\n\rMake sure this file is located in folder: %s",
               {folders.OutputViewerProgram, ExtractFilePath(folders.OutputViewerProgram)}));
    // Nothing is started while the program file is missing.
    EXPECT_TRUE(platform_.Started.empty());

    // With a viewer program in place it is started, and the actions come back on afterwards.
    WriteFileAtomic(folders.OutputViewerProgram, "#!/bin/sh\n");
    form->Action("actViewOutput")->trigger();
    ASSERT_EQ(platform_.Started.size(), 1u);
    // The platform's Started list holds the one program started.
    EXPECT_EQ(platform_.Started[0], folders.OutputViewerProgram);
    // The main window's actions are enabled again after the start.
    EXPECT_TRUE(form->Action("ProjectOpenAction")->isEnabled());

    form->Action("actOpenMivoDataFolder")->trigger();
    ASSERT_EQ(platform_.Opened.size(), 1u);
    // Opening the data folder opens exactly the data folder.
    EXPECT_EQ(platform_.Opened[0], folders.DataFolder);

    form->Action("actViewMVRLogFile")->trigger();
    // The missing-value log action reports a missing file; only the message's start is checked.
    EXPECT_EQ(platform_.Messages().back().Text.rfind("Missing Value Log file not found!\r\n", 0), 0u);
}

// Removing asks first: Cancel keeps the case, and a removal that goes ahead drops it from the
// project and from the list.
TEST_F(Mivo2010Test, RemovingACaseAsksAndDropsIt) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseReviewAction")->trigger();
    platform_.ClearMessages();
    // One Cancel is scripted for the question.
    platform_.PushAnswer(mrCancel);
    form->Action("CaseRemoveAction")->trigger();
    EXPECT_TRUE(FindCase(kRegionCase));
    EXPECT_EQ(platform_.Messages()[0].Text,
              std::string("Are you sure you want to remove the selected case (") + kRegionCase + ")? ");
    // The case is selected again; with no scripted answer left, the second removal goes ahead.
    SelectCase(*form, aCase);
    form->Action("CaseRemoveAction")->trigger();
    EXPECT_FALSE(FindCase(kRegionCase));
    // After removal the window is back on its home page, with one case listed and none selected.
    EXPECT_EQ(form->Pages()->currentIndex(), 0);
    EXPECT_EQ(form->CaseSelection()->CaseList()->topLevelItemCount(), 1);
    EXPECT_EQ(Caption(*form), GetVersionText() + " - Demo project * - no case selected");
}

// A parameter value is refused when it is not a number, taken at once when typed into the grid,
// saved to the database, and replaced by defaults on request.
TEST_F(Mivo2010Test, ParameterValuesEditedAndSaved) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseReviewAction")->trigger();
    TParameterForm parameters(form.get());
    parameters.Fill();
    const int rows = parameters.Grid()->rowCount();
    ASSERT_GT(rows, 0);
    // The ID in column 0 of the first row names the parameter checked in the domain manager.
    const std::string id = parameters.Grid()->item(0, 0)->text().toStdString();
    const double before = GetDomainManager()->GetParameterByID(id)->GetValue();

    // "abc" is refused with a message, and neither the value nor the modified flag changes.
    EXPECT_FALSE(parameters.SetValueText(0, "abc"));
    EXPECT_EQ(platform_.Messages().back().Text, "'abc' is not a valid number.");
    EXPECT_EQ(GetDomainManager()->GetParameterByID(id)->GetValue(), before);
    EXPECT_FALSE(parameters.IsModified());

    parameters.Grid()->item(0, TParameterForm::kValueColumn)->setText("12.5");  // as typed into the cell
    // The value reaches the domain manager as soon as the cell text changes, before Save.
    EXPECT_EQ(GetDomainManager()->GetParameterByID(id)->GetValue(), 12.5);
    EXPECT_TRUE(parameters.IsModified());
    ASSERT_TRUE(parameters.Save());
    // Save clears the modified flag.
    EXPECT_FALSE(parameters.IsModified());
    GetDomainManager()->LoadCaseObjects();  // read back from the database
    EXPECT_EQ(GetDomainManager()->GetParameterByID(id)->GetValue(), 12.5);

    // After refilling, LoadDefaults asks before replacing; the row count stays and the form is
    // modified again.
    parameters.Fill();
    parameters.LoadDefaults();
    EXPECT_TRUE(platform_.Shown("Replace the values shown by the default values?"));
    EXPECT_EQ(parameters.Grid()->rowCount(), rows);
    EXPECT_TRUE(parameters.IsModified());
    parameters.resize(860, 420);
    Screenshot(&parameters, "parameter_form");
}

// An empty project name is refused on OK; a filled one is accepted and stored into the project,
// whose name then shows in the caption.
TEST_F(Mivo2010Test, ProjectPropertiesRefuseAnEmptyName) {
    auto form = StartProgram();
    // The properties are loaded from the open project and edited in Edit mode.
    TProjectProperties properties;
    properties.Load(GetProjectFacilitator()->GetActiveProject());
    properties.SetMode(TEditMode::Edit);
    TProjectPropertiesForm dialog(properties, form.get());
    EXPECT_EQ(dialog.windowTitle(), "Project properties");
    EXPECT_EQ(dialog.NameEdit()->text(), "Demo project");
    EXPECT_FALSE(dialog.NameEdit()->isReadOnly());
    EXPECT_FALSE(dialog.CancelButton()->isHidden());
    dialog.NameEdit()->clear();
    // clear and setText do not emit textEdited, so it is emitted by hand for each change.
    emit dialog.NameEdit()->textEdited("");
    dialog.OkButton()->click();
    EXPECT_EQ(platform_.Messages().back().Text, "Project name should be filled in.");
    // OK with an empty name shows the warning and leaves the dialog unaccepted.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.NameEdit()->setText("Renamed");
    emit dialog.NameEdit()->textEdited("Renamed");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Store writes the accepted name into the project.
    EXPECT_TRUE(properties.Store());
    EXPECT_EQ(Caption(*form).find("Renamed") != std::string::npos, true);

    // View mode makes the name read-only and hides Cancel.
    TProjectProperties viewOnly;
    viewOnly.Load(GetProjectFacilitator()->GetActiveProject());
    viewOnly.SetMode(TEditMode::View);
    TProjectPropertiesForm view(viewOnly, form.get());
    EXPECT_TRUE(view.NameEdit()->isReadOnly());
    EXPECT_TRUE(view.CancelButton()->isHidden());
}

// A new project is saved through Save as on its first save; a later Save as asks before
// overwriting.
TEST_F(Mivo2010Test, SavingANewProjectAsksForAFileAndForOverwriting) {
    auto form = StartProgram();
    GetProjectFacilitator()->SetProjectPropertiesDialog(
        std::make_shared<TPresetProjectPropertiesDialog>("Fresh", "tester", "a new one"));
    form->Action("ProjectNewAction")->trigger();
    EXPECT_TRUE(platform_.Messages().empty());  // the open project is saved and unchanged: no question
    auto project = GetProjectFacilitator()->GetActiveProject();
    ASSERT_TRUE(project);
    // Until it is saved, the new project's ID is "MivoProject"; afterwards it is the file name.
    EXPECT_EQ(Supports<IPersistent>(project)->GetID(), "MivoProject");
    const std::string file = installation_ + "projects and cases/Fresh.xml";
    QString asked;
    // The file dialog is replaced by a function that records its title and returns a fixed path.
    form->ChooseSaveFile = [&](const QString& title, const QString&) {
        asked = title;
        return QString::fromStdString(file);
    };
    // Actions are refreshed for the new project before Save is triggered.
    form->UpdateActions();
    form->Action("ProjectSaveAction")->trigger();  // never saved: Save as
    EXPECT_EQ(asked, "Save project");
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(project->GetFileName(), file);
    EXPECT_EQ(Supports<IPersistent>(project)->GetID(), file);

    platform_.ClearMessages();
    // One Cancel is scripted, so the overwrite question is the only message and records that
    // answer.
    platform_.PushAnswer(mrCancel);
    asked.clear();
    form->Action("ProjectSaveAsAction")->trigger();
    ASSERT_EQ(platform_.Messages().size(), 1u);
    EXPECT_EQ(platform_.Messages()[0].Text, "Overwrite current projectfile?");
    EXPECT_EQ(platform_.Messages()[0].Answer, mrCancel);
}

// A result directory that does not exist stops the start with one error message, before anything
// is logged or calculated.
TEST_F(Mivo2010Test, CalculationRefusedWithoutResultDirectory) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    SelectCase(*form, aCase);
    form->Action("CaseReviewAction")->trigger();
    // The directory is changed on the case's calculation set after the review opened the case, and
    // Start is still enabled when it is clicked.
    aCase->GetCalculationSet()->SetResultDirectory(installation_ + "gone/");
    auto* screen = form->Calculation();
    screen->UpdateActions();
    ASSERT_TRUE(screen->StartButton()->isEnabled());
    platform_.ClearMessages();
    screen->StartButton()->click();
    ASSERT_EQ(platform_.Messages().size(), 1u);
    EXPECT_EQ(platform_.Messages()[0].Text, "Directory to save calculation results does not exist! ");
    EXPECT_EQ(platform_.Messages()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(screen->LogText().isEmpty());
    EXPECT_FALSE(screen->IsCalculating());
    EXPECT_TRUE(form->Action("ProjectOpenAction")->isEnabled());
}

// The selection dialog gives a case only while exactly one row is selected; with several rows it
// gives none and shows no description.
TEST_F(Mivo2010Test, CaseSelectionDialogGivesTheOneSelectedCase) {
    auto form = StartProgram();
    TCaseSelectionForm dialog(form.get());
    EXPECT_EQ(dialog.windowTitle(), "Case selectie");
    // The dialog's frame is filled from the open project's two cases and starts with none
    // selected.
    dialog.Frame()->RefreshCases(GetProjectFacilitator()->GetActiveProject());
    EXPECT_EQ(dialog.Frame()->CaseList()->topLevelItemCount(), 2);
    EXPECT_FALSE(dialog.Frame()->GetSelectedCase());
    auto aCase = FindCase(kRegionCase);
    dialog.Frame()->SelectCase(aCase);
    EXPECT_EQ(dialog.Frame()->GetSelectedCase(), aCase);
    // Selecting a case shows its description.
    EXPECT_TRUE(dialog.Frame()->Description().startsWith("The NUTS1 region Garvale"));
    dialog.Frame()->CaseList()->selectAll();  // several rows: no case
    EXPECT_FALSE(dialog.Frame()->GetSelectedCase());
    EXPECT_TRUE(dialog.Frame()->Description().isEmpty());
}

// A case whose usage database file does not exist is invalid: evaluating it shows a message, opens
// the editor with the selection pages hidden, and leaves the project unmodified.
TEST_F(Mivo2010Test, CaseWithInvalidDatabasesHidesTheSelectionPages) {
    auto form = StartProgram();
    auto aCase = FindCase(kRegionCase);
    // The file name is changed on the case directly, before the case is selected.
    aCase->GetCalculationSet()->SetUsageDbFileName(installation_ + "databases/none.sqlite");
    ASSERT_FALSE(aCase->IsCalculationSetValid());
    SelectCase(*form, aCase);
    platform_.ClearMessages();
    form->Action("CaseEvaluateAction")->trigger();
    EXPECT_TRUE(
        platform_.Shown("Database information for this case is incomplete. \r\nPlease edit and complete the "
                        "definition of this case first."));
    EXPECT_EQ(form->Pages()->currentWidget(), form->CaseEditor());
    EXPECT_FALSE(form->CaseEditor()->Pages()->isTabVisible(1));
    EXPECT_FALSE(form->CaseEditor()->Pages()->isTabVisible(2));
    EXPECT_FALSE(GetProjectFacilitator()->GetActiveProject()->GetModified());
}

// The installation check judges a folder: the data folder passes, while an empty temporary folder
// does not and gets a report.
TEST_F(Mivo2010Test, InstallationCheckShowsTheReportOfTheDataFolder) {
    auto form = StartProgram();
    TInstallationCheckForm sound(QString::fromStdString(GetProgramFolders().DataFolder), form.get());
    EXPECT_TRUE(sound.Summary().startsWith("The installation can run")) << sound.Summary().toStdString();
    test::TempDir empty;
    TInstallationCheckForm missing(QString::fromStdString(empty.Path().string()), form.get());
    EXPECT_FALSE(missing.Summary().startsWith("The installation can run")) << missing.Summary().toStdString();
    EXPECT_FALSE(missing.ReportText().isEmpty());
}

// The INI viewer is titled with the configuration file's path and shows its text; the About box's
// lblVersion label shows the version text.
TEST_F(Mivo2010Test, IniViewerAndAboutBox) {
    auto form = StartProgram();
    const auto& folders = GetProgramFolders();
    TIniFileForm ini(QString::fromStdString(folders.ConfigurationFile), form.get());
    EXPECT_EQ(ini.windowTitle().toStdString(), folders.ConfigurationFile);
    EXPECT_TRUE(ini.Text().contains("[Setup]"));
    TAboutForm about(form.get());
    EXPECT_EQ(about.windowTitle(), "About");
    auto* version = about.findChild<QLabel*>("lblVersion");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text().toStdString(), GetVersionText());
}

// With stepping on and every group traced, the Halt button toggles to Release, which enables Step,
// and back; clearing the log empties the window.
TEST_F(Mivo2010Test, DebugWindowHaltsAndReleases) {
    TDebugSettings settings;
    settings.Stepping = true;
    settings.Groups.fill(true);
    SetDebugManager(std::make_unique<TDebugManager>(settings));
    {
        // The window lives in its own block so that it is destroyed before the debug manager is
        // replaced by nullptr.
        TDebugForm window(GetDebugManager());
        EXPECT_TRUE(window.HaltButton()->isEnabled());
        EXPECT_FALSE(window.StepButton()->isEnabled());
        // A logged line appears in the window's text at once.
        GetDebugManager().Log("Calculate....", TIndicatorGroup::Unknown);
        EXPECT_EQ(window.Text(), "Calculate....");
        window.HaltButton()->click();
        EXPECT_EQ(window.HaltButton()->text(), "&Release");
        EXPECT_TRUE(window.StepButton()->isEnabled());
        window.HaltButton()->click();
        EXPECT_EQ(window.HaltButton()->text(), "&Halt");
        GetDebugManager().ClearLog();
        EXPECT_TRUE(window.Text().isEmpty());
    }
    SetDebugManager(nullptr);
}

namespace {
// Every group traced and no log file: a window gets every line.
void TraceEveryGroup() {
    TDebugSettings settings;
    settings.Groups.fill(true);
    SetDebugManager(std::make_unique<TDebugManager>(settings));
}

std::string NumberedLine(int i) {
    return "line " + std::to_string(i);
}

// The window holds exactly the lines numbered `first` to `first + count - 1`, in order.
void ExpectNumberedLines(const QStringList& lines, int first, int count) {
    // Each mismatch is fatal inside this helper, so it stops at the first wrong count or line.
    ASSERT_EQ(lines.size(), count);
    for (int k = 0; k < count; ++k)
        ASSERT_EQ(lines[k].toStdString(), NumberedLine(first + k));
}
}  // namespace

// A hidden window keeps the newest 20,000 lines in their order, whether they come one by one or as
// the traces of a pair (also when only the second line of a pair is among the newest), and after it
// was shown.
TEST_F(Mivo2010Test, HiddenDebugWindowKeepsTheNewestLinesInOrder) {
    TraceEveryGroup();
    {
        TDebugForm window(GetDebugManager());
        const auto line = NumberedLine;
        // Each pass logs one single line, i, then a pair, i + 1 and i + 2; the last pass has i =
        // 19998.
        for (int i = 0; i < 20001; i += 3) {  // lines 0 to 20000
            GetDebugManager().Log(line(i), TIndicatorGroup::Unknown);
            TTraceLines pair;
            pair.Add(line(i + 1), TIndicatorGroup::Aquatic);
            pair.Add(line(i + 2), TIndicatorGroup::Workers);
            GetDebugManager().Log(pair);
        }
        GetDebugManager().Log(line(20001), TIndicatorGroup::Unknown);
        ExpectNumberedLines(window.Text().split('\n'), 2, 20000);
        for (int i = 0; i < 3; ++i)
            GetDebugManager().Log(line(20002 + i), TIndicatorGroup::Unknown);
        ExpectNumberedLines(window.Text().split('\n'), 5, 20000);  // the memo keeps as many
    }
    SetDebugManager(nullptr);
}

// The traces of a whole batch come in one go: the window takes the blocks that hold the newest lines
// and leaves the older ones where they are, untouched.
TEST_F(Mivo2010Test, HiddenDebugWindowTakesOnlyTheNewestBlocksOfABatch) {
    TraceEveryGroup();
    {
        TDebugForm window(GetDebugManager());
        const auto line = NumberedLine;
        GetDebugManager().Log(line(0), TIndicatorGroup::Unknown);  // pushed out by the batch
        std::deque<TTraceLines> blocks(5000);
        std::vector<TTraceLines*> batch;
        int next = 1;
        for (TTraceLines& block : blocks) {
            for (int k = 0; k < 5; ++k)
                block.Add(line(next++), TIndicatorGroup::Terrestrial);
            batch.push_back(&block);
        }
        GetDebugManager().Log(batch);
        ExpectNumberedLines(window.Text().split('\n'), 5001, 20000);
        EXPECT_EQ(blocks[999].Message(4), line(5000));  // older than the newest lines: left alone
        EXPECT_TRUE(blocks[1000].Empty());              // taken; its place holds storage to reuse
        EXPECT_TRUE(blocks.back().Empty());
    }
    SetDebugManager(nullptr);
}

}  // namespace mivo::test
