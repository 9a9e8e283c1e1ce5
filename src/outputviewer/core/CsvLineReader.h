#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

/// One field of a delimited line: its text (a view into the reader's buffer, valid until the next
/// line is read) and whether it was enclosed in double quotes.
struct TCsvField {
    std::string_view Text;
    bool Quoted = false;
};

/// Reads a delimited text file line by line through a fixed buffer, so memory stays flat however
/// long the file is. Lines end in CR LF or LF; the line end is not part of the line.
class TCsvLineReader {
  public:
    /// Opens the file; raises EFileError naming it when it cannot be opened.
    explicit TCsvLineReader(const std::string& fileName);
    ~TCsvLineReader();
    TCsvLineReader(const TCsvLineReader&) = delete;
    TCsvLineReader& operator=(const TCsvLineReader&) = delete;

    /// The next line; false at the end of the file. Raises EFileError on a read error.
    bool NextLine(std::string_view& line);
    /// 1-based number of the line last returned.
    std::int64_t LineNumber() const { return lineNumber_; }
    /// Whether the line last returned ended in a line end (false for a last line cut short).
    bool LineTerminated() const { return terminated_; }
    std::int64_t BytesConsumed() const { return consumed_; }
    std::int64_t FileSize() const { return fileSize_; }

  private:
    bool Fill();
    std::string fileName_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool terminated_ = false;
    std::int64_t lineNumber_ = 0;
    std::int64_t consumed_ = 0;
    std::int64_t fileSize_ = 0;
};

/// Splits a line at the separator into `fields` (cleared first). A field that starts with a double
/// quote runs to the next double quote that is followed by the separator or the line's end, so a
/// quoted text may hold the separator; its quotes are not part of the text.
void SplitCsvLine(std::string_view line, char separator, std::vector<TCsvField>& fields);
/// A field without its leading and trailing blanks and control characters.
std::string_view TrimField(std::string_view text);
/// A number field as the run writes it. Only the file's own decimal separator is a decimal point: a
/// number written with the other one comes from other regional settings and is not a number here.
bool ParseNumberField(std::string_view text, char decimalSeparator, double& value);

/// Whether the line ends inside a quoted field (by the rule of SplitCsvLine), that is, the field's
/// text runs on in the next line.
bool EndsInsideQuotes(std::string_view line, char separator);

}  // namespace mivo
