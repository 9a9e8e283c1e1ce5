#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mivo {

/// An ini file with Windows semantics: sections and keys matched without regard to case, values
/// trimmed, comments and the order of lines kept on writing. Saving goes to a temporary file that
/// is renamed into place, so a failed save leaves the previous file.
class IniFile {
  public:
    IniFile() = default;
    /// Reads the file; a missing file gives an empty ini (Exists() tells which).
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    bool Exists() const { return exists_; }
    /// Reads the file again from disk.
    void Reload();
    void Save() const;

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    /// Windows reads the leading integer; anything unreadable gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    /// "1"/"0" and "true"/"false" (any case); anything else the default.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;
    /// Sets a value in memory (Save writes it): an existing key keeps its place, a new key goes at the
    /// end of its section, a new section at the end of the file.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;
    /// The full text (lines joined with CR LF as Windows writes them).
    std::string Text() const;

  private:
    struct Line {
        std::string raw;
    };
    int FindSection(const std::string& section) const;  // index of the header line, -1 when absent
    int FindKey(int sectionLine, const std::string& key) const;
    int SectionEnd(int sectionLine) const;

    std::string fileName_;
    std::vector<std::string> lines_;
    bool exists_ = false;
};

/// Reads one value of an ini file; `def` when the file, section or key is absent.
std::string ReadIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                         const std::string& def = "");
/// Writes one value of an ini file, keeping every other line. Integers are stored as integers,
/// Booleans as "1"/"0" and everything else as text.
void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   const std::string& value);
void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   int value);
void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   bool value);
inline void WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                          const char* value) {
    WriteIniValue(fileName, section, key, std::string(value));
}

}  // namespace mivo
