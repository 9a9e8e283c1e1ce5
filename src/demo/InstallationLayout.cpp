/*
 * Lays out an installation folder and writes its configuration files. In derives every file name
 * from one folder and a database suffix. PrepareFolders creates the folder tree. WriteCatalogues
 * writes the map list, legends and workpackage scheme. WriteConfiguration and WriteSession then
 * name these files in the ini files, mostly as paths relative to the installation. WriteCatalogues
 * must run before WriteConfiguration, because it can redirect WorkpackagesFile to the program's
 * own scheme, and the configuration records whatever path it holds then.
 */
#include "demo/InstallationLayout.h"

#include <filesystem>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "demo/DemoCatalogueFiles.h"
#include "demo/DemoError.h"
#include "demo/EmbeddedFiles.h"

namespace mivo::demo {

namespace fs = std::filesystem;

TInstallationLayout TInstallationLayout::In(const std::string& folder, const std::string& databaseSuffix) {
    TInstallationLayout s;
    // The folder is made absolute and given a trailing delimiter, so the names below are plain
    // concatenations; for example, suffix "X" gives "<folder>/databases/MIVOX.sqlite".
    s.Folder = IncludeTrailingPathDelimiter(ExpandFileName(folder));
    const std::string& dir = s.Folder;
    s.ConfigurationFile = dir + "Mivo2010.ini";
    s.SessionFile = dir + "MivoSession.ini";
    s.MivoDatabase = dir + "databases/MIVO" + databaseSuffix + ".sqlite";
    s.CompoundDatabase = dir + "databases/COMPOUND" + databaseSuffix + ".sqlite";
    s.UsageDatabase = dir + "databases/USAGE" + databaseSuffix + ".sqlite";
    s.GeoDatasetsFile = dir + "xml/GeoDatasets.xml";
    s.LegendsFile = dir + "xml/Legends.xml";
    s.WorkpackagesFile = dir + "xml/Workpackages.xml";
    s.ResultDatabase = dir + "mivostudio/mivostudio.sqlite";
    return s;
}

void TInstallationLayout::PrepareFolders(bool force, const std::string& what) const {
    std::error_code ec;
    // With an error code, an unreadable path counts as absent here, and create_directories below
    // reports the problem instead.
    if (fs::exists(Folder, ec)) {
        if (!fs::is_directory(Folder, ec))
            throw EDemoError(Format("\"%s\" is a file, not a folder.", {Folder}));
        // Only an existing folder is checked; a folder that does not exist yet is always accepted.
        if (!force && !fs::is_empty(Folder, ec))
            throw EDemoError(
                Format("The folder \"%s\" is not empty. Use --force to write the %s into it anyway; "
                       "files of the same names are replaced.",
                       {Folder, what}));
    }
    // The empty entry creates the folder itself. create_directories also makes missing parents and
    // succeeds on folders that already exist, so a forced rerun passes.
    for (const char* sub :
         {"", "projects and cases", "output", "databases", "logs", "maps", "xml", "mivostudio"}) {
        fs::create_directories(fs::path(Folder) / sub, ec);
        if (ec)
            throw EDemoError(Format("Unable to create the folder \"%s\": %s",
                                    {(fs::path(Folder) / sub).string(), ec.message()}));
    }
}

void TInstallationLayout::WriteCatalogues() {
    // Map locations are read against the program folder, which for an installation is its folder.
    TDemoCatalogueFiles::WriteGeoDatasets(GeoDatasetsFile, "maps/");
    TDemoCatalogueFiles::WriteLegends(LegendsFile);
    // The installation's path is restored first, so each call tries the shipped scheme again even
    // after an earlier call redirected the name.
    WorkpackagesFile = Folder + "xml/Workpackages.xml";
    SchemeShipped = TDemoCatalogueFiles::WriteWorkpackageScheme(WorkpackagesFile);
    // Without a built-in scheme the configuration points at the program's data folder, outside the
    // installation.
    if (!SchemeShipped)
        WorkpackagesFile = ProgramFolder() + "data/xml/Workpackages.xml";
}

// Every path inside the installation is written relative to the file that names it, so the folder
// keeps working after it is copied or moved. The configuration's own paths are read against the
// program folder, which for an installation is its own folder.
void TInstallationLayout::WriteConfiguration() const {
    // The shipped text is written first, so the keys below override it and every other section
    // keeps its shipped value.
    WriteFileAtomic(ConfigurationFile, kShippedConfiguration);
    IniFile ini(ConfigurationFile);
    auto portable = [this](const std::string& path) { return PortablePath(path, ConfigurationFile, Folder); };
    ini.Set("Setup", "MivoDataFolder", portable(Folder));
    // This is the only folder stored as ProgramFolder() returns it, without the relative
    // conversion.
    ini.Set("Setup", "MivoStudioExeFolder", ProgramFolder());
    ini.Set("Setup", "MivoStudioDataFolder", portable(Folder + "mivostudio/"));
    ini.Set("XMLWorkpackages", "FileName", portable(WorkpackagesFile));
    ini.Set("XMLGeoDatasets", "FileName", portable(GeoDatasetsFile));
    ini.Set("XMLLegends", "FileName", portable(LegendsFile));
    ini.Set("MVRLogFileName", "FileName", portable(Folder + "logs/mvr_log.txt"));
    // The databases `mivo import`, `check` and `export-table` work on, whatever else lies beside them.
    ini.Set("ReferenceDatabases", "MivoDbFileName", portable(MivoDatabase));
    ini.Set("ReferenceDatabases", "CompoundDbFileName", portable(CompoundDatabase));
    ini.Set("ReferenceDatabases", "UsageDbFileName", portable(UsageDatabase));
    // These names match the grid attributes written by GridMapFields; TAreaMap::ForLevel reads
    // Field_XYKey as the grid's code field.
    ini.Set("GeoCellFields", "Field_X", "X");
    ini.Set("GeoCellFields", "Field_Y", "Y");
    ini.Set("GeoCellFields", "Field_XYKey", "CELLCODE");
    ini.Set("GeoCellFields", "Field_WLV", "WLV");
    ini.Set("GeoCellFields", "Field_NLV", "NLV");
    // These match the "NUTS" and "NAME" attributes of the country and region maps; Field_Code is
    // the code field TAreaMap::ForLevel uses for regions.
    ini.Set("GeoRegionFields", "Field_Code", "NUTS");
    ini.Set("GeoRegionFields", "Field_Name", "NAME");
    ini.Save();
}

void TInstallationLayout::WriteSession(const std::string& projectFile) const {
    IniFile session(SessionFile);
    // An empty project file is stored as an empty value and is never passed to PortablePath.
    session.Set("LastSession", "ProjectFileName",
                projectFile.empty() ? std::string() : PortablePath(projectFile, SessionFile, Folder));
    // The output file is always cleared, so a new session names no output.
    session.Set("LastSession", "OutputFileName", "");
    session.Save();
}

}  // namespace mivo::demo
