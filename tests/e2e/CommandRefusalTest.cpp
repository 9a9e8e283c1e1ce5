// What a command must refuse, or mark, before it touches a file: names that would collide, separators
// a reader would take for part of a value, a run that computed nothing, special files as targets,
// incomplete outputs, and shard counts no plan can have.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"

namespace mivo::e2e {
namespace {

#ifdef MIVO_CLI

namespace fs = std::filesystem;

// The region case whose output most rows corrupt or target; the second constant is its output path
// below the installation root.
const char* const kRegionCase = "Garvale (XB1) 2009-2010";
const char* const kRegionOutput = "output/Demo project_Garvale (XB1) 2009-2010_2009_2010.csv";

// Snapshots every regular file under the four folders, plus the session file, as path-to-content
// pairs, so two snapshots compare equal only if no file was added, removed or changed. Absent
// folders are skipped, and the regular-file filter keeps the named pipe from being read, which
// would block.
std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const char* folder : {"output", "logs", "files", "mivostudio"})
        if (fs::exists(fs::path(root) / folder))
            for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / folder))
                if (entry.is_regular_file())
                    files[entry.path().string()] = test::ReadFile(entry.path().string());
    files["session"] = test::ReadFile(root + "MivoSession.ini");
    return files;
}

// Replaces only the first occurrence of `from`; a missing `from` fails the test.
void ReplaceInFile(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = test::ReadFile(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFileAtomic(file, text);
}

class CommandRefusalTest : public E2ETest {};

TEST_F(CommandRefusalTest, RefusedCommandsSayWhyAndTouchNoFile) {
    test::TempDir dir;
    const demo::TDemoSummary own = MakeOwnInstallation(dir);
    const std::string root = own.Folder;
    const std::string project = SmallProject(own.ProjectFile);
    const std::string log = dir.File("mivo.log");
    // The `files` folder holds the pipe and the gis and compare targets, and is inside the
    // snapshot.
    fs::create_directories(root + "files");
    // A real run first, so there is an output to cut, corrupt and use as input.
    ASSERT_EQ(RunMivoProcess({"run", project, "--case", kRegionCase}, log).ExitCode, 0);
    const std::string output = root + kRegionOutput;
    // An output cut inside a row, and one with an infinity in it.
    const std::string text = test::ReadFile(output);
    // Half the byte count almost surely ends inside a row.
    const std::string cut = dir.Write("cut.csv", text.substr(0, text.size() / 2));
    // The last field of the first row (the treated area, a number) becomes an infinity.
    const size_t rowEnd = text.find("\r\n", text.find("\r\n") + 2);
    const size_t lastField = text.rfind(',', rowEnd) + 1;
    std::string infinite = text;
    infinite.replace(lastField, rowEnd - lastField, "inf");
    const std::string withInfinity = dir.Write("infinity.csv", infinite);
    // The copy gets a `_meta.txt` companion like the real output, leaving the infinity as its only
    // defect.
    fs::copy_file(ChangeFileExt(output, "_meta.txt"), dir.File("infinity_meta.txt"));
    const std::string fifo = root + "files/fifo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Row {
        const char* name;
        // A null `prepare` means the row runs against the restored project unchanged.
        std::function<void()> prepare;  // changes made before the command (none when null)
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int exitCode;
        const char* message;  // a part of the command's output
    };
    const std::vector<Row> rows = {
        // The summary of a case named like another case's output stem would replace that output.
        {"case named like another case's output",
         [&] {
             // Renaming the Garvale case to Norvania's output stem would make its summary file
             // land on that output.
             ReplaceInFile(project, "<Name Value=\"Garvale (XB1) 2009-2010\" />",
                           "<Name Value=\"Demo project_Norvania (XA) 2010_2010_2010\" />");
         },
         {"run", project, "--case", "Demo project_Norvania (XA) 2010_2010_2010"},
         {},
         3,
         "which is the output file of the case \"Norvania (XA) 2010\""},
        {"list separator '-'",
         nullptr,
         {"run", project, "--case", kRegionCase},
         {"MIVO_LIST_SEPARATOR=-"},
         3,
         "The list separator \"-\" can appear inside a number"},
        {"list separator 'E'",
         nullptr,
         {"run", project, "--case", kRegionCase},
         {"MIVO_LIST_SEPARATOR=E"},
         3,
         "The list separator \"E\" can appear inside a number"},
        {"list separator '0'",
         nullptr,
         {"run", project, "--case", kRegionCase},
         {"MIVO_LIST_SEPARATOR=0"},
         3,
         "The list separator \"0\""},
        {"list separator '\"'",
         nullptr,
         {"run", project, "--case", kRegionCase},
         {"MIVO_LIST_SEPARATOR=\""},
         3,
         "quoted text"},
        {"list separator '.'",
         nullptr,
         {"run", project, "--case", kRegionCase},
         {"MIVO_LIST_SEPARATOR=.", "MIVO_DECIMAL_SEPARATOR=,"},
         3,
         "The list separator \".\""},
        {"decimal separator 'E'",
         nullptr,
         {"run", project, "--case", kRegionCase},
         {"MIVO_DECIMAL_SEPARATOR=E"},
         3,
         "The decimal separator \"E\""},
        // No application of the case's crop (hops) in its region: nothing is computed, and that is not
        // a result.
        {"no application of the case's crop",
         [&] {
             std::string xml = test::ReadFile(project);
             const size_t garvale = xml.find("<Name Value=\"Garvale (XB1) 2009-2010\" />");
             const size_t begin = xml.find("<Crops>", garvale);
             const size_t end = xml.find("</Crops>", begin);
             // `end` points at `</Crops>`, which is kept, so the list closes with the single hops
             // crop.
             xml.replace(begin, end - begin, "<Crops><Crop><Code>30</Code><Name>Hops [30]</Name></Crop>");
             WriteFileAtomic(project, xml);
         },
         {"run", project, "--case", kRegionCase},
         {},
         4,
         "Nothing was calculated: no application of the case's compounds and crops lies in its regions in "
         "the period 2009 to 2010. The earlier files of the case are unchanged"},
        {"report to a named pipe", nullptr, {"check", root, "--report", fifo}, {}, 1, "it is a named pipe"},
        {"report to a device", nullptr, {"check", root, "--report", "/dev/full"}, {}, 1, "it is a device"},
        {"gis into a folder", nullptr, {"gis", output, "-o", root + "files"}, {}, 1, "it is a folder"},
        {"gis over its input", nullptr, {"gis", output, "-o", output}, {}, 1, "is the input"},
        // The alternative is named like the comparison's own pairs file.
        {"compare over its alternative",
         [&] { fs::copy_file(output, root + "files/alt_pairs.csv", fs::copy_options::overwrite_existing); },
         {"compare", output, root + "files/alt_pairs.csv", "-o", root + "files/alt"},
         {},
         1,
         "is the input"},
        {"export of a cut output",
         nullptr,
         {"export", cut, "--install", root},
         {},
         1,
         "is incomplete (written by a stopped run, or cut inside a row)"},
        {"an infinity in an output",
         nullptr,
         {"load", withInfinity, "--install", root},
         {},
         1,
         "is not a finite number"},
        {"empty shard",
         nullptr,
         {"run", project, "--case", kRegionCase, "--shard", ""},
         {},
         1,
         "The shard \"\" is not of the form K/N"},
        {"shard of a huge plan",
         nullptr,
         {"run", project, "--case", kRegionCase, "--shard", "1/2147483647"},
         {},
         1,
         "more shards than 1000"},
        {"merge of 0 shards",
         nullptr,
         {"merge", project, "--case", kRegionCase, "--shards", "0"},
         {},
         1,
         "The number of shards must lie between 1 and 1000; 0 is not."},
    };
    // The original project text, restored before each row so one row's `prepare` never leaks into
    // the next.
    const std::string projectText = test::ReadFile(project);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFileAtomic(project, projectText);
        if (row.prepare)
            row.prepare();
        // Snapshot before the command; after it the files must be identical, since each row is a
        // refusal.
        const auto before = Files(root);
        const TProcessOutcome outcome = RunMivoProcess(row.arguments, log, row.environment);
        EXPECT_EQ(outcome.ExitCode, row.exitCode) << outcome.Text;
        EXPECT_NE(outcome.Text.find(row.message), std::string::npos) << outcome.Text;
        EXPECT_TRUE(Files(root) == before) << "files changed";
    }
    // The pipe and `/dev/full` must still be the special files they were, not replaced by regular
    // files.
    struct stat info {};
    EXPECT_TRUE(::stat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));
    // Restores the project after the last row's changes.
    WriteFileAtomic(project, projectText);

    // Allowed, an incomplete output becomes a data version that says so.
    const TProcessOutcome allowed =
        RunMivoProcess({"export", cut, "--install", root, "--allow-incomplete"}, log);
    EXPECT_EQ(allowed.ExitCode, 0) << allowed.Text;
    EXPECT_NE(allowed.Text.find("(incomplete)"), std::string::npos) << allowed.Text;
}

// Names the user typed never put lines of their own into the metadata or the summary, and a scenario
// run keeps files beside those of the base run.
TEST_F(CommandRefusalTest, NamesStayOnTheirLineAndScenarioRunsKeepTheirOwnFiles) {
    test::TempDir dir;
    const demo::TDemoSummary own = MakeOwnInstallation(dir);
    const std::string root = own.Folder;
    const std::string log = dir.File("mivo.log");
    const std::string project = SmallProject(own.ProjectFile);
    // `&#13;&#10;` put a CR LF into the case name, so the name holds lines that look like an INI
    // section and key.
    ReplaceInFile(project, "<Name Value=\"Garvale (XB1) 2009-2010\" />",
                  "<Name Value=\"Garvale&#13;&#10;[RunState]&#13;&#10;Aborted=True\" />");
    const TProcessOutcome run =
        RunMivoProcess({"run", project, "--case", "Garvale\r\n[RunState]\r\nAborted=True"}, log);
    ASSERT_EQ(run.ExitCode, 0) << run.Text;
    // Control characters of a name become '_' in file names and blanks inside the files.
    const std::string name = "Garvale__[RunState]__Aborted=True";
    const std::string meta = root + "output/Demo project_" + name + "_2009_2010_meta.txt";
    const std::string summary = root + "output/" + name + ".csv";
    for (const std::string& file : {meta, summary}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(FileExists(file)) << run.Text;
        // No line may be the injected section header or start with the injected key.
        for (const std::string& line : FileLines(file)) {
            EXPECT_NE(line, "[RunState]");
            EXPECT_NE(line.rfind("Aborted=", 0), 0u) << line;
        }
    }
    // The default comes back, so the metadata holds no `RunState` section with that key.
    EXPECT_EQ(ReadIniValue(meta, "RunState", "Aborted", "none"), "none");
    // Inside the file, CR and LF become two blanks.
    EXPECT_EQ(ReadIniValue(meta, "CaseDescription", "Case", ""), "Garvale  [RunState]  Aborted=True");

    // The base run's files stay when the scenario runs.
    const std::string caseName = "Norvania (XA) 2010";
    // The base run first, so its output exists before the scenario runs.
    ASSERT_EQ(RunMivoProcess({"run", project, "--case", caseName}, log).ExitCode, 0);
    const std::string base = root + "output/Demo project_Norvania (XA) 2010_2010_2010";
    const std::string baseOutput = test::ReadFile(base + ".csv");
    const TProcessOutcome scenario = RunMivoProcess(
        {"run", project, "--case", caseName, "--scenario", root + "scenarios/buffer 10 m.ini"}, log);
    ASSERT_EQ(scenario.ExitCode, 0) << scenario.Text;
    // The scenario run must leave the base output byte for byte unchanged.
    EXPECT_TRUE(test::ReadFile(base + ".csv") == baseOutput);
    // Scenario outputs, metadata and case summaries add `_scenario_` and the scenario's name to
    // the base names.
    EXPECT_TRUE(FileExists(base + "_scenario_buffer 10 m.csv"));
    EXPECT_TRUE(FileExists(base + "_scenario_buffer 10 m_meta.txt"));
    EXPECT_TRUE(FileExists(root + "output/Norvania (XA) 2010_scenario_buffer 10 m.csv"));
}

#endif

}  // namespace
}  // namespace mivo::e2e
