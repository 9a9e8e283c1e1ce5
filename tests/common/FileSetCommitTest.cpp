// A set of files is put in place whole or not at all, whatever step fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "common/FileSetCommit.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderContent(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? test::ReadFile(entry.path().string()) : std::string("<not a file>");
    return files;
}

struct FaultGuard {
    ~FaultGuard() { TFileSetCommit::InjectFault(0); }
};

// Two earlier files and one new one; the set fails at each step in turn, then commits.
TEST(FileSetCommitTest, AFailureAtAnyStepLeavesEveryEarlierFileAndNoTemporary) {
    FaultGuard guard;
    test::TempDir dir;
    fs::create_directory(dir.Path() / "logs");
    dir.Write("out.csv", "old output");
    dir.Write("out_meta.txt", "old meta");
    const auto before = FolderContent(dir.Path());
    const std::vector<std::string> targets = {dir.File("out.csv"), dir.File("out_meta.txt"),
                                              dir.File("logs/log.txt")};
    long steps = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        TFileSetCommit::InjectFault(step);
        TFileSetCommit set;
        for (const auto& target : targets)
            set.AddContent(target, "new " + fs::path(target).filename().string());
        try {
            set.Commit();
        } catch (const EFileSetCommit& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(dir.Path().string()), std::string::npos) << message;
            EXPECT_NE(message.find("Input/output error"), std::string::npos) << message;
            EXPECT_EQ(FolderContent(dir.Path()), before);
            EXPECT_TRUE(fs::is_empty(dir.Path() / "logs"));
            continue;
        }
        steps = step;
        break;
    }
    // Three files synced, two folders synced, two earlier files kept, three renames.
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(test::ReadFile(targets[0]), "new out.csv");
    EXPECT_EQ(test::ReadFile(targets[1]), "new out_meta.txt");
    EXPECT_EQ(test::ReadFile(targets[2]), "new log.txt");
    EXPECT_EQ(FolderContent(dir.Path()).size(), 3u);  // the two files and the logs folder
}

TEST(FileSetCommitTest, SpecialFilesAndMissingFoldersAreRefusedLinksAreFollowed) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.Path() / "folder");
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> refused = {
        {dir.File("pipe"), "Cannot write \"" + dir.File("pipe") + "\": it is a named pipe"},
        {dir.File("folder"), "Cannot write \"" + dir.File("folder") + "\": it is a folder"},
        {"/dev/null", "Cannot write \"/dev/null\": it is a device"},
        {dir.File("none/x.csv"), "Cannot write \"" + dir.File("none/x.csv") + "\": the folder"},
        {"", "No file name given."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path);
        TFileSetCommit set;
        try {
            set.AddContent(c.path, "text");
            ADD_FAILURE() << "accepted";
        } catch (const EFileSetCommit& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // A link keeps being a link; the file it names gets the new content.
    dir.Write("real.csv", "old");
    fs::create_symlink("real.csv", dir.Path() / "link.csv");
    TFileSetCommit set;
    set.AddContent(dir.File("link.csv"), "new");
    EXPECT_THROW(set.AddContent(dir.File("real.csv"), "again"), EFileSetCommit);  // the same file twice
    set.Commit();
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.csv"));
    EXPECT_EQ(test::ReadFile(dir.File("real.csv")), "new");
}

// A process killed between two renames leaves the earlier file under its backup name: the next set
// naming that file restores it before anything else, then commits as usual.
TEST(FileSetCommitTest, ABackupLeftByACutCommitIsRestoredFirst) {
    test::TempDir dir;
    dir.Write("a.csv", "new a of the cut commit");
    dir.Write(std::string("a.csv") + TFileSetCommit::kBackupSuffix, "old a");
    dir.Write("b.csv", "old b");
    TFileSetCommit set;
    const std::string temporary = set.Add(dir.File("a.csv"));
    EXPECT_EQ(test::ReadFile(dir.File("a.csv")), "old a");
    set.Discard();
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(FolderContent(dir.Path()).size(), 2u);
}

}  // namespace
}  // namespace mivo
