/*
 * Tests the report workbook export by having the viewer session write an .xlsx file and reading it
 * back with a Python script. The script unpacks the zip and prints one flat line per fact: SHEET|,
 * COL|, ROWSTYLE|, CELL|, TYPE| and STYLE|. ViewerFixture loads an output file built from rows.
 * The session's SaveReport and SaveReportForAllCompounds call a callback that gets the proposed
 * file name and returns the chosen path, or nullopt to cancel. The fixture's platform records
 * messages and opened documents and gives answers pushed in advance; tests that read the workbook
 * back are skipped when python3 is missing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "OutputFileFixture.h"
#include "common/FileUtils.h"
#include "outputviewer/core/ReportWorkbookExporter.h"

namespace mivo::test {
namespace {

// Reads a workbook with nothing but the standard library of Python: sheet names in workbook order,
// every cell text with its type and number format, the style of the cells of the first row and the
// column widths.
const char* const kReader = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
      'r': 'http://schemas.openxmlformats.org/officeDocument/2006/relationships',
      'p': 'http://schemas.openxmlformats.org/package/2006/relationships'}
z = zipfile.ZipFile(sys.argv[1])
strings = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        strings.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
styles = ET.fromstring(z.read('xl/styles.xml'))
fonts = styles.findall('m:fonts/m:font', ns)
fills = styles.findall('m:fills/m:fill', ns)
xfs = styles.findall('m:cellXfs/m:xf', ns)
numfmts = {f.get('numFmtId'): f.get('formatCode') for f in styles.findall('m:numFmts/m:numFmt', ns)}
def style(s):
    xf = xfs[int(s)]
    font = fonts[int(xf.get('fontId', 0))]
    fill = fills[int(xf.get('fillId', 0))]
    color = font.find('m:color', ns)
    fg = fill.find('m:patternFill/m:fgColor', ns)
    return 'bold=%d font=%s fill=%s' % (font.find('m:b', ns) is not None,
        color.get('rgb') if color is not None else '-', fg.get('rgb') if fg is not None else '-')
rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('xl/_rels/workbook.xml.rels')).findall('p:Relationship', ns)}
out = open(sys.argv[2], 'w', encoding='utf-8')
for sheet in ET.fromstring(z.read('xl/workbook.xml')).findall('m:sheets/m:sheet', ns):
    out.write('SHEET|%s\n' % sheet.get('name'))
    ws = ET.fromstring(z.read('xl/' + rels[sheet.get('{%s}id' % ns['r'])]))
    for col in ws.findall('m:cols/m:col', ns):
        out.write('COL|%s|%s\n' % (col.get('min'), col.get('width')))
    for row in ws.findall('m:sheetData/m:row', ns):
        if row.get('r') == '1' and row.get('s') is not None:
            out.write('ROWSTYLE|%s\n' % style(row.get('s')))
        for c in row.findall('m:c', ns):
            v = c.find('m:v', ns)
            text = strings[int(v.text)] if c.get('t') == 's' and v is not None else (v.text if v is not None else '')
            out.write('CELL|%s|%s\n' % (c.get('r'), text))
            xf = xfs[int(c.get('s', '0'))]
            out.write('TYPE|%s|%s|%s\n' % (c.get('r'), c.get('t', 'n'), numfmts.get(xf.get('numFmtId', '0'), xf.get('numFmtId', '0'))))
            if row.get('r') == '1':
                out.write('STYLE|%s|%s\n' % (c.get('r'), style(c.get('s', '0'))))
)PY";

/// Runs the reader on a workbook and returns its lines; empty when Python is not there.
std::vector<std::string> ReadWorkbook(const TempDir& dir, const std::string& workbook) {
    // The script is written again on each call, and the output goes to one fixed file, so each
    // call overwrites the previous result.
    const auto script = dir.Write("read_xlsx.py", kReader);
    const auto out = dir.File("workbook.txt");
    // Each path is wrapped in single quotes so that spaces in the temporary folder survive the
    // shell.
    const std::string command = "python3 '" + script + "' '" + workbook + "' '" + out + "'";
    // A nonzero exit covers both a missing interpreter and a script that fails on a broken
    // workbook; either way callers get an empty vector and fail on ASSERT_FALSE(lines.empty()).
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(out));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Matches whole lines only, so an expected line must carry every field, e.g. "TYPE|G16|n|0" and
// not just "TYPE|G16".
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> Sheets(const std::vector<std::string>& lines) {
    std::vector<std::string> sheets;
    for (const auto& line : lines) {
        // rfind at position 0 tests only the prefix; substr(6) drops the six characters of
        // "SHEET|".
        if (line.rfind("SHEET|", 0) == 0)
            sheets.push_back(line.substr(6));
    }
    return sheets;
}

// Only the value under "algae_acute_standing" is set; every other field of the row keeps its
// default.
OutputRow Row(const std::string& compound, const std::string& year, double algae) {
    OutputRow row;
    row.Compound = compound;
    row.Year = year;
    row.Values["algae_acute_standing"] = algae;
    return row;
}

// Checks both that python3 can be run and that its zipfile module imports; all output is
// discarded.
bool PythonAvailable() {
    return std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0;
}

TEST(ReportWorkbook, AllCompoundsOneSheetEachWithCellsAndHighlightedFirstRow) {
    if (!PythonAvailable())
        GTEST_SKIP() << "python3 is needed to read the workbook back";
    ViewerFixture f;
    const std::string longName = "A compound name that is far longer than a sheet name may be";
    // Six rows over five compounds: one overlong name, one with characters a sheet name cannot
    // hold, and "History", which the naming rules treat as reserved.
    ASSERT_EQ(f.Load("p_c1_2000_2005",
                     {Row("Zeta", "2000", 10), Row("Zeta", "2005", 2.5), Row("alpha", "2000", 1),
                      Row("What?[x]", "2005", 1), Row(longName, "2000", 1), Row("History", "2000", 1)}),
              TLoadOutcome::Loaded);
    std::string proposed;
    const auto file = f.Dir.File("all.xlsx");
    ASSERT_TRUE(f.Session->SaveReportForAllCompounds([&](const std::string& name) {
        proposed = name;
        return std::optional<std::string>(file);
    }));
    // The proposed name is "report_" plus "p_c1" from the loaded name, then "-all_compounds"; the
    // year part of the loaded name is not used.
    EXPECT_EQ(proposed, "report_p_c1-all_compounds.xlsx");

    const auto lines = ReadWorkbook(f.Dir, file);
    ASSERT_FALSE(lines.empty());
    // The expected order puts "alpha" before "History", so sheets are not in plain byte order,
    // where capitals sort first. The long name is cut to 31 characters, and "?", "[" and "]" each
    // become "_".
    EXPECT_EQ(Sheets(lines), (std::vector<std::string>{"A compound name that is far lon", "alpha",
                                                       "History (2)", "What__x_", "Zeta"}));
    // The sheet keeps the full names; cells are the grid's texts.
    EXPECT_TRUE(Has(lines, "CELL|B1|" + longName));
    EXPECT_TRUE(Has(lines, "CELL|B1|What?[x]"));
    EXPECT_TRUE(Has(lines, "CELL|C9|[1] Zeta"));
    EXPECT_TRUE(Has(lines, "CELL|A14|#"));
    // Numbers are numbers, shown with the report's digits; names and labels are texts.
    EXPECT_TRUE(Has(lines, "CELL|G16|75"));
    EXPECT_TRUE(Has(lines, "TYPE|G16|n|0"));
    EXPECT_TRUE(Has(lines, "CELL|D16|10"));
    EXPECT_TRUE(Has(lines, "TYPE|D16|n|0.000E+00"));
    EXPECT_TRUE(Has(lines, "TYPE|C16|n|0"));
    EXPECT_TRUE(Has(lines, "TYPE|C11|n|0.000E+00"));
    EXPECT_TRUE(Has(lines, "TYPE|B16|s|0"));
    EXPECT_TRUE(Has(lines, "TYPE|C9|s|0"));
    EXPECT_TRUE(Has(lines, "TYPE|C10|s|0"));
    // Header cells are bold, with ARGB white text on a blue fill.
    EXPECT_TRUE(Has(lines, "STYLE|B1|bold=1 font=FFFFFFFF fill=FF0000FF"));
    // The style is also set on row 1 itself, so the header look does not depend only on the cells
    // that were written.
    EXPECT_TRUE(Has(lines, "ROWSTYLE|bold=1 font=FFFFFFFF fill=FF0000FF"));
    EXPECT_FALSE(Has(lines, "STYLE|B2|bold=1 font=FFFFFFFF fill=FF0000FF"));
    // Column B is as wide as its longest text.
    bool fitted = false;
    for (const auto& line : lines) {
        // Column B is min index 2; the width after "COL|2|" is parsed as a number and must reach
        // 36 to fit the area label.
        if (line.rfind("COL|2|", 0) == 0)
            fitted = std::stod(line.substr(6)) >= 36;  // the area label
    }
    EXPECT_TRUE(fitted);
    // Answering Yes to the question opens the file.
    ASSERT_FALSE(f.Platform->Messages().empty());
    // The message text joins its parts with "\r\n", so the comparison must use the same line
    // breaks.
    EXPECT_EQ(f.Platform->Messages().back().Text,
              "Ready saving report to file:\r\n" + file + "\r\nDo you want to open this file in MS Excel?");
    // The fake platform records the exact path passed to it; exactly one document was opened.
    EXPECT_EQ(f.Platform->OpenedDocuments(), std::vector<std::string>{file});
}

// Covers one compound's report, a declined open, a cancelled dialog and a request with no compound
// selected.
TEST(ReportWorkbook, SingleCompoundAndCancelledDialog) {
    if (!PythonAvailable())
        GTEST_SKIP() << "python3 is needed to read the workbook back";
    ViewerFixture f;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("Zeta", "2000", 10), Row("Other", "2000", 1)}),
              TLoadOutcome::Loaded);

    const auto file = f.Dir.File("one.xlsx");
    // Answers No to the open question, so OpenedDocuments must stay empty.
    f.Platform->PushAnswer(mrNo);
    std::string proposed;
    ASSERT_TRUE(f.Session->SaveReport("Zeta", [&](const std::string& name) {
        proposed = name;
        return std::optional<std::string>(file);
    }));
    EXPECT_EQ(proposed, "report_p_c1-Zeta.xlsx");
    // Only the requested compound gets a sheet, though two compounds are loaded.
    EXPECT_EQ(Sheets(ReadWorkbook(f.Dir, file)), std::vector<std::string>{"Zeta"});
    EXPECT_TRUE(f.Platform->OpenedDocuments().empty());

    // Cancelling the dialog writes nothing, not even under the proposed name.
    const auto before = f.Platform->Messages().size();
    // A callback that returns nullopt makes SaveReport return false without adding any message.
    EXPECT_FALSE(f.Session->SaveReport("Zeta", [](const std::string&) { return std::nullopt; }));
    EXPECT_EQ(f.Platform->Messages().size(), before);
    // FileExists on the bare name looks in the current directory, where a fallback save under the
    // proposed name would have landed.
    EXPECT_FALSE(FileExists("report_p_c1-Zeta.xlsx"));

    // An empty compound name is refused with a message, even though the callback would supply a
    // valid path.
    EXPECT_FALSE(
        f.Session->SaveReport("", [&](const std::string&) { return std::optional<std::string>(file); }));
    EXPECT_EQ(f.Platform->Messages().back().Text, "First select a Compound for which to report!");
}

TEST(ReportWorkbook, AWorkbookThatNoProgramOpensIsSaidSo) {
    /// A desktop without a program for spreadsheet files.
    class NoOpener : public ConsolePlatform {
      public:
        // Registers itself as the current platform; the destructor clears it, so it must outlive
        // every user of it in the test.
        NoOpener() {
            SetQuiet(true);
            SetPlatform(this);
        }
        ~NoOpener() override { SetPlatform(nullptr); }
        bool OpenDocument(const std::string&) override { return false; }
    } platform;
    ViewerFixture f;
    // Registered again after the fixture is built, so that NoOpener is the current platform
    // whatever the fixture set up.
    SetPlatform(&platform);
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("Zeta", "2000", 10)}), TLoadOutcome::Loaded);
    const auto file = f.Dir.File("one.xlsx");
    // Yes makes the session try to open the file; OpenDocument returns false, which must yield a
    // warning rather than an error.
    platform.PushAnswer(mrYes);
    ASSERT_TRUE(
        f.Session->SaveReport("Zeta", [&](const std::string&) { return std::optional<std::string>(file); }));
    ASSERT_FALSE(platform.Messages().empty());
    EXPECT_EQ(platform.Messages().back().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(
        platform.Messages().back().Text,
        "The file could not be opened: no program for spreadsheet files was found on this computer.\r\n" +
            file);
}

// Needs no Python, since nothing is read back.
TEST(ReportWorkbook, UnwritableFileGivesTheSaveErrorAndLeavesNothing) {
    ViewerFixture f;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("Zeta", "2000", 10)}), TLoadOutcome::Loaded);
    // The folder "missing-folder" is never created, so the write must fail.
    const auto file = f.Dir.File("missing-folder/out.xlsx");
    EXPECT_FALSE(
        f.Session->SaveReport("Zeta", [&](const std::string&) { return std::optional<std::string>(file); }));
    ASSERT_FALSE(f.Platform->Messages().empty());
    // The message joins the save-failure text and the writer's cause with "\r\n"; the cause names
    // both the file and the missing folder.
    EXPECT_EQ(f.Platform->Messages().back().Text,
              "File \"" + file +
                  "\" could not be saved.\r\nClose the file if it is currently "
                  "open in another application and try again.\r\nCannot write \"" +
                  file + "\": the folder " + f.Dir.File("missing-folder") + " does not exist.");
    EXPECT_EQ(f.Platform->Messages().back().Type, TMsgDlgType::mtError);
    // A failed save must not leave a partial file behind.
    EXPECT_FALSE(FileExists(file));
}

// Each case gives a compound name, the sheet names already taken and the expected result.
TEST(ReportWorkbook, SheetNames) {
    struct Case {
        std::string name;
        std::vector<std::string> used;
        std::string expected;
    };
    // Collisions ignore case ("PLAIN" blocks "plain"), and counting goes on past taken suffixes.
    // For 40 x's with 31 x's taken, the base is cut to 27 so that 27 + " (2)" stays at 31
    // characters. An empty name becomes "Compound", and "history" counts as taken. 33 "é" come out
    // as 31, so the limit counts characters and not UTF-8 bytes.
    const Case cases[] = {
        {"Plain", {}, "Plain"},
        {"a/b\\c:d*e?f[g]h", {}, "a_b_c_d_e_f_g_h"},
        {"'quoted'", {}, "quoted"},
        {"", {}, "Compound"},
        {"plain", {"PLAIN"}, "plain (2)"},
        {"plain", {"plain", "plain (2)"}, "plain (3)"},
        {std::string(40, 'x'), {std::string(31, 'x')}, std::string(27, 'x') + " (2)"},
        {"history", {}, "history (2)"},
        {"ééééééééééééééééééééééééééééééééé", {}, "ééééééééééééééééééééééééééééééé"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TReportWorkbookExporter::MakeSheetName(c.name, c.used), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace mivo::test
