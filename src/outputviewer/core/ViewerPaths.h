#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mivo {

/// The paths the output viewer works with, each resolved once at start-up. Folders end in "/".
struct TViewerPaths {
    std::string ProgramFolder;
    std::string MainIniFileName;               ///< program folder + "Mivo2010.ini"
    std::string DataFolder;                    ///< [Setup] MivoDataFolder, default the program folder
    std::string SessionIniFileName;            ///< data folder + "MivoSession.ini"
    std::string MivoStudioExecutableFileName;  ///< [Setup] MivoStudioExeFolder + MivoStudioFileName
    /// [Setup] MivoStudioDataFolder + MivoStudioDatabaseName, or that name alone when it is the
    /// connection text of a result server ("postgresql://host/db")
    std::string MivoStudioDatabaseFileName;
    std::string TmpDbFileName;  ///< data folder + "~tmp.sqlite"

    /// The lines the debug log shows at start-up ("MivoExeFolder: ..." and so on), without the
    /// current output file.
    std::vector<std::string> DebugLines() const;
};

/// Reads [Setup] of `programFolder`/Mivo2010.ini directly (a missing file or key gives the default):
/// MivoDataFolder (default the program folder), MivoStudioExeFolder and MivoStudioDataFolder
/// (default program folder + "mivostudio/"), MivoStudioFileName ("MivoStudio") and
/// MivoStudioDatabaseName ("mivostudio.sqlite"). Configured folders may use backslashes; a relative
/// one (an empty one included) is taken from the program folder.
TViewerPaths ResolveViewerPaths(const std::string& programFolder);

/// Replaces the first occurrence (case-sensitive) of the remote-desktop share of drive D,
/// "\\tsclient\D", by "D:".
std::string CleanRemoteDesktopPath(const std::string& path);

/// The last output file that the model application wrote: [LastSession] OutputFileName of the
/// session file, cleaned of the remote-desktop share and read with "/" for "\"; empty when there is
/// none or it does not exist. `log` receives the debug lines.
std::string FindLastOutputFile(const std::string& sessionIniFileName,
                               const std::function<void(const std::string&)>& log = {});

}  // namespace mivo
