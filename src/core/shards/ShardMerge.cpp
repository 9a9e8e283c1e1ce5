/*
 * Joins the files of a case's shards into the files of one whole-case run. Find picks the single
 * plan whose metadata files lie in a folder and lists the files expected for each shard. Check
 * insists that all four files of every shard exist and that one run of one plan wrote them, then
 * runs Records, which reads each shard's recorded rows, bytes, checksum and reference data. Merge
 * repeats both checks and streams output, metadata, log and issues into temporary files. It
 * commits them, with the session file, only when every shard's output matches its record.
 */
#include "core/shards/ShardMerge.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>

#include "common/Error.h"
#include "common/FileSetCommit.h"
#include "common/IniFile.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/RunFile.h"
#include "core/shards/BlockFileReader.h"
#include "core/shards/ContentDigest.h"
#include "core/shards/ShardPlan.h"
#include "core/shards/ShardRecord.h"

namespace mivo {

namespace {

namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw EInOutError(Format("Could not read \"%s\".", {path}));
    return file;
}

// Lines of a text file one at a time; a carriage return, a line feed or both end a line, as the
// run reads its issues file when it sorts it.
class LineReader {
  public:
    explicit LineReader(const std::string& path) : file_(OpenForReading(path)) {}

    // Returns false only when no character is left. The last line counts even without a line end,
    // and a file ending with a line end yields no empty line after it.
    bool Next(std::string& line) {
        line.clear();
        int c = std::getc(file_.get());
        if (c == EOF)
            return false;
        while (c != EOF && c != '\r' && c != '\n') {
            line.push_back(static_cast<char>(c));
            c = std::getc(file_.get());
        }
        // A CR followed by LF is one line end. Any other character after a CR is put back to start
        // the next line, so "a\r\rb" gives "a", "" and "b".
        if (c == '\r') {
            const int next = std::getc(file_.get());
            if (next != '\n' && next != EOF)
                std::ungetc(next, file_.get());
        }
        return true;
    }

  private:
    FilePtr file_;
};

// This holds the whole file in memory, and here it is used only for metadata files.
std::vector<std::string> ReadAllLines(const std::string& path) {
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    return lines;
}

// The metadata of a shard: the lines a whole run writes, and the plan lines after them.
struct ShardMeta {
    std::vector<std::string> CaseLines;
    std::string Shard, Plan;
    bool Stopped = false;
    std::optional<TShardRecord> Record;
};

// Lines before the plan section are the case's own lines; inside the section only Shard= and Plan=
// are kept. A [RunState] line anywhere marks the shard as stopped and stays out of CaseLines, and
// so does the section line itself.
ShardMeta ReadShardMeta(const std::string& path) {
    ShardMeta meta;
    bool inPlan = false;
    const std::vector<std::string> lines = ReadAllLines(path);
    // The record is parsed from all lines, the plan section included.
    meta.Record = TShardRecord::FromMetaData(lines);
    for (const auto& line : lines) {
        if (line == TShardPlan::kSection)
            inPlan = true;
        else if (line == "[RunState]")
            meta.Stopped = true;
        else if (!inPlan)
            meta.CaseLines.push_back(line);
        else if (line.rfind("Shard=", 0) == 0)
            meta.Shard = line.substr(6);
        else if (line.rfind("Plan=", 0) == 0)
            meta.Plan = line.substr(5);
    }
    return meta;
}

// For example, {2, 5} gives "2, 5".
std::string ShardList(const std::vector<int>& shards) {
    std::vector<std::string> texts;
    for (int k : shards)
        texts.push_back(std::to_string(k));
    return JoinStrings(texts, ", ");
}

void CopyOutput(const TShardSet& set, const std::vector<TShardRecord>& records, TRunFile& target) {
    // Every shard's output is checked against its record as it is copied: the merge reads each file
    // once, and a difference ends it before any target is put in place.
    std::string firstHeader;
    TBlockFileReader reader;
    // Shards are copied in order 1..N, and records[k] belongs to shard k + 1 by position.
    for (size_t k = 0; k < set.Files.size(); ++k) {
        const std::string& path = set.Files[k].Output;
        reader.Open(path);
        TContentDigest digest;
        long long lines = 0;
        // Every shard starts with the header; one run writes it once, before its first row.
        std::string header;
        // The header may span blocks. Each block goes into the digest whole, and its part up to
        // and including the first line feed is appended to header.
        std::string_view block = reader.Next();
        while (!block.empty()) {
            digest.Add(block);
            const size_t lineEnd = block.find('\n');
            header.append(block.substr(0, lineEnd == std::string_view::npos ? block.size() : lineEnd + 1));
            if (lineEnd == std::string_view::npos) {
                block = reader.Next();
                continue;
            }
            ++lines;
            block = block.substr(lineEnd + 1);
            break;
        }
        // Only shard 1's header is written. The equal headers of later shards are dropped, so the
        // target has one header, as a single run writes it.
        if (k == 0) {
            firstHeader = header;
            target.Write(header);
        } else if (header != firstHeader) {
            throw EMivoError(Format("The output of shard %d (%s) does not start with the header of shard 1.",
                                    {static_cast<int>(k + 1), path}));
        }
        // The first block of this loop is the rest of a block the digest already took, so only
        // later blocks are added. The digest thus sees each byte of the file exactly once.
        bool first = true;
        for (; !block.empty(); block = reader.Next()) {
            if (!first)
                digest.Add(block);
            first = false;
            // Every line feed after the header ends one row.
            lines += std::count(block.begin(), block.end(), '\n');
            target.Write(block);
        }
        const TShardRecord& record = records[k];
        // The comparison is made after the shard is written to the temporary target. A mismatch
        // throws, and Merge then discards all targets.
        if (digest.Text() != record.Checksum || lines - 1 != record.Rows) {
            throw EMivoError(
                Format("The output of shard %d (%s) is not the one its run wrote: %d rows and "
                       "checksum %s, its metadata records %d rows and checksum %s. Run shard "
                       "%d again.",
                       {static_cast<int>(k + 1), path, lines - 1, digest.Text(), record.Rows, record.Checksum,
                        static_cast<int>(k + 1)}));
        }
    }
}

// Writes the line as a run writes it: {2019, 2021} gives " Years (2): 2019,2021".
std::string YearsText(const std::set<int>& years) {
    std::vector<std::string> texts;
    for (int year : years)
        texts.push_back(std::to_string(year));
    return Format(" Years (%d): %s", {static_cast<int>(years.size()), JoinStrings(texts, ",")});
}

// Reads back the years after "): ". A line without "): " gives no years, and blank items between
// commas are skipped.
std::set<int> ParseYears(const std::string& line) {
    std::set<int> years;
    const size_t colon = line.find("): ");
    if (colon == std::string::npos)
        return years;
    for (const auto& text : SplitString(line.substr(colon + 3), ','))
        if (!Trim(text).empty())
            years.insert(std::stoi(text));
    return years;
}

void CopyLog(const TShardSet& set, TRunFile& target) {
    // A run counts the years of its applications as it goes, so a region's block lists the years
    // met so far in the whole run: the years of the shards before plus those of this shard so far.
    const std::string yearsPrefix = " Years (";
    // `before` holds the years of all earlier shards.
    std::set<int> before;
    for (const auto& files : set.Files) {
        LineReader reader(files.Log);
        std::set<int> shardYears;
        std::string line;
        while (reader.Next(line)) {
            // Only lines starting with " Years (" are rewritten, and all other lines pass
            // unchanged. With 2019 and 2020 in shard 1 and a shard-2 line listing 2021, the merged
            // line reads " Years (3): 2019,2020,2021".
            if (line.rfind(yearsPrefix, 0) == 0) {
                shardYears = ParseYears(line);
                std::set<int> years = before;
                years.insert(shardYears.begin(), shardYears.end());
                target.WriteLine(YearsText(years));
            } else {
                target.WriteLine(line);
            }
        }
        // A shard's last years line is taken as its full set. A shard without such a line adds no
        // years.
        before.insert(shardYears.begin(), shardYears.end());
    }
}

void MergeIssues(const TShardSet& set, TRunFile& target) {
    // Each shard's issues are sorted already; merged in order, with the earlier shard first among
    // equal lines, they are exactly the stable sort of all lines, and the first of equal lines stays.
    std::vector<std::unique_ptr<LineReader>> readers;
    std::vector<std::string> current(set.Files.size());
    std::vector<bool> has(set.Files.size());
    // Each reader keeps its current line in current[i], and has[i] turns false at its end, so
    // memory holds one line per shard.
    for (size_t i = 0; i < set.Files.size(); ++i) {
        readers.push_back(std::make_unique<LineReader>(set.Files[i].Issues));
        has[i] = readers[i]->Next(current[i]);
    }
    bool wroteAny = false;
    std::string last;
    for (;;) {
        int next = -1;
        // Strict < keeps the lowest shard index among equal lines. With shard 1 "a","c" and shard
        // 2 "a","b", the merge writes shard 1's "a", skips shard 2's "a", then writes "b" and "c".
        for (size_t i = 0; i < current.size(); ++i)
            if (has[i] && (next < 0 || CompareText(current[i], current[next]) < 0))
                next = static_cast<int>(i);
        if (next < 0)
            break;
        // Duplicates are found by comparing with the last written line only; this is enough
        // because lines come out in sorted order.
        if (!wroteAny || !SameText(current[next], last)) {
            target.WriteLine(current[next]);
            last = current[next];
            wroteAny = true;
        }
        // Only the reader whose line was just taken advances.
        has[next] = readers[next]->Next(current[next]);
    }
}

}  // namespace

TShardSet TShardMerge::Find(const std::string& folder, const std::string& base, int shards) {
    // The folder may be given with or without a final delimiter.
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    if (!DirectoryExists(dir))
        throw EMivoError(Format("The folder of the shard files does not exist: %s", {dir}));
    // Any trace of a shard counts, so that a set of stopped or running shards is named, not ignored.
    static const std::regex pattern(R"((.*)_shard_(\d+)_of_(\d+)(_aborted)?_meta\.txt(\.partial)?)");
    // Metadata files are counted per pair of base name and shard count; only the number of
    // distinct pairs is used.
    std::map<std::pair<std::string, int>, int> plans;
    std::error_code error;
    // With the error_code form, a folder that cannot be listed yields no entries, so the merge
    // reports that there are no shard files.
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, match, pattern))
            continue;
        // With base "case" and 8 shards, "case_shard_2_of_4_meta.txt" is skipped, while
        // "case_shard_3_of_8_aborted_meta.txt" counts.
        if ((!base.empty() && match[1].str() != base) || (shards > 0 && std::stoi(match[3].str()) != shards))
            continue;
        ++plans[{match[1].str(), std::stoi(match[3].str())}];
    }
    if (plans.empty()) {
        throw EMivoError(base.empty() ? Format("No shard files in %s.", {dir})
                                      : Format("No shard files of \"%s\" in %s.", {base, dir}));
    }
    // Stopped or unfinished shards of another plan count too, so leftover files of another plan
    // make the merge refuse.
    if (plans.size() > 1) {
        std::vector<std::string> names;
        for (const auto& plan : plans)
            names.push_back(Format("\"%s\" in %d shards", {plan.first.first, plan.first.second}));
        throw EMivoError(
            Format("The shard files in %s are of several runs (%s); merge one at a time, "
                   "with the case and --shards named, or remove the files of the plan no longer wanted.",
                   {dir, JoinStrings(names, ", ")}));
    }
    // The set names files for shards 1..N whether or not they exist; Check reports any that are
    // missing.
    TShardSet set;
    set.Folder = dir;
    set.Base = plans.begin()->first.first;
    set.Count = plans.begin()->first.second;
    for (int k = 1; k <= set.Count; ++k)
        set.Files.push_back(TShardFiles::Of(dir, set.Base, k, set.Count));
    return set;
}

void TShardMerge::Check(const TShardSet& set) {
    std::vector<int> missing, stopped, running;
    for (int k = 1; k <= set.Count; ++k) {
        const TShardFiles& files = set.Files[k - 1];
        // A shard is complete only with all four files. A missing shard is also listed as stopped
        // when its aborted metadata file exists, or as running when its temporary metadata file
        // exists, and it may be neither.
        const bool complete = FileExists(files.Output) && FileExists(files.Meta) && FileExists(files.Log) &&
                              FileExists(files.Issues);
        if (complete)
            continue;
        missing.push_back(k);
        if (FileExists(TCaseCalculator::AbortedFileName(files.Meta)))
            stopped.push_back(k);
        else if (FileExists(files.Meta + TRunFile::kTemporarySuffix))
            running.push_back(k);
    }
    if (!missing.empty()) {
        std::string message = Format("The shards of \"%s\" are not all there: shard(s) %s of %d missing",
                                     {set.Base, ShardList(missing), set.Count});
        if (!stopped.empty())
            message += Format("; stopped: %s", {ShardList(stopped)});
        if (!running.empty())
            message += Format("; still running or killed: %s", {ShardList(running)});
        throw EMivoError(message + ". Run the missing shards (mivo run --shard K/N) and merge again.");
    }
    const ShardMeta first = ReadShardMeta(set.Files[0].Meta);
    std::vector<int> foreign;
    for (int k = 1; k <= set.Count; ++k) {
        const ShardMeta meta = k == 1 ? first : ReadShardMeta(set.Files[k - 1].Meta);
        // Shard 1 is the reference. Each shard must name itself K/N at its own position, carry
        // shard 1's plan and case lines, not be stopped, and have a plan. If shard 1's plan is
        // empty, every shard is flagged.
        if (meta.Stopped || meta.Shard != Format("%d/%d", {k, set.Count}) || meta.Plan != first.Plan ||
            meta.CaseLines != first.CaseLines || meta.Plan.empty())
            foreign.push_back(k);
    }
    if (!foreign.empty()) {
        throw EMivoError(
            Format("The shards of \"%s\" do not belong to one run: shard(s) %s differ from shard 1 in "
                   "their case definition or shard plan. Run those shards again.",
                   {set.Base, ShardList(foreign)}));
    }
    // The record checks run after the cheaper file checks, and their result is not kept here.
    Records(set);
}

std::vector<TShardRecord> TShardMerge::Records(const TShardSet& set) {
    // Every shard must say what it wrote and what it read; what can be checked without reading the
    // outputs (their sizes, the reference data) is checked here, before anything is written.
    std::vector<TShardRecord> records;
    std::vector<std::string> problems;
    for (int k = 1; k <= set.Count; ++k) {
        const TShardFiles& files = set.Files[k - 1];
        const auto record = ReadShardMeta(files.Meta).Record;
        if (!record) {
            problems.push_back(
                Format("shard %d: its metadata %s does not record its output (rows, bytes, "
                       "checksum) and reference data",
                       {k, files.Meta}));
            // A default record keeps records[k - 1] aligned with shard k. The problem already
            // added makes the function throw before the list is returned.
            records.emplace_back();
            continue;
        }
        records.push_back(*record);
        const std::int64_t bytes = FileSize(files.Output);
        // The file size is compared with the recorded byte count without reading the output.
        if (bytes != record->Bytes)
            problems.push_back(
                Format("shard %d: its output %s has %d bytes, its run wrote %d (emptied, cut "
                       "or changed since)",
                       {k, files.Output, static_cast<long long>(bytes), record->Bytes}));
        // Reference data is compared with shard 1's only when shard 1 recorded some. All problems
        // are gathered and raised together in one message.
        if (k > 1 && records.front().Data != record->Data && !records.front().Data.empty())
            problems.push_back(
                Format("shard %d: computed on other reference data than shard 1 (the "
                       "databases changed between the runs)",
                       {k}));
    }
    if (!problems.empty())
        throw EMivoError(Format("The shards of \"%s\" cannot be merged: %s. Run those shards again.",
                                {set.Base, JoinStrings(problems, "; ")}));
    return records;
}

void TShardMerge::Merge(const TShardSet& set, const TMergeTargets& targets) {
    Check(set);
    // Check has already run Records; this call keeps the records for the checks made during the
    // copy.
    const std::vector<TShardRecord> records = Records(set);
    TRunFile output, meta, log, issues;
    TFileSetCommit commit;
    try {
        // Each target is written to its temporary path first; only the output bypasses the page
        // cache.
        output.Create(targets.Output, TRunFile::Kind::Output, TRunFile::Cache::Bypass);
        meta.Create(targets.Meta, TRunFile::Kind::Output);
        log.Create(targets.Log, TRunFile::Kind::Log);
        issues.Create(targets.Issues, TRunFile::Kind::Log);
        CopyOutput(set, records, output);
        // The merged metadata is shard 1's case lines, without the plan section.
        for (const auto& line : ReadShardMeta(set.Files[0].Meta).CaseLines)
            meta.WriteLine(line);
        CopyLog(set, log);
        MergeIssues(set, issues);
        // Each file is finished before its final and temporary paths are handed to the commit, so
        // a failure to finish any file throws before Commit.
        for (TRunFile* file : {&output, &meta, &log, &issues}) {
            file->Finish();
            commit.Add(file->Path(), file->TemporaryPath());
        }
        // The session file's change joins the same commit, so it names the merged output only when
        // the targets are put in place.
        if (!targets.SessionFile.empty()) {
            IniFile session(targets.SessionFile);
            session.Set("LastSession", "OutputFileName", targets.SessionOutput);
            commit.AddContent(targets.SessionFile, session.Text());
        }
        commit.Commit();
    } catch (...) {
        for (TRunFile* file : {&output, &meta, &log, &issues})
            file->Discard();
        throw;
    }
}

}  // namespace mivo
