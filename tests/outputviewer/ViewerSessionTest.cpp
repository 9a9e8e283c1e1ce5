#include <gtest/gtest.h>

#include "OutputFileFixture.h"
#include "common/Version.h"
#include "outputviewer/core/ViewerPaths.h"

namespace mivo::test {
namespace {

TEST(ViewerPaths, DefaultsAndConfiguredValues) {
    TempDir dir;
    const std::string bin = dir.File("bin") + "/";
    // No ini at all: every default.
    auto paths = ResolveViewerPaths(bin);
    EXPECT_EQ(paths.MainIniFileName, bin + "Mivo2010.ini");
    EXPECT_EQ(paths.DataFolder, bin);
    EXPECT_EQ(paths.SessionIniFileName, bin + "MivoSession.ini");
    EXPECT_EQ(paths.MivoStudioExecutableFileName, bin + "mivostudio/MivoStudio");
    EXPECT_EQ(paths.MivoStudioDatabaseFileName, bin + "mivostudio/mivostudio.sqlite");
    EXPECT_EQ(paths.TmpDbFileName, bin + "~tmp.sqlite");

    // Configured: an absolute data folder, a relative one with backslashes, an empty one.
    dir.Write("bin/Mivo2010.ini",
              "[setup]\r\nMIVODATAFOLDER=" + dir.File("data") +
                  "\r\nMivoStudioExeFolder=\r\nMivoStudioFileName=Studio\r\n"
                  "MivoStudioDataFolder=results\\studio\r\nMivoStudioDatabaseName=r.sqlite\r\n");
    paths = ResolveViewerPaths(bin);
    EXPECT_EQ(paths.DataFolder, dir.File("data") + "/");
    EXPECT_EQ(paths.TmpDbFileName, dir.File("data") + "/~tmp.sqlite");
    EXPECT_EQ(paths.MivoStudioExecutableFileName, bin + "Studio");
    EXPECT_EQ(paths.MivoStudioDatabaseFileName, bin + "results/studio/r.sqlite");
    EXPECT_EQ(paths.DebugLines().at(5), "MivoStudioDatabaseFileName: " + bin + "results/studio/r.sqlite");
}

TEST(ViewerPaths, LastOutputLookup) {
    EXPECT_EQ(CleanRemoteDesktopPath("\\\\tsclient\\D\\out\\a.csv"), "D:\\out\\a.csv");
    EXPECT_EQ(CleanRemoteDesktopPath("\\\\TSCLIENT\\D\\a.csv"), "\\\\TSCLIENT\\D\\a.csv");  // case-sensitive
    EXPECT_EQ(CleanRemoteDesktopPath("x\\\\tsclient\\D\\\\tsclient\\D"), "xD:\\\\tsclient\\D");  // first only

    TempDir dir;
    const auto output = dir.Write("out/p_c_2000_2005.csv", "x");
    const auto session = dir.Write("MivoSession.ini", "[LastSession]\r\nOutputFileName=" + output + "\r\n");
    std::vector<std::string> log;
    EXPECT_EQ(FindLastOutputFile(session, [&](const std::string& line) { log.push_back(line); }), output);
    EXPECT_EQ(log, (std::vector<std::string>{"Last OutputFileName from ini: " + output,
                                             "Last OutputFileName after cleaning: " + output,
                                             "Last OutputFileName as used: " + output}));
    dir.Write("MivoSession.ini", "[LastSession]\r\nOutputFileName=" + dir.File("gone.csv") + "\r\n");
    EXPECT_EQ(FindLastOutputFile(session), "");
    EXPECT_EQ(FindLastOutputFile(dir.File("no-session.ini")), "");
}

TEST(ViewerSession, StartAndTextsBeforeAndAfterLoading) {
    ViewerFixture f;
    const auto output = f.Dir.Write("output/p_c1_2000_2005.csv", OutputFile({OutputRow{}, OutputRow{}}));
    f.Dir.Write("output/p_c1_2000_2005_meta.txt", MetaFile("p", "c1", "2000", "2005"));
    f.Dir.Write("data/MivoSession.ini", "[LastSession]\r\nOutputFileName=" + output + "\r\n");
    auto session = TViewerSession::Start(f.Dir.File("bin"), {"x", "debug"});
    EXPECT_TRUE(session->DebugMode());
    EXPECT_TRUE(session->LastOutputFound());
    EXPECT_EQ(session->CurrentOutputFile(), output);
    EXPECT_EQ(session->LogLines().back(), "CurrentCSVFileName: " + output);
    const auto v = GetVersionNumber();
    const std::string version = "version: " + std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
                                std::to_string(v.Release) + " - " + std::to_string(v.Build);
    EXPECT_EQ(session->WindowCaption(), "no file selected - MIVOOutputViewer [" + version + "]");
    EXPECT_EQ(session->MetaDataPanelLines(),
              std::vector<std::string>{"No information to display; open a Mivo Output File first!"});
    EXPECT_FALSE(session->CanShowReport());
    EXPECT_EQ(f.Platform->Messages().back().Text, "Please, open a MIVO Output csv file first!");

    ASSERT_TRUE(session->OpenLastOutput());
    EXPECT_EQ(session->WindowCaption(), output + " - MIVOOutputViewer [" + version + "]");
    EXPECT_EQ(session->FileInfoText(), "2 records, 84 fields");
    const auto panel = session->MetaDataPanelLines();
    ASSERT_EQ(panel.size(), 13u);
    EXPECT_EQ(panel[0], "Imported from file: " + output);
    EXPECT_EQ(panel[1], "File created on " + session->FileDate() + ", size " +
                            TViewerSession::FileSizeText(session->FileSize()) + ")");
    EXPECT_EQ(panel[2], "Contains: 2 records, 84 fields ");
    EXPECT_EQ(panel[7], " - Compound: /data/db/compound.sqlite");
    EXPECT_EQ(session->FieldNames().at(10), "Compound");
    EXPECT_EQ(TViewerSession::RecordCounterText(1, 2, 84), "1 of 2 records, 84 fields");
    EXPECT_TRUE(session->CanShowReport());

    // A desktop without a program for folders or CSV files: the user is told, not left waiting.
    {
        struct NoProgramPlatform : ConsolePlatform {
            bool OpenDocument(const std::string&) override { return false; }
        } noProgram;
        noProgram.SetQuiet(true);
        SetPlatform(&noProgram);
        session->OpenOutputFolder();
        session->OpenCsvInAssociatedApplication();
        SetPlatform(&*f.Platform);
        ASSERT_EQ(noProgram.Messages().size(), 2u);
        EXPECT_EQ(noProgram.Messages()[0].Text.rfind("Cannot open the folder ", 0), 0u);
        EXPECT_EQ(noProgram.Messages()[1].Text.rfind("Cannot open " + output, 0), 0u);
    }

    // The file goes away: "Open Last Output" says so and clears the panel.
    std::filesystem::remove(output);
    EXPECT_FALSE(session->OpenLastOutput());
    EXPECT_EQ(session->WindowCaption(), "no file selected - MIVOOutputViewer [" + version + "]");
    EXPECT_EQ(
        session->FileInfoText(),
        "Last exported MIVO file cannot be found. Use | File | Open | to open a valid Mivo output csv file.");
    EXPECT_TRUE(session->MetaDataPanelLines().empty());

    // The tools menu needs an existing file.
    session->OpenOutputFolder();
    EXPECT_EQ(f.Platform->Messages().back().Text, "Cannot open folder. A valid CSV file was not yet loaded.");
    session->OpenCsvInAssociatedApplication();
    EXPECT_EQ(f.Platform->Messages().back().Text, "Cannot open file. A valid CSV file was not yet loaded.");

    // Debug mode reopens the database the last load left behind; the compound list stays.
    const auto compounds = session->CompoundList();
    ASSERT_FALSE(compounds.empty());
    EXPECT_TRUE(session->LoadLastImportedDb());
    EXPECT_EQ(session->RecordCount(), 2);
    EXPECT_EQ(session->FieldCount(), 84);
    EXPECT_EQ(session->CompoundList(), compounds);
    EXPECT_NO_THROW(session->BuildReport(compounds.front()));
}

}  // namespace
}  // namespace mivo::test
