// Project files that travel with their installation, file names that stay in their folder, and the
// pieces the case editor relies on to edit only the case it holds.
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "core/project/CaseSnapshot.h"
#include "core/project/CaseSummaryFile.h"
#include "core/project/Project.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/ProjectFile.h"
#include "core/project/ProjectTestSupport.h"
#include "core/project/UnresolvedSelections.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using test::CaseDatabases;
using test::ReadFile;
using test::ScopedCaseServices;
using test::TempDir;

// Lists the IPersistent ID of each item from First to Last inclusive, in index order, so a test
// can compare both the contents and the order of a collection with one vector.
std::vector<std::string> Codes(const Ref<IIntfIndexedCollection>& list) {
    std::vector<std::string> codes;
    for (int i = list->First(); i <= list->Last(); ++i)
        codes.push_back(Supports<IPersistent>(list->GetItem(i))->GetID());
    return codes;
}

// An installation folder whose configuration names itself as data folder, as `mivo demo` lays out.
class InstallationTest : public ::testing::Test {
  protected:
    // The configuration is saved before SetProgramFolder is called, so the installation already
    // has its settings file when the program folders are set.
    void SetUp() override {
        std::filesystem::create_directories(dir.File("install/databases"));
        std::filesystem::create_directories(dir.File("install/projects and cases"));
        std::filesystem::create_directories(dir.File("install/output"));
        IniFile ini(dir.File("install/Mivo2010.ini"));
        ini.Set("Setup", "MivoDataFolder", "./");
        ini.Save();
        SetProgramFolder(dir.File("install"));
        // CaseDatabases creates the three databases at the top of the temporary folder. Moving
        // them under install/databases puts them inside the installation, which the relative-path
        // tests need.
        CaseDatabases made(dir);
        for (const std::string* file : {&made.mivo, &made.compound, &made.usage})
            std::filesystem::rename(
                *file, dir.File("install/databases/" + std::filesystem::path(*file).filename().string()));
        // The fields are set after the moves, so they hold the paths inside the installation.
        mivo = dir.File("install/databases/mivo.sqlite");
        compound = dir.File("install/databases/compound.sqlite");
        usage = dir.File("install/databases/usage.sqlite");
    }
    // The program folder is shared, so it is cleared to keep this installation out of later tests.
    void TearDown() override { SetProgramFolder(""); }

    // The project's ID is the path of p.xml in the projects folder, which is where
    // TProjectFile::Write puts it, so each stored path is taken relative to that file. Only the
    // result directory varies between the tests.
    Ref<TProject> ProjectWithOneCase(const std::string& resultDirectory) {
        auto project = std::make_shared<TProject>();
        project->SetID(dir.File("install/projects and cases/p.xml"));
        auto aCase = std::make_shared<TProjectCase>();
        aCase->SetName("c");
        auto set = aCase->GetCalculationSet();
        set->SetResultDirectory(resultDirectory);
        set->SetMivoDbFileName(mivo);
        set->SetCompoundDbFileName(compound);
        set->SetUsageDbFileName(usage);
        project->GetCases()->Add(aCase);
        return project;
    }

    TempDir dir;
    std::string mivo, compound, usage;
};

TEST_F(InstallationTest, PathsInsideTheInstallationAreStoredRelativeAndFollowACopy) {
    auto project = ProjectWithOneCase(dir.File("install/output/"));
    // p.xml sits one folder below install, so install/output/ is stored as ../output/ and the Mivo
    // database as ../databases/mivo.sqlite.
    TProjectFile::Write(project, nullptr);
    const std::string text = ReadFile(dir.File("install/projects and cases/p.xml"));
    EXPECT_NE(text.find("ResultDirectory=\"../output/\""), std::string::npos) << text;
    EXPECT_NE(text.find("MivoDbFileName=\"../databases/mivo.sqlite\""), std::string::npos) << text;

    // A copy of the installation reads its own databases and output folder.
    std::filesystem::copy(dir.File("install"), dir.File("copy"), std::filesystem::copy_options::recursive);
    // Deleting the original means every path read back can only resolve into the copy.
    std::filesystem::remove_all(dir.File("install"));
    auto copied = TProjectFile::Read(dir.File("copy/projects and cases/p.xml"), nullptr);
    auto set = Supports<IProjectCase>(copied->GetCases()->GetItem(1))->GetCalculationSet();
    // The relative paths are resolved against the folder of the copied project file, giving
    // copy/output/ and copy/databases/usage.sqlite.
    EXPECT_EQ(set->GetResultDirectory(), dir.File("copy/output/"));
    EXPECT_EQ(set->GetUsageDbFileName(), dir.File("copy/databases/usage.sqlite"));
    EXPECT_TRUE(set->IsValid());
}

TEST_F(InstallationTest, PathsOutsideTheInstallationStayAbsolute) {
    auto project = ProjectWithOneCase(dir.File("elsewhere/"));
    TProjectFile::Write(project, nullptr);
    const std::string text = ReadFile(dir.File("install/projects and cases/p.xml"));
    // A result directory outside the installation is written as the absolute path it was given.
    EXPECT_NE(text.find("ResultDirectory=\"" + dir.File("elsewhere/") + "\""), std::string::npos) << text;
    // A project saved outside the installation keeps absolute paths to the installation's files.
    TProjectFile::WriteAs(project, dir.File("outside.xml"), nullptr);
    // This matches the "/i/a.sqlite" row with "/home/p.xml" in the PortablePath table: a path is
    // stored relative only when both it and the naming file lie inside the installation.
    EXPECT_NE(ReadFile(dir.File("outside.xml")).find("MivoDbFileName=\"" + mivo + "\""), std::string::npos);
}

TEST(PortablePathTest, RelativeOnlyInsideTheInstallation) {
    // Each row gives the path to store, the file whose folder it is stored relative to, the
    // installation folder and the text expected back.
    struct Case {
        std::string path, namingFile, installation, expected;
    } cases[] = {
        {"/i/databases/a.sqlite", "/i/projects/p.xml", "/i/", "../databases/a.sqlite"},
        {"/i/output/", "/i/projects/p.xml", "/i", "../output/"},
        {"/i/", "/i/Mivo2010.ini", "/i/", "./"},
        {"/i/x/y.txt", "/i/MivoSession.ini", "/i/", "x/y.txt"},
        {"/elsewhere/a.sqlite", "/i/projects/p.xml", "/i/", "/elsewhere/a.sqlite"},
        {"/i/a.sqlite", "/home/p.xml", "/i/", "/i/a.sqlite"},
        {"/ix/a.sqlite", "/i/p.xml", "/i/", "/ix/a.sqlite"},  // a sibling with a longer name
        {"/i/a.sqlite", "/i/p.xml", "", "/i/a.sqlite"},
        {"", "/i/p.xml", "/i/", ""},
    };
    // The rows trace the rules. "/i/databases/a.sqlite" named from "/i/projects/p.xml" goes up out
    // of projects to /i and down again, giving ../databases/a.sqlite. The installation may lack
    // its trailing slash, and /ix is not inside /i although it starts with the same letters. An
    // empty installation or an empty path leaves the text unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(PortablePath(c.path, c.namingFile, c.installation), c.expected) << c.path;
    // ResolvePortablePath undoes this by joining a relative path to the naming file's folder;
    // absolute and empty paths come back unchanged.
    EXPECT_EQ(ResolvePortablePath("../databases/a.sqlite", "/i/projects/p.xml"), "/i/databases/a.sqlite");
    EXPECT_EQ(ResolvePortablePath("../output/", "/i/projects/p.xml"), "/i/output/");
    EXPECT_EQ(ResolvePortablePath("/abs/a.sqlite", "/i/p.xml"), "/abs/a.sqlite");
    EXPECT_EQ(ResolvePortablePath("", "/i/p.xml"), "");
}

// The configuration has no MivoDataFolder key and is made read-only. Its text is compared before
// and after, to show that looking up the folders does not add the missing key.
TEST(ProgramFoldersTest, MissingDataFolderKeyWarnsAndNeverWritesTheConfiguration) {
    TempDir dir;
    IniFile ini(dir.File("Mivo2010.ini"));
    ini.Set("Setup", "OutputViewerFileName", "MivoOutputViewer");
    ini.Save();
    const std::string before = ReadFile(dir.File("Mivo2010.ini"));
    std::filesystem::permissions(dir.File("Mivo2010.ini"), std::filesystem::perms::owner_read);
    test::ScopedConsolePlatform platform;
    SetProgramFolder(dir.Path().string());
    const TProgramFolders& folders = GetProgramFolders();
    // Without the key, the data folder is the program folder itself with a trailing delimiter
    // added.
    EXPECT_EQ(folders.DataFolder, IncludeTrailingPathDelimiter(dir.Path().string()));
    EXPECT_EQ(ReadFile(dir.File("Mivo2010.ini")), before);
    EXPECT_EQ(InstallationDataFolder(), folders.DataFolder);
    // Clearing the shared program folder and restoring write permission leave nothing of this test
    // for later ones.
    SetProgramFolder("");
    std::filesystem::permissions(dir.File("Mivo2010.ini"), std::filesystem::perms::owner_all);
}

// Each name tries to climb out of or replace the result directory, or is empty, yet every written
// file must land directly in results and exist there.
TEST(CaseSummaryFileTest, CaseNamesNeverLeaveTheResultDirectory) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("results"));
    CaseDatabases db(dir);
    for (const char* name : {"../escape/evil", "../../evil", "/etc/evil", "..", ""}) {
        auto aCase = std::make_shared<TProjectCase>();
        aCase->SetName(name);
        aCase->GetCalculationSet()->SetResultDirectory(dir.File("results"));
        const std::string written = TCaseSummaryFile::Write(aCase, nullptr);
        EXPECT_EQ(std::filesystem::path(written).parent_path(), std::filesystem::path(dir.File("results")))
            << name;
        EXPECT_TRUE(FileExists(written)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape")));
    EXPECT_EQ(TCaseSummaryFile::FileNameOf(std::make_shared<TProjectCase>()), "/_.csv")
        << "no result directory, no name: still a plain file name";
}

// The working folder is switched to the temporary one, so a save under the relative placeholder ID
// "MivoProject" would leave a file there for the check below to find.
TEST(ProjectFacilitatorSaving, NeverSavedProjectIsNotWrittenUnderItsPlaceholder) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto project = std::make_shared<TProject>();
    project->SetID("MivoProject");
    project->SetName("../odd/name");
    EXPECT_TRUE(IsNeverSaved(project));
    // Saving a project that has never had a file name throws EMivoError instead of writing under
    // its placeholder.
    EXPECT_THROW(GetProjectFacilitator()->SaveProject(project), EMivoError);
    EXPECT_FALSE(FileExists(dir.File("MivoProject")));
    // The suggestion puts the project name into the given folder, turning "../odd/name" into
    // "__odd_name.xml" so it stays in that folder. A folder without a trailing delimiter gets one,
    // and a blank name falls back to Project.xml.
    EXPECT_EQ(SuggestedProjectFileName(project, "/p/"), "/p/__odd_name.xml");
    project->SetName("  ");
    EXPECT_EQ(SuggestedProjectFileName(project, "/p"), "/p/Project.xml");
    // Saving with an explicit file name is what clears the never-saved state.
    GetProjectFacilitator()->SaveProject(project, dir.File("chosen.xml"));
    EXPECT_FALSE(IsNeverSaved(project));
    EXPECT_TRUE(FileExists(dir.File("chosen.xml")));
    // The working folder and the shared project facilitator are put back, so later tests start
    // from the same state.
    std::filesystem::current_path(previous);
    ResetProjectFacilitator();
}

// The services know only crop 10 and compound 7, so crop 99 and compound 70 stay unresolved. The
// case's database paths name real files, so its calculation set is valid.
class EditingPiecesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        aCase->SetName("original");
        aCase->SetStartYear(2005);
        aCase->SetEndYear(2006);
        aCase->GetCrops()->Add(std::make_shared<TNameObject>("10", "Wheat"));
        aCase->GetCrops()->Add(std::make_shared<TNameObject>("99", "Gone crop"));
        aCase->GetCompounds()->Add(std::make_shared<TNameObject>("7", "Known"));
        aCase->GetCompounds()->Add(std::make_shared<TNameObject>("70", "Gone compound"));
        aCase->GetAreas()->Add(std::make_shared<TNameObject>("NUTS1_10K#4", "Noord"));
        auto set = aCase->GetCalculationSet();
        set->SetResultDirectory("/r/");
        set->SetMivoDbFileName(db.mivo);
        set->SetCompoundDbFileName(db.compound);
        set->SetUsageDbFileName(db.usage);
        auto crop = std::make_shared<TCrop>("10");
        crop->SetName("Wheat");
        services.services->crops["10"] = crop;
        services.services->compounds["7"] = std::make_shared<TCompound>("7");
    }

    // Members are built in declaration order. The fake services are installed before the case
    // exists and removed only after it is destroyed, and dir must come before db, which is built
    // from it.
    ScopedCaseServices services;
    TempDir dir;
    CaseDatabases db{dir};
    Ref<TProjectCase> aCase = std::make_shared<TProjectCase>();
};

TEST_F(EditingPiecesTest, UnresolvedCropsAndCompoundsAreListedForAnActiveValidCase) {
    EXPECT_TRUE(FindUnresolvedSelections(*aCase).Empty()) << "nothing looked up before activation";
    aCase->SetActive(true);
    const TUnresolvedSelections unresolved = FindUnresolvedSelections(*aCase);
    // Only codes the fake services return null for are listed: 99 among the crops and 70 among the
    // compounds.
    EXPECT_EQ(unresolved.CropCodes(), std::vector<std::string>{"99"});
    EXPECT_EQ(unresolved.CompoundCodes(), std::vector<std::string>{"70"});
    // The text has one line per kind, each code followed by its name in brackets.
    EXPECT_EQ(
        unresolved.Text(),
        "Crops not in the databases: 99 (Gone crop)\nCompounds not in the databases: 70 (Gone compound)\n");
    // A selection made from the known entries keeps the unknown ones, once each.
    auto known = std::make_shared<TIntfList>();
    known->Add(aCase->GetCrops()->GetItem(1));
    // Known holds crop 10, so WithUnresolved appends 99 to give 10, 99. Once 99 is in known as
    // well, the result is still 10, 99 with no second 99.
    EXPECT_EQ(Codes(WithUnresolved(known, unresolved.Crops)), (std::vector<std::string>{"10", "99"}));
    known->Add(unresolved.Crops.front());
    EXPECT_EQ(Codes(WithUnresolved(known, unresolved.Crops)), (std::vector<std::string>{"10", "99"}));
    // With invalid databases nothing was looked up, so nothing is reported.
    aCase->GetCalculationSet()->SetUsageDbFileName(dir.File("none.sqlite"));
    EXPECT_TRUE(FindUnresolvedSelections(*aCase).Empty());
}

TEST_F(EditingPiecesTest, SnapshotPutsEveryEditableValueBack) {
    aCase->SetActive(true);
    aCase->SetModified(false);
    // The snapshot is taken while the case is active, valid and unmodified; each step after it
    // changes one editable value before Restore.
    const TCaseSnapshot snapshot(aCase);
    const auto crops = Codes(aCase->GetCrops());
    const auto areas = Codes(aCase->GetAreas());
    aCase->SetName("edited");
    aCase->SetStartYear(2009);
    aCase->SetEndYear(2010);
    aCase->SetAreas(std::make_shared<TIntfList>());
    aCase->SetCrops(std::make_shared<TIntfList>());
    aCase->GetCalculationSet()->SetResultDirectory("/other/");
    // A missing usage database makes the set invalid, so the validity check after Restore shows
    // that the database path came back too.
    aCase->GetCalculationSet()->SetUsageDbFileName(dir.File("none.sqlite"));
    snapshot.Restore();
    EXPECT_EQ(aCase->GetName(), "original");
    EXPECT_EQ(aCase->GetStartYear(), 2005);
    EXPECT_EQ(aCase->GetEndYear(), 2006);
    EXPECT_EQ(Codes(aCase->GetCrops()), crops);
    EXPECT_EQ(Codes(aCase->GetAreas()), areas);
    EXPECT_EQ(aCase->GetCalculationSet()->GetResultDirectory(), "/r/");
    EXPECT_EQ(aCase->GetCalculationSet()->GetUsageDbFileName(), db.usage);
    EXPECT_TRUE(aCase->IsCalculationSetValid());
    // Restore also leaves the case unmodified, as it was when the snapshot was taken.
    EXPECT_FALSE(aCase->GetModified());
}

}  // namespace
}  // namespace mivo
