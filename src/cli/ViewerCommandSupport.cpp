/*
 * Builds output-viewer sessions for commands and loads output files with their progress shown on
 * stderr. MakeViewerSession comes first: it picks the installation, resolves the viewer paths and
 * the locale's separators, and can replace the result database. LoadForCommand then loads through
 * a ViewerConsoleProgress and turns any outcome other than Loaded into false with exit code 1.
 */
#include "cli/ViewerCommandSupport.h"

#include <iostream>

#include "cli/CommandRegistry.h"
#include "cli/Installation.h"
#include "common/FileUtils.h"
#include "common/postgres/PgConnection.h"
#include "common/Locale.h"
#include "common/ProgramFolders.h"
#include "outputviewer/maps/AreaNamesFromMaps.h"

namespace mivo::cli {

void ViewerConsoleProgress::Show(const TProgressInfo& info) {
    // Main text and subtext are joined with a space; when the main text is empty, the subtext
    // alone is used.
    const std::string text = info.MainText.empty() ? info.SubText : info.MainText + " " + info.SubText;
    // Empty texts and a text equal to the last one are dropped, so repeated progress updates print
    // only once.
    if (text.empty() || text == last_)
        return;
    last_ = text;
    std::cerr << text << "\n";
}

std::unique_ptr<TViewerSession> MakeViewerSession(const std::string& install, const std::string& outputFile,
                                                  const std::string& resultDb) {
    UseInstallation(install, outputFile);
    TViewerPaths paths = ResolveViewerPaths(ProgramFolder());
    if (!resultDb.empty())
        paths.MivoStudioDatabaseFileName =
            PgConnection::IsConnectionText(resultDb) ? resultDb : ExpandFileName(resultDb);
    const auto& separators = GetLocaleSeparators();
    auto session = std::make_unique<TViewerSession>(paths, false, separators.List, separators.Decimal);
    // The lambda captures the resolved paths by value, so area names are read from the maps only
    // when the session calls it.
    session->SetAreaNameSource([paths] { return ReadAreaNamesFromMaps(paths); });
    return session;
}

bool LoadForCommand(TViewerSession& session, const std::string& outputFile) {
    ViewerConsoleProgress progress;
    // Only the Loaded outcome counts as success; any other outcome sets exit code 1.
    if (session.LoadOutputFile(ExpandFileName(outputFile), &progress) == TLoadOutcome::Loaded)
        return true;
    SetExitCode(1);
    return false;
}

}  // namespace mivo::cli
