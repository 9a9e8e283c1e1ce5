/*
 * Builds the viewer fixture that each output viewer test starts from: a temporary folder with an
 * ini file that points the data folder into it, plus a session opened on those paths. Load writes
 * an output file (and a metadata file when a project is given) and hands its path to the session.
 * Messages reads back what the recording platform was asked to show.
 */
#include "OutputFileFixture.h"

#include <cstdlib>

namespace mivo::test {

ViewerFixture::ViewerFixture(char separator, char decimal) {
    // Close requests of an export stay inside the test: a result explorer the user runs is not asked.
    ::setenv("XDG_RUNTIME_DIR", Dir.Path().c_str(), 1);
    // The ini file points MivoDataFolder at the temporary folder's data folder, so the session's
    // own files stay under the test's folder.
    Dir.Write("bin/Mivo2010.ini",
              "[Setup]\r\nMivoDataFolder=" + Dir.File("data") +
                  "\r\nMivoStudioExeFolder=studio\r\nMivoStudioFileName=MivoStudio\r\n"
                  "MivoStudioDataFolder=studio\r\nMivoStudioDatabaseName=mivostudio.sqlite\r\n");
    // An empty session ini is written so the data folder exists and holds this file before the
    // session starts.
    Dir.Write("data/MivoSession.ini", "");
    // The separator and decimal character passed in reach the session, so a test can load files in
    // another locale.
    Session =
        std::make_unique<TViewerSession>(ResolveViewerPaths(Dir.File("bin")), false, separator, decimal);
}

TLoadOutcome ViewerFixture::Load(const std::string& name, const std::vector<OutputRow>& rows,
                                 const std::string& project, const std::string& caseName,
                                 const std::string& startYear, const std::string& endYear) {
    const std::string path = Dir.Write("output/" + name + ".csv", OutputFile(rows));
    // Passing an empty project skips the metadata file, which makes the loader fall back to the
    // file name.
    if (!project.empty())
        Dir.Write("output/" + name + "_meta.txt", MetaFile(project, caseName, startYear, endYear));
    return Session->LoadOutputFile(path);
}

// Returns only the texts, in the order the messages were shown.
std::vector<std::string> ViewerFixture::Messages() {
    std::vector<std::string> texts;
    for (const auto& message : Platform->Messages())
        texts.push_back(message.Text);
    return texts;
}

}  // namespace mivo::test
