#pragma once

#include <string>

namespace mivo {

/// Folder of the running program file, with trailing "/". SetProgramFolder overrides it (for
/// `mivo` working on an installation elsewhere, and for tests).
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);
/// program folder + "Mivo2010.ini"
std::string ConfigurationFileName();

/// The program-wide paths, each folder with a trailing "/".
struct TProgramFolders {
    std::string ProgramFolder;
    std::string DataFolder;
    std::string ProjectsFolder;   ///< data folder + "projects and cases/"
    std::string OutputFolder;     ///< data folder + "output/"
    std::string DatabasesFolder;  ///< data folder + "databases/"
    std::string LogsFolder;       ///< data folder + "logs/"
    std::string ScenariosFolder;  ///< data folder + "scenarios/": the what-if scenarios offered
    std::string OutputViewerProgram;
    std::string LogFile;            ///< logs folder + "log.txt"
    std::string IssuesFile;         ///< logs folder + "issues.txt"
    std::string SessionFile;        ///< data folder + "MivoSession.ini"
    std::string ConfigurationFile;  ///< program folder + "Mivo2010.ini"
    std::string HomePage;           ///< program folder + "data/html/index.htm"
};

/// Resolves the paths from the configuration. When [Setup] MivoDataFolder cannot be read and no data
/// folder has been determined yet, the program folder is used and the user is warned; the
/// configuration file is never written, so a read-only program folder works. Results are kept:
/// later calls return the same paths until ResetProgramFolders.
const TProgramFolders& GetProgramFolders();
void ResetProgramFolders();

/// Path as configured on Windows read as a path here: backslashes become "/".
std::string NormalizeConfiguredPath(const std::string& path);
/// True for a path that "names a drive": an absolute path (also "C:\..." forms).
bool IsAbsolutePath(const std::string& path);

/// A path as it is written into the file `namingFile`, so that an installation keeps working after
/// it is copied or moved: when both the path and the naming file lie inside `installationFolder`,
/// the path relative to the naming file's folder (it may climb with ".."); otherwise the path as
/// given. A trailing "/" is kept. An empty installation folder or path leaves the path unchanged.
std::string PortablePath(const std::string& path, const std::string& namingFile,
                         const std::string& installationFolder);
/// A path read from the file `namingFile`: a relative value is resolved against that file's folder,
/// an absolute one (also "C:\..." forms) is taken as it is; empty stays empty. A trailing "/" is kept.
std::string ResolvePortablePath(const std::string& path, const std::string& namingFile);
/// The data folder of the installation in use, or empty when no configuration can be read (the
/// project file then keeps absolute paths). Never warns.
std::string InstallationDataFolder();

}  // namespace mivo
