#pragma once

#include <string>

#include "studio/core/ResultSet.h"
#include "studio/core/StringList.h"

namespace mivo::studio {

class TSettings;

/// The cell formats of the distribution report and the optional template file.
struct TReportFormats {
    std::string FormatValue;   ///< one "%s": a table cell around a text
    std::string FormatFloat;   ///< one floating-point placeholder
    std::string FormatAttrib;  ///< one "%s": the cell of a group value
    std::string Template;      ///< path of a template file, "" for the built-in one

    /// The [ReportBuilder] settings; absent ones are empty.
    static TReportFormats FromSettings(const TSettings& settings);
};

/// Builds the distribution report of a result set from a template: the indicator, the break-down,
/// one line per group with its values, mean, number of records and seven percentiles.
class TReportBuilder {
  public:
    explicit TReportBuilder(const TReportFormats& formats);
    virtual ~TReportBuilder() = default;

    void SetResultSet(TResultSet* set) { resultSet_ = set; }
    /// The filled template; the built-in template when `templateText` is empty.
    virtual std::string Content(const std::string& templateText);
    /// Writes Content into the file (a new temporary file when the name is empty); returns its name.
    std::string SaveToFile(const std::string& templateText, const std::string& fileName);
    /// The template file of the settings when it exists (as given, else relative to the program
    /// folder), otherwise the built-in HTML template.
    std::string HtmlTemplate() const;

    static const std::string& BuiltInHtmlTemplate();
    static const std::string& BuiltInTextTemplate();

  protected:
    virtual const std::string& BuiltInTemplate() const { return BuiltInHtmlTemplate(); }
    virtual std::string TempExtension() const { return ".htm"; }
    /// The seven percentile cells joined; the text builder drops their final separator.
    virtual std::string PercentileCells(std::string cells) const { return cells; }
    /// A group value or caption as the report writes it: HTML-escaped in the page.
    virtual std::string EscapeText(const std::string& text) const;

  private:
    std::string TagText(const std::string& tag, const TStrings& params);
    std::string Records(const std::string& layout);

    TResultSet* resultSet_ = nullptr;
    std::string templateFile_;
    std::string textCell_;
    std::string countCell_;
    std::string numberCell_;
    std::string formatFloat_;
    std::string formatAttrib_;
    std::string formatError_;  // a cell format that could not be derived
};

/// The tab-separated report: fixed formats ("%s\t", "%d\t", "%g\t") and always the built-in text
/// template.
class TCSVBuilder : public TReportBuilder {
  public:
    TCSVBuilder();
    std::string Content(const std::string& templateText) override;

  protected:
    const std::string& BuiltInTemplate() const override { return BuiltInTextTemplate(); }
    std::string TempExtension() const override { return ".txt"; }
    std::string PercentileCells(std::string cells) const override;
    std::string EscapeText(const std::string& text) const override;
};

/// The text report with separator `separator`: tab-separated as built; otherwise fields are joined by
/// the separator, every field quoted when the separator equals the decimal separator ("a","b"),
/// else only fields that hold the separator or a double quote; inner double quotes are doubled.
std::string ReportText(TResultSet& set, char separator, char decimalSeparator);

}  // namespace mivo::studio
