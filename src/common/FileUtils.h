#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::string IncludeTrailingPathDelimiter(const std::string& folder);
std::string ExcludeTrailingPathDelimiter(const std::string& folder);
/// Folder part with trailing "/" ("" when there is none).
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileName(const std::string& path);
/// Extension with its dot (".csv"), "" when there is none.
std::string ExtractFileExt(const std::string& path);
/// Replaces (or adds) the extension of the file name; `ext` includes its dot.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
/// Absolute, normalised path (the file need not exist).
std::string ExpandFileName(const std::string& path);
std::int64_t FileSize(const std::string& path);

/// Whole file as bytes; raises EFileError naming the file when it cannot be read.
std::string ReadTextFile(const std::string& path);
/// Writes to a temporary file beside the target, syncs it and renames it into place, so a failed
/// write leaves the previous file (see TFileSetCommit). Raises EFileError naming the file.
void WriteFileAtomic(const std::string& path, const std::string& content);
/// Lines of a text file, without line ends; CR, LF and CR LF each end a line.
std::vector<std::string> ReadLines(const std::string& path);

/// Appends the full path of every file in `folder` matching `mask` ("*.shp", "*"), then descends
/// into every subfolder whose name does not begin with ".".
void FindFilesRecursive(std::vector<std::string>& list, const std::string& folder, const std::string& mask);
/// Sorts the lines without regard to case and drops lines equal to an earlier one (ignoring case).
void SortUniqueLines(std::vector<std::string>& lines);
/// SortUniqueLines on the lines of a text file, in place (CR LF line ends); a missing file is left alone.
void SortFileLines(const std::string& fileName);
/// "#.## GB" above 2^30, "#.## MB" above 2^20, "#.## bytes" up to 1024, else "#.## KB":
/// 1024 gives "1024 bytes", 1025 gives "1 KB", 1536 gives "1.5 KB".
std::string FormatByteSize(std::int64_t bytes);
/// Matches a file name against a mask with * and ? (ignoring case).
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace mivo
