/*
 * Chooses which installation the commands work on by making a folder that holds Mivo2010.ini the
 * program folder. An explicit folder must hold that file or an error is raised. Otherwise the
 * folder of a nearby file and up to two folders above it are searched. When nothing is found, the
 * program folder stays as it was.
 */
#include "cli/Installation.h"

#include <filesystem>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/ProgramFolders.h"

namespace mivo::cli {

void UseInstallation(const std::string& explicitFolder, const std::string& nearFile) {
    if (!explicitFolder.empty()) {
        // The trailing delimiter lets the ini file name be appended by plain concatenation.
        std::string folder = IncludeTrailingPathDelimiter(ExpandFileName(explicitFolder));
        if (!FileExists(folder + "Mivo2010.ini"))
            throw EMivoError("The installation folder holds no Mivo2010.ini: " + folder);
        SetProgramFolder(folder);
        return;
    }
    if (!nearFile.empty()) {
        std::filesystem::path folder = std::filesystem::path(ExpandFileName(nearFile)).parent_path();
        // This checks at most three folders. For /data/projects and cases/p.xml, it checks that
        // folder, then /data, then /.
        for (int level = 0; level < 3 && !folder.empty(); ++level) {
            if (FileExists((folder / "Mivo2010.ini").string())) {
                SetProgramFolder(folder.string());
                return;
            }
            // At the root, parent_path returns the same path, so the loop stops instead of
            // checking the root again.
            if (folder == folder.parent_path())
                break;
            folder = folder.parent_path();
        }
    }
}

}  // namespace mivo::cli
