#include "core/shards/ShardMerge.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/RunFile.h"
#include "core/shards/BlockFileReader.h"
#include "core/shards/ShardPlan.h"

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

    bool Next(std::string& line) {
        line.clear();
        int c = std::getc(file_.get());
        if (c == EOF)
            return false;
        while (c != EOF && c != '\r' && c != '\n') {
            line.push_back(static_cast<char>(c));
            c = std::getc(file_.get());
        }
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
};

ShardMeta ReadShardMeta(const std::string& path) {
    ShardMeta meta;
    bool inPlan = false;
    for (const auto& line : ReadAllLines(path)) {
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

std::string ShardList(const std::vector<int>& shards) {
    std::vector<std::string> texts;
    for (int k : shards)
        texts.push_back(std::to_string(k));
    return JoinStrings(texts, ", ");
}

void CopyOutput(const TShardSet& set, TRunFile& target) {
    bool headerWritten = false;
    TBlockFileReader reader;
    for (const auto& files : set.Files) {
        reader.Open(files.Output);
        // Every shard with rows starts with the header; one run writes it once, before its first row.
        std::string header;
        std::string_view block = reader.Next();
        while (!block.empty()) {
            const size_t lineEnd = block.find('\n');
            header.append(block.substr(0, lineEnd == std::string_view::npos ? block.size() : lineEnd + 1));
            block = lineEnd == std::string_view::npos ? reader.Next() : block.substr(lineEnd + 1);
            if (lineEnd != std::string_view::npos)
                break;
        }
        if (header.empty())
            continue;
        if (!headerWritten) {
            target.Write(header);
            headerWritten = true;
        }
        for (; !block.empty(); block = reader.Next())
            target.Write(block);
    }
}

std::string YearsText(const std::set<int>& years) {
    std::vector<std::string> texts;
    for (int year : years)
        texts.push_back(std::to_string(year));
    return Format(" Years (%d): %s", {static_cast<int>(years.size()), JoinStrings(texts, ",")});
}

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
    std::set<int> before;
    for (const auto& files : set.Files) {
        LineReader reader(files.Log);
        std::set<int> shardYears;
        std::string line;
        while (reader.Next(line)) {
            if (line.rfind(yearsPrefix, 0) == 0) {
                shardYears = ParseYears(line);
                std::set<int> years = before;
                years.insert(shardYears.begin(), shardYears.end());
                target.WriteLine(YearsText(years));
            } else {
                target.WriteLine(line);
            }
        }
        before.insert(shardYears.begin(), shardYears.end());
    }
}

void MergeIssues(const TShardSet& set, TRunFile& target) {
    // Each shard's issues are sorted already; merged in order, with the earlier shard first among
    // equal lines, they are exactly the stable sort of all lines, and the first of equal lines stays.
    std::vector<std::unique_ptr<LineReader>> readers;
    std::vector<std::string> current(set.Files.size());
    std::vector<bool> has(set.Files.size());
    for (size_t i = 0; i < set.Files.size(); ++i) {
        readers.push_back(std::make_unique<LineReader>(set.Files[i].Issues));
        has[i] = readers[i]->Next(current[i]);
    }
    bool wroteAny = false;
    std::string last;
    for (;;) {
        int next = -1;
        for (size_t i = 0; i < current.size(); ++i)
            if (has[i] && (next < 0 || CompareText(current[i], current[next]) < 0))
                next = static_cast<int>(i);
        if (next < 0)
            break;
        if (!wroteAny || !SameText(current[next], last)) {
            target.WriteLine(current[next]);
            last = current[next];
            wroteAny = true;
        }
        has[next] = readers[next]->Next(current[next]);
    }
}

}  // namespace

TShardSet TShardMerge::Find(const std::string& folder, const std::string& base, int shards) {
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    if (!DirectoryExists(dir))
        throw EMivoError(Format("The folder of the shard files does not exist: %s", {dir}));
    // Any trace of a shard counts, so that a set of stopped or running shards is named, not ignored.
    static const std::regex pattern(R"((.*)_shard_(\d+)_of_(\d+)(_aborted)?_meta\.txt(\.partial)?)");
    std::map<std::pair<std::string, int>, int> plans;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, match, pattern))
            continue;
        if ((!base.empty() && match[1].str() != base) || (shards > 0 && std::stoi(match[3].str()) != shards))
            continue;
        ++plans[{match[1].str(), std::stoi(match[3].str())}];
    }
    if (plans.empty()) {
        throw EMivoError(base.empty() ? Format("No shard files in %s.", {dir})
                                      : Format("No shard files of \"%s\" in %s.", {base, dir}));
    }
    if (plans.size() > 1) {
        std::vector<std::string> names;
        for (const auto& plan : plans)
            names.push_back(Format("\"%s\" in %d shards", {plan.first.first, plan.first.second}));
        throw EMivoError(
            Format("The shard files in %s are of several runs (%s); merge one at a time, "
                   "with the case and --shards named, or remove the files of the plan no longer wanted.",
                   {dir, JoinStrings(names, ", ")}));
    }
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
}

void TShardMerge::Merge(const TShardSet& set, const TMergeTargets& targets) {
    Check(set);
    TRunFile output, meta, log, issues;
    try {
        output.Create(targets.Output, TRunFile::Kind::Output, TRunFile::Cache::Bypass);
        meta.Create(targets.Meta, TRunFile::Kind::Output);
        log.Create(targets.Log, TRunFile::Kind::Log);
        issues.Create(targets.Issues, TRunFile::Kind::Log);
        CopyOutput(set, output);
        for (const auto& line : ReadShardMeta(set.Files[0].Meta).CaseLines)
            meta.WriteLine(line);
        CopyLog(set, log);
        MergeIssues(set, issues);
        // Output first: the other files then describe an output that exists.
        for (TRunFile* file : {&output, &meta, &log, &issues})
            file->Commit();
    } catch (...) {
        for (TRunFile* file : {&output, &meta, &log, &issues})
            file->Discard();
        throw;
    }
}

}  // namespace mivo
