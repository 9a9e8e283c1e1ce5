// Where a user finds a row: the physical line of a text file, the row of a sheet; and what a message
// says about the value there.
#include <gtest/gtest.h>

#include <cpl_conv.h>

#include <string>
#include <vector>

#include "common/Error.h"
#include "core/dataimport/NewInstallation.h"
#include "core/dataimport/SourceTable.h"
#include "core/dataimport/TableImport.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

/// A row's message ends with what is wrong (it may begin with the row's key).
::testing::AssertionResult EndsWith(const std::string& message, const std::string& end) {
    // The size check comes first: without it, message.size() - end.size() would wrap around for a
    // message shorter than its ending. For example, "row 7: bad" ends with "bad" because the last
    // 3 characters compare equal.
    if (message.size() >= end.size() && message.compare(message.size() - end.size(), end.size(), end) == 0)
        return ::testing::AssertionSuccess();
    // The failure quotes both strings, so a failing EXPECT shows the whole message next to the
    // ending it lacked.
    return ::testing::AssertionFailure() << "\"" << message << "\" does not end with \"" << end << "\"";
}

struct TSheetCell {
    std::string Text;
    // When true, Text goes into the cell's <v> unchanged as a numeric value; otherwise it goes
    // into the shared-string table and the cell holds its index.
    bool Number = false;
};
using TSheetRow = std::pair<int, std::vector<TSheetCell>>;  // row number as the sheet shows it, cells

/// Writes a one-sheet XLSX workbook with rows exactly where given (rows left out stay blank) and
/// numbers written as they are given (so "1e999" reaches the reader as it would from a user's file).
std::string WriteSheet(const std::string& file, const std::vector<TSheetRow>& rows) {
    // Shared strings are kept in order of first use, with no merging of repeats, so a string's
    // position is its index.
    std::vector<std::string> strings;
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (const auto& [number, cells] : rows) {
        sheet += "<row r=\"" + std::to_string(number) + "\">";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The column letter counts up from 'A' by the cell's position. For example, the third
            // cell of row 5 is "C5".
            const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(number);
            if (cells[c].Number) {
                sheet += "<c r=\"" + ref + "\"><v>" + cells[c].Text + "</v></c>";
            } else {
                // The index is taken before push_back, so it equals the position the string is
                // about to get. The first text cell gets 0, the second 1.
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(strings.size()) + "</v></c>";
                strings.push_back(cells[c].Text);
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    std::string shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Strings are written in index order, so the n-th <si> is the string that a cell's <v>n</v>
    // points at.
    for (const std::string& s : strings)
        shared += "<si><t>" + s + "</t></si>";
    shared += "</sst>";
    // These are the package parts: the content types, the root relationship to the workbook, a
    // workbook with the one sheet "Crops", and its relationships to sheet1 and sharedStrings. The
    // name "Crops" is what readers put in a table's label.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
         "name=\"Crops\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", shared},
    };
    // Each part is created, written and closed before the next one starts; closing the zip last
    // finishes the archive.
    void* zip = CPLCreateZip(file.c_str(), nullptr);
    for (const auto& [name, content] : parts) {
        CPLCreateFileInZip(zip, name.c_str(), nullptr);
        CPLWriteFileInZip(zip, content.data(), static_cast<int>(content.size()));
        CPLCloseFileInZip(zip);
    }
    CPLCloseZip(zip);
    return file;
}

// Collects the Line of every data row the reader yields. The header row is not yielded, so
// plain.csv gives {2, 3}.
std::vector<int> Lines(const std::string& file) {
    std::vector<int> lines;
    const auto reader = OpenSourceTable(file, "", "");
    TSourceRow row;
    while (reader->Next(row))
        lines.push_back(row.Line);
    return lines;
}

TEST(SourceLineTest, TextLinesCountBlankLinesAndLineBreaksInsideQuotes) {
    test::TempDir dir;
    const struct {
        const char* Name;
        std::string Text;
        std::vector<int> Lines;
    } cases[] = {
        {"plain.csv", "A,B\n1,x\n2,y\n", {2, 3}},
        {"blank.csv", "A,B\n\n1,x\n\n\n2,y\n", {3, 6}},
        {"quoted.csv", "A;B\r\n1;\"two\r\nlines\"\r\n2;y\r\n", {2, 4}},
        {"separators only.csv", "A,B\n,\n1,x\n", {3}},
        {"carriage returns.txt", "A\tB\r1\tx\r\r2\ty", {2, 4}},
    };
    for (const auto& c : cases) {
        // Names the file in any failure inside this loop iteration.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Lines(dir.Write(c.Name, c.Text)), c.Lines);
    }
    // The leading UTF-8 byte-order mark must not stick to "Name". A doubled quote inside quotes
    // reads as one quote, and a newline inside quotes stays in the value.
    TSourceTable table =
        ReadSourceTable(dir.Write("q.csv", "\xEF\xBB\xBFName,Note\n\"a \"\"b\"\"\",\"x\ny\"\n"), "", "");
    ASSERT_EQ(table.Columns, (std::vector<std::string>{"Name", "Note"}));
    ASSERT_EQ(table.Rows.size(), 1u);
    EXPECT_EQ(table.Rows[0].Values[0].Text, "a \"b\"");
    EXPECT_EQ(table.Rows[0].Values[1].Text, "x\ny");
    // A quote opened and never closed is an error, not a value running to the end of the file.
    EXPECT_THROW(ReadSourceTable(dir.Write("open.csv", "A\n\"never closed\n"), "", ""), EMivoError);
}

TEST(SourceLineTest, SheetRowsAreTheRowsTheSpreadsheetShowsAndAllTextSheetsKeepTheirHeader) {
    test::TempDir dir;
    // Every cell a text: the header row must still name the columns.
    const std::string file = WriteSheet(
        dir.File("text.xlsx"), {{1, {{"NAME"}, {"NOTE"}}}, {2, {{"a"}, {"x"}}}, {5, {{"b"}, {"y"}}}});
    const TSourceTable table = ReadSourceTable(file, "", "");
    // The label is the file name plus the sheet name from workbook.xml.
    EXPECT_EQ(table.Label, "text.xlsx sheet Crops");
    ASSERT_EQ(table.Columns, (std::vector<std::string>{"NAME", "NOTE"}));
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Rows[0].Values[0].Text, "a");
    // Rows 3 and 4 are absent from the sheet, so the second data row keeps the row number the
    // spreadsheet shows (5), not its count (3).
    EXPECT_EQ(table.Rows[1].Line, 5);
    EXPECT_EQ(table.Rows[1].Values[1].Text, "y");
}

/// An import's messages name the line a user finds the row on, and the value's key.
TEST(SourceLineTest, ImportMessagesPointAtThePhysicalLineAndSheetRow) {
    test::TempDir dir;
    const auto layout = CreateNewInstallation(dir.File("inst"), false);
    TImportOptions options;
    options.Folder = layout.Folder;
    options.Table = "CROPS";
    options.File = dir.Write("crops.csv",
                             "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_ID,LAI\n"
                             "1,\"Wheat,\nwinter\",10,3\n"
                             "\n"
                             "2,Maize,10,\"4,831\"\n");
    const TImportResult csv = ImportTable(options);
    // One error only. The stream output prints the whole report when this fails.
    ASSERT_EQ(csv.Report.Errors(), 1) << csv.Text();
    const TValidationProblem& p = csv.Report.Problems()[0];
    EXPECT_EQ(p.Line, 5);
    EXPECT_EQ(p.Column, "LAI");
    EXPECT_TRUE(EndsWith(p.Message, "'4,831' is not a number; --decimal-comma reads it as 4.831"));
    // A row with an error stops the table from being written.
    EXPECT_FALSE(csv.Written);

    // Sheet row 3 stays blank, so Maize is row 4. "1e999" is a numeric cell, which the reader
    // takes as infinity and the message shows as 'inf'.
    options.File = WriteSheet(
        dir.File("crops.xlsx"),
        {{1, {{"APPLICATION_CROP_ID"}, {"APPLICATION_CROP_NAME"}, {"FOCUS_INTERCEPTION_CROP_ID"}, {"LAI"}}},
         {2, {{"1", true}, {"Wheat"}, {"10", true}, {"3", true}}},
         {4, {{"2", true}, {"Maize"}, {"10", true}, {"1e999", true}}}});
    const TImportResult sheet = ImportTable(options);
    ASSERT_EQ(sheet.Report.Errors(), 1) << sheet.Text();
    // Problems in a sheet name the file by the table's label, sheet included.
    EXPECT_EQ(sheet.Report.Problems()[0].File, "crops.xlsx sheet Crops");
    EXPECT_EQ(sheet.Report.Problems()[0].Line, 4);
    EXPECT_EQ(sheet.Report.Problems()[0].Column, "LAI");
    EXPECT_TRUE(EndsWith(sheet.Report.Problems()[0].Message, "'inf' is not a finite number"));
    EXPECT_FALSE(sheet.Written);
}

}  // namespace
}  // namespace mivo
