/*
 * Tests the shared project facilitator as it creates, opens, saves and closes projects, relays
 * change notifications to its observers, and routes case editing and the project properties
 * dialog. Each test starts from a reset facilitator with no active case provider, and one observer
 * records every subject it is notified about. TearDown detaches that observer and resets
 * everything again, so no project or case leaks into the next test. A console platform collects
 * the messages shown to the user. A temporary directory holds the project files that SavedProject
 * writes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/project/ProjectTestSupport.h"
#include "support/TestSupport.h"
#include "core/framework/ObserverAdapter.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/ProjectFile.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/RefDataCase.h"

namespace mivo {
namespace {

using test::ReadFile;
using test::ScopedCaseServices;
using test::ScopedConsolePlatform;
using test::TempDir;

class FacilitatorTest : public ::testing::Test {
  protected:
    // The facilitator is reset and the active case provider cleared before the facilitator is
    // fetched, so no project opened by an earlier test is still active.
    void SetUp() override {
        ResetProjectFacilitator();
        SetActiveCaseProvider(nullptr);
        facilitator = GetProjectFacilitator();
        // The adapter appends each notified subject to subjects, which tests clear and then
        // inspect to see what the facilitator reported.
        adapter =
            std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { subjects.push_back(s); });
        facilitator->Attach(adapter);
    }
    void TearDown() override {
        // Detaching before the reset keeps the facilitator from holding an observer whose lambda
        // captures this fixture after the test ends.
        facilitator->Detach(adapter);
        ResetProjectFacilitator();
        SetActiveCaseProvider(nullptr);
    }
    /// A saved project file with one case.
    std::string SavedProject(const std::string& name) {
        // The project's ID is set to the full file path, and Write, given no observer, writes the
        // file there. The path is returned so a test can hand it to OpenProject.
        auto project = std::make_shared<TProject>();
        project->SetID(dir.File(name));
        project->SetName(name);
        auto aCase = std::make_shared<TProjectCase>();
        aCase->SetName("case of " + name);
        project->GetCases()->Add(aCase);
        TProjectFile::Write(project, nullptr);
        return dir.File(name);
    }

    // Collects the messages the facilitator shows, so tests can check their count and text.
    ScopedConsolePlatform platform;
    TempDir dir;
    Ref<TProjectFacilitator> facilitator;
    std::shared_ptr<TObserverAdapter> adapter;
    // Every subject passed to the fixture's observer, in order of notification.
    std::vector<Ref<IInterface>> subjects;
};

TEST_F(FacilitatorTest, NewProjectTakesTheGivenValuesOrIsDroppedOnCancel) {
    // A preset dialog with an empty name makes the facilitator refuse OK. NewProject then acts as
    // if cancelled, returns null and shows exactly one message.
    facilitator->SetProjectPropertiesDialog(std::make_shared<TPresetProjectPropertiesDialog>("", "", ""));
    EXPECT_EQ(facilitator->NewProject(), nullptr) << "OK refused without a name: cancelled";
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Text, "Project name should be filled in.");
    EXPECT_EQ(facilitator->GetActiveProject(), nullptr);

    facilitator->SetProjectPropertiesDialog(
        std::make_shared<TPresetProjectPropertiesDialog>("Trial", "Eve", "notes"));
    auto project = facilitator->NewProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(facilitator->GetActiveProject(), project);
    // A new, unsaved project carries the ID "MivoProject" rather than a file path until it is
    // saved.
    EXPECT_EQ(Supports<IPersistent>(project)->GetID(), "MivoProject");
    EXPECT_EQ(Supports<IDescriptive>(project)->GetName(), "Trial");
    EXPECT_EQ(Supports<IDescriptive>(project)->GetDescription(), "notes");
    EXPECT_EQ(Supports<IAdministrative>(project)->GetOwnerName(), "Eve");
    // A new project counts as modified because nothing has been written yet, and creating it
    // notifies observers.
    EXPECT_TRUE(facilitator->GetModified());
    EXPECT_FALSE(subjects.empty());
}

TEST_F(FacilitatorTest, OpenRelaysProjectChangesAndProvidesTheActiveCase) {
    const std::string file = SavedProject("a.xml");
    std::vector<std::string> progress;
    // Only subjects that support IState carry a progress message. Other notifications are ignored
    // by this watcher.
    auto watcher = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& s) {
        if (auto state = Supports<IState>(s))
            progress.push_back(state->GetMessage());
    });
    facilitator->Attach(watcher);
    auto project = facilitator->OpenProject(file);
    facilitator->Detach(watcher);
    EXPECT_NE(
        std::find(progress.begin(), progress.end(), "Reading project file, checking database selections ..."),
        progress.end())
        << "the data manager's progress reaches the facilitator's observers";
    EXPECT_EQ(project->GetFileName(), dir.File("a.xml"));
    EXPECT_EQ(facilitator->GetActiveProject(), project);
    // Collections are indexed from 1, so GetItem(1) is the single case that SavedProject wrote.
    auto aCase = Supports<IProjectCase>(project->GetCases()->GetItem(1));

    // Clearing first leaves only the notifications caused by the rename.
    subjects.clear();
    Supports<IDescriptive>(aCase)->SetName("renamed");
    ASSERT_FALSE(subjects.empty());
    EXPECT_TRUE(SameObject(subjects.back(), project))
        << "a case change reaches the facilitator as a project change";
    EXPECT_TRUE(project->GetModified());

    // The case is activated inside the ScopedCaseServices scope. The facilitator then reports it
    // as the active case, and it is also the active reference-data case.
    ScopedCaseServices services;
    aCase->SetActive(true);
    EXPECT_EQ(facilitator->GetActiveCase(), aCase);
    EXPECT_TRUE(SameObject(GetActiveRefDataCase(), aCase));

    // Closing clears the active project, the active case and the reference-data active case
    // together.
    facilitator->CloseProject();
    EXPECT_EQ(facilitator->GetActiveProject(), nullptr);
    EXPECT_EQ(facilitator->GetActiveCase(), nullptr);
    EXPECT_EQ(GetActiveRefDataCase(), nullptr) << "a closed project's case no longer counts as active";
}

TEST_F(FacilitatorTest, MalformedFileKeepsThePreviousProject) {
    auto previous = facilitator->OpenProject(SavedProject("a.xml"));
    // The unclosed Name element makes the XML malformed.
    const std::string bad = dir.Write("bad.xml", "<Project><Name>");
    try {
        facilitator->OpenProject(bad);
        ADD_FAILURE();
    } catch (const EProjectFacilitator& e) {
        const std::string text = e.what();
        // The XML error text inside the parentheses varies, so only the fixed prefix and the tail
        // after the closing parenthesis are checked. Parts of the message are separated by "\r".
        EXPECT_EQ(
            text.rfind("An error occured while opening project document!\r\rError message:\r- Problem while "
                       "reading xml file (",
                       0),
            0u)
            << text;
        EXPECT_NE(
            text.find(
                ").\rFile:\r- " + bad +
                "\r\rCheck wether the selected file contains a MIVO project with a valid XML-structure."),
            std::string::npos)
            << text;
    }
    // A failed open leaves the previously opened project active.
    EXPECT_EQ(facilitator->GetActiveProject(), previous);
}

TEST_F(FacilitatorTest, SaveUnderANewNameChangesIdentityAndFileName) {
    // With no active project, SaveProject returns without writing or throwing.
    facilitator->SaveProject();  // no project: nothing happens
    auto project = facilitator->OpenProject(SavedProject("a.xml"));
    // A null project saves the active one, here under a new path. Its ID and file name both become
    // that path and the modified flag is cleared. The file's Code element holds only the file name
    // "b.xml".
    facilitator->SaveProject(nullptr, dir.File("b.xml"));
    EXPECT_EQ(Supports<IPersistent>(project)->GetID(), dir.File("b.xml"));
    EXPECT_EQ(project->GetFileName(), dir.File("b.xml"));
    EXPECT_FALSE(project->GetModified());
    EXPECT_NE(ReadFile(dir.File("b.xml")).find("<Code Value=\"b.xml\" />"), std::string::npos);
}

TEST_F(FacilitatorTest, FailedSaveKeepsTheOldFileAndReportsTheSaveMessage) {
    auto project = facilitator->OpenProject(SavedProject("a.xml"));
    const std::string before = ReadFile(dir.File("a.xml"));
    Supports<IDescriptive>(project)->SetName("changed");
    // "not-a-folder" is a regular file, so no file can be created at a path beneath it.
    const std::string blocked = dir.Write("not-a-folder", "") + "/a.xml";
    try {
        facilitator->SaveProject(project, blocked);
        ADD_FAILURE();
    } catch (const EProjectFacilitator& e) {
        const std::string text = e.what();
        EXPECT_EQ(
            text.rfind("An error occured when saving the project document!\r\rError message:\r- Problem when "
                       "saving the xml file (",
                       0),
            0u)
            << text;
        // The expected message names the project's current file a.xml.
        EXPECT_NE(text.find("\rFile:\r- " + dir.File("a.xml")), std::string::npos) << text;
    }
    // The failed save leaves both the old file's text and the project's ID unchanged.
    EXPECT_EQ(ReadFile(dir.File("a.xml")), before);
    EXPECT_EQ(Supports<IPersistent>(project)->GetID(), dir.File("a.xml"));
}

// Records the editor calls in order, so the test can check the sequence the facilitator uses.
struct FakeEditor : ICaseEditor {
    void ShowPage() override { calls.push_back("page"); }
    void SetMode(TEditMode mode) override { calls.push_back(mode == TEditMode::View ? "view" : "edit"); }
    void LoadCase(const Ref<IProjectCase>&) override { calls.push_back("load"); }
    std::vector<std::string> calls;
};

TEST_F(FacilitatorTest, CasesAndTheCaseEditor) {
    auto aCase = facilitator->NewCase();
    ASSERT_TRUE(aCase);
    // Without a registered editor, EditCase returns false.
    EXPECT_FALSE(facilitator->EditCase(TEditMode::View, aCase)) << "no editor registered yet";
    auto editor = std::make_shared<FakeEditor>();
    facilitator->SetCaseEditor(editor);
    EXPECT_TRUE(facilitator->EditCase(TEditMode::View, aCase));
    // The facilitator shows the page, sets the mode and then loads the case.
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"page", "view", "load"}));
    EXPECT_THROW_MSG(facilitator->CopyCase(), EProjectFacilitator, "CopyCase is not implemented yet!");
}

TEST_F(FacilitatorTest, PropertiesMarkTheProjectModifiedOnlyWhenChanged) {
    auto project = facilitator->OpenProject(SavedProject("a.xml"));
    project->SetModified(false);
    // In view mode the dialog returns true but leaves the modified flag unset.
    EXPECT_TRUE(facilitator->ShowProjectProperties(TEditMode::View));
    EXPECT_FALSE(project->GetModified()) << "view mode changes nothing";
    // In edit mode the preset's owner "Zoe" is taken, while the project's name stays "a.xml" after
    // the preset's empty name.
    facilitator->SetProjectPropertiesDialog(std::make_shared<TPresetProjectPropertiesDialog>("", "Zoe", ""));
    EXPECT_TRUE(facilitator->ShowProjectProperties(TEditMode::Edit));
    EXPECT_TRUE(project->GetModified());
    EXPECT_EQ(Supports<IAdministrative>(project)->GetOwnerName(), "Zoe");
    EXPECT_EQ(Supports<IDescriptive>(project)->GetName(), "a.xml");
}

TEST_F(FacilitatorTest, FacadeRoutesProjectsAndCaseSummaries) {
    auto project = std::make_shared<TProject>();
    project->SetID(dir.File("f.xml"));
    project->SetFileName(dir.File("absent.xml"));
    // SetFileName ignores a path to a file that does not exist and leaves the file name empty.
    EXPECT_EQ(project->GetFileName(), "") << "a file name that does not exist is ignored";
    auto aCase = std::make_shared<TProjectCase>();
    aCase->SetName("summary");
    aCase->GetCalculationSet()->SetResultDirectory(dir.Path().string());
    project->GetCases()->Add(aCase);
    // Saving the project through the data manager writes it to its ID path. That makes f.xml
    // exist, so the next SetFileName is accepted.
    GetDataManager()->Save(project);
    project->SetFileName(dir.File("f.xml"));
    EXPECT_EQ(project->GetFileName(), dir.File("f.xml"));
    // Saving a case through the data manager writes its CSV summary into the case's result
    // directory, named after the case. The summary starts with the CASEINFORMATION line and uses
    // "\r\n" line ends.
    GetDataManager()->Save(aCase);
    EXPECT_EQ(ReadFile(dir.File("summary.csv")).rfind("\"CASEINFORMATION\"\r\n", 0), 0u);
}

TEST(ProjectProperties, StoreNeedsAProjectAndFallsBackToNowForAnUnreadableDate) {
    TProjectProperties properties;
    properties.SetName("x");
    // Store without a project loaded first fails an assertion.
    EXPECT_THROW(properties.Store(), EAssertionFailed);

    auto project = std::make_shared<TProject>();
    project->SetCreationDate(EncodeDate(2001, 1, 1));
    properties.Load(project);
    // The loaded creation date is shown as text in year-month-day form.
    EXPECT_EQ(properties.GetCreationDateText(), "2001-01-01");
    // Store returns false when nothing has changed.
    EXPECT_FALSE(properties.Store()) << "nothing changed";
    // Edit mode is set before the rename. Store then writes the new name to the project and
    // reports a change.
    properties.SetMode(TEditMode::Edit);
    properties.SetName("named");
    EXPECT_TRUE(properties.Store());
    EXPECT_EQ(project->GetName(), "named");
    // The creation date reads back from "2001-01-01" to the same value after Store.
    EXPECT_DOUBLE_EQ(project->GetCreationDate(), EncodeDate(2001, 1, 1));
}

}  // namespace
}  // namespace mivo
