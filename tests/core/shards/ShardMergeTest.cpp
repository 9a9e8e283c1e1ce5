// The merge of shard files on small hand-made shards: what one run of the whole case would write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "core/engine/RunFile.h"
#include "core/shards/BlockFileReader.h"
#include "core/shards/ContentDigest.h"
#include "core/shards/ShardMerge.h"
#include "core/shards/ShardRecord.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

const std::string kCaseLines = "[CaseDescription]\r\nCase=c\r\n\r\n";

struct Shard {
    std::string output, log, issues;
    std::string data = "refdata1";  // the digest of the reference data the shard read
};

// The shard files as a shard run leaves them, its metadata recording the output and the data.
void WriteShards(const test::TempDir& dir, const std::vector<Shard>& shards) {
    const int n = static_cast<int>(shards.size());
    for (int k = 1; k <= n; ++k) {
        const Shard& shard = shards[k - 1];
        const TShardFiles files = TShardFiles::Of(dir.Path().string() + "/", "p_c_1_2", k, n);
        WriteFileAtomic(files.Output, shard.output);
        WriteFileAtomic(files.Log, shard.log);
        WriteFileAtomic(files.Issues, shard.issues);
        TContentDigest digest;
        digest.Add(shard.output);
        const long long lines = std::count(shard.output.begin(), shard.output.end(), '\n');
        TShardRecord record{lines - 1, static_cast<long long>(shard.output.size()), digest.Text(),
                            shard.data};
        std::string meta = kCaseLines + "[ShardPlan]\r\nShard=" + std::to_string(k) + "/" +
                           std::to_string(n) + "\r\nPlan=A|B|\r\n\r\n";
        for (const std::string& line : record.MetaDataLines())
            meta += line + "\r\n";
        WriteFileAtomic(files.Meta, meta);
    }
}

TMergeTargets TargetsIn(const test::TempDir& dir) {
    const std::string folder = dir.Path().string() + "/";
    return {folder + "out.csv", folder + "meta.txt", folder + "log.txt", folder + "issues.txt", "", ""};
}

std::string Block(const std::string& region, const std::string& years) {
    return "\r\nLog for Region " + region + " \"n\"\r\n Years " + years + "\r\n No. grid cells: 3\r\n\r\n";
}

TEST(ShardMergeTest, RowsLogAndIssuesComeOutAsOneRunWritesThem) {
    test::TempDir dir;
    WriteShards(dir, {{"H\r\nrow1\r\n", Block("A", "(1): 2009"), "b\r\nZeta\r\n"},
                      {"H\r\nrow2\r\nrow3\r\n", Block("B", "(1): 2011") + Block("C", "(2): 2008,2011"),
                       "a\r\nB\r\nc\r\nzeta\r\n"},
                      {"H\r\n", "", ""}});
    const std::string folder = dir.Path().string() + "/";
    const TMergeTargets targets = TargetsIn(dir);
    TShardMerge::Merge(TShardMerge::Find(folder, ""), targets);

    EXPECT_EQ(test::ReadFile(targets.Output), "H\r\nrow1\r\nrow2\r\nrow3\r\n");
    EXPECT_EQ(test::ReadFile(targets.Meta), kCaseLines);
    // A region's years are those met so far in the whole run.
    EXPECT_EQ(test::ReadFile(targets.Log),
              Block("A", "(1): 2009") + Block("B", "(2): 2009,2011") + Block("C", "(3): 2008,2009,2011"));
    // Exactly the sort of one run over all lines: the first of lines equal but for case stays.
    std::vector<std::string> all{"b", "Zeta", "a", "B", "c", "zeta"};
    SortUniqueLines(all);
    std::string expected;
    for (const auto& line : all)
        expected += line + "\r\n";
    EXPECT_EQ(test::ReadFile(targets.Issues), expected);
    EXPECT_EQ(expected, "a\r\nb\r\nc\r\nZeta\r\n");
}

// Shards of several megabytes are read and written in blocks past the page cache: rows that cross
// a block's end and a last block of odd size must come out whole and in order.
TEST(ShardMergeTest, LargeShardsComeOutByteForByte) {
    test::TempDir dir;
    auto rows = [](int first, int count) {
        std::string text;
        for (int i = first; i < first + count; ++i)
            text += std::to_string(i) + ";0.123456789;" + std::string(i % 61, 'x') + "\r\n";
        return text;
    };
    const std::string header = "Header;" + std::string(5000, 'h') + "\r\n";
    const std::string rows1 = rows(0, 90001), rows2 = rows(90001, 150007);
    WriteShards(dir, {{header + rows1, "", ""}, {header, "", ""}, {header + rows2, "", ""}});
    const std::string folder = dir.Path().string() + "/";
    const TMergeTargets targets = TargetsIn(dir);
    TShardMerge::Merge(TShardMerge::Find(folder, ""), targets);
    EXPECT_TRUE(test::ReadFile(targets.Output) == header + rows1 + rows2);
}

// The reader reads the next block in the background: a file it cannot read still fails on the call
// that would have returned it, naming the file, and the same reader goes on with the next file.
TEST(BlockFileReaderTest, UnreadableFilesFailByNameAndTheReaderGoesOn) {
    test::TempDir dir;
    const std::string missing = dir.File("missing.csv");
    const std::string folder = dir.File("a folder");
    std::filesystem::create_directory(folder);
    const std::string good = dir.Write("good.csv", std::string(5 << 20, 'r') + "end");

    TBlockFileReader reader;
    EXPECT_THROW_MSG(reader.Open(missing), EInOutError, "Could not read \"" + missing + "\".");
    reader.Open(folder);
    EXPECT_THROW_MSG(reader.Next(), EInOutError, "Could not read \"" + folder + "\".");
    EXPECT_TRUE(reader.Next().empty());

    reader.Open(good);
    std::string text;
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next())
        text += block;
    EXPECT_TRUE(text == std::string(5 << 20, 'r') + "end");
}

TEST(ShardMergeTest, RefusedSetsNameTheShardsAndWriteNothing) {
    test::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    WriteShards(dir, {{"H\r\n1\r\n", "", ""}, {"H\r\n2\r\n", "", ""}, {"H\r\n", "", ""}});
    std::remove(TShardFiles::Of(folder, "p_c_1_2", 2, 3).Output.c_str());
    const TMergeTargets targets = TargetsIn(dir);
    try {
        TShardMerge::Merge(TShardMerge::Find(folder, ""), targets);
        FAIL() << "an incomplete set was merged";
    } catch (const EMivoError& e) {
        EXPECT_NE(std::string(e.what()).find("shard(s) 2 of 3 missing"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(FileExists(targets.Output));
    EXPECT_THROW(TShardMerge::Find(folder, "other"), EMivoError);
}

// A shard whose output changed after its run, or that read other reference data, is named with what
// differs, and nothing is written.
TEST(ShardMergeTest, DamagedShardsAreNamedWithWhatDiffers) {
    const std::string header = "Year,Value\r\n";
    const std::string rows = "2009,1.5\r\n2010,2.25\r\n";
    struct Case {
        const char* name;
        std::function<void(const std::string& output)> damage;  // the output of shard 2
        std::string data2;                                      // the reference data of shard 2
        const char* message;
    };
    const std::vector<Case> cases = {
        {"emptied", [](const std::string& f) { WriteFileAtomic(f, ""); }, "refdata1", "shard 2: its output"},
        {"truncated mid-row", [&](const std::string& f) { WriteFileAtomic(f, header + rows.substr(0, 12)); },
         "refdata1", "has 24 bytes, its run wrote 33"},
        {"header removed", [&](const std::string& f) { WriteFileAtomic(f, rows); }, "refdata1",
         "has 21 bytes, its run wrote 33"},
        {"a value edited",
         [&](const std::string& f) { WriteFileAtomic(f, header + "2009,9.5\r\n2010,2.25\r\n"); }, "refdata1",
         "The output of shard 2"},
        {"computed on changed data", nullptr, "refdata2", "shard 2: computed on other reference data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string folder = dir.Path().string() + "/";
        Shard second{header + rows, "", ""};
        second.data = c.data2;
        WriteShards(dir, {{header + "2008,1\r\n", "", ""}, second});
        if (c.damage)
            c.damage(TShardFiles::Of(folder, "p_c_1_2", 2, 2).Output);
        dir.Write("out.csv", "earlier output");
        const TMergeTargets targets = TargetsIn(dir);
        try {
            TShardMerge::Merge(TShardMerge::Find(folder, ""), targets);
            ADD_FAILURE() << "merged";
        } catch (const EMivoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::ReadFile(targets.Output), "earlier output");
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
        EXPECT_FALSE(FileExists(targets.Meta));
    }
}

}  // namespace
}  // namespace mivo
