#pragma once

#include <memory>
#include <string>

#include "common/Error.h"
#include "common/IniFile.h"

namespace mivo {

/// Raised by the configuration reader ("Section: %s missing in Mivo2010.ini file", ...).
class EIniError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// The shared reader of `Mivo2010.ini` through which every reader of the model application goes.
/// Reads check that section and key exist and raise EIniError otherwise.
class TIniComponent {
  public:
    /// Opens the configuration file; a missing file raises
    /// "The following file was not found. \r\rFilename:\r- %s".
    explicit TIniComponent(const std::string& configurationFile);

    const std::string& FileName() const { return ini_.FileName(); }
    std::string ReadText(const std::string& section, const std::string& key) const;
    int ReadInteger(const std::string& section, const std::string& key) const;
    bool ReadBool(const std::string& section, const std::string& key) const;
    /// Writes (and saves) the value, then checks section and key as a read does.
    void WriteText(const std::string& section, const std::string& key, const std::string& value);
    /// ReadText(section, "QueryName")
    std::string QueryName(const std::string& section) const;
    /// ReadText(section, "Field_" + name)
    std::string FieldName(const std::string& section, const std::string& name) const;
    /// ReadText(section, "FileName") resolved: an absolute value as is, any other value appended to
    /// the program folder; the result made absolute. Backslashes read as "/".
    std::string FileName(const std::string& section) const;
    /// Reads the file from disk again.
    void Reload() { ini_.Reload(); }

  private:
    void Check(const std::string& section, const std::string& key) const;
    IniFile ini_;
};

/// The shared reader of the program folder's Mivo2010.ini, created on first use.
TIniComponent& GetIniComponent();
/// Drops the shared reader so the next use reads the (possibly other) configuration anew.
void ResetIniComponent();

}  // namespace mivo
