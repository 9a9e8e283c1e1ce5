// Every command that writes a set of files changes all of them or none: a failure at each step of its
// commit, a full disk and a kill at any moment leave the earlier files as they were, and the same
// command run again writes what an undisturbed run writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "E2EFixture.h"
#include "common/FileSetCommit.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"

namespace mivo::e2e {
namespace {

#ifdef MIVO_CLI

namespace fs = std::filesystem;

/// Every regular file under the watched paths with its bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const std::string& root, const std::vector<std::string>& watched) {
    Snapshot files;
    for (const std::string& name : watched) {
        const fs::path path = fs::path(root) / name;
        if (fs::is_regular_file(path)) {
            files[path.string()] = test::ReadFile(path.string());
            continue;
        }
        if (!fs::is_directory(path))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files[entry.path().string()] = test::ReadFile(entry.path().string());
    }
    return files;
}

std::vector<std::string> Differences(const Snapshot& expected, const Snapshot& actual) {
    std::vector<std::string> differences;
    for (const auto& [path, bytes] : expected) {
        auto found = actual.find(path);
        if (found == actual.end())
            differences.push_back("missing: " + path);
        else if (found->second != bytes)
            differences.push_back("changed: " + path);
    }
    for (const auto& [path, bytes] : actual)
        if (!expected.count(path))
            differences.push_back("left: " + path);
    return differences;
}

/// How a process of the command-line tool is disturbed.
struct TDisturbance {
    std::vector<std::string> Environment;  ///< NAME=VALUE
    long long FileSizeLimit = -1;          ///< RLIMIT_FSIZE in bytes; -1: none
    int KillAfterMs = -1;                  ///< SIGKILL after that long; -1: never
};

TProcessOutcome RunDisturbed(const std::vector<std::string>& arguments, const std::string& log,
                             const TDisturbance& disturbance) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        for (const auto& variable : disturbance.Environment)
            putenv(const_cast<char*>(variable.c_str()));
        if (disturbance.FileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(disturbance.FileSizeLimit),
                               static_cast<rlim_t>(disturbance.FileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(MIVO_CLI)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(MIVO_CLI, argv.data());
        _exit(127);
    }
    if (disturbance.KillAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(disturbance.KillAfterMs));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), test::ReadFile(log)};
}

/// One command of the table: how to run it and what it writes. Rows for further commands (import
/// table, import cells, compare) take the same form.
struct TCommandRow {
    std::string Name;
    std::vector<std::string> Arguments;
    /// The files and folders the command writes, relative to the installation.
    std::vector<std::string> Watched;
    /// Whether two undisturbed runs write the same bytes (a GeoPackage holds its time).
    bool SameBytes = true;
    /// Files that hold the time they were written (a case summary): compared by name only.
    std::vector<std::string> Stamped = {};
};

class AllOrNothingTest : public E2ETest {
  protected:
    struct TCounts {
        int Faults = 0, DiskFull = 0, Immutable = 0, Kills = 0;
    };

    // Makes every watched file distinct from what the command writes, so that a file the command
    // replaced shows as changed.
    void MarkEarlierFiles(const Snapshot& files) {
        for (const auto& [path, bytes] : files) {
            if (fs::path(path).extension() == ".ini")  // the command sets one value of the session
                WriteIniValue(path, "LastSession", "OutputFileName", "earlier.csv");
            else
                WriteFileAtomic(path, bytes + "\nearlier " + fs::path(path).filename().string() + "\n");
        }
    }

    // The earlier bytes of a file are still there, or, for a process killed between two renames of
    // its set, kept under the backup name that the next command restores.
    static std::vector<std::string> LostEarlierFiles(const Snapshot& earlier) {
        std::vector<std::string> lost;
        for (const auto& [path, bytes] : earlier) {
            const std::string backup = path + TFileSetCommit::kBackupSuffix;
            const bool kept = (FileExists(path) && test::ReadFile(path) == bytes) ||
                              (FileExists(backup) && test::ReadFile(backup) == bytes);
            if (!kept)
                lost.push_back(path);
        }
        return lost;
    }

    void CheckRow(const TCommandRow& row, const std::string& root, const std::string& log, TCounts& counts) {
        SCOPED_TRACE(row.Name);
        // Undisturbed: what the command writes.
        const auto started = std::chrono::steady_clock::now();
        TProcessOutcome undisturbed = RunMivoProcess(row.Arguments, log);
        ASSERT_EQ(undisturbed.ExitCode, 0) << undisturbed.Text;
        const int durationMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count());
        const Snapshot written = Take(root, row.Watched);
        MarkEarlierFiles(written);
        const Snapshot earlier = Take(root, row.Watched);

        auto expectEarlier = [&](const TProcessOutcome& outcome, const std::string& what) {
            EXPECT_NE(outcome.ExitCode, 0) << what << "\n" << outcome.Text;
            EXPECT_EQ(Differences(earlier, Take(root, row.Watched)), std::vector<std::string>{})
                << what << "\n"
                << outcome.Text;
        };
        // A failure at each step of the commit in turn, until the command no longer meets one.
        for (int step = 1;; ++step) {
            const std::string what = "fault at step " + std::to_string(step);
            const TProcessOutcome outcome =
                RunDisturbed(row.Arguments, log, {{"MIVO_FAULT_AT=" + std::to_string(step)}});
            if (outcome.ExitCode == 0)
                break;
            ++counts.Faults;
            expectEarlier(outcome, what);
            EXPECT_NE(outcome.Text.find("Input/output error"), std::string::npos) << what << outcome.Text;
            EXPECT_NE(outcome.Text.find(ExcludeTrailingPathDelimiter(root)), std::string::npos)
                << what << ": no file named\n"
                << outcome.Text;
            ASSERT_LT(step, 100);
            WriteEarlier(earlier);
        }
        WriteEarlier(earlier);
        // A full disk: the file-size limit stops the first file that grows past it.
        for (long long limit : {0LL, 200LL, 4096LL, 100000LL}) {
            const std::string what = "file size limit " + std::to_string(limit);
            const TProcessOutcome outcome = RunDisturbed(row.Arguments, log, {{}, limit, -1});
            if (outcome.ExitCode == 0) {  // every file of this command fits under the limit
                WriteEarlier(earlier);
                continue;
            }
            ++counts.DiskFull;
            expectEarlier(outcome, what);
        }
        // A file that cannot be replaced (immutable): the command fails naming it, nothing changes.
        const std::string locked = earlier.rbegin()->first;
        if (std::system(("chattr +i '" + locked + "' 2>/dev/null").c_str()) == 0) {
            ++counts.Immutable;
            const TProcessOutcome outcome = RunDisturbed(row.Arguments, log, {});
            std::system(("chattr -i '" + locked + "'").c_str());
            expectEarlier(outcome, "immutable " + locked);
        }
        // Killed at a moment chosen at random, a few times; then killed inside the commit itself.
        // A killed command leaves the earlier set, or (killed while it exited) the whole new one.
        auto allNew = [&] {
            for (const auto& [path, bytes] : written) {
                const bool stamped = std::any_of(row.Stamped.begin(), row.Stamped.end(),
                                                 [&](const std::string& s) { return root + s == path; });
                if (!FileExists(path) || FileExists(path + TFileSetCommit::kBackupSuffix))
                    return false;
                const std::string now = test::ReadFile(path);
                if (row.SameBytes && !stamped ? now != bytes : now == earlier.at(path))
                    return false;
            }
            return true;
        };
        auto expectKept = [&](const TProcessOutcome& outcome, const std::string& what) {
            if (outcome.ExitCode == 0) {  // it finished before the kill: nothing to check
                WriteEarlier(earlier);
                return;
            }
            ++counts.Kills;
            const std::vector<std::string> lost = LostEarlierFiles(earlier);
            EXPECT_TRUE(lost.empty() || allNew()) << what << ": lost " << lost.front() << "\n"
                                                  << outcome.Text;
            WriteEarlier(earlier);
        };
        std::mt19937 random(37);
        for (int kill = 0; kill < 3; ++kill) {
            const int afterMs = std::uniform_int_distribution<int>(0, std::max(1, durationMs))(random);
            expectKept(RunDisturbed(row.Arguments, log, {{}, -1, afterMs}),
                       "killed after " + std::to_string(afterMs) + " ms");
        }
        for (int step = 1; step < 100; ++step) {
            const TProcessOutcome outcome = RunDisturbed(
                row.Arguments, log, {{"MIVO_FAULT_AT=" + std::to_string(step), "MIVO_FAULT_KILL=1"}});
            expectKept(outcome, "killed at step " + std::to_string(step));
            if (outcome.ExitCode == 0)
                break;
        }
        // Run again after all that: what an undisturbed run writes, and no temporary or backup left.
        const TProcessOutcome again = RunMivoProcess(row.Arguments, log);
        ASSERT_EQ(again.ExitCode, 0) << again.Text;
        Snapshot after = Take(root, row.Watched);
        Snapshot expected = written;
        for (const std::string& stamped : row.Stamped)
            after[root + stamped] = expected[root + stamped] = "(stamped)";
        if (row.SameBytes) {
            EXPECT_EQ(Differences(expected, after), std::vector<std::string>{});
        } else {
            std::vector<std::string> names, expectedNames;
            for (const auto& entry : after)
                names.push_back(entry.first);
            for (const auto& entry : written)
                expectedNames.push_back(entry.first);
            EXPECT_EQ(names, expectedNames);
        }
    }

    // Puts the earlier files back where a step ran to its end (the last step commits the set).
    static void WriteEarlier(const Snapshot& earlier) {
        for (const auto& [path, bytes] : earlier)
            if (!FileExists(path) || test::ReadFile(path) != bytes)
                WriteFileAtomic(path, bytes);
    }
};

TEST_F(AllOrNothingTest, EveryCommandChangesAllItsFilesOrNone) {
    test::TempDir dir;
    const demo::TDemoSummary own = MakeOwnInstallation(dir);
    const std::string root = own.Folder;
    const std::string log = dir.File("mivo.log");
    const std::string project = SmallProject(own.ProjectFile);
    const std::string caseName = "Garvale (XB1) 2009-2010";
    fs::create_directories(root + "files");
    const std::string output = root + "output/Demo project_Garvale (XB1) 2009-2010_2009_2010.csv";

    const std::vector<TCommandRow> rows = {
        {"run",
         {"run", project, "--case", caseName},
         {"output", "logs", "MivoSession.ini"},
         true,
         {"output/Garvale (XB1) 2009-2010.csv"}},
        {"merge",
         {"merge", project, "--case", caseName, "--shards", "2"},
         {"output/Demo project_Garvale (XB1) 2009-2010_2009_2010.csv",
          "output/Demo project_Garvale (XB1) 2009-2010_2009_2010_meta.txt", "logs", "MivoSession.ini"}},
        {"gis",
         {"gis", output, "-o", root + "files/grid.gpkg", "--raster", root + "files/grid.tif"},
         {"files/grid.gpkg", "files/grid.tif"},
         false},
        {"export-table",
         {"export-table", root, "CROPS", "-o", root + "files/crops.csv"},
         {"files/crops.csv"}},
        {"report",
         {"report", output, "--all", "-o", root + "files/report.xlsx", "--install", root},
         {"files/report.xlsx"},
         false},
        {"compare",
         {"compare", output, output, "-o", root + "files/cmp"},
         {"files/cmp_pairs.csv", "files/cmp_unmatched.csv", "files/cmp.xlsx", "files/cmp.html",
          "files/cmp_pairs_meta.txt"},
         false},
        {"check report", {"check", root, "--report", root + "files/check.csv"}, {"files/check.csv"}},
    };
    TCounts counts;
    for (const TCommandRow& row : rows) {
        if (row.Name == "merge") {
            for (const char* shard : {"1/2", "2/2"}) {
                const auto outcome =
                    RunMivoProcess({"run", project, "--case", caseName, "--shard", shard}, log);
                ASSERT_EQ(outcome.ExitCode, 0) << outcome.Text;
            }
        }
        CheckRow(row, root, log, counts);
    }
    // The counts go to the test's output, for the record of what was tried.
    std::cout << "Injected " << counts.Faults << " commit faults, " << counts.DiskFull << " full disks, "
              << counts.Immutable << " immutable files and " << counts.Kills << " kills\n";
    EXPECT_GT(counts.Faults, 20);
    EXPECT_GT(counts.Kills, 15);
}

#endif

}  // namespace
}  // namespace mivo::e2e
