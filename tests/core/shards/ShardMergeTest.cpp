// The merge of shard files on small hand-made shards: what one run of the whole case would write.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "core/engine/RunFile.h"
#include "core/shards/BlockFileReader.h"
#include "core/shards/ShardMerge.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

const std::string kCaseLines = "[CaseDescription]\r\nCase=c\r\n\r\n";

struct Shard {
    std::string output, log, issues;
};

void WriteShards(const test::TempDir& dir, const std::vector<Shard>& shards) {
    const int n = static_cast<int>(shards.size());
    for (int k = 1; k <= n; ++k) {
        const TShardFiles files = TShardFiles::Of(dir.Path().string() + "/", "p_c_1_2", k, n);
        WriteFileAtomic(files.Output, shards[k - 1].output);
        WriteFileAtomic(files.Log, shards[k - 1].log);
        WriteFileAtomic(files.Issues, shards[k - 1].issues);
        WriteFileAtomic(files.Meta, kCaseLines + "[ShardPlan]\r\nShard=" + std::to_string(k) + "/" +
                                        std::to_string(n) + "\r\nPlan=A|B|\r\n\r\n");
    }
}

std::string Block(const std::string& region, const std::string& years) {
    return "\r\nLog for Region " + region + " \"n\"\r\n Years " + years + "\r\n No. grid cells: 3\r\n\r\n";
}

TEST(ShardMergeTest, RowsLogAndIssuesComeOutAsOneRunWritesThem) {
    test::TempDir dir;
    WriteShards(dir, {{"H\r\nrow1\r\n", Block("A", "(1): 2009"), "b\r\nZeta\r\n"},
                      {"H\r\nrow2\r\nrow3\r\n", Block("B", "(1): 2011") + Block("C", "(2): 2008,2011"),
                       "a\r\nB\r\nc\r\nzeta\r\n"},
                      {"", "", ""}});
    const std::string folder = dir.Path().string() + "/";
    TMergeTargets targets{folder + "out.csv", folder + "meta.txt", folder + "log.txt", folder + "issues.txt"};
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
    WriteShards(dir, {{header + rows1, "", ""}, {"", "", ""}, {header + rows2, "", ""}});
    const std::string folder = dir.Path().string() + "/";
    TMergeTargets targets{folder + "out.csv", folder + "meta.txt", folder + "log.txt", folder + "issues.txt"};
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
    WriteShards(dir, {{"H\r\n1\r\n", "", ""}, {"H\r\n2\r\n", "", ""}, {"", "", ""}});
    std::remove(TShardFiles::Of(folder, "p_c_1_2", 2, 3).Output.c_str());
    TMergeTargets targets{folder + "out.csv", folder + "meta.txt", folder + "log.txt", folder + "issues.txt"};
    try {
        TShardMerge::Merge(TShardMerge::Find(folder, ""), targets);
        FAIL() << "an incomplete set was merged";
    } catch (const EMivoError& e) {
        EXPECT_NE(std::string(e.what()).find("shard(s) 2 of 3 missing"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(FileExists(targets.Output));
    EXPECT_THROW(TShardMerge::Find(folder, "other"), EMivoError);
}

}  // namespace
}  // namespace mivo
