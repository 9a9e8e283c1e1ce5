#pragma once

#include <string>

#include "studio/core/ReportBuilder.h"
#include "studio/core/ResultSet.h"

namespace mivo::studio {

/// What the report view does with its result set, without the window: the HTML page in a temporary
/// file for the browser, the tab-separated text for the clipboard, and saving by extension.
class TReportDocument {
  public:
    /// Formats from the settings, separators from the locale.
    explicit TReportDocument(TResultSet& set);
    TReportDocument(TResultSet& set, TReportFormats formats, char decimalSeparator);

    static constexpr const char* kSaveFilter =
        "html (*.htm[l])|*.htm;*.html|comma separated files (*.csv)|*.csv|text files "
        "(*.txt;*.dat)|*.txt;*.dat|all "
        "files (*.*)|*.*";

    /// Builds the HTML into a new temporary ".htm" file and returns its address ("file://" + path).
    std::string Refresh();
    /// The file of the last Refresh ("" before the first).
    const std::string& HtmlFile() const { return htmlFile_; }
    /// The text report with a separator (tab: as built; the decimal separator: every field quoted).
    std::string Text(char separator) const;
    /// Puts the tab-separated text on the clipboard.
    void CopyToClipboard() const;
    /// ".csv": comma-separated text; ".htm"/".html": the HTML page shown; anything else: tab-separated.
    void SaveToFile(const std::string& fileName);

  private:
    TResultSet& set_;
    TReportFormats formats_;
    char decimalSeparator_;
    std::string htmlFile_;
};

}  // namespace mivo::studio
