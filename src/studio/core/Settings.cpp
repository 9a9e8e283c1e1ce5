/*
 * Maps setting numbers to INI sections and keys and reads or writes them by handing the file name,
 * section and key to the INI helpers on every call; the object itself holds no setting values.
 * Shape-file lookups resolve a configured path against the program folder and prefer a file of the
 * same name in an installation's maps folder. One process-wide settings object is created lazily
 * by GetSettings, and SetSettingsFile changes the file name and drops that object so the next
 * GetSettings call builds a new one on the new file.
 */
#include "studio/core/Settings.h"

#include <memory>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/postgres/PgConnection.h"
#include "studio/core/MivoSplitter.h"

namespace mivo::studio {

TSettings::TSettings(std::string fileName) : fileName_(std::move(fileName)) {
    Register(DatabaseName, "General", "DatabaseName");
    Register(DataVersion, "General", "DataVersion");
    Register(GridCaption, "Grid", "Caption");
    Register(ReportFormatValue, "ReportBuilder", "formatValue");
    Register(ReportFormatFloat, "ReportBuilder", "formatFloat");
    Register(ReportTemplate, "ReportBuilder", "Template");
    Register(ReportFormatAttrib, "ReportBuilder", "formatAttrib");
}

void TSettings::Register(int number, const std::string& section, const std::string& key) {
    // Registering a number again replaces its section and key; the last registration wins.
    registered_[number] = {section, key};
}

std::pair<std::string, std::string> TSettings::Locate(int number) const {
    const auto it = registered_.find(number);
    if (it != registered_.end())
        return it->second;
    // An unregistered number falls back to a generated key, e.g. number 7 reads section "other
    // settings", key "variable_7".
    return {"other settings", Format("variable_%d", {number})};
}

std::string TSettings::Read(int number) const {
    const auto [section, key] = Locate(number);
    return ReadIniValue(fileName_, section, key, "");
}

void TSettings::Write(int number, const std::string& value) {
    const auto [section, key] = Locate(number);
    WriteIniValue(fileName_, section, key, value);
}

std::string TSettings::ReadValue(const std::string& section, const std::string& key) const {
    return ReadIniValue(fileName_, section, key, "");
}

std::string TSettings::ShapeFile(const std::string& level) const {
    const std::string value = ReadIniValue(fileName_, "ShapeFiles", level, "");
    if (value.empty())
        return "* undefined *";
    std::string path = NormalizeConfiguredPath(value);
    // A path that exists is kept as it stands, even when relative; only a missing relative path
    // gets the program folder put in front of it.
    if (!FileExists(path) && !IsAbsolutePath(path))
        path = ProgramFolder() + path;
    // Only the file name part is looked for in the installation, and a hit replaces the configured
    // path entirely.
    const std::string own = InstallationMap(ExtractFileName(path));
    return ExpandFileName(own.empty() ? path : own);
}

std::string TSettings::InstallationMap(const std::string& shapeFileName) const {
    // A result database inside an installation (<installation>/mivostudio/...) is drawn on that
    // installation's maps when they hold a file of the configured name: an installation with its
    // own geography shows its results on its own regions without this file being edited.
    const std::string database = Read(DatabaseName);
    // A connection text names a server database with no folder on disk, so there is no
    // installation to look into.
    if (database.empty() || PgConnection::IsConnectionText(database))
        return "";
    const std::string databaseFolder =
        ExcludeTrailingPathDelimiter(ExtractFilePath(TdmMivoSplitter::ResolveDatabasePath(database)));
    // Removing the trailing delimiter first makes ExtractFilePath step up one level, so the
    // installation is the parent of the database's folder.
    const std::string installation = ExtractFilePath(databaseFolder);
    // The file "Mivo2010.ini" in that parent folder is what marks it as an installation.
    if (installation.empty() || !FileExists(installation + "Mivo2010.ini"))
        return "";
    const std::string map = installation + "maps/" + shapeFileName;
    return FileExists(map) ? map : "";
}

std::string TSettings::NutsColumn(const std::string& level) const {
    const std::string value = ReadIniValue(fileName_, "NUTS-Columns", level, "");
    return value.empty() ? std::string("* undefined *") : value;
}

namespace {
std::unique_ptr<TSettings>& SettingsInstance() {
    static std::unique_ptr<TSettings> instance;
    return instance;
}
std::string& SettingsFileOverride() {
    static std::string fileName;
    return fileName;
}
}  // namespace

TSettings& GetSettings() {
    auto& instance = SettingsInstance();
    // The object is built on the first call after start or after SetSettingsFile, from the
    // override when one is set.
    if (!instance) {
        const std::string& overridden = SettingsFileOverride();
        instance =
            std::make_unique<TSettings>(overridden.empty() ? ProgramFolder() + "MivoStudio.ini" : overridden);
    }
    return *instance;
}

void SetSettingsFile(const std::string& fileName) {
    SettingsFileOverride() = fileName;
    // Destroys the current object, so references from earlier GetSettings calls must not be used
    // after this.
    SettingsInstance().reset();
}

}  // namespace mivo::studio
