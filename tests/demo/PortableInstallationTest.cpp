// An installation works wherever it is copied or moved: the demo installation is copied, the
// original deleted, and the demo case run from the copy as `mivo run` does; every file the run
// writes lands inside the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/CaseRun.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/project/CaseServices.h"
#include "core/project/CaseSummaryFile.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/SchemaManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/RefDataCase.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo::demo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Called before and after each pass, so that no shared instance keeps the calculator, debug
// manager, project, databases, schema, ini settings or program folder of the previous installation
// folder.
void ResetAll() {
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

// Both paths are normalised lexically, without touching the disk, and the relative path is tested.
// For example, "/t/copy/output/a.csv" against "/t/copy" gives "output/a.csv", which is inside;
// "/t/original/x" gives "../original/x", whose first element is "..", so it is outside. The folder
// itself gives ".", which counts as inside. An empty result, which lexically_relative returns when
// the roots differ, counts as outside.
bool Inside(const std::string& path, const fs::path& folder) {
    const auto relative = fs::path(path).lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

TEST(PortableInstallationTest, CopiedDemoRunsItsCaseIntoTheCopy) {
    TempDir dir;
    TDemoOptions options;
    options.Folder = dir.File("original");
    CreateDemoInstallation(options);
    // Two passes over the same checks: one copies the installation and deletes the original, the
    // other renames it.
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "copied");
        const fs::path copy = dir.Path() / (moved ? "moved" : "copy");
        if (moved) {
            // The copied pass deleted the original, so it is built again before it is renamed.
            CreateDemoInstallation(options);
            fs::rename(dir.File("original"), copy);
        } else {
            fs::copy(dir.File("original"), copy, fs::copy_options::recursive);
            fs::remove_all(dir.File("original"));
        }
        // With the original gone, any path still pointing there finds nothing, rather than reading
        // or writing the old files.
        ASSERT_FALSE(fs::exists(dir.File("original")));

        // As `mivo run` does: the installation is the folder that holds the project's folder.
        test::ScopedConsolePlatform platform;
        ResetAll();
        SetProgramFolder(copy.string());
        // The session file sits at the root of the installation. Its stored project file name is
        // resolved relative to the session file itself.
        const std::string session = (copy / "MivoSession.ini").string();
        const std::string projectFile =
            ResolvePortablePath(ReadIniValue(session, "LastSession", "ProjectFileName"), session);
        EXPECT_EQ(projectFile, (copy / "projects and cases/Demo project.xml").string());
        // The project file must not contain the absolute folder the installation was created in.
        EXPECT_EQ(ReadTextFile(projectFile).find(options.Folder), std::string::npos)
            << "the project file names the folder the installation was made in";
        auto project = GetProjectFacilitator()->OpenProject(projectFile);
        ASSERT_TRUE(project);
        auto cases = project->GetCases();
        Ref<IProjectCase> regionCase;
        // Keeps the case with exactly one area. If several match, the last one wins.
        for (int i = cases->First(); i <= cases->Last(); ++i)
            if (auto aCase = Supports<IProjectCase>(cases->GetItem(i)); aCase->GetAreas()->GetCount() == 1)
                regionCase = aCase;
        ASSERT_TRUE(regionCase);
        auto set = regionCase->GetCalculationSet();
        for (const std::string& path : {set->GetMivoDbFileName(), set->GetCompoundDbFileName(),
                                        set->GetUsageDbFileName(), set->GetResultDirectory()})
            EXPECT_TRUE(Inside(path, copy)) << path;
        // Two compounds keep the run short.
        auto kept = std::make_shared<TIntfList>();
        auto all = regionCase->GetCompounds();
        // Keeps at most the first two compounds of the case, and fewer if it has fewer.
        for (int i = all->First(); i <= all->Last() && kept->GetCount() < 2; ++i)
            kept->Add(all->GetItem(i));
        regionCase->SetCompounds(kept);
        regionCase->SetActive(true);
        ASSERT_TRUE(regionCase->IsCalculationSetValid());

        // A single thread.
        GetCaseCalculator()->SetThreadCount(1);
        TCaseRun run;
        // No case is passed to the run; the case was made active just above.
        const TCaseRunResult result = run.Run();
        ASSERT_TRUE(result.Started);
        EXPECT_GT(result.Pairs, 0);
        // The session's output file name is among the files checked, because the run stores the
        // output it wrote there.
        const std::vector<std::string> written = {
            result.OutputFile,
            result.MetaFile,
            result.LogFile,
            result.IssuesFile,
            TCaseSummaryFile::FileNameOf(regionCase),
            ResolvePortablePath(ReadIniValue(session, "LastSession", "OutputFileName"), session)};
        for (const std::string& file : written) {
            EXPECT_TRUE(Inside(file, copy)) << file;
            EXPECT_TRUE(FileExists(file)) << file;
        }
        // The run must not have recreated the original folder through some absolute path.
        EXPECT_FALSE(fs::exists(dir.File("original"))) << "nothing was written to the old place";
        // Resets again so the shared instances do not point into this pass's folder for the next
        // pass or for other tests.
        ResetAll();
        SetProgramFolder("");
    }
}

}  // namespace
}  // namespace mivo::demo
