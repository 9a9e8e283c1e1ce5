#pragma once

#include <string>

namespace mivo::demo {

/// Where the files of an installation lie: the configuration and session next to the folders of
/// projects, databases, maps, catalogues and results. Shared by the demo and by a new, empty
/// installation so both are laid out alike.
struct TInstallationLayout {
    std::string Folder;  ///< absolute, with trailing "/"
    std::string ConfigurationFile, SessionFile;
    std::string MivoDatabase, CompoundDatabase, UsageDatabase;
    std::string GeoDatasetsFile, LegendsFile, WorkpackagesFile;
    std::string ResultDatabase;
    bool SchemeShipped = false;  ///< the workpackage scheme was built into the program and written

    /// The names of the files in `folder`; the databases are "<MIVO|COMPOUND|USAGE><suffix>.sqlite".
    static TInstallationLayout In(const std::string& folder, const std::string& databaseSuffix);

    /// Creates the folder and its subfolders. A folder that is not empty is refused unless `force`
    /// is set; `what` names the installation in that message ("demo installation").
    void PrepareFolders(bool force, const std::string& what) const;
    /// Writes the map list (maps in "maps/"), the legends and the workpackage scheme; when the
    /// program has no scheme built in, WorkpackagesFile becomes the program's own.
    void WriteCatalogues();
    /// Writes Mivo2010.ini with every path relative to the installation.
    void WriteConfiguration() const;
    /// Writes MivoSession.ini naming the project file (empty for none).
    void WriteSession(const std::string& projectFile) const;
};

}  // namespace mivo::demo
