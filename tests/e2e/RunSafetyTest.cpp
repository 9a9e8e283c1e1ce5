// A case run never loses earlier files, never writes a ragged or non-finite row, and refuses a case it
// cannot run before it touches any file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/Locale.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/RunFile.h"
#include "core/framework/AspectIntf.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

/// Every file under the installation's output and logs folders and the session file, with its text.
using Snapshot = std::map<std::string, std::string>;

Snapshot TakeSnapshot(const std::string& installation) {
    Snapshot files;
    for (const char* folder : {"output", "logs"}) {
        const fs::path root = fs::path(installation) / folder;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[entry.path().string()] = test::ReadFile(entry.path().string());
    }
    files["session"] = test::ReadFile(GetProgramFolders().SessionFile);
    return files;
}

std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> differences;
    for (const auto& [path, text] : before) {
        auto found = after.find(path);
        if (found == after.end())
            differences.push_back("removed: " + path);
        else if (found->second != text)
            differences.push_back("changed: " + path);
    }
    for (const auto& [path, text] : after)
        if (!before.count(path))
            differences.push_back("added: " + path);
    return differences;
}

std::vector<std::string> FilesEndingIn(const std::string& installation, const std::string& suffix) {
    std::vector<std::string> found;
    for (const auto& [path, text] : TakeSnapshot(installation))
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(path);
    return found;
}

// Puts `prefix` before the code of the compounds of every case in the project file: all of them, or
// only the first of each case.
void RewriteCompoundCodes(const std::string& projectFile, const std::string& prefix, bool firstOnly) {
    std::string xml = test::ReadFile(projectFile);
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t block = xml.find("<Compounds>", pos);
        if (block == std::string::npos)
            break;
        const size_t end = xml.find("</Compounds>", block);
        out += xml.substr(pos, block - pos);
        std::string part = xml.substr(block, end - block);
        size_t at = 0;
        while ((at = part.find("<Code>", at)) != std::string::npos) {
            at += 6;
            part.insert(at, prefix);
            if (firstOnly)
                break;
        }
        out += part;
        pos = end;
    }
    out += xml.substr(pos);
    WriteFileAtomic(projectFile, out);
}

class RunSafetyTest : public E2ETest {
  protected:
    // Runs the case with a message hook that acts once `pairs` rows are out.
    TCaseRunResult RunWithHook(long long pairs, const std::function<void(TCaseRun&)>& action) {
        TCaseRun run;
        platform->SetProcessMessagesHook([&] {
            if (GetCaseCalculator()->PairsInRun() > pairs)
                action(run);
        });
        GetCaseCalculator()->SetThreadCount(2);
        GetCaseCalculator()->SetBatchSize(64);
        TCaseRunResult result = run.Run();
        platform->SetProcessMessagesHook({});
        return result;
    }
};

TEST_F(RunSafetyTest, FailedAndStoppedRunsLeaveTheEarlierFilesAsTheyWere) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    ASSERT_TRUE(OpenRegionCase(3, own.ProjectFile));
    TCaseRunResult first = RunCase(2);
    ASSERT_TRUE(first.Started);
    ASSERT_GT(first.Pairs, 200);
    EXPECT_EQ(ResolvePortablePath(
                  ReadIniValue(GetProgramFolders().SessionFile, "LastSession", "OutputFileName", ""),
                  GetProgramFolders().SessionFile),
              first.OutputFile);
    const Snapshot finished = TakeSnapshot(own.Folder);

    // A failure half-way (a write error, a broken database): the run reports it and leaves nothing.
    EXPECT_THROW(RunWithHook(100, [](TCaseRun&) { throw EMivoError("disk gone"); }), EMivoError);
    EXPECT_EQ(Differences(finished, TakeSnapshot(own.Folder)), std::vector<std::string>{});

    // Stopped half-way: the earlier files stay; the rows written are kept under "_aborted" names.
    TCaseRunResult stopped = RunWithHook(100, [](TCaseRun& run) { run.RequestStop(); });
    ASSERT_TRUE(stopped.Aborted);
    EXPECT_EQ(stopped.OutputFile, TCaseCalculator::AbortedFileName(first.OutputFile));
    const Snapshot after = TakeSnapshot(own.Folder);
    for (const auto& [path, text] : finished)
        EXPECT_EQ(after.at(path), text) << path;
    EXPECT_TRUE(FilesEndingIn(own.Folder, TRunFile::kTemporarySuffix).empty());
    ExpectRectangular(stopped.OutputFile);
    EXPECT_EQ(static_cast<long long>(FileLines(stopped.OutputFile).size()) - 1, stopped.Pairs);
    const auto meta = FileLines(stopped.MetaFile);
    ASSERT_GT(meta.size(), 19u);
    EXPECT_EQ(meta[19], "[RunState]");
    EXPECT_EQ(ReadIniValue(stopped.MetaFile, "RunState", "Aborted", ""), "True");
    EXPECT_EQ(ReadIniValue(stopped.MetaFile, "RunState", "Rows", ""), std::to_string(stopped.Pairs));
    EXPECT_TRUE(FileExists(TCaseCalculator::AbortedFileName(first.LogFile)));
    EXPECT_TRUE(FileExists(TCaseCalculator::AbortedFileName(first.IssuesFile)));
}

// Damaged compound properties make a model fail or overflow; rows keep every column and the failure
// is an issues line instead of a short row or an infinity.
TEST_F(RunSafetyTest, ModelFailuresKeepEveryColumnAndWriteNoInfinity) {
    struct Case {
        const char* value;
        const char* why;
    };
    for (const Case& c : {Case{"0", "division by zero"}, Case{"1e-308", "overflow to infinity"}}) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        auto own = MakeOwnInstallation(dir);
        {
            SqliteDatabase compounds(own.CompoundDatabase, SqliteDatabase::OpenMode::ReadWrite);
            compounds.Execute(std::string("UPDATE COMPOUNDS SET LD50_bee_ugai_bee = ") + c.value);
        }
        ASSERT_TRUE(OpenRegionCase(2, own.ProjectFile));
        TCaseRunResult result = RunCase(2);
        ASSERT_TRUE(result.Started);
        ASSERT_GT(result.Pairs, 0);
        ExpectRectangular(result.OutputFile);
        const auto lines = FileLines(result.OutputFile);
        EXPECT_EQ(Fields(lines[0], GetLocaleSeparators().List).size(), 93u);
        const std::string text = test::ReadFile(result.OutputFile);
        EXPECT_EQ(UpperCase(text).find("INF"), std::string::npos);
        EXPECT_EQ(UpperCase(text).find("NAN"), std::string::npos);
        bool reported = false;
        for (const auto& line : result.IssueLines)
            reported = reported || line.find("terrestrial model failed") != std::string::npos;
        EXPECT_TRUE(reported) << test::ReadFile(result.IssuesFile);
    }
}

// A damaged value in a reference table read during the run ends it with a message that names the
// table and column; the earlier files of the case stay as they were.
TEST_F(RunSafetyTest, BadReferenceValuesEndTheRunAndKeepTheEarlierFiles) {
    struct Case {
        const char* sql;    // on the main reference database
        const char* named;  // a part of the message
    };
    const std::vector<Case> cases = {
        {"UPDATE GRIDCELLS_10K SET SOILTEXTURECLASS = 12 WHERE NUTS1 = 'XB1'", "SOILTEXTURECLASS"},
        {"UPDATE GRIDCELLS_10K SET SOIL_PH = '6,5' WHERE NUTS1 = 'XB1'", "SOIL_PH"},
        {"UPDATE PARAMETERS SET PARAMETER_VALUE = 'abc' WHERE rowid = (SELECT MIN(rowid) FROM PARAMETERS)",
         "PARAMETERS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        test::TempDir dir;
        auto own = MakeOwnInstallation(dir);
        ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));
        ASSERT_TRUE(RunCase(2).Started);
        const Snapshot before = TakeSnapshot(own.Folder);
        {
            SqliteDatabase mivo(own.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
            mivo.Execute(c.sql);
        }
        ResetAll();
        SetProgramFolder(own.Folder);
        ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));
        try {
            RunCase(2);
            ADD_FAILURE() << "the run finished";
        } catch (const EMivoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(Differences(before, TakeSnapshot(own.Folder)), std::vector<std::string>{});
    }
}

// A text with a line break inside would split every row of its compound.
TEST_F(RunSafetyTest, LineBreaksInsideTextsNeverSplitARow) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    {
        SqliteDatabase compounds(own.CompoundDatabase, SqliteDatabase::OpenMode::ReadWrite);
        compounds.Execute(
            "UPDATE COMPOUNDS SET COMPOUND_NAME = 'Line' || char(13, 10) || 'break', "
            "CHEMICAL_CLASS = 'a' || char(10) || 'b'");
    }
    ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    ASSERT_GT(result.Pairs, 0);
    ExpectRectangular(result.OutputFile);
    EXPECT_EQ(static_cast<long long>(FileLines(result.OutputFile).size()) - 1, result.Pairs);
    EXPECT_NE(test::ReadFile(result.OutputFile).find("\"Line  break\""), std::string::npos);
}

// Settings a run cannot work with are refused with a message before any file is touched.
TEST_F(RunSafetyTest, CasesThatCannotRunAreRefusedBeforeAnyFileIsTouched) {
    struct Case {
        const char* name;
        std::function<void(const demo::TDemoSummary&)> damage;  // before the project opens
        std::function<void(const Ref<IProjectCase>&)> change;   // after the case is active
        const char* message;                                    // a part of the message
    };
    auto replaceCompoundCodes = [](const demo::TDemoSummary& own) {
        RewriteCompoundCodes(own.ProjectFile, "99999", false);
    };
    const std::vector<Case> cases = {
        {"period ends before it starts", nullptr,
         [](const Ref<IProjectCase>& c) {
             Supports<IPeriod>(c)->SetEndYear(Supports<IPeriod>(c)->GetStartYear() - 1);
         },
         "The case's period ends"},
        {"compound database damaged",
         [](const demo::TDemoSummary& own) { WriteFileAtomic(own.CompoundDatabase, "not a database"); },
         nullptr, "COMPOUND database: "},
        {"no compound of the case is in the database", replaceCompoundCodes, nullptr,
         "None of the active case's compounds is in its databases"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto own = MakeOwnInstallation(dir);
        ASSERT_TRUE(OpenRegionCase(2, own.ProjectFile));
        ASSERT_TRUE(RunCase(2).Started);
        const Snapshot before = TakeSnapshot(own.Folder);
        ResetAll();
        SetProgramFolder(own.Folder);
        if (c.damage)
            c.damage(own);
        auto aCase = OpenRegionCase(2, own.ProjectFile);
        ASSERT_TRUE(aCase);
        if (c.change)
            c.change(aCase);
        platform->ClearMessages();
        TCaseRunResult result = RunCase(2);
        EXPECT_FALSE(result.Started);
        ASSERT_FALSE(platform->Messages().empty());
        EXPECT_NE(platform->Messages().back().Text.find(c.message), std::string::npos)
            << platform->Messages().back().Text;
        EXPECT_EQ(Differences(before, TakeSnapshot(own.Folder)), std::vector<std::string>{});
    }
}

// Project and case names are the user's: whatever they hold, every file lands in the result folder.
TEST_F(RunSafetyTest, OddNamesNeverWriteOutsideTheResultFolder) {
    for (const char* name : {"../escape/evil", "a/b\\c", "con", "..", "line\r\nbreak"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        auto own = MakeOwnInstallation(dir);
        auto aCase = OpenRegionCase(1, own.ProjectFile);
        ASSERT_TRUE(aCase);
        Supports<IDescriptive>(aCase)->SetName(name);
        std::string results =
            fs::path(aCase->GetCalculationSet()->GetResultDirectory()).lexically_normal().string();
        while (results.size() > 1 && results.back() == '/')
            results.pop_back();
        TCaseRunResult result = RunCase(2);
        ASSERT_TRUE(result.Started);
        for (const std::string& file : {result.OutputFile, result.MetaFile}) {
            EXPECT_EQ(fs::path(file).parent_path().lexically_normal().string(), results) << file;
            EXPECT_TRUE(FileExists(file)) << file;
        }
        // Nothing appeared next to the installation or above the result folder.
        size_t outside = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file() && entry.path().string().rfind(own.Folder, 0) != 0)
                ++outside;
        EXPECT_EQ(outside, 0u);
    }
}

TEST_F(RunSafetyTest, UnknownSelectionsAreListedAndTheRestRuns) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    // The first compound of every case becomes one the database does not hold.
    RewriteCompoundCodes(own.ProjectFile, "77777", true);
    ASSERT_TRUE(OpenRegionCase(3, own.ProjectFile));
    TCaseRunResult result = RunCase(2);
    EXPECT_TRUE(result.Started);
    bool listed = false;
    for (const auto& m : platform->Messages())
        listed = listed || (m.Type == TMsgDlgType::mtWarning && m.Text.find("77777") != std::string::npos);
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace mivo::e2e
