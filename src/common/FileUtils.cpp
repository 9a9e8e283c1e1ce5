/*
 * Helpers for '/'-delimited path strings, file queries through std::filesystem error codes,
 * whole-file reading, line splitting, case-insensitive wildcard matching, recursive file search,
 * line sorting and byte-size text. Writes go through TFileSetCommit with a temporary whose name
 * carries the process id and a per-process counter, and stale temporaries of dead processes are
 * cleared first. SortFileLines chains ReadLines, SortUniqueLines and WriteFileAtomic.
 */
#include "common/FileUtils.h"

#include <atomic>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/Error.h"
#include "common/FileSetCommit.h"
#include "common/FloatDecimal.h"
#include "common/Format.h"
#include "common/TextUtils.h"

namespace fs = std::filesystem;

namespace mivo {

bool FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a missing path or an unreadable one into false instead of an
    // exception.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string IncludeTrailingPathDelimiter(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/')
        return folder;
    return folder + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& folder) {
    // The size check keeps a lone "/" as it is.
    if (folder.size() > 1 && folder.back() == '/')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

std::string ExtractFilePath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The result keeps the slash: "a/b/c.txt" gives "a/b/", "c.txt" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    size_t dot = name.find_last_of('.');
    // Only the name part is searched, so "dir.v2/file" gives "" and "a.tar.gz" gives ".gz";
    // ".profile" gives ".profile".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string name = ExtractFileName(path);
    size_t dot = name.find_last_of('.');
    // The folder is cut by the name's length, so it keeps its trailing '/': "data/run.csv" with
    // ".txt" gives "data/run.txt", and "data/run" gives the same.
    std::string folder = path.substr(0, path.size() - name.size());
    return folder + (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string ExpandFileName(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    // lexically_normal folds "." and ".." on the text alone, without touching the disk.
    std::string out = absolute.lexically_normal().string();
    // Keep a trailing delimiter that the caller gave.
    if (path.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::int64_t FileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // A missing file or a directory yields -1, not an exception.
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::string ReadTextFile(const std::string& path) {
    // Binary mode keeps carriage returns, which ReadLines then treats as line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EFileError(Format("Unable to read the file: %s", {path}));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Temporaries that a killed process left beside `target` ("<name>.tmp<pid>-<n>" of a process that is
// gone) are removed, so that they do not pile up.
void RemoveOrphanedTemporaries(const std::string& target) {
    const fs::path path(target);
    // For target "out.csv" the prefix is "out.csv.tmp"; "out.csv.tmp4711-3" leaves rest "4711-3"
    // with the dash at 4.
    const std::string prefix = path.filename().string() + ".tmp";
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        // The part before the dash must be one or more digits; any non-digit before it skips the
        // entry.
        if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::atol(rest.substr(0, dash).c_str());
        // Signal 0 only probes; the file is removed only on ESRCH, so temporaries of live
        // processes (this one included) or of processes owned by other users stay.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), error);
    }
}

}  // namespace

void WriteFileAtomic(const std::string& path, const std::string& content) {
    // A name of its own per write: two threads writing the same file must not share a temporary.
    static std::atomic<unsigned> serial{0};
    // Temporaries are named after the resolved target so that they, and the orphan sweep, sit
    // beside the file actually replaced.
    const std::string target = TFileSetCommit::ResolveTarget(path);
    RemoveOrphanedTemporaries(target);
    TFileSetCommit file;
    file.AddContent(path, content,
                    target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    file.Commit();
}

std::vector<std::string> ReadLines(const std::string& path) {
    // A carriage return, a line feed or both end a line.
    std::string text = ReadTextFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF advances by two, a lone CR or LF by one: "a\r\n\nb" gives "a", "", "b". A final
        // line end adds no empty line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

bool MatchesMask(const std::string& name, const std::string& mask) {
    // Iterative wildcard match with backtracking on the last "*".
    size_t n = 0, m = 0, star = std::string::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || same(mask[m], name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch after a star, the star takes one more name character and matching
            // restarts just after it.
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "abc" matches "abc*".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

void FindFilesRecursive(std::vector<std::string>& list, const std::string& folder, const std::string& mask) {
    std::string base = IncludeTrailingPathDelimiter(folder);
    std::error_code ec;
    std::vector<std::string> files, folders;
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        std::string name = entry.path().filename().string();
        std::error_code typeError;
        // An entry whose type cannot be read is treated as a file and tested against the mask;
        // hidden names are skipped only for folders.
        if (entry.is_directory(typeError)) {
            if (!name.empty() && name[0] != '.')
                folders.push_back(name);
        } else if (MatchesMask(name, mask)) {
            files.push_back(name);
        }
    }
    // Directory order is arbitrary here; sort so the list is the same on every run.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // A folder's files come before those of its subfolders.
    for (const auto& f : files)
        list.push_back(base + f);
    for (const auto& d : folders)
        FindFilesRecursive(list, base + d, mask);
}

void SortUniqueLines(std::vector<std::string>& lines) {
    // The stable sort keeps lines equal apart from case in their original order, so std::unique,
    // which drops only adjacent equals, keeps the first of each.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    auto last = std::unique(lines.begin(), lines.end(),
                            [](const std::string& a, const std::string& b) { return SameText(a, b); });
    lines.erase(last, lines.end());
}

void SortFileLines(const std::string& fileName) {
    if (!FileExists(fileName))
        return;
    std::vector<std::string> lines = ReadLines(fileName);
    SortUniqueLines(lines);
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    WriteFileAtomic(fileName, text);
}

std::string FormatByteSize(std::int64_t bytes) {
    const double size = static_cast<double>(bytes);
    // The tests are strict: exactly 2^30 bytes gives "1024 MB" and 2^20 gives "1024 KB"; negative
    // sizes fall to the bytes branch.
    if (bytes > 1073741824LL)
        return FormatFloat("#.## GB", size / 1073741824.0);
    if (bytes > 1048576LL)
        return FormatFloat("#.## MB", size / 1048576.0);
    if (bytes <= 1024)
        return FormatFloat("#.## bytes", size);
    return FormatFloat("#.## KB", size / 1024.0);
}

}  // namespace mivo
