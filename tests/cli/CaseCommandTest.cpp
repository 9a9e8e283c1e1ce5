// Projects and cases made on the command line: the file the desktop writes, the case editor's
// rules and messages, the selections by code, name or "all", and paths read from the current folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/CalculationSet.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFile.h"

namespace mivo::e2e {
namespace {

class CaseCommandTest : public E2ETest {};

// Reads each item's ID through IPersistent, going from First to Last inclusive, which are the
// bounds the collection reports.
std::vector<std::string> Ids(const Ref<IIntfIndexedCollection>& list) {
    std::vector<std::string> ids;
    for (int i = list->First(); i <= list->Last(); ++i)
        ids.push_back(Supports<IPersistent>(list->GetItem(i))->GetID());
    return ids;
}

// Compares names exactly and returns nullptr when no case matches; callers check the result with
// ASSERT_TRUE.
Ref<IProjectCase> CaseNamed(const Ref<IProject>& project, const std::string& name) {
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i)
        if (Supports<IDescriptive>(cases->GetItem(i))->GetName() == name)
            return Supports<IProjectCase>(cases->GetItem(i));
    return nullptr;
}

TEST_F(CaseCommandTest, CasesAreMadeChangedAndRemovedWithTheEditorsRules) {
    test::TempDir dir;
    const demo::TDemoSummary own = MakeOwnInstallation(dir);
    const std::string log = dir.File("mivo.log");
    const std::string file = own.Folder + "projects and cases/New.xml";
    // The project must exist before any case command, so a failure stops the test here.
    ASSERT_EQ(RunMivoProcess({"project", "new", file, "--owner", "Tester"}, log).ExitCode, 0);
    EXPECT_NE(test::ReadFile(file).find("<Code Value=\"New.xml\" />"), std::string::npos)
        << "the code names the file relative to itself";

    const TProcessOutcome added =
        RunMivoProcess({"case", "add", file, "--name", "Garvale 2010", "--period", "2010", "--regions", "xb1",
                        "--crops", "all", "--compounds", "all"},
                       log);
    // ASSERT so that a failed add stops the test before the file is read; the process text shows
    // why it failed.
    ASSERT_EQ(added.ExitCode, 0) << added.Text;
    auto project = TProjectFile::Read(file, nullptr);
    auto aCase = CaseNamed(project, "Garvale 2010");
    ASSERT_TRUE(aCase);
    // The lowercase xb1 is expected to select exactly one area.
    EXPECT_EQ(Ids(aCase->GetAreas()), std::vector<std::string>{"NUTS1_10K#5"});
    EXPECT_EQ(Supports<IDescriptive>(aCase->GetAreas()->GetItem(1))->GetName(), "Garvale");
    // A single year given as the period yields the same start and end year.
    EXPECT_EQ(Supports<IPeriod>(aCase)->GetStartYear(), 2010);
    EXPECT_EQ(Supports<IPeriod>(aCase)->GetEndYear(), 2010);
    EXPECT_GT(aCase->GetCrops()->GetCount(), 1);
    // Kept for comparison after the case set below.
    const int compounds = aCase->GetCompounds()->GetCount();
    EXPECT_GT(compounds, 1);
    // The editor's suggestions: the installation's output folder and its one database of each kind.
    auto set = aCase->GetCalculationSet();
    EXPECT_EQ(set->GetResultDirectory(), own.Folder + "output/");
    EXPECT_EQ(set->GetUsageDbFileName(), own.UsageDatabase);
    EXPECT_EQ(set->GetMivoDbFileName(), own.MivoDatabase);

    // What the editor refuses is refused with its message, and the file stays as it was.
    const std::string stored = test::ReadFile(file);
    // Each entry pairs extra arguments with a piece of the expected message. The first name
    // differs from the existing one only in letter case, so the clash check ignores case. The last
    // entry passes the result database as the usage database.
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } refused[] = {
        {{"--name", "GARVALE 2010"}, "The project already contains a case with the name GARVALE 2010!"},
        {{"--name", ""}, "The case name should be filled in."},
        {{"--name", "x", "--output-folder", dir.File("nowhere")},
         "The selected Output Folder does not exist. Please correct"},
        {{"--name", "x", "--regions", "XZ9"}, "has no region with the code \"XZ9\""},
        {{"--name", "x", "--country", "XZ"}, "has no region of the country \"XZ\""},
        {{"--name", "x", "--period", "1999"}, "The year 1999 is not among the years of the usage database"},
        {{"--name", "x", "--period", "2010-2009"},
         "The period's first year 2010 lies after its last year 2009."},
        {{"--name", "x", "--crops", "no such crop"},
         "No crop \"no such crop\" among those the databases offer"},
        {{"--name", "x", "--usage-db", own.MivoDatabase}, "USAGE"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Message);
        // Every attempt is a case add on the same file, followed by that entry's arguments.
        std::vector<std::string> arguments{"case", "add", file};
        arguments.insert(arguments.end(), r.Arguments.begin(), r.Arguments.end());
        const TProcessOutcome outcome = RunMivoProcess(arguments, log);
        // Expects exit code 1, the message somewhere in the output, and a file identical byte for
        // byte.
        EXPECT_EQ(outcome.ExitCode, 1) << outcome.Text;
        EXPECT_NE(outcome.Text.find(r.Message), std::string::npos) << outcome.Text;
        EXPECT_EQ(test::ReadFile(file), stored);
    }

    // Changed: another name, the whole country, two crops by code and name; then listed and removed.
    const TProcessOutcome changed =
        RunMivoProcess({"case", "set", file, "Garvale 2010", "--name", "Country XB", "--country", "XB"}, log);
    ASSERT_EQ(changed.ExitCode, 0) << changed.Text;
    project = TProjectFile::Read(file, nullptr);
    aCase = CaseNamed(project, "Country XB");
    ASSERT_TRUE(aCase);
    // The whole country XB replaces the single area with 4 areas.
    EXPECT_EQ(aCase->GetAreas()->GetCount(), 4);
    EXPECT_EQ(aCase->GetCompounds()->GetCount(), compounds) << "what was not named stays";
    const TProcessOutcome listed = RunMivoProcess({"case", "list", file}, log);
    // A list line holds the name, the period as first-last and the area count, separated by tabs.
    EXPECT_NE(listed.Text.find("Country XB\t2010-2010\t4 areas"), std::string::npos) << listed.Text;
    // The case is named in lowercase here, so show finds cases regardless of letter case.
    const TProcessOutcome shown = RunMivoProcess({"case", "show", file, "country xb"}, log);
    EXPECT_NE(shown.Text.find("NUTS1_10K#5  Garvale"), std::string::npos) << shown.Text;
    ASSERT_EQ(RunMivoProcess({"case", "remove", file, "Country XB"}, log).ExitCode, 0);
    // After remove, the project holds no cases.
    EXPECT_EQ(TProjectFile::Read(file, nullptr)->GetCases()->GetCount(), 0);
}

TEST_F(CaseCommandTest, QueryReadsARelativeDatabaseFromTheCurrentFolder) {
    test::TempDir dir;
    const std::string log = dir.File("query.log");
    const std::string installation = Summary().Folder;
    // Runs the program through the shell from the installation folder, so the relative --database
    // path is read from there. The quotes keep paths with spaces whole, and all output goes to the
    // log.
    const int found =
        std::system(("cd '" + installation + "' && '" + MIVO_CLI +
                     "' query --database mivostudio/mivostudio.sqlite --list >'" + log + "' 2>&1")
                        .c_str());
    EXPECT_EQ(found, 0) << test::ReadFile(log);
    // The log shows the path made absolute; installation is expected to end with a slash, since
    // the two are joined directly.
    EXPECT_NE(test::ReadFile(log).find("database: " + installation + "mivostudio/mivostudio.sqlite"),
              std::string::npos)
        << test::ReadFile(log);
    // From the empty temporary folder the same relative path names no file, so the run must fail.
    const int missing =
        std::system(("cd '" + dir.Path().string() + "' && '" + MIVO_CLI +
                     "' query --database mivostudio/mivostudio.sqlite --list >'" + log + "' 2>&1")
                        .c_str());
    EXPECT_NE(missing, 0);
    // Here the folder and the relative path are joined with a slash in the message.
    EXPECT_NE(test::ReadFile(log).find("The result database does not exist: " + dir.Path().string() +
                                       "/mivostudio/mivostudio.sqlite"),
              std::string::npos)
        << test::ReadFile(log);
}

}  // namespace
}  // namespace mivo::e2e
