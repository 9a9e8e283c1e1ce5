/*
 * Resolves the installation's folders: the program folder comes from /proc/self/exe or an
 * override, and the data folder and output viewer come from the [Setup] section, with the fixed
 * subfolders and files derived from them. GetProgramFolders fills a process-wide cache once;
 * SetProgramFolder and ResetProgramFolders clear it. PortablePath and ResolvePortablePath convert
 * paths written into files to and from paths relative to the naming file. InstallationDataFolder
 * reads the data folder without warning.
 */
#include "common/ProgramFolders.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/IniFile.h"
#include "common/Platform.h"

namespace mivo {

namespace {
// Empty means no override, so ProgramFolder falls back to the executable's location.
std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

// Empty until GetProgramFolders fills it; InstallationDataFolder prefers it once set.
std::optional<TProgramFolders>& SharedFolders() {
    static std::optional<TProgramFolders> folders;
    return folders;
}

// Absolute and normal, without a trailing delimiter, so that paths compare element by element.
std::filesystem::path Normal(const std::string& path) {
    std::filesystem::path p =
        std::filesystem::path(ExpandFileName(NormalizeConfiguredPath(path))).lexically_normal();
    // "/inst/data/" normalises with an empty filename, so its parent "/inst/data" is returned;
    // "/inst/data" is returned as it is.
    return p.has_filename() ? p : p.parent_path();
}

bool LiesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto rel = path.lexically_relative(folder);
    // lexically_relative("/inst/proj", "/inst") is "proj" (inside) and ("/other", "/inst") is
    // "../other" (outside); the folder itself gives ".", so it counts as inside.
    return !rel.empty() && *rel.begin() != "..";
}

// The configured data folder: relative values lie in the program folder.
std::string ConfiguredDataFolder(const std::string& programFolder, const std::string& value) {
    std::string data = NormalizeConfiguredPath(value);
    // "data\\" becomes "data/", which is relative, so it is appended to the program folder, which
    // already ends in "/".
    if (!IsAbsolutePath(data))
        data = programFolder + data;
    return IncludeTrailingPathDelimiter(ExpandFileName(data));
}
}  // namespace

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current working folder stands in for the program folder.
    if (ec)
        return IncludeTrailingPathDelimiter(std::filesystem::current_path().string());
    return IncludeTrailingPathDelimiter(exe.parent_path().string());
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderOverride() =
        folder.empty() ? std::string() : IncludeTrailingPathDelimiter(ExpandFileName(folder));
    // Both caches are cleared so that the next reads resolve against the new folder.
    ResetProgramFolders();
    ResetIniComponent();
}

std::string ConfigurationFileName() {
    return ProgramFolder() + "Mivo2010.ini";
}

std::string NormalizeConfiguredPath(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool IsAbsolutePath(const std::string& path) {
    std::string p = NormalizeConfiguredPath(path);
    if (!p.empty() && p[0] == '/')
        return true;
    // "C:" with nothing after it also counts as absolute.
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

const TProgramFolders& GetProgramFolders() {
    auto& shared = SharedFolders();
    if (shared)
        return *shared;
    TProgramFolders f;
    f.ProgramFolder = ProgramFolder();
    f.ConfigurationFile = f.ProgramFolder + "Mivo2010.ini";
    TIniComponent& ini = GetIniComponent();
    try {
        f.DataFolder = ConfiguredDataFolder(f.ProgramFolder, ini.ReadText("Setup", "MivoDataFolder"));
    } catch (const EIniError&) {
        // Only a read that throws EIniError lands here; the data folder then equals the program
        // folder.
        f.DataFolder = f.ProgramFolder;
        GetPlatform().ShowWarning(
            "The program could not determine where the MIVO 2010 setup program has placed the data "
            "folder.\r\n"
            "We will assume the same folder as the program executables but this might cause problems on "
            "Windows "
            "Vista and Windows 7.\r\n" +
            Format("Please adjust or add the key \"MivoDataFolder= \" in the ini file (%s) to point to the "
                   "correct "
                   "base folder.",
                   {f.ConfigurationFile}));
    }
    f.ProjectsFolder = f.DataFolder + "projects and cases/";
    f.OutputFolder = f.DataFolder + "output/";
    f.DatabasesFolder = f.DataFolder + "databases/";
    f.LogsFolder = f.DataFolder + "logs/";
    f.ScenariosFolder = f.DataFolder + "scenarios/";
    try {
        // The configured name and the fallback "MivoOutputViewer" are both appended to the program
        // folder.
        f.OutputViewerProgram =
            f.ProgramFolder + NormalizeConfiguredPath(ini.ReadText("Setup", "OutputViewerFileName"));
    } catch (const EIniError&) {
        f.OutputViewerProgram = f.ProgramFolder + "MivoOutputViewer";
    }
    f.LogFile = f.LogsFolder + "log.txt";
    f.IssuesFile = f.LogsFolder + "issues.txt";
    f.SessionFile = f.DataFolder + "MivoSession.ini";
    f.HomePage = f.ProgramFolder + "data/html/index.htm";
    // The result is stored even after the warning, so later calls reuse it and the warning appears
    // at most once until ResetProgramFolders.
    shared = f;
    return *shared;
}

void ResetProgramFolders() {
    SharedFolders().reset();
}

std::string PortablePath(const std::string& path, const std::string& namingFile,
                         const std::string& installationFolder) {
    // Any empty argument leaves the path unchanged.
    if (path.empty() || installationFolder.empty() || namingFile.empty())
        return path;
    namespace fs = std::filesystem;
    const fs::path target = Normal(path);
    const fs::path base = Normal(namingFile).parent_path();
    const fs::path root = Normal(installationFolder);
    if (!LiesInside(target, root) || !LiesInside(base, root))
        return path;
    // For path "/inst/data/x.db", naming file "/inst/proj/p.ini" and installation "/inst", the
    // base is "/inst/proj" and the result is "../data/x.db".
    std::string relative = target.lexically_relative(base).generic_string();
    // A path equal to the naming file's folder gives "." and is written as "./".
    if (relative.empty() || relative == ".")
        relative = "./";
    // Normal dropped the trailing delimiter, so "/inst/data/" first becomes "../data" and gets its
    // "/" back here.
    const bool folder = path.back() == '/' || path.back() == '\\';
    if (folder && relative.back() != '/')
        relative += '/';
    return relative;
}

std::string ResolvePortablePath(const std::string& path, const std::string& namingFile) {
    if (path.empty() || IsAbsolutePath(path))
        return path;
    namespace fs = std::filesystem;
    const fs::path base = fs::path(ExpandFileName(namingFile)).parent_path();
    // "../data/x.db" read from "/inst/proj/p.ini" is joined to "/inst/proj" before ExpandFileName.
    return ExpandFileName((base / NormalizeConfiguredPath(path)).string());
}

std::string InstallationDataFolder() {
    // A filled cache wins, so this agrees with GetProgramFolders once that has run.
    if (SharedFolders())
        return SharedFolders()->DataFolder;
    try {
        const std::string file = ConfigurationFileName();
        if (!FileExists(file))
            return {};
        IniFile ini(file);
        // Unlike GetProgramFolders, a missing key quietly gives the program folder, a missing file
        // gives empty, and any std::exception while reading also gives empty.
        if (!ini.ValueExists("Setup", "MivoDataFolder"))
            return ProgramFolder();
        return ConfiguredDataFolder(ProgramFolder(), ini.ReadString("Setup", "MivoDataFolder", ""));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace mivo
