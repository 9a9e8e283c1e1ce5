/*
 * Serves one result set as a report page and as text. Refresh builds the HTML into a new temporary
 * file and remembers its path, which SaveToFile reuses for HTML saves. Clipboard and text saves
 * rebuild the text through ReportText each time, using the decimal separator fixed at
 * construction.
 */
#include "studio/core/ReportDocument.h"

#include <filesystem>

#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "studio/core/Settings.h"

namespace mivo::studio {

TReportDocument::TReportDocument(TResultSet& set)
    : TReportDocument(set, TReportFormats::FromSettings(GetSettings()), GetLocaleSeparators().Decimal) {}

TReportDocument::TReportDocument(TResultSet& set, TReportFormats formats, char decimalSeparator)
    : set_(set), formats_(std::move(formats)), decimalSeparator_(decimalSeparator) {}

std::string TReportDocument::Refresh() {
    TReportBuilder builder(formats_);
    builder.SetResultSet(&set_);
    htmlFile_ = builder.SaveToFile(builder.HtmlTemplate(), std::string());
    return "file://" + htmlFile_;
}

std::string TReportDocument::Text(char separator) const {
    return ReportText(set_, separator, decimalSeparator_);
}

void TReportDocument::CopyToClipboard() const {
    GetPlatform().SetClipboardText(Text('\t'));
}

void TReportDocument::SaveToFile(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    if (ext == ".csv") {
        WriteFileAtomic(fileName, Text(','));
    } else if (ext.size() >= 2 && std::string_view(".html").substr(0, ext.size()) == ext) {
        // Rebuilds only when no page was made or its file is gone, so the saved page is otherwise
        // the one last shown.
        if (htmlFile_.empty() || !FileExists(htmlFile_))
            Refresh();
        WriteFileAtomic(fileName, ReadTextFile(htmlFile_));
    } else {
        WriteFileAtomic(fileName, Text('\t'));
    }
}

}  // namespace mivo::studio
