#include "compare/OutputComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <unordered_map>

#include "common/ComparisonColumn.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "outputviewer/core/CsvLineReader.h"
#include "outputviewer/core/XlsxWorkbook.h"

namespace mivo::compare {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The output's descriptive columns that the per-pair file carries over: those that name the pair,
// and those the result explorer breaks results down by, when the output has them. They are the
// base's, so a change is counted where the base had it (a replaced compound under the base's).
const char* const kCarried[] = {"GridCell",   "X_map",         "Y_map",          "NUTS0",
                                "NUTS1",      "ApplicationID", "Year",           "Month",
                                "CompoundID", "Compound",      "ApplicationCrop"};
const char* const kCarriedWhenPresent[] = {"ChemicalClass", "ChemicalUse", "MivoCrop", "MethodOfApplication",
                                           "Formulation"};
const char* const kAggregations[] = {"Region", "Compound", "Crop", "Month"};

struct TField {
    std::string Text;
    bool Quoted = false;
};
using TRow = std::vector<TField>;

struct TIndicatorColumn {
    std::string Name;
    size_t Value = 0;
    int Status = -1;  // the STATUS_ column, -1 when the indicator has none
};

// Where things are in the output's columns.
struct TLayout {
    std::vector<std::string> Header;
    std::vector<size_t> Carried;
    size_t GridCell = 0, ApplicationId = 0, Region = 0, CompoundId = 0, Compound = 0, Crop = 0, Month = 0;
    std::vector<TIndicatorColumn> Indicators;

    explicit TLayout(std::vector<std::string> header) : Header(std::move(header)) {
        auto find = [&](const std::string& name) {
            auto at = std::find(Header.begin(), Header.end(), name);
            if (at == Header.end())
                throw ECompare("The file has no column \"" + name + "\"; it is not an output file of a run.");
            return static_cast<size_t>(at - Header.begin());
        };
        for (const char* name : kCarried)
            Carried.push_back(find(name));
        for (const char* name : kCarriedWhenPresent) {
            auto at = std::find(Header.begin(), Header.end(), name);
            if (at != Header.end())
                Carried.push_back(static_cast<size_t>(at - Header.begin()));
        }
        // In the output's own order.
        std::sort(Carried.begin(), Carried.end());
        GridCell = find("GridCell");
        ApplicationId = find("ApplicationID");
        Region = find("NUTS1");
        CompoundId = find("CompoundID");
        Compound = find("Compound");
        Crop = find("ApplicationCrop");
        Month = find("Month");
        // Indicators follow the application's columns; the group columns ("WP6-TE") only mark where
        // a model's indicators begin.
        const size_t first = find("FloweringWeedsInCrop") + 1;
        for (size_t i = first; i < Header.size(); ++i) {
            const std::string& name = Header[i];
            if (StartsWithText(name, "STATUS_") ||
                (StartsWithText(name, "WP") && name.find('-') != std::string::npos))
                continue;
            TIndicatorColumn column{name, i, -1};
            auto status = std::find(Header.begin(), Header.end(), "STATUS_" + name);
            if (status != Header.end())
                column.Status = static_cast<int>(status - Header.begin());
            Indicators.push_back(column);
        }
    }
};

class TOutputReader {
  public:
    TOutputReader(const std::string& fileName, char separator) : reader_(fileName), separator_(separator) {}

    std::vector<std::string> ReadHeader(const std::string& fileName) {
        std::string_view line;
        if (!reader_.NextLine(line))
            throw ECompare("\"" + fileName + "\" is empty.");
        SplitCsvLine(line, separator_, fields_);
        std::vector<std::string> header;
        for (const auto& field : fields_)
            header.emplace_back(field.Text);
        return header;
    }
    bool Next(TRow& row, size_t columns, const std::string& fileName) {
        std::string_view line;
        if (!reader_.NextLine(line))
            return false;
        SplitCsvLine(line, separator_, fields_);
        if (fields_.size() != columns)
            throw ECompare(Format("\"%s\" line %d has %d fields where the header has %d.",
                                  {fileName, reader_.LineNumber(), static_cast<int>(fields_.size()),
                                   static_cast<int>(columns)}));
        row.resize(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i)
            row[i] = {std::string(fields_[i].Text), fields_[i].Quoted};
        return true;
    }
    std::int64_t LineNumber() const { return reader_.LineNumber(); }
    int Percent() const {
        return reader_.FileSize() > 0 ? static_cast<int>(reader_.BytesConsumed() * 100 / reader_.FileSize())
                                      : 100;
    }

  private:
    TCsvLineReader reader_;
    char separator_;
    std::vector<TCsvField> fields_;
};

std::string Key(const TRow& row, const TLayout& layout) {
    return row[layout.GridCell].Text + '\x1f' + row[layout.ApplicationId].Text;
}

class TWriter {
  public:
    TWriter(const std::string& fileName, char separator, char decimal)
        : file_(fileName, std::ios::binary | std::ios::trunc),
          name_(fileName),
          separator_(separator),
          decimal_(decimal) {
        if (!file_)
            throw ECompare("Could not create \"" + fileName + "\".");
    }
    void Text(const std::string& text, bool quoted) {
        Separate();
        file_ << (quoted ? "\"" + text + "\"" : text);
    }
    void Number(double value) {
        Separate();
        if (std::isnan(value))
            return;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.8G", value);
        std::string text = buffer;
        std::replace(text.begin(), text.end(), '.', decimal_);
        file_ << text;
    }
    void EndLine() {
        file_ << "\r\n";
        first_ = true;
    }
    void Close() {
        file_.close();
        if (!file_)
            throw ECompare("Could not write \"" + name_ + "\".");
    }

  private:
    void Separate() {
        if (!first_)
            file_ << separator_;
        first_ = false;
    }
    std::ofstream file_;
    std::string name_;
    char separator_, decimal_;
    bool first_ = true;
};

std::string Figure(double value) {
    if (std::isnan(value))
        return "";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6G", value);
    return buffer;
}

struct TRanked {
    std::string Group;
    size_t Indicator;
    const TIndicatorSums* Sums;
};

// Rows of an aggregation with a reduction to show, largest reductions first.
std::vector<TRanked> Ranked(const std::map<std::string, std::vector<TIndicatorSums>>& groups) {
    std::vector<TRanked> rows;
    for (const auto& [group, sums] : groups)
        for (size_t i = 0; i < sums.size(); ++i)
            rows.push_back({group, i, &sums[i]});
    std::stable_sort(rows.begin(), rows.end(), [](const TRanked& a, const TRanked& b) {
        const double x = a.Sums->ReductionPct(), y = b.Sums->ReductionPct();
        if (std::isnan(x) != std::isnan(y))
            return !std::isnan(x);
        return x > y;
    });
    return rows;
}

// The viewer reads a file's case (period, databases, selections) from the metadata file beside it:
// the pairs file gets the base's, with where the comparison came from after it.
void WritePairsMetaData(const std::string& baseFile, const std::string& alternativeFile,
                        const std::string& target) {
    std::ifstream in(ChangeFileExt(baseFile, "_meta.txt"), std::ios::binary);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    text += "[Comparison]" + end + "Base=" + baseFile + end + "Alternative=" + alternativeFile + end + end;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw ECompare("Could not write \"" + target + "\".");
}

}  // namespace

double TIndicatorSums::ReductionPct() const {
    return Base != 0 ? (Base - Alternative) / Base * 100.0 : kNaN;
}

TComparisonResult TOutputComparison::Run(const std::string& baseFile, const std::string& alternativeFile,
                                         const std::string& prefix) {
    TOutputReader base(baseFile, separator_), alternative(alternativeFile, separator_);
    const TLayout layout(base.ReadHeader(baseFile));
    if (alternative.ReadHeader(alternativeFile) != layout.Header)
        throw ECompare("The two outputs have different columns; compare outputs of the same case.");
    const size_t columns = layout.Header.size();
    const size_t indicators = layout.Indicators.size();

    TComparisonResult result;
    for (const auto& indicator : layout.Indicators)
        result.Indicators.push_back(indicator.Name);
    result.Files = {prefix + "_pairs.csv", prefix + "_unmatched.csv", prefix + ".xlsx", prefix + ".html"};
    if (FileExists(ChangeFileExt(baseFile, "_meta.txt")))
        result.Files.push_back(prefix + "_pairs_meta.txt");

    TWriter pairs(result.Files[0], separator_, decimal_);
    for (size_t c : layout.Carried)
        pairs.Text(layout.Header[c], false);
    for (const auto& indicator : layout.Indicators) {
        for (TComparisonPart part :
             {TComparisonPart::Base, TComparisonPart::Alternative, TComparisonPart::Change,
              TComparisonPart::RelativeChange, TComparisonPart::ReductionPct})
            pairs.Text(ComparisonColumnName(part, indicator.Name), false);
        if (indicator.Status >= 0) {
            pairs.Text("STATUS_base_" + indicator.Name, false);
            pairs.Text("STATUS_alternative_" + indicator.Name, false);
        }
    }
    pairs.EndLine();
    TWriter unmatched(result.Files[1], separator_, decimal_);
    for (const char* name : {"GridCell", "ApplicationID", "CompoundID", "NUTS1", "Only in"})
        unmatched.Text(name, false);
    unmatched.EndLine();

    auto number = [this](const std::string& text) {
        if (Trim(text).empty())
            return kNaN;
        std::string copy = text;
        std::replace(copy.begin(), copy.end(), decimal_, '.');
        char* end = nullptr;
        const double value = std::strtod(copy.c_str(), &end);
        return end && *end == '\0' ? value : kNaN;
    };
    auto onlyIn = [&](const TRow& row, const char* which) {
        for (size_t c : {layout.GridCell, layout.ApplicationId, layout.CompoundId, layout.Region})
            unmatched.Text(row[c].Text, row[c].Quoted);
        unmatched.Text(which, true);
        unmatched.EndLine();
        ++(which[0] == 'b' ? result.OnlyInBase : result.OnlyInAlternative);
    };
    auto compare = [&](const TRow& b, const TRow& a) {
        ++result.Pairs;
        const std::string groups[] = {b[layout.Region].Text,
                                      b[layout.CompoundId].Text + " " + b[layout.Compound].Text,
                                      b[layout.Crop].Text, b[layout.Month].Text};
        std::vector<TIndicatorSums>* sums[4];
        for (int g = 0; g < 4; ++g) {
            auto& list = result.Groups[kAggregations[g]][groups[g]];
            if (list.empty())
                list.resize(indicators);
            sums[g] = &list;
        }
        for (size_t c : layout.Carried)
            pairs.Text(b[c].Text, b[c].Quoted);
        for (size_t i = 0; i < indicators; ++i) {
            const TIndicatorColumn& indicator = layout.Indicators[i];
            const double x = number(b[indicator.Value].Text), y = number(a[indicator.Value].Text);
            const bool statusDiffers =
                indicator.Status >= 0 && b[static_cast<size_t>(indicator.Status)].Text !=
                                             a[static_cast<size_t>(indicator.Status)].Text;
            pairs.Number(x);
            pairs.Number(y);
            if (statusDiffers || std::isnan(x) || std::isnan(y)) {
                for (int k = 0; k < 3; ++k)
                    pairs.Number(kNaN);
            } else {
                pairs.Number(y - x);
                pairs.Number(x != 0 ? (y - x) / x : (y == 0 ? 0.0 : kNaN));
                pairs.Number(x != 0 ? (x - y) / x * 100.0 : (y == 0 ? 0.0 : kNaN));
            }
            if (indicator.Status >= 0) {
                const auto& sb = b[static_cast<size_t>(indicator.Status)];
                const auto& sa = a[static_cast<size_t>(indicator.Status)];
                pairs.Text(sb.Text, sb.Quoted);
                pairs.Text(sa.Text, sa.Quoted);
            }
            for (auto* list : sums) {
                TIndicatorSums& s = (*list)[i];
                if (statusDiffers) {
                    ++s.StatusDiffers;
                } else if (!std::isnan(x) && !std::isnan(y)) {
                    s.Base += x;
                    s.Alternative += y;
                    ++s.Pairs;
                }
            }
        }
        pairs.EndLine();
    };

    // In step while the pairs match; both files of one case keep the same order.
    TRow b, a;
    bool haveBase = base.Next(b, columns, baseFile);
    bool haveAlternative = alternative.Next(a, columns, alternativeFile);
    int lastPercent = -1;
    auto progress = [&] {
        const int percent = base.Percent();
        if (OnProgress && percent != lastPercent)
            OnProgress(lastPercent = percent);
    };
    while (haveBase && haveAlternative && Key(b, layout) == Key(a, layout)) {
        compare(b, a);
        haveBase = base.Next(b, columns, baseFile);
        haveAlternative = alternative.Next(a, columns, alternativeFile);
        if ((result.Pairs & 0xFFFF) == 0)
            progress();
    }
    if (haveBase && haveAlternative) {
        // The orders part: the rest of the alternative is indexed by pair.
        result.SameOrder = false;
        result.FallbackLine = base.LineNumber();
        std::unordered_map<std::string, TRow> rest;
        do {
            rest.emplace(Key(a, layout), a);
        } while (alternative.Next(a, columns, alternativeFile));
        do {
            auto found = rest.find(Key(b, layout));
            if (found == rest.end()) {
                onlyIn(b, "base");
            } else {
                compare(b, found->second);
                rest.erase(found);
            }
            if ((result.Pairs & 0xFFFF) == 0)
                progress();
        } while (base.Next(b, columns, baseFile));
        std::vector<const TRow*> left;
        for (const auto& [key, row] : rest)
            left.push_back(&row);
        std::sort(left.begin(), left.end(),
                  [&](const TRow* x, const TRow* y) { return Key(*x, layout) < Key(*y, layout); });
        for (const TRow* row : left)
            onlyIn(*row, "alternative");
    } else {
        for (; haveBase; haveBase = base.Next(b, columns, baseFile))
            onlyIn(b, "base");
        for (; haveAlternative; haveAlternative = alternative.Next(a, columns, alternativeFile))
            onlyIn(a, "alternative");
    }
    pairs.Close();
    unmatched.Close();
    WritePairsMetaData(baseFile, alternativeFile, prefix + "_pairs_meta.txt");
    if (OnProgress)
        OnProgress(100);

    // The workbook: one sheet per aggregation, largest reductions first.
    {
        TXlsxWorkbook workbook(result.Files[2]);
        for (const char* aggregation : kAggregations) {
            const int sheet = workbook.AddWorksheet(aggregation);
            const char* heads[] = {aggregation, "Indicator",     "Base",  "Alternative",
                                   "Change",    "Reduction (%)", "Pairs", "Pairs with a different status"};
            for (int c = 0; c < 8; ++c)
                workbook.WriteText(sheet, 0, c, heads[c], true);
            int row = 1;
            for (const TRanked& r : Ranked(result.Groups[aggregation])) {
                workbook.WriteText(sheet, row, 0, r.Group);
                workbook.WriteText(sheet, row, 1, result.Indicators[r.Indicator]);
                workbook.WriteNumber(sheet, row, 2, r.Sums->Base, "0.000E+00");
                workbook.WriteNumber(sheet, row, 3, r.Sums->Alternative, "0.000E+00");
                workbook.WriteNumber(sheet, row, 4, r.Sums->Alternative - r.Sums->Base, "0.000E+00");
                if (!std::isnan(r.Sums->ReductionPct()))
                    workbook.WriteNumber(sheet, row, 5, r.Sums->ReductionPct(), "0.00");
                workbook.WriteNumber(sheet, row, 6, static_cast<double>(r.Sums->Pairs), "0");
                workbook.WriteNumber(sheet, row, 7, static_cast<double>(r.Sums->StatusDiffers), "0");
                ++row;
            }
            workbook.SetColumnWidth(sheet, 0, 30);
            workbook.SetColumnWidth(sheet, 1, 28);
        }
        workbook.Save();
    }

    // The summary page: counts, then per aggregation the largest reductions and increases.
    std::ofstream html(result.Files[3], std::ios::binary | std::ios::trunc);
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Comparison</title>"
            "<style>body{font-family:sans-serif}table{border-collapse:collapse}td,th{border:1px solid #ccc;"
            "padding:2px 6px}td.n{text-align:right}</style></head><body>\n";
    html << "<h1>Comparison of two outputs</h1>\n<p>Base: " << EscapeMarkup(baseFile)
         << "<br>Alternative: " << EscapeMarkup(alternativeFile) << "</p>\n";
    html << "<p>" << result.Pairs << " pairs in both; " << result.OnlyInBase << " only in the base, "
         << result.OnlyInAlternative << " only in the alternative (listed in "
         << EscapeMarkup(result.Files[1]) << ").</p>\n";
    if (!result.SameOrder)
        html << "<p>The pair orders part at line " << result.FallbackLine
             << " of the base; from there the alternative was matched through an index.</p>\n";
    auto table = [&](const std::string& title, const std::vector<TRanked>& rows, const char* aggregation) {
        html << "<h3>" << EscapeMarkup(title) << "</h3>\n<table><tr><th>" << aggregation
             << "</th><th>Indicator</th><th>Base</th><th>Alternative</th><th>Reduction (%)</th><th>Pairs</th>"
                "<th>Status differs</th></tr>\n";
        for (const TRanked& r : rows)
            html << "<tr><td>" << EscapeMarkup(r.Group) << "</td><td>"
                 << EscapeMarkup(result.Indicators[r.Indicator]) << "</td><td class=n>"
                 << Figure(r.Sums->Base) << "</td><td class=n>" << Figure(r.Sums->Alternative)
                 << "</td><td class=n>" << Figure(r.Sums->ReductionPct()) << "</td><td class=n>"
                 << r.Sums->Pairs << "</td><td class=n>" << r.Sums->StatusDiffers << "</td></tr>\n";
        html << "</table>\n";
    };
    const size_t shown = 20;
    for (const char* aggregation : kAggregations) {
        const auto ranked = Ranked(result.Groups[aggregation]);
        std::vector<TRanked> reductions, increases;
        for (const TRanked& r : ranked)
            if (r.Sums->ReductionPct() > 0 && reductions.size() < shown)
                reductions.push_back(r);
        for (auto it = ranked.rbegin(); it != ranked.rend(); ++it)
            if (it->Sums->ReductionPct() < 0 && increases.size() < shown)
                increases.push_back(*it);
        html << "<h2>By " << LowerCase(aggregation) << "</h2>\n";
        table("Largest reductions", reductions, aggregation);
        table("Largest increases", increases, aggregation);
    }
    html << "</body></html>\n";
    html.close();
    if (!html)
        throw ECompare("Could not write \"" + result.Files[3] + "\".");
    return result;
}

}  // namespace mivo::compare
