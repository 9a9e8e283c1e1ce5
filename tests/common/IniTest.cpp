/*
 * Tests reading and writing settings files. It covers the free ReadIniValue and WriteIniValue
 * functions and IniFile, then TIniComponent, which raises EIniError naming the missing section,
 * key or file. File names are resolved against the folder given to SetProgramFolder, and the
 * program folders fall back when no data folder is configured. SetProgramFolder sets process-wide
 * state, so each test that calls it resets it to "" before it ends.
 */
#include "common/IniComponent.h"

#include <gtest/gtest.h>

#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using test::TempDir;

TEST(IniFileTest, WindowsSemanticsAndWritesKeepOtherLines) {
    TempDir dir;
    std::string file =
        dir.Write("a.ini", "; settings\r\n[Setup]\r\nMivoDataFolder = /data \r\n\r\n[Other]\r\nKey=1\r\n");
    // Section and key names are matched without regard to case, and the spaces around the value
    // are trimmed.
    EXPECT_EQ(ReadIniValue(file, "setup", "MIVODATAFOLDER"), "/data");
    // A missing key gives the default, and so does a missing file.
    EXPECT_EQ(ReadIniValue(file, "Setup", "Missing", "def"), "def");
    EXPECT_EQ(ReadIniValue(dir.File("none.ini"), "Setup", "Key", "x"), "x");

    // An existing key keeps its stored spelling "MivoDataFolder" and is rewritten in place with no
    // spaces around '='.
    WriteIniValue(file, "SETUP", "mivodatafolder", "/new");
    WriteIniValue(file, "Setup", "Added", 5);
    WriteIniValue(file, "Session", "Flag", true);
    // "Added" goes at the end of its section, before the blank line; the new section is appended
    // after a blank line; true is written as 1; the comment and the other sections stay as they
    // were.
    EXPECT_EQ(
        test::ReadFile(file),
        "; settings\r\n[Setup]\r\nMivoDataFolder=/new\r\nAdded=5\r\n\r\n[Other]\r\nKey=1\r\n\r\n[Session]\r\n"
        "Flag=1\r\n");
    IniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("setup", "added", 0), 5);
    EXPECT_TRUE(ini.ReadBool("session", "flag", false));
}

TEST(IniComponentTest, MissingSectionKeyAndFile) {
    TempDir dir;
    // Reading "crops" finds the "[Crops]" section, and "1" reads as true.
    std::string file = dir.Write("Mivo2010.ini", "[Crops]\r\nQueryName=CROPS\r\nNumber=12\r\nFlag=1\r\n");
    TIniComponent ini(file);
    EXPECT_EQ(ini.QueryName("crops"), "CROPS");
    EXPECT_EQ(ini.ReadInteger("Crops", "Number"), 12);
    EXPECT_TRUE(ini.ReadBool("Crops", "Flag"));
    EXPECT_THROW_MSG(ini.QueryName("Years"), EIniError, "Section: Years missing in Mivo2010.ini file");
    EXPECT_THROW_MSG(ini.ReadText("Crops", "Other"), EIniError, "Value: Other missing in Mivo2010.ini file");
    EXPECT_THROW_MSG(ini.ReadInteger("Crops", "Count"), EIniError,
                     "Value: Count missing in Mivo2010.ini file");
    EXPECT_THROW_MSG(ini.ReadBool("Crops", "On"), EIniError, "Value: On missing in Mivo2010.ini file");
    // The constructor itself throws for a missing file; the message holds the full path after two
    // CRs.
    EXPECT_THROW_MSG(TIniComponent(dir.File("x.ini")), EIniError,
                     "The following file was not found. \r\rFilename:\r- " + dir.File("x.ini"));
}

TEST(IniComponentTest, FileNamesResolveAgainstTheProgramFolder) {
    TempDir dir;
    dir.Write(
        "Mivo2010.ini",
        "[XMLLegends]\r\nFileName=data\\xml\\Legends.xml\r\n[XMLGeoDatasets]\r\nFileName=/abs/geo.xml\r\n");
    SetProgramFolder(dir.Path().string());
    // A relative name with backslashes is joined to the program folder using '/'; an absolute name
    // is returned unchanged.
    EXPECT_EQ(GetIniComponent().FileName("XMLLegends"), dir.File("data/xml/Legends.xml"));
    EXPECT_EQ(GetIniComponent().FileName("XMLGeoDatasets"), "/abs/geo.xml");
    SetProgramFolder("");
}

TEST(ProgramFoldersTest, MissingDataFolderFallsBackWithAWarningAndLeavesTheFileAlone) {
    TempDir dir;
    // The Setup section has no data folder key, so the data folder falls back to the program
    // folder, written with a trailing '/'.
    std::string ini = dir.Write("Mivo2010.ini", "[Setup]\r\nOutputViewerFileName=MivoOutputViewer\r\n");
    const std::string before = test::ReadFile(ini);
    test::ScopedConsolePlatform platform;
    SetProgramFolder(dir.Path().string());
    const TProgramFolders& folders = GetProgramFolders();
    std::string programFolder = dir.Path().string() + "/";
    EXPECT_EQ(folders.DataFolder, programFolder);
    EXPECT_EQ(folders.LogFile, programFolder + "logs/log.txt");
    EXPECT_EQ(folders.ProjectsFolder, programFolder + "projects and cases/");
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Type, TMsgDlgType::mtWarning);
    // The warning names the settings file in parentheses.
    EXPECT_NE(platform->Messages()[0].Text.find("(" + ini + ")"), std::string::npos);
    // The program folder may be read-only: the configuration is never written.
    EXPECT_EQ(test::ReadFile(ini), before);

    // Within a run the folders are resolved once: no second warning.
    GetProgramFolders();
    // Only the single warning from the first call is recorded.
    EXPECT_EQ(platform->Messages().size(), 1u);
    SetProgramFolder("");
}

}  // namespace
}  // namespace mivo
