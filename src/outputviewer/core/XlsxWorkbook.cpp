/*
 * Writes an xlsx workbook through libxlsxwriter into a hidden temporary file beside the target,
 * and moves it into place only when Save succeeds. The constructor resolves the target and creates
 * the workbook with one shared bold white-on-blue highlight format. AddWorksheet returns the
 * indexes that every write method takes, and Impl::Sheet checks them. Number formats are created
 * once per format text and reused. When Save is never reached, the destructor closes the workbook
 * and deletes the temporary file, so the target is left untouched.
 */
#include "outputviewer/core/XlsxWorkbook.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "common/Error.h"
#include "common/FileSetCommit.h"
#include "common/FileUtils.h"

namespace mivo {

// Holds the library handles. workbook becomes null once it is closed, which marks the workbook as
// saved for AddWorksheet, Save and the destructor.
struct TXlsxWorkbook::Impl {
    std::string fileName;
    std::string tempName;
    lxw_workbook* workbook = nullptr;
    lxw_format* highlight = nullptr;
    std::vector<lxw_worksheet*> sheets;
    std::map<std::string, lxw_format*> numberFormats;

    // Throws EListError for any index AddWorksheet did not return, e.g. -1, or 2 when two sheets
    // exist.
    lxw_worksheet* Sheet(int index) const {
        if (index < 0 || index >= static_cast<int>(sheets.size()))
            throw EListError("Worksheet index out of range (" + std::to_string(index) + ")");
        return sheets[static_cast<std::size_t>(index)];
    }
};

TXlsxWorkbook::TXlsxWorkbook(std::string fileName) : impl_(std::make_unique<Impl>()) {
    impl_->fileName = std::move(fileName);
    // A folder, pipe or device is refused before anything is written; a link gets its file replaced.
    const std::string target = TFileSetCommit::ResolveTarget(impl_->fileName);
    // e.g. the target /data/report.xlsx gives the temporary file /data/.report.xlsx.tmp, in the
    // same folder.
    impl_->tempName = ExtractFilePath(target) + "." + ExtractFileName(target) + ".tmp";
    impl_->workbook = workbook_new(impl_->tempName.c_str());
    if (!impl_->workbook)
        throw EFileError("Cannot create workbook \"" + impl_->fileName + "\"");
    impl_->highlight = workbook_add_format(impl_->workbook);
    format_set_bold(impl_->highlight);
    format_set_font_color(impl_->highlight, 0xFFFFFF);
    format_set_pattern(impl_->highlight, LXW_PATTERN_SOLID);
    format_set_bg_color(impl_->highlight, 0x0000FF);
}

TXlsxWorkbook::~TXlsxWorkbook() {
    if (impl_->workbook) {
        // Never saved: free the workbook and drop whatever it wrote.
        workbook_close(impl_->workbook);
        std::error_code ec;
        std::filesystem::remove(impl_->tempName, ec);
    }
}

int TXlsxWorkbook::AddWorksheet(const std::string& name) {
    if (!impl_->workbook)
        throw EFileError("The workbook was already saved");
    const lxw_error check = workbook_validate_sheet_name(impl_->workbook, name.c_str());
    if (check != LXW_NO_ERROR)
        throw EFileError("Invalid worksheet name \"" + name + "\": " + lxw_strerror(check));
    lxw_worksheet* sheet = workbook_add_worksheet(impl_->workbook, name.c_str());
    if (!sheet)
        throw EFileError("Cannot add worksheet \"" + name + "\"");
    impl_->sheets.push_back(sheet);
    return static_cast<int>(impl_->sheets.size()) - 1;
}

void TXlsxWorkbook::WriteText(int sheet, int row, int col, const std::string& text, bool highlighted) {
    worksheet_write_string(impl_->Sheet(sheet), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                           text.c_str(), highlighted ? impl_->highlight : nullptr);
}

void TXlsxWorkbook::WriteNumber(int sheet, int row, int col, double value, const std::string& numberFormat) {
    // The reference into the map is null for a new format text, so each distinct text creates one
    // library format; writing "0.00" twice adds it once.
    lxw_format*& format = impl_->numberFormats[numberFormat];
    if (!format) {
        format = workbook_add_format(impl_->workbook);
        format_set_num_format(format, numberFormat.c_str());
    }
    worksheet_write_number(impl_->Sheet(sheet), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                           value, format);
}

void TXlsxWorkbook::HighlightRow(int sheet, int row) {
    // Applies the highlight format to the whole row, at the default height.
    worksheet_set_row(impl_->Sheet(sheet), static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT, impl_->highlight);
}

void TXlsxWorkbook::SetColumnWidth(int sheet, int col, double width) {
    worksheet_set_column(impl_->Sheet(sheet), static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width,
                         nullptr);
}

void TXlsxWorkbook::Save() {
    if (!impl_->workbook)
        throw EFileError("The workbook was already saved");
    const lxw_error result = workbook_close(impl_->workbook);
    // Cleared before the result is checked, so after a failed close the destructor does not close
    // it again, and a second Save throws.
    impl_->workbook = nullptr;
    std::error_code ec;
    if (result != LXW_NO_ERROR) {
        std::filesystem::remove(impl_->tempName, ec);
        throw EFileError("Cannot write \"" + impl_->fileName + "\": " + lxw_strerror(result));
    }
    // Only a successful close reaches the commit, which puts the temporary file at the target
    // name.
    TFileSetCommit file;
    file.Add(impl_->fileName, impl_->tempName);
    file.Commit();
}

}  // namespace mivo
