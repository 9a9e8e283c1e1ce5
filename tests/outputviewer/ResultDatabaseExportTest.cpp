/*
 * Tests exporting the loaded output table to the MivoStudio result database, through the session's
 * SaveToMivoStudio and through TResultDatabaseExporter directly. The export replaces the VALUES
 * table, stamps the latest version row, refuses missing or foreign databases, fills missing area
 * names and can compact the file. A running MivoStudio is asked to close over a per-user socket
 * channel: FakeExplorer listens on that channel, and ProcessPlatform scripts the process list and
 * records any termination, which must never happen. ScopedEnv points XDG_RUNTIME_DIR at a
 * temporary folder so the channel's socket lives there. Real sleep processes named MivoStudio
 * check that unrelated processes survive an export.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "OutputFileFixture.h"
#include "common/FileUtils.h"
#include "common/InstanceChannel.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ResultDatabaseExporter.h"

namespace mivo::test {
namespace {

/// A console platform with a scripted process list.
class ProcessPlatform : public ConsolePlatform {
  public:
    // Messages go to the recorder only; the object registers itself as the current platform and
    // clears that in its destructor.
    ProcessPlatform() {
        SetQuiet(true);
        SetRecordOnly(true);
        SetPlatform(this);
    }
    ~ProcessPlatform() override { SetPlatform(nullptr); }
    std::vector<ProcessInfo> ListProcesses() override { return running; }
    // Records the pid and drops it from running, so a later ListProcesses no longer shows it;
    // always reports success.
    bool TerminateProcess(int pid) override {
        terminated.push_back(pid);
        std::erase_if(running, [&](const ProcessInfo& p) { return p.Pid == pid; });
        return true;
    }
    std::vector<ProcessInfo> running;
    std::vector<int> terminated;
};

/// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // Keeps the previous value, if any, so the destructor can restore it or unset a variable that
    // did not exist before.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name passed in must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<std::string> Texts(const ConsolePlatform& platform) {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages())
        texts.push_back(m.Text);
    return texts;
}

std::vector<std::string> Columns(SqliteDatabase& db, const std::string& table) {
    std::vector<std::string> columns;
    // Lists each column as "name type" in declaration order (cid); the table name is bound, so
    // "VALUES" needs no quoting.
    auto q = db.Prepare("SELECT name || ' ' || type FROM pragma_table_info(?) ORDER BY cid;");
    q.Bind(1, table);
    while (q.Step())
        columns.push_back(q.GetText(0));
    return columns;
}

OutputRow Row(const std::string& compound) {
    OutputRow row;
    row.Compound = compound;
    return row;
}

// Builds the smallest database the exporter accepts: a version table with two rows and one stored
// client query; the missing-or-invalid test shows that a database without stored queries is
// refused.
void CreateResultDatabase(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SqliteDatabase db(path, SqliteDatabase::OpenMode::Create);
    db.Execute(
        "CREATE TABLE [Sys$DataVersion] (sequenceno INTEGER, version TEXT);"
        "INSERT INTO [Sys$DataVersion] VALUES (1, 'first'), (2, 'latest');"
        "CREATE TABLE [SYS$CLIENTQUERIES] (name TEXT, sql TEXT);"
        "INSERT INTO [SYS$CLIENTQUERIES] VALUES ('GetIndicators', 'SELECT 1');");
}

TEST(ResultDatabaseExport, ExportingTwiceLeavesOneTableWithTheSecondFilesRows) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    CreateResultDatabase(resultDb);

    // The first file has two rows, so a leftover of the first export would show as a row count of
    // 2 or 3.
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("First"), Row("First")}), TLoadOutcome::Loaded);
    ASSERT_TRUE(f.Session->SaveToMivoStudio());
    OutputRow second = Row("Second");
    second.FloweringWeeds = true;
    ASSERT_EQ(f.Load("p_c2_2000_2005", {second}, "p", "c2"), TLoadOutcome::Loaded);
    ASSERT_TRUE(f.Session->SaveToMivoStudio());

    SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
    // LIKE ignores ASCII case in SQLite, so this counts tables named "VALUES" or "Values"
    // together; exactly one must exist.
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'values';").value_or(-1), 1);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [VALUES];").value_or(-1), 1);
    EXPECT_EQ(db.QueryText("SELECT Compound FROM [VALUES];").value_or(""), "Second");
    // The row's FloweringWeeds flag is stored in a column named FloweringWeedsInCrop.
    EXPECT_EQ(db.QueryInt("SELECT FloweringWeedsInCrop FROM [VALUES];").value_or(-1), 1);
    // Same columns in the same order with the same types as the temporary table.
    const auto exported = Columns(db, "VALUES");
    // The exported table must match the session's own "Values" table column by column, including
    // declared types such as "TEXT(10)".
    EXPECT_EQ(exported, Columns(*f.Session->Database(), "Values"));
    EXPECT_EQ(exported.at(6), "Year TEXT(10)");
    EXPECT_EQ(exported.at(9), "CompoundID FLOAT");
    // The latest version row carries the stamp; the rest of the database is untouched.
    const std::string stamp =
        db.QueryText("SELECT version FROM [Sys$DataVersion] WHERE sequenceno = 2;").value_or("");
    EXPECT_EQ(stamp, "p : c2 (" + f.Session->FileDate() + ")");
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(p : c2 \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))"))) << stamp;
    EXPECT_EQ(db.QueryText("SELECT version FROM [Sys$DataVersion] WHERE sequenceno = 1;").value_or(""),
              "first");
    EXPECT_EQ(db.QueryText("SELECT sql FROM [SYS$CLIENTQUERIES];").value_or(""), "SELECT 1");
    // No file named the database path plus "x" may remain after the export.
    EXPECT_FALSE(FileExists(resultDb + "x"));

    // One ready notice per export; these texts use "\n\r" in that order.
    EXPECT_EQ(Texts(platform),
              (std::vector<std::string>{"Ready exporting to MivoStudio!\n\rFile: " + resultDb,
                                        "Ready exporting to MivoStudio!\n\rFile: " + resultDb}));
}

TEST(ResultDatabaseExport, AMissingOrInvalidResultDatabaseIsAnErrorAndNothingIsCreated) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    ASSERT_FALSE(FileExists(resultDb));
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);
    // The export must not create the database when it is missing.
    EXPECT_FALSE(f.Session->SaveToMivoStudio());
    EXPECT_FALSE(FileExists(resultDb));
    EXPECT_EQ(Texts(platform),
              std::vector<std::string>{TResultDatabaseExporter::ResultDatabaseProblem(resultDb)});
    EXPECT_EQ(platform.Messages().back().Type, TMsgDlgType::mtError);
    EXPECT_NE(Texts(platform).back().find("does not exist"), std::string::npos);

    // A database without stored queries is not the explorer's: refused, left as it was.
    platform.ClearMessages();
    {
        std::filesystem::create_directories(std::filesystem::path(resultDb).parent_path());
        SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::Create);
        db.Execute("CREATE TABLE other (x INTEGER);");
    }
    EXPECT_FALSE(f.Session->SaveToMivoStudio());
    ASSERT_EQ(Texts(platform).size(), 1u);
    EXPECT_NE(Texts(platform)[0].find("holds no stored queries"), std::string::npos) << Texts(platform)[0];
    SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
    // The refusal leaves the foreign database without a VALUES table.
    EXPECT_FALSE(db.HasTableOrView("VALUES"));
}

/// A listener on the user's close channel standing in for a running MivoStudio: it answers a
/// close request by closing its socket, or ignores it.
class FakeExplorer {
  public:
    explicit FakeExplorer(bool closesOnRequest) {
        // Uses the same path the channel computes, so the exporter's close request reaches this
        // listener.
        path_ = TInstanceChannel::SocketPath("MivoStudio", 999999);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        ::unlink(path_.c_str());
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        thread_ = std::thread([this, closesOnRequest] {
            for (;;) {
                // accept fails once the destructor shuts the socket down, which ends the loop.
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0)
                    return;
                // At most 15 bytes are read into a zeroed 16-byte buffer, so the text always ends
                // in NUL before it is compared.
                char buffer[16] = {};
                const auto got = ::recv(client, buffer, sizeof buffer - 1, 0);
                ::close(client);
                if (got > 0 && std::string(buffer) == TInstanceChannel::kCloseRequest) {
                    ++requests;
                    // Removing the socket file makes later connects fail, which is how this fake
                    // looks closed to the exporter.
                    if (closesOnRequest) {
                        ::unlink(path_.c_str());
                        return;
                    }
                }
            }
        });
    }
    // shutdown wakes the thread blocked in accept so that join can return; the path is removed
    // again for the case where the fake never closed.
    ~FakeExplorer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        ::unlink(path_.c_str());
    }
    // Atomic because the listener thread increments it while the test reads it.
    std::atomic<int> requests{0};

  private:
    std::string path_;
    int fd_ = -1;
    std::thread thread_;
};

TEST(ResultDatabaseExport, ARunningExplorerIsAskedToCloseAndNeverSignalled) {
    TempDir runtime;
    // Puts the channel's socket in a temporary folder, away from any real session's sockets.
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    ViewerFixture f;
    ProcessPlatform platform;
    // A scripted MivoStudio process is listed, so the exporter sees the program as running.
    platform.running = {{11, "MivoStudio"}, {12, "bash"}};
    CreateResultDatabase(f.Session->Paths().MivoStudioDatabaseFileName);
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);
    {
        // The user agrees: the explorer closes and the export goes on.
        FakeExplorer explorer(true);
        // Records each progress display as "main|sub".
        struct Recorder : IViewerProgress {
            void Show(const TProgressInfo& info) override {
                mainTexts.push_back(info.MainText + "|" + info.SubText);
            }
            void Hide() override {}
            std::vector<std::string> mainTexts;
        } progress;
        platform.PushAnswer(mrYes);
        // Yes lets the export go on: one close request is sent, the fake closes, and the export
        // succeeds.
        EXPECT_TRUE(f.Session->SaveToMivoStudio(&progress));
        EXPECT_EQ(explorer.requests, 1);
        ASSERT_FALSE(progress.mainTexts.empty());
        // Closing the explorer is the first progress step, with an empty sub-text.
        EXPECT_EQ(progress.mainTexts.front(), "Closing existing MivoStudio Windows..|");
        EXPECT_EQ(platform.Messages().front().Type, TMsgDlgType::mtConfirmation);
    }
    {
        // The user declines: nothing is exported, nothing asked to close.
        platform.ClearMessages();
        FakeExplorer explorer(false);
        platform.PushAnswer(mrNo);
        // No ends the export before any close request is sent.
        EXPECT_FALSE(f.Session->SaveToMivoStudio());
        EXPECT_EQ(explorer.requests, 0);
        EXPECT_EQ(Texts(platform).back(), "Nothing was exported: MivoStudio is still running.");
    }
    {
        // An explorer that does not close within the time: the export stops with a message.
        platform.ClearMessages();
        FakeExplorer explorer(false);
        // An updater with no display, for calling the exporter directly.
        TProgressUpdater update(nullptr);
        TResultDatabaseExporter exporter(*f.Session->Database(),
                                         f.Session->Paths().MivoStudioDatabaseFileName);
        // With 300 ms the wait ends quickly; the message below shows this as "0 seconds".
        exporter.SetCloseTimeoutMs(300);
        EXPECT_FALSE(exporter.Export("stamp", update));
        EXPECT_EQ(explorer.requests, 1);
        EXPECT_EQ(
            Texts(platform).back(),
            "MivoStudio did not close within 0 seconds.\r\nClose it and export again; nothing was exported.");
    }
    // Even with a listed MivoStudio process, every case relies on the channel, so TerminateProcess
    // is never called.
    EXPECT_TRUE(platform.terminated.empty());
}

/// Starts a copy of `sleep` named MivoStudio, under user id `uid` when given (root only); the
/// process id.
pid_t StartDummyExplorer(const std::string& folder, std::optional<uid_t> uid) {
    // A copy of sleep named MivoStudio makes /proc/<pid>/comm read "MivoStudio" after exec.
    const std::string program = folder + "/MivoStudio";
    std::filesystem::copy_file("/bin/sleep", program);
    // Another user must reach and run the program.
    const auto readable = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec;
    // Walks up from the folder, opening each level for group and others to read and enter. It
    // stops at the root or at any path no longer than the system temp path, so the temp folder and
    // everything above it keep their permissions.
    for (auto path = std::filesystem::path(folder); path.has_relative_path() && path != path.parent_path();
         path = path.parent_path()) {
        if (path.string().size() <= std::filesystem::temp_directory_path().string().size())
            break;
        std::filesystem::permissions(path, readable);
    }
    std::filesystem::permissions(program, readable);
    // The child runs the program with argument "30", i.e. sleep for 30 seconds; with a uid,
    // setpriv first switches real and effective user and group ids and clears extra groups.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid) {
            const std::string id = std::to_string(*uid);
            ::execl("/usr/bin/setpriv", "setpriv", ("--reuid=" + id).c_str(), ("--regid=" + id).c_str(),
                    "--clear-groups", program.c_str(), "30", static_cast<char*>(nullptr));
        } else {
            ::execl(program.c_str(), "MivoStudio", "30", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    return pid;
}

bool IsAlive(pid_t pid) {
    // WNOHANG returns 0 for a child that is still running and its pid once it has exited, reaping
    // it; it works only for this process's own children.
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

TEST(ResultDatabaseExport, ExportLeavesOtherProcessesNamedMivoStudioAlone) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    ViewerFixture f;
    // The fixture's platform is used rather than ProcessPlatform, so no scripted process list
    // stands in here.
    f.Platform->SetQuiet(true);
    CreateResultDatabase(f.Session->Paths().MivoStudioDatabaseFileName);
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);

    TempDir programs;
    std::vector<pid_t> dummies;
    std::filesystem::create_directories(programs.Path() / "own");
    dummies.push_back(StartDummyExplorer(programs.File("own"), std::nullopt));
    // Only root can start a process under another user id; other users get only their own dummy.
    if (::getuid() == 0) {
        // Another user's program: a user id of its own, no account needed.
        std::filesystem::create_directories(programs.Path() / "other");
        dummies.push_back(StartDummyExplorer(programs.File("other"), 61234));
    }
    // Let them reach their program image before the export looks.
    for (int i = 0; i < 100; ++i) {
        bool started = true;
        for (const pid_t pid : dummies)
            started = started && ReadFile("/proc/" + std::to_string(pid) + "/comm").starts_with("MivoStudio");
        if (started)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    EXPECT_TRUE(f.Session->SaveToMivoStudio());
    for (const pid_t pid : dummies) {
        // The dummies are killed and reaped even when the check fails, so no sleep process
        // outlives the test.
        EXPECT_TRUE(IsAlive(pid)) << pid;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

TEST(ResultDatabaseExport, ErrorsAreShownWithoutTheReadyNotice) {
    ViewerFixture f;
    ProcessPlatform platform;
    // With no output file loaded, the export stops at once with only this message.
    EXPECT_FALSE(f.Session->SaveToMivoStudio());
    EXPECT_EQ(Texts(platform), std::vector<std::string>{"Please open a csv file first!"});
    platform.ClearMessages();

    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    // Writes 4096 bytes that are not a database at the result database's path; the last check
    // reads that same path back through resultDb.
    f.Dir.Write("bin/studio/mivostudio.sqlite", std::string(4096, 'x'));  // not a database
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);
    EXPECT_FALSE(f.Session->SaveToMivoStudio());
    const auto texts = Texts(platform);
    ASSERT_EQ(texts.size(), 1u);
    // The message starts with the exporter's prefix and carries SQLite's own "file is not a
    // database" text.
    EXPECT_EQ(texts[0].rfind("An error occurred while exporting to the MivoStudio db\r\n", 0), 0u)
        << texts[0];
    EXPECT_NE(texts[0].find("file is not a database"), std::string::npos) << texts[0];
    // A failed export leaves the damaged file exactly as it was.
    EXPECT_EQ(ReadFile(resultDb), std::string(4096, 'x'));
}

TEST(ResultDatabaseExport, NamesOfExportedAreasAreFilledWhereTheDatabaseLacksThem) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    CreateResultDatabase(resultDb);
    {
        SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadWrite);
        // One area already has a name, which the export must keep.
        db.Execute(
            "CREATE TABLE [AREA_ATTRIBUTES] (LEVEL_NAME TEXT, CODE TEXT, NAME TEXT, PRIMARY KEY (LEVEL_NAME, "
            "CODE));"
            "INSERT INTO [AREA_ATTRIBUTES] VALUES ('NUTS1', 'NL1', 'Kept name');");
    }
    // Four candidate names: one for the kept area, one for an area that is not exported, one new
    // and one on an unknown level.
    f.Session->SetAreaNameSource([] {
        return std::vector<TAreaName>{{"NUTS1", "NL1", "Map name"},
                                      {"NUTS1", "NL2", "Not exported"},
                                      {"NUTS0", "NL", "Country"},
                                      {"NoSuchLevel", "NL", "Ignored"}};
    });
    OutputRow row = Row("A");
    ASSERT_EQ(f.Load("p_c1_2000_2005", {row}), TLoadOutcome::Loaded);
    ASSERT_TRUE(f.Session->SaveToMivoStudio());
    SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
    auto q = db.Prepare("SELECT LEVEL_NAME || ':' || CODE || '=' || NAME FROM [AREA_ATTRIBUTES] ORDER BY 1;");
    std::vector<std::string> rows;
    while (q.Step())
        rows.push_back(q.GetText(0));
    // Only NUTS0/NL is inserted; the existing NUTS1/NL1 name stays, and the other two entries are
    // not inserted.
    EXPECT_EQ(rows, (std::vector<std::string>{"NUTS0:NL=Country", "NUTS1:NL1=Kept name"}));
}

TEST(ResultDatabaseExport, StartMivoStudio) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto program = f.Session->Paths().MivoStudioExecutableFileName;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);

    // Declined export, program missing.
    platform.PushAnswer(mrNo);
    f.Session->StartMivoStudio();
    // The question, the note about earlier data and the missing-executable message, which names
    // the program path and the main ini file.
    EXPECT_EQ(Texts(platform), (std::vector<std::string>{
                                   "Do you want to export the currently opened Output File to MivoStudio?",
                                   "Note that MivoStudio might display data from an earlier Output File!",
                                   "Cannot find the MivoStudio Executable: \"" + program +
                                       "\"\n\rPlease enter the correct file name in the " +
                                       f.Session->Paths().MainIniFileName +
                                       " file, Section [Setup] and restart this software."}));
    EXPECT_FALSE(FileExists(f.Session->Paths().MivoStudioDatabaseFileName));

    // Accepted export, program present: exported, then started without arguments.
    platform.ClearMessages();
    CreateResultDatabase(f.Session->Paths().MivoStudioDatabaseFileName);
    // A shell script at the program path is enough for the executable to count as present.
    f.Dir.Write("bin/studio/MivoStudio", "#!/bin/sh\n");
    platform.PushAnswer(mrYes);
    f.Session->StartMivoStudio();
    EXPECT_TRUE(FileExists(f.Session->Paths().MivoStudioDatabaseFileName));
    // The program is started once, after the export.
    EXPECT_EQ(platform.StartedPrograms().size(), 1u);
    EXPECT_EQ(Texts(platform).back(),
              "Ready exporting to MivoStudio!\n\rFile: " + f.Session->Paths().MivoStudioDatabaseFileName);
}

TEST(ResultDatabaseExport, CompactingReplacesTheFileAndFailsCleanly) {
    TempDir dir;
    const auto path = dir.File("r.sqlite");
    CreateResultDatabase(path);
    {
        SqliteDatabase db(path, SqliteDatabase::OpenMode::ReadWrite);
        // Fills then drops a table of 2000 rows of 200 hex characters each, leaving free pages
        // that only compacting gives back.
        db.Execute(
            "CREATE TABLE big (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
            "i < 2000) INSERT INTO big SELECT hex(randomblob(100)) FROM n; DROP TABLE big;");
    }
    const auto before = FileSize(path);
    EXPECT_TRUE(TResultDatabaseExporter::CompactDatabase(path));
    EXPECT_LT(FileSize(path), before);
    // No file named the path plus "x" remains after compacting.
    EXPECT_FALSE(FileExists(path + "x"));
    // Compacting a file that does not exist returns false.
    EXPECT_FALSE(TResultDatabaseExporter::CompactDatabase(dir.File("absent.sqlite")));
}

}  // namespace
}  // namespace mivo::test
