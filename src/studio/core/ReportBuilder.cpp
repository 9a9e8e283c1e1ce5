/*
 * Fills a report template with the distribution statistics of a result set. Content hands the
 * template to TTemplateEngine, which calls TagText for each tag. TagText answers with the title,
 * the list of group captions, one header per group column, or the record lines that Records builds
 * row by row from the result set's table. The constructor derives the cell formats once and keeps
 * any error for Records to raise. TCSVBuilder swaps in tab-ended formats, the text template and an
 * escaping that flattens tabs and line ends, and ReportText splits that tab text again to join its
 * fields with another separator.
 */
#include "studio/core/ReportBuilder.h"

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "studio/core/Settings.h"
#include "studio/core/TempFiles.h"
#include "studio/core/TemplateEngine.h"

namespace mivo::studio {

TReportFormats TReportFormats::FromSettings(const TSettings& settings) {
    TReportFormats formats;
    formats.FormatValue = settings.Read(TSettings::ReportFormatValue);
    formats.FormatFloat = settings.Read(TSettings::ReportFormatFloat);
    formats.FormatAttrib = settings.Read(TSettings::ReportFormatAttrib);
    formats.Template = settings.Read(TSettings::ReportTemplate);
    return formats;
}

const std::string& TReportBuilder::BuiltInHtmlTemplate() {
    static const std::string text =
        "<html>\r\n"
        "<body BGCOLOR=#FFFBF0 STYLE=\"Border: none; scrollbar-Face-Color: E7E3DE; scrollbar-3dLight-Color: "
        "DCD7D1;scrollbar-Shadow-Color: E7E3DE;scrollbar-Arrow-Color: 996600;scrollbar-DarkShadow-Color: "
        "B1AA98;scrollbar-Highlight-Color: FFFFFF;scrollbar-Track-Color: EFEFEF\">\r\n"
        "<h1>Indicator: <#Title></h1>\r\n"
        "<h2>distribution statistics per <#GroupByCommaList></h2>\r\n"
        "<TABLE BORDER=0 CELLSPACING=2>\r\n"
        "<TR>\r\n"
        "<#AttributeHeaders LayOut=\"<TH BGCOLOR=#CEEBF7 WIDTH=150>%%s</th>\">\r\n"
        "<TH BGCOLOR=#CEEBF7 WIDTH=75>mean</th><TH BGCOLOR=#CEEBF7 WIDTH=75>(n)</th><TH BGCOLOR=#CEEBF7 "
        "WIDTH=75>p0.05</th><TH BGCOLOR=#CEEBF7 WIDTH=75>p0.10</th><TH BGCOLOR=#CEEBF7 "
        "WIDTH=75>p0.25</th><TH "
        "BGCOLOR=#CEEBF7 WIDTH=75>p0.50</th><TH BGCOLOR=#CEEBF7 WIDTH=75>p0.75</th><TH BGCOLOR=#CEEBF7 "
        "WIDTH=75>p0.90</th><TH BGCOLOR=#CEEBF7 WIDTH=75>p0.95</th>\r\n"
        "<TH BGCOLOR=#CEEBF7>3 highest according to sum</th>\r\n"
        "</tr>\r\n"
        "<#Records LayOut='<TR>%%s</tr>'>\r\n"
        "</table>\r\n"
        "</body>\r\n"
        "</html>\r\n";
    return text;
}

const std::string& TReportBuilder::BuiltInTextTemplate() {
    // The header line names the same fixed columns, in the same order, as the cells Records
    // writes; each record line gets its line end from Records, not from this layout.
    static const std::string text =
        "<#AttributeHeaders LayOut=\"%%s\t\">mean\t(n)\tp0.05\tp0.10\tp0.25\tp0.50\tp0.75\tp0.90\tp0.95\r\n"
        "<#Records LayOut=\"%%s\">";
    return text;
}

TReportBuilder::TReportBuilder(const TReportFormats& formats)
    : templateFile_(formats.Template),
      textCell_(formats.FormatValue),
      formatFloat_(formats.FormatFloat),
      formatAttrib_(formats.FormatAttrib) {
    try {
        // Substitutes into the value cell format so that all cells share one frame: with
        // FormatValue "<TD>%s</TD>" and FormatFloat "%.2f", countCell_ becomes "<TD>%d</TD>" and
        // numberCell_ becomes "<TD>%.2f</TD>".
        countCell_ = Format(formats.FormatValue, {"%d"});
        numberCell_ = Format(formats.FormatValue, {formats.FormatFloat});
    } catch (const std::exception& e) {
        // The error is stored rather than raised, so the builder can still be made; Records raises
        // it when the first record is produced.
        formatError_ = e.what();
    }
}

// Tries the configured path as given, then the same path under the program folder; an unset or
// missing file falls back to the built-in page rather than failing.
std::string TReportBuilder::HtmlTemplate() const {
    if (templateFile_.empty())
        return BuiltInHtmlTemplate();
    const std::string configured = NormalizeConfiguredPath(templateFile_);
    std::string path = ExpandFileName(configured);
    if (!FileExists(path))
        path = ExpandFileName(ProgramFolder() + configured);
    if (!FileExists(path))
        return BuiltInHtmlTemplate();
    return ReadTextFile(path);
}

std::string TReportBuilder::Content(const std::string& templateText) {
    // An empty template picks the virtual BuiltInTemplate, so TCSVBuilder gets the text template
    // here; every tag goes back through TagText.
    const std::string& text = templateText.empty() ? BuiltInTemplate() : templateText;
    return TTemplateEngine::Produce(
        text, [this](const std::string& tag, const TStrings& params) { return TagText(tag, params); });
}

std::string TReportBuilder::SaveToFile(const std::string& templateText, const std::string& fileName) {
    const std::string name = fileName.empty() ? NewTempFileName(TempExtension()) : fileName;
    WriteFileAtomic(name, Content(templateText));
    return name;
}

std::string TReportBuilder::TagText(const std::string& tag, const TStrings& params) {
    // Raised for every tag, even one that needs no data, so a template is never filled without a
    // result set; SetResultSet must come first.
    if (resultSet_ == nullptr)
        throw EMivoError("No result set");
    const std::string layout = ValueOfName(params, "Layout");
    const TRequestData& request = resultSet_->Request();
    const TStrings groupBy = SplitLines(request.GroupByText);
    if (SameText(tag, "Title"))
        return EscapeText(request.IndicatorCaption);
    if (SameText(tag, "GroupByCommaList")) {
        TStrings captions;
        for (const auto& entry : groupBy)
            captions.push_back(EscapeText(CaptionOf(entry)));
        // Joins the captions with "," and then widens every comma: captions "Region" and "Sex"
        // give "Region, Sex".
        return ReplaceAll(JoinStrings(captions, ","), ",", ", ");
    }
    if (SameText(tag, "AttributeHeaders")) {
        std::string text;
        for (const auto& entry : groupBy)
            text += Format(layout, {EscapeText(CaptionOf(entry))});
        return text;
    }
    if (SameText(tag, "Records"))
        return Records(layout);
    return std::string();
}

std::string TReportBuilder::Records(const std::string& layout) {
    if (!formatError_.empty())
        throw EMivoError(formatError_);
    TResultSet& set = *resultSet_;
    TMemTable& table = set.GetTable();
    // The cursor and index state is saved so that walking every row leaves the caller's position
    // as it was, both on success and when a row raises.
    const TTableState state = table.SaveState();
    std::string text;
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            std::string row;
            for (int i = 0; i < set.GroupColumnCount(); ++i) {
                row += Format(
                    formatAttrib_,
                    {EscapeText(set.TranslateValue(set.GetAttributeName(i), set.GetAttributeValue(i)))});
            }
            const std::int64_t total = set.GetTotalCount();
            // A group whose class frequencies sum to zero or less gets "-.-" in a text cell
            // instead of its mean; the count cell still shows that total.
            row += total <= 0 ? Format(textCell_, {"-.-"}) : Format(numberCell_, {set.GetStatistic(0)});
            row += Format(countCell_, {static_cast<long long>(total)});
            std::string cells;
            for (const float p : kReportFractions) {
                const auto percentile = set.ReportPercentile(p);
                cells +=
                    Format(textCell_, {percentile ? Format(formatFloat_, {*percentile}) : std::string("-")});
            }
            // The virtual hook leaves the HTML cells unchanged, while TCSVBuilder strips the
            // trailing tab so that a line does not end in an empty field.
            row += PercentileCells(std::move(cells));
            text += Format(layout, {row});
            text += "\r\n";
        }
    } catch (...) {
        table.RestoreState(state);
        throw;
    }
    table.RestoreState(state);
    return text;
}

// The arguments are FormatValue, FormatFloat, FormatAttrib and Template: every cell ends with a
// tab, and the derived cells become "%d\t" and "%g\t".
TCSVBuilder::TCSVBuilder() : TReportBuilder(TReportFormats{"%s\t", "%g", "%s\t", ""}) {}

std::string TCSVBuilder::Content(const std::string&) {
    return TReportBuilder::Content(BuiltInTextTemplate());
}

std::string TCSVBuilder::PercentileCells(std::string cells) const {
    // Drops only the last character: "1\t2\t3\t" becomes "1\t2\t3"; an empty string stays empty.
    if (!cells.empty())
        cells.pop_back();
    return cells;
}

std::string TReportBuilder::EscapeText(const std::string& text) const {
    // Group values and captions come from the data: they are text on the page, never markup.
    return EscapeMarkup(text);
}

std::string TCSVBuilder::EscapeText(const std::string& text) const {
    // Tabs and line ends separate the fields and lines of the text report.
    std::string flat = text;
    for (auto& c : flat) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return flat;
}

namespace {

/// A field of delimited text: quoted when asked or when it holds the separator, a double quote or a
/// line end; inner double quotes doubled.
std::string DelimitedField(std::string_view field, char separator, bool alwaysQuote) {
    // With ';' as separator, the field a;b is written as "a;b" and ab stays bare; a doubled inner
    // quote is added by the next step.
    const bool quote =
        alwaysQuote || field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos;
    if (!quote)
        return std::string(field);
    return "\"" + ReplaceAll(field, "\"", "\"\"") + "\"";
}

}  // namespace

// Builds the tab-separated report and rewrites it line by line; splitting on tabs recovers the
// cells because TCSVBuilder's escaping turned any tab inside a value into a space.
std::string ReportText(TResultSet& set, char separator, char decimalSeparator) {
    TCSVBuilder builder;
    builder.SetResultSet(&set);
    const std::string text = builder.Content(std::string());
    if (separator == '\t')
        return text;
    // Every field is quoted when the separator is the decimal separator (numbers hold it).
    const bool alwaysQuote = separator == decimalSeparator;
    std::string result;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        std::size_t fieldStart = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', fieldStart);
            const std::size_t fieldEnd = tab == std::string_view::npos ? line.size() : tab;
            result += DelimitedField(line.substr(fieldStart, fieldEnd - fieldStart), separator, alwaysQuote);
            if (tab == std::string_view::npos)
                break;
            result += separator;
            fieldStart = tab + 1;
        }
        // A line end is written only where the text had one, so the final record keeps its line
        // end and an unterminated last line gets none.
        if (lineEnd < text.size())
            result += "\r\n";
        lineStart = lineEnd + 2;
    }
    return result;
}

}  // namespace mivo::studio
