/*
 * Tests the import of a delimited output file into the session's temporary SQLite database: a
 * [Values] table for the rows and a MetaData table for the case. The tests cover how the header
 * decides column types, the rejection of invalid headers and damaged rows (naming the line), the
 * fallback when the metadata file is missing, other separators and decimal characters, files cut
 * short or left by a stopped run, cancelling, and the order of progress steps. The last test
 * checks the line splitter on its own.
 */
#include <gtest/gtest.h>

#include "OutputFileFixture.h"
#include "common/FileUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/CsvLineReader.h"
#include "outputviewer/core/OutputLoader.h"
#include "outputviewer/core/ValuesRowIndex.h"
#include "outputviewer/core/ValuesRowReader.h"
#include "outputviewer/core/ValuesTableDefinition.h"
#include "outputviewer/core/ValuesTableQuery.h"

namespace mivo::test {
namespace {

std::string DeclaredType(SqliteDatabase& db, const std::string& column) {
    auto q = db.Prepare("SELECT type FROM pragma_table_info('Values') WHERE name = ?;");
    q.Bind(1, column);
    return q.Step() ? q.GetText(0) : "<none>";
}

// -12345 marks a query that returned no row.
double QueryDouble(SqliteDatabase& db, const std::string& sql) {
    auto q = db.Prepare(sql);
    return q.Step() ? q.GetDouble(0) : -12345;
}

// Reads how the first row actually stored the value, which can differ from the declared type.
std::string StoredType(SqliteDatabase& db, const std::string& column) {
    return db.QueryText("SELECT typeof([" + column + "]) FROM [Values] LIMIT 1;").value_or("<none>");
}

TEST(OutputLoader, ColumnTypesFollowTheHeaderRule) {
    struct Case {
        const char* column;
        const char* declared;
        const char* stored;
    };
    // Year, Month and other text columns get TEXT of a set width, FloweringWeedsInCrop gets BIT,
    // and other columns, STATUS_ and the marker included, get FLOAT.
    const Case cases[] = {{"Year", "TEXT(10)", "text"},
                          {"Month", "TEXT(10)", "text"},
                          {"NUTS0", "TEXT(10)", "text"},
                          {"Compound", "TEXT(100)", "text"},
                          {"ChemicalUse", "TEXT(80)", "text"},
                          {"CompoundID", "FLOAT", "real"},
                          {"GridCell", "FLOAT", "real"},
                          {"FloweringWeedsInCrop", "BIT", "integer"},
                          {"STATUS_groundwater", "FLOAT", "real"},
                          {"WP7-AQ", "FLOAT", "real"}};
    ViewerFixture f;
    OutputRow row;
    row.FloweringWeeds = true;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {row}), TLoadOutcome::Loaded);
    auto& db = *f.Session->Database();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(DeclaredType(db, c.column), c.declared);
        EXPECT_EQ(StoredType(db, c.column), c.stored);
    }
    EXPECT_EQ(db.QueryText("SELECT Year FROM [Values];").value_or(""), "2000");
    EXPECT_EQ(db.QueryInt("SELECT FloweringWeedsInCrop FROM [Values];").value_or(-1), 1);
    // The marker -9999 is stored as a real, so reading it as text gives "-9999.0".
    EXPECT_EQ(db.QueryText("SELECT [WP7-AQ] FROM [Values];").value_or(""), "-9999.0");
    // 84 fields are the 25 fixed columns, the marker, and 29 indicators with their status.
    EXPECT_EQ(f.Session->FileInfoText(), "1 records, 84 fields");
    EXPECT_TRUE(f.Messages().empty());
}

TEST(OutputLoader, HeaderWithoutCompoundIsRejectedEvenWithRows) {
    // The header must have a column named exactly Compound. "Compounds" is not enough, and an
    // empty or blank header fails even though a row follows.
    for (const std::string header : {"GridCell,Year,Compounds", "", "   "}) {
        SCOPED_TRACE(header);
        ViewerFixture f;
        const auto path = f.Dir.Write("out.csv", header + "\r\n1,2000,x\r\n");
        EXPECT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Invalid);
        EXPECT_FALSE(f.Session->IsLoaded());
        ASSERT_FALSE(f.Platform->Messages().empty());
        EXPECT_EQ(f.Platform->Messages().back().Text,
                  "You tried to import an empty or invalid Mivo Output File!\r\nFile: " + path);
        EXPECT_EQ(f.Platform->Messages().back().Type, TMsgDlgType::mtWarning);
    }
}

TEST(OutputLoader, OnlyTextColumnCompoundInAnyCaseIsAccepted) {
    ViewerFixture f;
    // COMPOUND in upper case is accepted, and the empty last field of the second row is stored as
    // NULL.
    const auto path = f.Dir.Write("out.csv", "GridCell,COMPOUND,Value\r\n1,\"A\",2.5\r\n2,\"B\",\r\n");
    ASSERT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
    auto& db = *f.Session->Database();
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [Values] WHERE Value IS NULL;").value_or(-1), 1);
    EXPECT_TRUE(f.Session->CompoundList().empty());  // no Year column: nothing to report on
}

TEST(OutputLoader, MetaDataValuesAreFittedToTheirColumnWidth) {
    ViewerFixture f;
    const std::string project50(50, 'P');
    const std::string case49(49, 'C');
    // The 50-character project is too long for its column, while the 49-character case still fits.
    ASSERT_EQ(f.Load("x", {OutputRow{}}, project50, case49), TLoadOutcome::Loaded);
    auto& db = *f.Session->Database();
    EXPECT_EQ(db.QueryText("SELECT Project FROM MetaData;").value_or(""), std::string(47, 'P') + "...");
    EXPECT_EQ(db.QueryText("SELECT [Case] FROM MetaData;").value_or(""), case49);
    EXPECT_EQ(db.QueryText("SELECT RegionIDs FROM MetaData;").value_or(""), "NL1,NL2");
    EXPECT_EQ(db.QueryText("SELECT CaseDate FROM MetaData;").value_or(""), f.Session->FileDate());
    // The viewer keeps the full texts; only the table holds the fitted ones.
    EXPECT_EQ(f.Session->MetaData().Project, project50);
    EXPECT_EQ(f.Session->MetaDataPanelLines().at(10), " - Area(s): \"NL1\",\"NL2\"");
    // The cut keeps whole UTF-8 characters: four two-byte characters fitted to 4 give one of them
    // plus "...".
    EXPECT_EQ(FitToWidth("éééé", 4), "é...");
}

TEST(OutputLoader, MissingMetaDataFileFallsBackToTheFileName) {
    ViewerFixture f;
    // The file name is split at underscores. "proj" becomes the project, and the rest, with
    // underscores turned into hyphens, becomes the case; the start and end years come from
    // "2003-2004".
    ASSERT_EQ(f.Load("proj_case_2003-2004", {OutputRow{}}, ""), TLoadOutcome::Loaded);
    const auto& m = f.Session->MetaData();
    EXPECT_EQ(m.Project, "proj");
    EXPECT_EQ(m.Case, "case-2003-2004");
    EXPECT_EQ(m.StartYear, "2003");
    EXPECT_EQ(m.EndYear, "2004");
    EXPECT_EQ(m.MivoVersion, "MIVO version undetermined");
    EXPECT_EQ(m.RegionIDs, "Region IDs undetermined");
    EXPECT_EQ(f.Messages(),
              std::vector<std::string>{"The meta data file for this csv file was not found. Not all "
                                       "meta data can be determined."});
    const auto other = MetaDataFromFileName("/x/P1_case_a_2000-2005.csv");
    EXPECT_EQ(other.Case, "case-a-2000-2005");
    EXPECT_EQ(other.StartYear, "2000");
}

// A missing file gives Missing and exactly one error message, which names the path.
TEST(OutputLoader, MissingOutputFileIsAnError) {
    ViewerFixture f;
    const auto path = f.Dir.File("nothing.csv");
    EXPECT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Missing);
    ASSERT_EQ(f.Platform->Messages().size(), 1u);
    EXPECT_EQ(f.Platform->Messages()[0].Text, "Export file does not exist!\r\n" + path);
    EXPECT_EQ(f.Platform->Messages()[0].Type, TMsgDlgType::mtError);
}

TEST(OutputLoader, SemicolonListAndCommaDecimalLocale) {
    // This session reads ';' between fields and ',' as the decimal character, matching the file
    // written below.
    ViewerFixture f(';', ',');
    OutputRow row;
    row.Area = 2.25;
    row.Compound = "With;Semicolon";  // a quoted text may hold the separator
    // The quotes around the compound keep its ';' inside one field.
    const auto path = f.Dir.Write("p_c_2000_2005.csv", OutputFile({row}, ';', ','));
    ASSERT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
    EXPECT_DOUBLE_EQ(QueryDouble(*f.Session->Database(), "SELECT AreaTreatedPerGridcell_ha FROM [Values];"),
                     2.25);
    EXPECT_DOUBLE_EQ(QueryDouble(*f.Session->Database(), "SELECT ApplicationRate_kgai_ha FROM [Values];"),
                     0.5);
    EXPECT_EQ(f.Session->Database()->QueryText("SELECT Compound FROM [Values];").value_or(""),
              "With;Semicolon");
}

TEST(OutputLoader, NumbersOfAnotherLocaleGiveTheImportErrorNamingTheLine) {
    ViewerFixture f(',', ',');
    const auto path =
        f.Dir.Write("p_c_2000_2005.csv", "GridCell,Compound,Year,Rate\r\n1,\"A\",\"2000\",0.5\r\n");
    EXPECT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Failed);
    EXPECT_FALSE(f.Session->IsLoaded());
    ASSERT_FALSE(f.Platform->Messages().empty());
    const auto& message = f.Platform->Messages().back();
    EXPECT_EQ(message.Type, TMsgDlgType::mtError);
    EXPECT_EQ(message.Text,
              "There is a problem importing Mivo Output file \"" + path +
                  "\".\r\nThe values in the output file should be separated by the \" , \" character "
                  "as determined by your PC's regional settings.\r\nThe following error was "
                  "returned:\r\nLine 2, column \"Rate\": \"0.5\" is not a number with the decimal separator "
                  "\",\".");
}

TEST(OutputLoader, GridCellCodesKeepTheirTextAndShowAsText) {
    ViewerFixture f;
    const auto path = f.Dir.Write("a_b_2000_2005.csv",
                                  "GridCell,Compound,Year,FloweringWeedsInCrop,V\r\n"
                                  "10kmE429N318,\"A\",\"2000\",True,\r\n101,\"B\",\"2000\",False,1.5\r\n");
    ASSERT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
    auto& db = *f.Session->Database();
    // GridCell is declared FLOAT. A code that is not a number stays stored as text, while "101" is
    // stored as a real.
    EXPECT_EQ(DeclaredType(db, "GridCell"), "FLOAT");
    EXPECT_EQ(db.QueryText("SELECT GridCell || '|' || typeof(GridCell) FROM [Values] WHERE Compound = 'A';"),
              "10kmE429N318|text");
    EXPECT_EQ(db.QueryText("SELECT typeof(GridCell) FROM [Values] WHERE Compound = 'B';"), "real");
    // An empty number field is a missing value.
    EXPECT_EQ(db.QueryText("SELECT typeof(V) FROM [Values] WHERE Compound = 'A';"), "null");

    // The table shows the code, not the number its first digits make.
    TValuesRowReader reader(f.Session->Paths().TmpDbFileName, '.');
    TValuesRowIndex index;
    ASSERT_TRUE(index.Build(reader.Database(), TValuesTableQuery(reader.Columns()), -1));
    EXPECT_EQ(reader.RowAt(index, 0).at(0), "10kmE429N318");
    EXPECT_EQ(reader.RowAt(index, 1).at(0), "101");
}

TEST(OutputLoader, DamagedFilesAreRefusedNamingTheLine) {
    const std::string header = "GridCell,Compound,Year,FloweringWeedsInCrop,V\r\n";
    const std::string good = "1,\"A\",\"2000\",True,1.5\r\n";
    struct Case {
        const char* name;
        std::string body;
        const char* reason;
    };
    const Case cases[] = {
        {"short row", good + "2,\"B\",\"2000\"\r\n", "Line 3 has 3 fields where the header has 5."},
        {"long row (header shorter than its rows)", good + "2,\"B\",\"2000\",True,1,99\r\n",
         "Line 3 has 6 fields where the header has 5."},
        {"text in a number column", good + "2,\"B\",\"2000\",True,n/a\r\n",
         "Line 3, column \"V\": \"n/a\" is not a number."},
        {"text in a yes/no column", "3,\"B\",\"2000\",maybe,1\r\n",
         "Line 2, column \"FloweringWeedsInCrop\": \"maybe\" is not True or False."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerFixture f;
        const auto path = f.Dir.Write("a_b_2000_2005.csv", header + c.body);
        EXPECT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Failed);
        EXPECT_FALSE(f.Session->IsLoaded());
        const auto messages = f.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(
            messages.back().ends_with("The following error was returned:\r\n" + std::string(c.reason)))
            << messages.back();
    }
}

TEST(OutputLoader, GarbageAfterAValidHeaderIsRefused) {
    ViewerFixture f;
    std::string garbage;
    // A fixed seed makes the 1 MiB of pseudo-random bytes the same on every run, so a failure can
    // be repeated.
    std::uint32_t state = 12345;
    while (garbage.size() < (1u << 20)) {
        state = state * 1103515245u + 12345u;
        garbage += static_cast<char>(state >> 24);
    }
    const auto path = f.Dir.Write("a_b_2000_2005.csv", OutputHeader() + "\r\n" + garbage);
    EXPECT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Failed);
    EXPECT_EQ(f.Session->RecordCount(), 0);
    ASSERT_FALSE(f.Messages().empty());
    EXPECT_NE(f.Messages().back().find("Line 2"), std::string::npos) << f.Messages().back();
}

TEST(OutputLoader, QuotedLineEndsStayInTheirRowAndBlankLinesAreSkipped) {
    ViewerFixture f;
    const auto path =
        f.Dir.Write("a_b_2000_2005.csv",
                    "Compound,Year,V\r\n\"two\r\nlines\",\"2000\",1\r\n\r\n\"B\",\"2005\",-1.5E-07\r\n  ");
    ASSERT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
    auto& db = *f.Session->Database();
    EXPECT_EQ(f.Session->RecordCount(), 2);
    EXPECT_EQ(db.QueryText("SELECT Compound FROM [Values] WHERE V = 1;"), "two\nlines");
    EXPECT_DOUBLE_EQ(QueryDouble(db, "SELECT V FROM [Values] WHERE Compound = 'B';"), -1.5e-7);
    // Only the note that the file has no metadata file.
    EXPECT_EQ(f.Messages().size(), 1u);
}

TEST(OutputLoader, AFileCutInsideARowLoadsItsCompleteRowsWithAWarning) {
    const std::string header = "Compound,Year,V\r\n";
    const std::string rows = "\"A\",\"2000\",1\r\n\"B\",\"2000\",2\r\n";
    // Each cut leaves the last row without a line end: a complete-looking row, a row broken inside
    // a quote, and an open quote across a line. The two complete rows before it are kept.
    for (const std::string cut : {"\"C\",\"2000\",0.12", "\"C\",\"20", "\"cut inside\r\nquotes"}) {
        SCOPED_TRACE(cut);
        ViewerFixture f;
        const auto path = f.Dir.Write("a_b_2000_2005.csv", header + rows + cut);
        ASSERT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
        EXPECT_EQ(f.Session->RecordCount(), 2);
        EXPECT_EQ(f.Session->FileInfoText(), "2 records, 3 fields - INCOMPLETE FILE");
        ASSERT_EQ(f.Messages().size(), 2u);  // no metadata file, then the cut
        EXPECT_EQ(f.Messages().back(), TOutputLoader::CutFileWarning(path, 4, 2));
    }
}

TEST(OutputLoader, AFileOfAStoppedRunLoadsWithAWarning) {
    ViewerFixture f;
    const auto path = f.Dir.Write("a_b_2000_2005_aborted.csv", "Compound,Year,V\r\n\"A\",\"2000\",1\r\n");
    // The "_aborted" ending of the name marks the file. A name that only starts with "aborted_"
    // does not.
    EXPECT_TRUE(TOutputLoader::IsAbortedRunFile(path));
    EXPECT_FALSE(TOutputLoader::IsAbortedRunFile(f.Dir.File("aborted_case_2000_2005.csv")));
    ASSERT_EQ(f.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
    EXPECT_EQ(f.Session->RecordCount(), 1);
    ASSERT_FALSE(f.Messages().empty());
    EXPECT_EQ(f.Messages().back(), TOutputLoader::AbortedRunWarning(path));
    EXPECT_EQ(f.Session->FileInfoText(), "1 records, 3 fields - INCOMPLETE FILE");

    // Renamed, the file still says what it is through its metadata, with how far the run got.
    f.Platform->ClearMessages();
    const auto renamed = f.Dir.Write("renamed.csv", "Compound,Year,V\r\n\"A\",\"2000\",1\r\n");
    // Aborted=True in the metadata's RunState section marks the renamed file, and its Rows and
    // LastRegion values end the warning.
    f.Dir.Write("renamed_meta.txt",
                MetaFile("p", "c", "2000", "2005") +
                    "[RunState]\r\nAborted=True\r\nRegions=2\r\nLastRegion=XA2\r\nRows=1\r\n");
    ASSERT_EQ(f.Session->LoadOutputFile(renamed), TLoadOutcome::Loaded);
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_TRUE(f.Messages()[0].ends_with("The run wrote 1 rows; the last region it worked on was XA2."))
        << f.Messages()[0];
}

TEST(OutputLoader, EveryLoadRecreatesTheTemporaryDatabase) {
    ViewerFixture f;
    // After the second load, only its own row and one MetaData row remain, in the same ~tmp.sqlite
    // file.
    ASSERT_EQ(f.Load("first", {OutputRow{}, OutputRow{}}), TLoadOutcome::Loaded);
    OutputRow other;
    other.Compound = "Other";
    ASSERT_EQ(f.Load("second", {other}), TLoadOutcome::Loaded);
    auto& db = *f.Session->Database();
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [Values];").value_or(-1), 1);
    EXPECT_EQ(db.QueryText("SELECT Compound FROM [Values];").value_or(""), "Other");
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM MetaData;").value_or(-1), 1);
    EXPECT_EQ(db.FileName(), f.Session->Paths().TmpDbFileName);
    EXPECT_EQ(ExtractFileName(db.FileName()), "~tmp.sqlite");
}

// Asks to cancel at every check, and records each progress position shown and each call to Hide.
class CancelAfterFirstChunk : public IViewerProgress {
  public:
    void Show(const TProgressInfo& info) override { positions.push_back(info.Position); }
    void Hide() override { ++hidden; }
    bool CancelRequested() override { return true; }
    std::vector<int> positions;
    int hidden = 0;
};

TEST(OutputLoader, CancelStopsTheImportWithoutMessageAndLeavesNoRows) {
    ViewerFixture f;
    std::string text = OutputHeader() + "\r\n";
    const std::string line = OutputLine(OutputRow{}) + "\r\n";
    // Writing more rows than kRowsPerProgressStep makes the loader reach a cancel check while it
    // reads the rows.
    for (std::int64_t i = 0; i < TOutputLoader::kRowsPerProgressStep + 10; ++i)
        text += line;
    const auto path = f.Dir.Write("p_c_2000_2005.csv", text);
    f.Dir.Write("p_c_2000_2005_meta.txt", MetaFile("p", "c", "2000", "2005"));
    CancelAfterFirstChunk progress;
    // A cancel gives Cancelled without a message, hides the progress once, and leaves [Values]
    // present but empty.
    EXPECT_EQ(f.Session->LoadOutputFile(path, &progress), TLoadOutcome::Cancelled);
    EXPECT_FALSE(f.Session->IsLoaded());
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_EQ(progress.positions.front(), 0);  // caption first
    EXPECT_EQ(f.Session->Database()->QueryInt("SELECT COUNT(*) FROM [Values];").value_or(-1), 0);
}

TEST(OutputLoader, ProgressRunsThroughTheDocumentedSteps) {
    struct Recorder : IViewerProgress {
        void Show(const TProgressInfo& info) override {
            subTexts.push_back(std::to_string(info.Position) + " " + info.SubText);
        }
        void Hide() override {}
        std::vector<std::string> subTexts;
    } progress;
    ViewerFixture f;
    const auto path = f.Dir.Write("p_c_2000_2005.csv", OutputFile({OutputRow{}}));
    f.Dir.Write("p_c_2000_2005_meta.txt", MetaFile("p", "c", "2000", "2005"));
    ASSERT_EQ(f.Session->LoadOutputFile(path, &progress), TLoadOutcome::Loaded);
    // Each step reports its position and text in this order. The first call, at 0, has an empty
    // text.
    const std::vector<std::string> expected = {
        "0 ",
        "10 Reading file info..",
        "20 Creating temporary database..",
        "30 Reading file structure..",
        "50 Reading file contents .. this may take a while, be patient..",
        "80 Copying to table..",
        "100 Ready!"};
    EXPECT_EQ(progress.subTexts, expected);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

TEST(OutputLoader, SplittingDelimitedLines) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;  // quoted fields marked with a leading "q:"
    };
    // A quote only closes a field when a separator or the line end follows it, so `"say "hi""`
    // keeps its inner quotes. Without a closing quote, or with text after it, the field is taken
    // as written, quotes included. An empty line gives one empty field.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\"a,b\",c", {"q:a,b", "c"}},
        {"\"say \"hi\"\",x", {"q:say \"hi\"", "x"}},
        {"\"\",,", {"q:", "", ""}},
        {"\"open,x", {"\"open", "x"}},
        {"\"a\"b,c", {"\"a\"b", "c"}},
        {"", {""}},
    };
    std::vector<TCsvField> fields;
    for (const auto& c : cases) {
        // The same vector is used for every case, and each result must hold only that line's
        // fields.
        SplitCsvLine(c.line, ',', fields);
        std::vector<std::string> texts;
        for (const auto& field : fields)
            texts.push_back((field.Quoted ? "q:" : "") + std::string(field.Text));
        EXPECT_EQ(texts, c.fields) << c.line;
    }
}

}  // namespace
}  // namespace mivo::test
