#include "common/ProgramFolders.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"

namespace mivo {

namespace {
std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

std::optional<TProgramFolders>& SharedFolders() {
    static std::optional<TProgramFolders> folders;
    return folders;
}
}  // namespace

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return IncludeTrailingPathDelimiter(std::filesystem::current_path().string());
    return IncludeTrailingPathDelimiter(exe.parent_path().string());
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderOverride() =
        folder.empty() ? std::string() : IncludeTrailingPathDelimiter(ExpandFileName(folder));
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
        std::string data = NormalizeConfiguredPath(ini.ReadText("Setup", "MivoDataFolder"));
        if (!IsAbsolutePath(data))
            data = f.ProgramFolder + data;
        f.DataFolder = IncludeTrailingPathDelimiter(ExpandFileName(data));
    } catch (const EIniError&) {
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
        ini.WriteText("Setup", "MivoDataFolder", f.DataFolder);
    }
    f.ProjectsFolder = f.DataFolder + "projects and cases/";
    f.OutputFolder = f.DataFolder + "output/";
    f.DatabasesFolder = f.DataFolder + "databases/";
    f.LogsFolder = f.DataFolder + "logs/";
    try {
        f.OutputViewerProgram =
            f.ProgramFolder + NormalizeConfiguredPath(ini.ReadText("Setup", "OutputViewerFileName"));
    } catch (const EIniError&) {
        f.OutputViewerProgram = f.ProgramFolder + "MivoOutputViewer";
    }
    f.LogFile = f.LogsFolder + "log.txt";
    f.IssuesFile = f.LogsFolder + "issues.txt";
    f.SessionFile = f.DataFolder + "MivoSession.ini";
    f.HomePage = f.ProgramFolder + "data/html/index.htm";
    shared = f;
    return *shared;
}

void ResetProgramFolders() {
    SharedFolders().reset();
}

}  // namespace mivo
