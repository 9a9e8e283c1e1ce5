/*
 * Builds a new installation through TInstallationLayout and then words a summary of it for the
 * user. The folders are prepared first, with `force` deciding about a folder that is not empty,
 * and only then are the reference databases, the catalogue files and the result database written
 * into them; the configuration and the session are written last.
 */
#include "core/dataimport/NewInstallation.h"

#include <sstream>

#include "common/Error.h"
#include "common/TextUtils.h"
#include "demo/DemoReferenceDatabase.h"
#include "studio/core/ResultDatabase.h"

namespace mivo {

demo::TInstallationLayout CreateNewInstallation(const std::string& folder, bool force) {
    // A name of only spaces is refused as well.
    if (Trim(folder).empty())
        throw EMivoError("No folder given for the new installation.");
    demo::TInstallationLayout layout = demo::TInstallationLayout::In(folder, "");
    // Must come before any database is written, since the files below go into the folders it
    // prepares.
    layout.PrepareFolders(force, "new installation");
    demo::TDemoReferenceCounts counts;
    demo::TDemoReferenceDatabase::WriteEmpty(layout.MivoDatabase, counts);
    demo::CreateEmptyCompoundDatabase(layout.CompoundDatabase);
    demo::CreateEmptyUsageDatabase(layout.UsageDatabase);
    layout.WriteCatalogues();
    studio::CreateResultDatabase(layout.ResultDatabase);
    // Written after every file it names exists.
    layout.WriteConfiguration();
    layout.WriteSession("");
    return layout;
}

std::string NewInstallationText(const demo::TInstallationLayout& layout) {
    std::ostringstream out;
    // Lists the folder, the configuration and the three reference databases, then the commands
    // that fill them.
    out << "New installation in " << layout.Folder << "\n";
    out << "  configuration: " << layout.ConfigurationFile << "\n";
    out << "  databases: " << layout.MivoDatabase << ", " << layout.CompoundDatabase << ", "
        << layout.UsageDatabase << "\n";
    out << "Import your regions, grid and grid-cell values with `mivo import regions`, `mivo import grid` "
           "and "
           "`mivo import cells`, your tables with `mivo import table`, and see what is still missing with "
           "`mivo check`.\n";
    return out.str();
}

}  // namespace mivo
