/*
 * Shared fixture and helpers for the end-to-end tests. Each suite builds one demo installation in
 * a temporary folder. Before and after every test, all process-wide instances are reset, and the
 * program folder is pointed at that installation or cleared, so tests do not see each other's
 * state. OpenRegionCase opens a project, picks a one-area case, trims its compounds and activates
 * it. RunCase then runs the active case and checks the output's shape through ExpectRectangular,
 * which uses FileLines and Fields. RunMivoProcess forks and runs the command-line tool with its
 * output captured in a log, and SmallProject writes a trimmed copy of a project XML.
 */
#include "E2EFixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/FileUtils.h"
#include "common/IniComponent.h"
#include "common/Locale.h"
#include "common/ProgramFolders.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfList.h"
#include "core/project/CaseServices.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/SchemaManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/RefDataCase.h"

namespace mivo::e2e {

// Suite-wide state, built in SetUpTestSuite and released in TearDownTestSuite; Installation() and
// Summary() dereference summary_, so they are only usable between the two.
std::unique_ptr<test::TempDir> E2ETest::dir_;
std::unique_ptr<demo::TDemoSummary> E2ETest::summary_;

void E2ETest::SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    demo::TDemoOptions options;
    options.Folder = dir_->File("demo");
    summary_ = std::make_unique<demo::TDemoSummary>(demo::CreateDemoInstallation(options));
}

void E2ETest::TearDownTestSuite() {
    // The summary is released first, while the folder it names inside dir_ still exists.
    summary_.reset();
    dir_.reset();
}

void E2ETest::ResetAll() {
    ResetCaseCalculator();
    SetDebugManager(nullptr);
    ResetProjectFacilitator();
    SetActiveCaseProvider(nullptr);
    SetCaseServices(nullptr);
    ResetDomainManager();
    ResetDatabaseComponent();
    ResetSchemaManager();
    ResetIniComponent();
    ResetProgramFolders();
}

void E2ETest::SetUp() {
    ResetAll();
    // The reset comes before the folder is set, so no instance made for an earlier folder survives
    // into this test.
    SetProgramFolder(summary_->Folder);
}

void E2ETest::TearDown() {
    ResetAll();
    SetProgramFolder("");
}

demo::TDemoSummary E2ETest::MakeOwnInstallation(test::TempDir& dir) {
    demo::TDemoOptions options;
    options.Folder = dir.File("demo");
    demo::TDemoSummary own = demo::CreateDemoInstallation(options);
    // Resetting after creation and before SetProgramFolder makes every shared instance built later
    // read the new folder; the suite's installation stays untouched for the other tests.
    ResetAll();
    SetProgramFolder(own.Folder);
    return own;
}

Ref<IProjectCase> E2ETest::OpenRegionCase(int compounds, const std::string& projectFile) {
    // An empty projectFile means the suite's demo project.
    auto project =
        GetProjectFacilitator()->OpenProject(projectFile.empty() ? summary_->ProjectFile : projectFile);
    EXPECT_TRUE(project);
    if (!project)
        return nullptr;
    auto cases = project->GetCases();
    Ref<IProjectCase> regionCase;
    // The loop does not stop at a match, so if several cases have exactly one area, the last of
    // them is used.
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = Supports<IProjectCase>(cases->GetItem(i));
        if (aCase && aCase->GetAreas()->GetCount() == 1)
            regionCase = aCase;
    }
    EXPECT_TRUE(regionCase) << "the demo project has a case of one region";
    if (!regionCase)
        return nullptr;
    auto all = regionCase->GetCompounds();
    auto kept = std::make_shared<TIntfList>();
    // Keeps the first `compounds` items in list order; a case with fewer keeps all of them, and 0
    // or less keeps none.
    for (int i = all->First(); i <= all->Last() && kept->GetCount() < compounds; ++i)
        kept->Add(all->GetItem(i));
    regionCase->SetCompounds(kept);
    regionCase->SetActive(true);
    return regionCase;
}

TCaseRunResult E2ETest::RunCase(int threads) {
    // The count is set on the shared calculator and stays in effect for later runs until the next
    // reset.
    GetCaseCalculator()->SetThreadCount(threads);
    TCaseRun run;
    TCaseRunResult result = run.Run();
    // A run that did not start returns without any check of its output file.
    if (result.Started)
        ExpectRectangular(result.OutputFile);
    return result;
}

void ExpectRectangular(const std::string& outputFile) {
    // A missing or empty file passes; only the shape of an existing file is checked.
    if (!FileExists(outputFile))
        return;
    const auto lines = FileLines(outputFile);
    if (lines.empty())
        return;
    const char sep = GetLocaleSeparators().List;
    const size_t columns = Fields(lines[0], sep).size();
    for (size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(Fields(lines[i], sep).size(), columns)
            << outputFile << " line " << i + 1 << ": " << lines[i];
}

// No quoting is honoured: "a,\"b,c\"" gives three fields. An empty line gives one empty field, and
// "a," gives "a" and "".
std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t pos = line.find(separator, start);
        fields.push_back(line.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos)
            return fields;
        start = pos + 1;
    }
}

// Lines end only at CR LF, and a lone LF stays inside a line. "x\r\ny\r\n" gives "x" and "y"
// because the loop stops once start reaches the end; "x\r\ny" also gives "x" and "y".
std::vector<std::string> FileLines(const std::string& path) {
    std::string text = test::ReadFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));  // an unterminated last line shows as such
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

#ifdef MIVO_CLI
// In the child, stdout and stderr both go to the truncated log. putenv keeps pointers to the
// strings, which live in the child's copy of memory until execv. 127 means execv failed, and a
// child killed by a signal reports 128 plus its number, e.g. 137 for SIGKILL.
TProcessOutcome RunMivoProcess(const std::vector<std::string>& arguments, const std::string& log,
                               const std::vector<std::string>& environment) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        for (const auto& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv{const_cast<char*>(MIVO_CLI)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(MIVO_CLI, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), test::ReadFile(log)};
}
#endif

// For each exact "<outer>" tag, keepFirst copies text up to the end of the first `count`
// "</inner>" tags and resumes at "</outer>", dropping the rest; inner.size() + 3 is the length of
// "</", the name and ">". Example: "<Crops><Crop>a</Crop><Crop>b</Crop></Crops>" with count 1
// becomes "<Crops><Crop>a</Crop></Crops>".
std::string SmallProject(const std::string& projectFile) {
    std::string xml = test::ReadFile(projectFile);
    auto keepFirst = [&xml](const std::string& outer, const std::string& inner, int count) {
        std::string out;
        size_t pos = 0;
        for (;;) {
            const size_t begin = xml.find("<" + outer + ">", pos);
            if (begin == std::string::npos)
                break;
            const size_t end = xml.find("</" + outer + ">", begin);
            size_t cut = begin;
            for (int i = 0; i < count; ++i)
                cut = xml.find("</" + inner + ">", cut) + inner.size() + 3;
            out += xml.substr(pos, cut - pos);
            pos = end;
        }
        xml = out + xml.substr(pos);
    };
    keepFirst("Crops", "Crop", 1);
    keepFirst("Compounds", "Compound", 2);
    const std::string small = ExtractFilePath(projectFile) + "Small project.xml";
    WriteFileAtomic(small, xml);
    return small;
}

}  // namespace mivo::e2e
