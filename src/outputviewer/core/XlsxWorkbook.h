#pragma once

#include <memory>
#include <string>

namespace mivo {

/// A small `.xlsx` writer of ours; the spreadsheet library stays inside its source file.
/// The workbook is built in memory and written by Save, first to a temporary file beside the
/// target that is then renamed into place, so a failed save never leaves a half-written workbook.
class TXlsxWorkbook {
  public:
    explicit TXlsxWorkbook(std::string fileName);
    ~TXlsxWorkbook();
    TXlsxWorkbook(const TXlsxWorkbook&) = delete;
    TXlsxWorkbook& operator=(const TXlsxWorkbook&) = delete;

    /// Adds a worksheet with a name that is valid and unused (see TReportWorkbookExporter) and
    /// returns its index; raises EFileError when the name is refused.
    int AddWorksheet(const std::string& name);
    /// Writes a text cell (0-based row and column); `highlighted` gives it the highlight style.
    void WriteText(int sheet, int row, int col, const std::string& text, bool highlighted = false);
    /// Writes a number cell shown with the number format `numberFormat` (spreadsheet notation such
    /// as "0.000E+00"); formats are shared between cells that use the same one.
    void WriteNumber(int sheet, int row, int col, double value, const std::string& numberFormat);
    /// Gives a whole row a blue background and a bold white font.
    void HighlightRow(int sheet, int row);
    /// Column width in characters of the default font.
    void SetColumnWidth(int sheet, int col, double width);
    /// Writes the file; raises EFileError with the library's reason when it cannot be written.
    /// The workbook cannot be changed afterwards.
    void Save();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mivo
