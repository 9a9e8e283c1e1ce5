/*
 * Resolves the output viewer's files and folders from the program folder and the [Setup] section
 * of Mivo2010.ini, and finds the last output file named in the session ini. `ResolveViewerPaths`
 * derives the data folder first because the session ini and the temporary database are placed in
 * it. `ConfiguredFolder` holds the rule shared by every folder key. `FindLastOutputFile` reads,
 * cleans and resolves a path, and returns it only when the file exists.
 */
#include "outputviewer/core/ViewerPaths.h"

#include "common/postgres/PgConnection.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"

namespace mivo {

namespace {

const char* const kSetup = "Setup";

/// A configured folder: backslashes read as "/", relative values taken from the program folder.
std::string ConfiguredFolder(const IniFile& ini, const std::string& key, const std::string& programFolder,
                             const std::string& def) {
    auto value = ini.Get(kSetup, key);
    // A missing key gives the default with only a trailing delimiter added. A present key, even an
    // empty one, goes through the rules below.
    if (!value)
        return IncludeTrailingPathDelimiter(def);
    std::string folder = NormalizeConfiguredPath(*value);
    // "data\out" becomes the program folder + "data/out/", and an empty value becomes the program
    // folder itself.
    if (!IsAbsolutePath(folder))
        folder = programFolder + folder;
    return IncludeTrailingPathDelimiter(ExpandFileName(folder));
}

}  // namespace

std::vector<std::string> TViewerPaths::DebugLines() const {
    return {"MivoExeFolder: " + ProgramFolder,
            "MivoDataFolder: " + DataFolder,
            "MainIniFileName: " + MainIniFileName,
            "SessionIniFileName: " + SessionIniFileName,
            "MivoStudioExecutableFileName: " + MivoStudioExecutableFileName,
            "MivoStudioDatabaseFileName: " + MivoStudioDatabaseFileName,
            "TmpDbFileName: " + TmpDbFileName};
}

TViewerPaths ResolveViewerPaths(const std::string& programFolder) {
    TViewerPaths paths;
    paths.ProgramFolder = IncludeTrailingPathDelimiter(programFolder);
    paths.MainIniFileName = paths.ProgramFolder + "Mivo2010.ini";
    IniFile ini(paths.MainIniFileName);

    paths.DataFolder = ConfiguredFolder(ini, "MivoDataFolder", paths.ProgramFolder, paths.ProgramFolder);
    paths.SessionIniFileName = paths.DataFolder + "MivoSession.ini";
    const std::string studioDefault = paths.ProgramFolder + "mivostudio/";
    // The configured file name is appended to the resolved folder, with its backslashes read as
    // "/" as well.
    paths.MivoStudioExecutableFileName =
        ConfiguredFolder(ini, "MivoStudioExeFolder", paths.ProgramFolder, studioDefault) +
        NormalizeConfiguredPath(ini.ReadString(kSetup, "MivoStudioFileName", "MivoStudio"));
    const std::string databaseName = ini.ReadString(kSetup, "MivoStudioDatabaseName", "mivostudio.sqlite");
    // A result server's connection text is no path: it stays as written.
    paths.MivoStudioDatabaseFileName =
        PgConnection::IsConnectionText(databaseName)
            ? databaseName
            : ConfiguredFolder(ini, "MivoStudioDataFolder", paths.ProgramFolder, studioDefault) +
                  NormalizeConfiguredPath(databaseName);
    paths.TmpDbFileName = paths.DataFolder + "~tmp.sqlite";
    return paths;
}

std::string CleanRemoteDesktopPath(const std::string& path) {
    // The share text is the literal "\\tsclient\D". "\\tsclient\D\runs\out.csv" becomes
    // "D:\runs\out.csv".
    static const std::string share = "\\\\tsclient\\D";
    std::string result = path;
    auto pos = result.find(share);
    if (pos != std::string::npos)
        result.replace(pos, share.size(), "D:");
    return result;
}

std::string FindLastOutputFile(const std::string& sessionIniFileName,
                               const std::function<void(const std::string&)>& log) {
    const std::string fromIni = ReadIniValue(sessionIniFileName, "LastSession", "OutputFileName", "");
    const std::string cleaned = CleanRemoteDesktopPath(fromIni);
    // A run writes the path relative to the session file when the output lies inside the installation.
    const std::string used = ResolvePortablePath(NormalizeConfiguredPath(cleaned), sessionIniFileName);
    // All three stages are logged, empty ones included, before the existence check.
    if (log) {
        log("Last OutputFileName from ini: " + fromIni);
        log("Last OutputFileName after cleaning: " + cleaned);
        log("Last OutputFileName as used: " + used);
    }
    // An empty entry and a path to a missing file both give "".
    if (used.empty() || !FileExists(used))
        return "";
    return used;
}

}  // namespace mivo
