#pragma once

#include <map>
#include <string>

namespace mivo::studio {

/// The explorer's settings file, read and written by number: each registered number names a
/// section and a key; an unregistered number reads section "other settings", key "variable_<n>".
/// Absent values read as empty text.
class TSettings {
  public:
    static constexpr int DatabaseName = 100;
    /// The data version read on a result server ("" = the latest export).
    static constexpr int DataVersion = 102;
    static constexpr int GridCaption = 101;
    static constexpr int ReportFormatValue = 200;
    static constexpr int ReportFormatFloat = 201;
    static constexpr int ReportTemplate = 202;
    static constexpr int ReportFormatAttrib = 203;

    /// A settings object on `fileName` with the numbers above registered.
    explicit TSettings(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    void Register(int number, const std::string& section, const std::string& key);
    std::string Read(int number) const;
    /// Raises EFileError when the file cannot be written.
    void Write(int number, const std::string& value);
    std::string ReadValue(const std::string& section, const std::string& key) const;

    /// The shape file of an area level ([ShapeFiles]): a path that does not exist is tried relative
    /// to the program folder, then made absolute; "* undefined *" when the level has none. When the
    /// result database lies in an installation whose maps folder holds a file of that name, that file.
    std::string ShapeFile(const std::string& level) const;
    /// The shape file's column holding the level's codes ([NUTS-Columns]); "* undefined *" when absent.
    std::string NutsColumn(const std::string& level) const;

  private:
    std::pair<std::string, std::string> Locate(int number) const;
    std::string InstallationMap(const std::string& shapeFileName) const;
    std::string fileName_;
    std::map<int, std::pair<std::string, std::string>> registered_;
};

/// The program's settings: "MivoStudio.ini" in the program folder, created on first use.
TSettings& GetSettings();
/// Points the program's settings at another file (tests, `mivo` on another installation);
/// "" goes back to the program folder's file.
void SetSettingsFile(const std::string& fileName);

}  // namespace mivo::studio
