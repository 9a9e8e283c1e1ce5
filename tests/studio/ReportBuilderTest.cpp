/*
 * Tests report building from a result set: the HTML page built by TReportBuilder from a template
 * and its formats, the delimited text from ReportText, the tag parsing and URL decoding of
 * TTemplateEngine, and TReportDocument writing files. A builder needs SetResultSet before Content,
 * and Content hands each "<#Tag ...>" of the template to code that fills it from the set's current
 * groups. Every test builds its own fixture: one group whose records spread over four classes and
 * one group with no records, so the filled and the empty row can both be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextUtils.h"
#include "studio/core/ReportBuilder.h"
#include "studio/core/ReportDocument.h"
#include "studio/core/TemplateEngine.h"
#include "support/TestSupport.h"

namespace mivo::studio::test {
namespace {

using mivo::test::ReadFile;
using mivo::test::TempDir;

// Statistic cells are wrapped by the first format, floats use the second ("%.3g" keeps 2.25 as
// 2.25), and group values are wrapped by the third, which is the class=a cell seen in the records.
// The fourth field is the template path, which is empty here.
const TReportFormats kHtmlFormats{"<TD>%s</TD>", "%.3g", "<TD class=a>%s</TD>", ""};

// A result set with two group columns, one group of 4 records over 4 classes and one empty group.
class ReportFixture {
  public:
    ReportFixture() : set_({"NUTS1=region", "Year=year"}, 4, Request()) {
        TMemTable& t = set_.GetTable();
        // The fields after the group columns are mean, min, max and classwidth, then one count per
        // class starting at m + 4.
        const int m = set_.MeanField();
        std::size_t row = t.Append();
        t.SetString(row, 0, "NL1");
        t.SetString(row, 1, "2005");
        t.SetFloat(row, m, 2.25);
        t.SetFloat(row, m + 1, 0);
        t.SetFloat(row, m + 2, 8);
        t.SetFloat(row, m + 3, 2);
        // These counts total 4, which the report shows as (n); the bounds are 0..8 with width 2.
        const std::int64_t counts[] = {1, 1, 0, 2};
        for (int c = 0; c < 4; ++c)
            t.SetInteger(row, m + 4 + c, counts[c]);
        // The second group gets only zero counts and no statistics, so its row shows "-.-" for the
        // mean and "-" for each percentile.
        row = t.Append();
        t.SetString(row, 0, "NL2");
        t.SetString(row, 1, "2006");
        for (int c = 0; c < 4; ++c)
            t.SetInteger(row, m + 4 + c, 0);
    }
    TResultSet& Set() { return set_; }

  private:
    static TRequestData Request() {
        TRequestData r;
        r.Indicator = "groundwater";
        r.IndicatorCaption = "Groundwater";
        r.GroupByText = "NUTS1=region, NUTS1\r\nYear=year\r\n";
        // Only NL1 is translated at level NUTS1, so the report shows Noord-Nederland for it but
        // the bare code NL2 for the other group.
        auto translator = std::make_shared<TGeoTranslator>();
        translator->SetLevel("NUTS1", {"NL1=Noord-Nederland"});
        r.GeoTranslator = translator;
        return r;
    }
    TResultSet set_;
};

TEST(ReportBuilder, HtmlReportHeadersRecordsAndEmptyGroup) {
    ReportFixture fx;
    TReportBuilder builder(kHtmlFormats);
    builder.SetResultSet(&fx.Set());
    // An empty argument still yields a whole HTML page, ending in </html>.
    const std::string html = builder.Content("");
    EXPECT_NE(html.find("<h1>Indicator: Groundwater</h1>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<h2>distribution statistics per region,  NUTS1, year</h2>"), std::string::npos);
    EXPECT_NE(html.find("<TR>\r\n<TH BGCOLOR=#CEEBF7 WIDTH=150>region, NUTS1</th><TH BGCOLOR=#CEEBF7 "
                        "WIDTH=150>year</th>\r\n<TH BGCOLOR=#CEEBF7 WIDTH=75>mean</th>"),
              std::string::npos)
        << html;
    // Each percentile is the lower bound of the first class whose running count reaches fraction ×
    // 4. For p0.50 that is 2 records, reached at class 1, giving 2; for p0.75 it is 3, first
    // reached at class 3, giving 6.
    EXPECT_NE(html.find("<TR><TD class=a>Noord-Nederland</TD><TD class=a>2005</TD><TD>2.25</TD><TD>4</TD>"
                        "<TD>0</TD><TD>0</TD><TD>0</TD><TD>2</TD><TD>6</TD><TD>6</TD><TD>6</TD></tr>\r\n"),
              std::string::npos)
        << html;
    // The empty group is the last row before the table closes.
    EXPECT_NE(
        html.find("<TR><TD class=a>NL2</TD><TD class=a>2006</TD><TD>-.-</TD><TD>0</TD><TD>-</TD><TD>-</TD>"
                  "<TD>-</TD><TD>-</TD><TD>-</TD><TD>-</TD><TD>-</TD></tr>\r\n\r\n</table>"),
        std::string::npos)
        << html;
    EXPECT_EQ(html.substr(html.size() - 9), "</html>\r\n");
}

TEST(ReportBuilder, TextReportHasFixedFormatsEvenWhenTheHtmlFormatsAreEmpty) {
    ReportFixture fx;
    TReportBuilder empty(TReportFormats{});
    empty.SetResultSet(&fx.Set());
    const std::string html = empty.Content("");
    // With all formats empty, every cell is dropped and only the bare row tags remain for both
    // groups.
    EXPECT_NE(html.find("<TR></tr>\r\n<TR></tr>\r\n"), std::string::npos) << html;

    // ReportText does not use the builder's formats: its header and values are fixed, and with a
    // tab separator and a decimal point no field is quoted.
    EXPECT_EQ(ReportText(fx.Set(), '\t', '.'),
              "region, NUTS1\tyear\tmean\t(n)\tp0.05\tp0.10\tp0.25\tp0.50\tp0.75\tp0.90\tp0.95\r\n"
              "Noord-Nederland\t2005\t2.25\t4\t0\t0\t0\t2\t6\t6\t6\r\n"
              "NL2\t2006\t-.-\t0\t-\t-\t-\t-\t-\t-\t-\r\n");
}

TEST(ReportBuilder, SeparatorsAndQuotingUnderADecimalComma) {
    ReportFixture fx;
    const std::string semicolon = ReportText(fx.Set(), ';', '.');
    // A semicolon separator leaves the caption "region, NUTS1" unquoted even though it holds a
    // comma.
    EXPECT_EQ(semicolon.substr(0, 20), "region, NUTS1;year;m");
    const std::string quoted = ReportText(fx.Set(), ',', ',');
    // With a comma as both separator and decimal sign, every field is quoted, header names and
    // numbers included.
    EXPECT_EQ(quoted.substr(0, 30), "\"region, NUTS1\",\"year\",\"mean\",");
    EXPECT_NE(quoted.find("\"p0.95\"\r\n\"Noord-Nederland\",\"2005\",\"2.25\","), std::string::npos)
        << quoted;
}

TEST(ReportBuilder, GroupValuesAreEscapedInHtmlAndQuotedInDelimitedText) {
    TRequestData request;
    request.Indicator = "groundwater";
    // The caption and the group value carry HTML markup, a double quote, a comma and an ampersand,
    // so escaping and quoting can both be checked.
    request.IndicatorCaption = "Groundwater <b>";
    request.GroupByText = "Compound=compound\r\n";
    TResultSet set({"Compound=compound"}, 1, request);
    TMemTable& t = set.GetTable();
    t.SetString(t.Append(), 0, "say \"hi\", <script>&");
    // A single zero count makes this an empty group, so its mean shows as "-.-".
    t.SetInteger(0, set.MeanField() + 4, 0);

    TReportBuilder builder(kHtmlFormats);
    builder.SetResultSet(&set);
    const std::string html = builder.Content("");
    EXPECT_NE(html.find("<h1>Indicator: Groundwater &lt;b&gt;</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("<TD class=a>say &quot;hi&quot;, &lt;script&gt;&amp;</TD>"), std::string::npos)
        << html;
    // No raw script tag may survive anywhere in the page.
    EXPECT_EQ(html.find("<script>"), std::string::npos);

    const std::string csv = ReportText(set, ',', '.');
    // In delimited text the value is quoted and its inner quotes are doubled, while <, > and &
    // stay as they are; with a decimal point the numbers are left unquoted.
    EXPECT_NE(csv.find("\r\n\"say \"\"hi\"\", <script>&\",-.-,0,"), std::string::npos) << csv;
    const std::string quoted = ReportText(set, ',', ',');
    EXPECT_NE(quoted.find("\r\n\"say \"\"hi\"\", <script>&\",\"-.-\",\"0\","), std::string::npos) << quoted;
    // The table's own DelimitedText quotes the text in the same way.
    EXPECT_NE(set.GetTable().DelimitedText(';', '.').find("\"say \"\"hi\"\", <script>&\""),
              std::string::npos);
}

TEST(ReportBuilder, AFailingFormatBecomesTheTagText) {
    ReportFixture fx;
    // A "%d" float format cannot take the double the builder passes it, so formatting fails.
    TReportBuilder builder(TReportFormats{"<TD>%s</TD>", "%d", "%s", ""});
    builder.SetResultSet(&fx.Set());
    const std::string html = builder.Content("<#Title>|<#Records LayOut=x>|<#Unknown>|");
    // Title yields the indicator caption, and the unknown tag yields nothing, so the text ends in
    // the two bars around it.
    EXPECT_EQ(html.substr(0, 12), "Groundwater|");
    EXPECT_EQ(html.substr(html.size() - 2), "||");
    // The middle part, between "Groundwater|" and the final "||", must hold at least three
    // characters of the failure message.
    EXPECT_GT(html.size(), 16u);  // the conversion message of "%d" with a number
}

TEST(ReportBuilder, TemplateFileFromTheSettingsOrTheBuiltInOne) {
    ReportFixture fx;
    TempDir dir;
    TReportFormats formats = kHtmlFormats;
    // The settings' template file is used in place of the built-in one.
    formats.Template = dir.Write("own.htm", "<p><#Title> per <#GroupByCommaList></p>");
    TReportDocument doc(fx.Set(), formats, '.');
    EXPECT_EQ(ReadFile(doc.Refresh().substr(7)), "<p>Groundwater per region,  NUTS1, year</p>");
    formats.Template = dir.File("missing.htm");
    // A template path that does not exist falls back to the built-in template.
    EXPECT_EQ(TReportBuilder(formats).HtmlTemplate(), TReportBuilder::BuiltInHtmlTemplate());
}

TEST(ReportDocument, SavingByExtension) {
    ReportFixture fx;
    TempDir dir;
    TReportDocument doc(fx.Set(), kHtmlFormats, ',');
    // Refresh writes the HTML page and returns its address.
    const std::string address = doc.Refresh();
    ASSERT_EQ(address.substr(0, 7), "file://");
    EXPECT_EQ(ReadFile(address.substr(7)).substr(0, 8), "<html>\r\n");

    doc.SaveToFile(dir.File("report.htm"));
    // Saving as .htm copies the page that Refresh wrote.
    EXPECT_EQ(ReadFile(dir.File("report.htm")), ReadFile(doc.HtmlFile()));
    doc.SaveToFile(dir.File("report.CSV"));
    // The upper-case .CSV is still recognised, and with this document's comma decimal sign the
    // file is fully quoted, as in the test above.
    EXPECT_EQ(ReadFile(dir.File("report.CSV")).substr(0, 16), "\"region, NUTS1\",");
    doc.SaveToFile(dir.File("report.txt"));
    // Saving as .txt writes tab-separated text using the decimal sign given to the document.
    EXPECT_EQ(ReadFile(dir.File("report.txt")), ReportText(fx.Set(), '\t', ','));
}

TEST(TemplateEngine, TagsParametersQuotesAndUrlDecoding) {
    std::vector<std::string> seen;
    const std::string out =
        TTemplateEngine::Produce("a<#One>b<#Two x=1 LayOut=\"<b>%%s+%41</b>\" y='q r'>c<#Three",
                                 [&](const std::string& tag, const TStrings& params) {
                                     seen.push_back(tag + "|" + mivo::JoinStrings(params, "|"));
                                     return "[" + tag + "]";
                                 });
    // A tag with no closing ">" is copied through as literal text.
    EXPECT_EQ(out, "a[One]b[Two]c<#Three");
    EXPECT_EQ(seen, (std::vector<std::string>{"One|", "Two|x=1|LayOut=<b>%s A</b>|y=q r"}));

    // The position in the message counts from 1 and points at the "%": it is at index 2 in "ab%4"
    // and at index 0 in "%zz".
    EXPECT_THROW_MSG(TTemplateEngine::UrlDecode("ab%4"), EUrlDecode,
                     "Error decoding URL style (%XX) encoded string at position 3");
    EXPECT_THROW_MSG(TTemplateEngine::UrlDecode("%zz"), EUrlDecode,
                     "Invalid URL encoded character (%zz) at position 1");
    const std::string broken =
        TTemplateEngine::Produce("<#T LayOut=%g1>", [](const std::string&, const TStrings&) { return "x"; });
    // A decoding failure inside a tag leaves only the error message as output; the callback's "x"
    // never appears.
    EXPECT_EQ(broken, "Invalid URL encoded character (%g1) at position 1");
}

}  // namespace
}  // namespace mivo::studio::test
