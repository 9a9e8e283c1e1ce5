#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace mivo {

/// Reads a delimited text file record by record, in bounded memory. The separator ("," ";" or tab)
/// is the one the header line uses most; fields may be quoted ("" for a quote) and a quoted field
/// may hold separators and line breaks. Lines end with LF, CR LF or CR. Every record carries the
/// physical line it starts on, blank lines and the line breaks inside quoted fields counted, so a
/// message points at the line an editor shows.
class TCsvTableReader {
  public:
    /// Opens the file and reads its header; raises EMivoError when it cannot be read.
    explicit TCsvTableReader(const std::string& fileName);

    char Separator() const { return separator_; }
    /// The header's fields as written (the line-1 record; empty for an empty file).
    const std::vector<std::string>& Header() const { return header_; }
    /// The next record that is not a blank line: its fields and the line it starts on. False at the
    /// end of the file.
    bool Next(std::vector<std::string>& fields, int& line);

  private:
    int Get();
    int Peek();
    bool ReadRecord(std::vector<std::string>& fields, int& line);

    std::string fileName_;
    std::ifstream in_;
    std::vector<char> buffer_;
    char separator_ = ',';
    int line_ = 1;  ///< the line the reader is on
    std::vector<std::string> header_;
};

}  // namespace mivo
