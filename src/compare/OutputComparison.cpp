#include "compare/OutputComparison.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/ComparisonColumn.h"
#include "common/FileSetCommit.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "compare/ComparisonReport.h"
#include "compare/PairPartitions.h"
#include "compare/WaitingRows.h"
#include "outputviewer/core/CsvLineReader.h"

namespace mivo::compare {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMissingValue = -9999.0;

// The output's descriptive columns that the per-pair file carries over: those that name the pair,
// and those the result explorer breaks results down by, when the output has them. They are the
// base's, so a change is counted where the base had it (a replaced compound under the base's).
const char* const kCarried[] = {"GridCell",   "X_map",         "Y_map",          "NUTS0",
                                "NUTS1",      "ApplicationID", "Year",           "Month",
                                "CompoundID", "Compound",      "ApplicationCrop"};
const char* const kCarriedWhenPresent[] = {"ChemicalClass", "ChemicalUse", "MivoCrop", "MethodOfApplication",
                                           "Formulation"};
const char* const kAggregations[] = {"Region", "Compound", "Crop", "Month"};

using TFields = std::vector<TCsvField>;
using TSideId = TPairPartitions::Side;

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

    std::string Key(const TFields& fields) const {
        std::string key(TrimField(fields[GridCell].Text));
        key += '\x1f';
        key += TrimField(fields[ApplicationId].Text);
        return key;
    }
};

// One output read row by row; it also keeps which regions it has left, since a pair of a region the
// file has left can no longer come.
class TSide {
  public:
    TSide(const std::string& fileName, char separator)
        : fileName_(fileName), reader_(fileName), separator_(separator) {}

    std::vector<std::string> ReadHeader() {
        std::string_view line;
        if (!reader_.NextLine(line))
            throw ECompare("\"" + fileName_ + "\" is empty.");
        SplitCsvLine(line, separator_, Fields);
        std::vector<std::string> header;
        for (const auto& field : Fields)
            header.emplace_back(field.Text);
        columns_ = header.size();
        return header;
    }
    /// The next row into Line, Fields, Key and Region; false (and Ended) at the end of the file.
    /// RegionChanged tells whether the file left a region with this step.
    bool Next(const TLayout& layout) {
        RegionChanged = false;
        if (!reader_.NextLine(Line)) {
            Ended = RegionChanged = true;
            return false;
        }
        SplitCsvLine(Line, separator_, Fields);
        if (Fields.size() != columns_)
            throw ECompare(Format("\"%s\" line %d has %d fields where the header has %d.",
                                  {fileName_, reader_.LineNumber(), static_cast<int>(Fields.size()),
                                   static_cast<int>(columns_)}));
        Key = layout.Key(Fields);
        const std::string_view region = TrimField(Fields[layout.Region].Text);
        if (region != Region) {
            if (left_.count(std::string(region)))
                throw ECompare(
                    Format("\"%s\" line %d: the rows of region %s are not together; an output "
                           "of a run keeps each region's rows together.",
                           {fileName_, reader_.LineNumber(), std::string(region)}));
            if (!Region.empty() || reader_.LineNumber() > 2) {
                left_.insert(Region);
                RegionChanged = true;
            }
            Region = region;
        }
        return true;
    }
    /// Whether no more rows of the region can come from this file.
    bool HasLeft(const std::string& region) const { return Ended || left_.count(region) > 0; }
    std::int64_t LineNumber() const { return reader_.LineNumber(); }
    std::int64_t BytesLeft() const { return reader_.FileSize() - reader_.BytesConsumed(); }
    int Percent() const {
        return reader_.FileSize() > 0 ? static_cast<int>(reader_.BytesConsumed() * 100 / reader_.FileSize())
                                      : 100;
    }
    const std::string& FileName() const { return fileName_; }

    std::string_view Line;
    TFields Fields;
    std::string Key;
    std::string Region;
    bool Ended = false;
    bool RegionChanged = false;

  private:
    std::string fileName_;
    TCsvLineReader reader_;
    char separator_;
    size_t columns_ = 0;
    std::unordered_set<std::string> left_;
};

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
    void Text(std::string_view text, bool quoted) {
        Separate();
        if (quoted)
            file_ << '"' << text << '"';
        else
            file_ << text;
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

// The comparison of one pair after another, and of the pairs found in one output only.
class TPairComparer {
  public:
    TPairComparer(const TLayout& layout, TComparisonResult& result, TWriter& pairs, TWriter& unmatched,
                  char decimal)
        : layout_(layout), result_(result), pairs_(pairs), unmatched_(unmatched), decimal_(decimal) {}

    void Compare(const TFields& b, const TFields& a) {
        ++result_.Pairs;
        auto lists = Lists(b);
        for (size_t c : layout_.Carried)
            pairs_.Text(b[c].Text, b[c].Quoted);
        for (size_t i = 0; i < layout_.Indicators.size(); ++i) {
            const TIndicatorColumn& indicator = layout_.Indicators[i];
            const std::optional<double> x = Assessed(b, indicator), y = Assessed(a, indicator);
            pairs_.Number(x.value_or(kNaN));
            pairs_.Number(y.value_or(kNaN));
            if (x && y) {
                pairs_.Number(*y - *x);
                pairs_.Number(*x != 0 ? (*y - *x) / *x : (*y == 0 ? 0.0 : kNaN));
                pairs_.Number(*x != 0 ? (*x - *y) / *x * 100.0 : (*y == 0 ? 0.0 : kNaN));
            } else {
                for (int k = 0; k < 3; ++k)
                    pairs_.Number(kNaN);
            }
            if (indicator.Status >= 0) {
                const auto& sb = b[static_cast<size_t>(indicator.Status)];
                const auto& sa = a[static_cast<size_t>(indicator.Status)];
                pairs_.Text(sb.Text, sb.Quoted);
                pairs_.Text(sa.Text, sa.Quoted);
            }
            for (auto* list : lists) {
                TIndicatorSums& s = (*list)[i];
                if (x && y) {
                    s.Base += *x;
                    s.Alternative += *y;
                    ++s.Pairs;
                } else if (x) {
                    ++s.OnlyBaseAssessed;
                } else if (y) {
                    ++s.OnlyAlternativeAssessed;
                } else {
                    ++s.NeitherAssessed;
                }
            }
        }
        pairs_.EndLine();
    }

    void OnlyIn(const TFields& row, TSideId side) {
        for (size_t c : {layout_.GridCell, layout_.ApplicationId, layout_.CompoundId, layout_.Region})
            unmatched_.Text(row[c].Text, row[c].Quoted);
        unmatched_.Text(side == TSideId::Base ? "base" : "alternative", true);
        unmatched_.EndLine();
        ++(side == TSideId::Base ? result_.OnlyInBase : result_.OnlyInAlternative);
        for (auto* list : Lists(row))
            for (TIndicatorSums& s : *list)
                ++(side == TSideId::Base ? s.MissingInAlternative : s.MissingInBase);
    }

  private:
    // The indicator's value when it was assessed.
    std::optional<double> Assessed(const TFields& row, const TIndicatorColumn& indicator) const {
        double value = 0;
        if (!ParseNumberField(TrimField(row[indicator.Value].Text), decimal_, value) ||
            !std::isfinite(value) || value == kMissingValue)
            return std::nullopt;
        if (indicator.Status >= 0) {
            double status = 0;
            if (!ParseNumberField(TrimField(row[static_cast<size_t>(indicator.Status)].Text), decimal_,
                                  status) ||
                !IsAssessedStatus(status))
                return std::nullopt;
        }
        return value;
    }

    std::array<std::vector<TIndicatorSums>*, 4> Lists(const TFields& row) {
        const std::string groups[] = {
            std::string(row[layout_.Region].Text),
            std::string(row[layout_.CompoundId].Text) + " " + std::string(row[layout_.Compound].Text),
            std::string(row[layout_.Crop].Text), std::string(row[layout_.Month].Text)};
        std::array<std::vector<TIndicatorSums>*, 4> lists{};
        for (int g = 0; g < 4; ++g) {
            auto& list = result_.Groups[kAggregations[g]][groups[g]];
            if (list.empty())
                list.resize(layout_.Indicators.size());
            lists[static_cast<size_t>(g)] = &list;
        }
        return lists;
    }

    const TLayout& layout_;
    TComparisonResult& result_;
    TWriter& pairs_;
    TWriter& unmatched_;
    char decimal_;
};

}  // namespace

bool IsAssessedStatus(double status) {
    return status == -1 || status == 0 || status == 1 || status == 2;
}

double TIndicatorSums::ReductionPct() const {
    return Pairs > 0 && Base != 0 ? (Base - Alternative) / Base * 100.0 : kNaN;
}

bool TIndicatorSums::Comparable() const {
    return std::isfinite(ReductionPct());
}

TComparisonResult TOutputComparison::Run(const std::string& baseFile, const std::string& alternativeFile,
                                         const std::string& prefix) {
    TSide base(baseFile, separator_), alternative(alternativeFile, separator_);
    const TLayout layout(base.ReadHeader());
    if (alternative.ReadHeader() != layout.Header)
        throw ECompare("The two outputs have different columns; compare outputs of the same case.");

    TComparisonResult result;
    for (const auto& indicator : layout.Indicators)
        result.Indicators.push_back(indicator.Name);
    result.Files = {prefix + "_pairs.csv", prefix + "_unmatched.csv", prefix + ".xlsx", prefix + ".html"};
    if (FileExists(ChangeFileExt(baseFile, "_meta.txt")))
        result.Files.push_back(prefix + "_pairs_meta.txt");
    // Every file is written under a temporary name and the set is put in place at the end, so a
    // failure anywhere leaves the earlier files as they were; neither output is ever among them.
    TFileSetCommit files;
    std::vector<std::string> temporaries;
    for (const std::string& file : result.Files) {
        for (const std::string& input : {baseFile, alternativeFile})
            TFileSetCommit::RefuseOverwriting(file, input);
        temporaries.push_back(files.Add(file));
    }

    TWriter pairs(temporaries[0], separator_, decimal_);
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
    TWriter unmatched(temporaries[1], separator_, decimal_);
    for (const char* name : {"GridCell", "ApplicationID", "CompoundID", "NUTS1", "Only in"})
        unmatched.Text(name, false);
    unmatched.EndLine();
    TPairComparer comparer(layout, result, pairs, unmatched, decimal_);

    // Rows without their match yet, by pair, per side.
    TWaitingRows waiting[2] = {TWaitingRows(prefix + "_waiting_base.tmp", waitingBytes_ / 2),
                               TWaitingRows(prefix + "_waiting_alternative.tmp", waitingBytes_ / 2)};
    TFields scratch, other;
    std::string taken;
    auto split = [&](std::string_view text, TFields& fields) { SplitCsvLine(text, separator_, fields); };
    auto sideOf = [&](TSideId id) -> TSide& { return id == TSideId::Base ? base : alternative; };
    auto opposite = [](TSideId id) { return id == TSideId::Base ? TSideId::Alternative : TSideId::Base; };
    auto compareLines = [&](std::string_view b, std::string_view a) {
        split(b, scratch);
        split(a, other);
        comparer.Compare(scratch, other);
    };
    auto onlyLine = [&](TSideId id, std::string_view text) {
        split(text, scratch);
        comparer.OnlyIn(scratch, id);
    };
    // The current row of a side: compared with its waiting match, or one output's only when the other
    // file can no longer hold it, or else left waiting.
    auto take = [&](TSideId id) {
        TSide& side = sideOf(id);
        if (waiting[static_cast<int>(opposite(id))].Take(side.Key, taken)) {
            split(taken, other);
            if (id == TSideId::Base)
                comparer.Compare(side.Fields, other);
            else
                comparer.Compare(other, side.Fields);
        } else if (sideOf(opposite(id)).HasLeft(side.Region)) {
            comparer.OnlyIn(side.Fields, id);
        } else {
            waiting[static_cast<int>(id)].Add(side.Key, side.Line, side.Region);
        }
    };
    // After a side left a region, the other side's rows of it that wait have no match to come.
    auto release = [&](TSideId id) {
        waiting[static_cast<int>(opposite(id))].TakeIf(
            [&](const std::string& region) { return sideOf(id).HasLeft(region); },
            [&](std::string_view text) { onlyLine(opposite(id), text); });
    };
    int lastPercent = -1;
    std::int64_t steps = 0;
    auto advance = [&](TSideId id) {
        TSide& side = sideOf(id);
        side.Next(layout);
        if (side.RegionChanged)
            release(id);
        if (id == TSideId::Base && (++steps & 0xFFFF) == 0 && OnProgress && base.Percent() != lastPercent)
            OnProgress(lastPercent = base.Percent());
    };

    std::unique_ptr<TPairPartitions> partitions;
    base.Next(layout);
    alternative.Next(layout);
    while (!base.Ended || !alternative.Ended) {
        if (!base.Ended && !alternative.Ended && base.Key == alternative.Key) {
            comparer.Compare(base.Fields, alternative.Fields);
            advance(TSideId::Base);
            advance(TSideId::Alternative);
            continue;
        }
        if (result.SameOrder) {
            result.SameOrder = false;
            result.FallbackLine = base.LineNumber();
        }
        // A side whose row the other side already holds is behind: only it moves on, so that after a
        // run of pairs one output lacks the two come back in step instead of staying apart.
        const bool baseBehind = !base.Ended && waiting[1].Contains(base.Key);
        const bool alternativeBehind = !alternative.Ended && waiting[0].Contains(alternative.Key);
        for (TSideId id : {TSideId::Base, TSideId::Alternative}) {
            const bool behind = id == TSideId::Base ? baseBehind : alternativeBehind;
            if (!sideOf(id).Ended && (behind || (!baseBehind && !alternativeBehind))) {
                take(id);
                advance(id);
            }
        }
        if (static_cast<std::int64_t>(waiting[0].Size() + waiting[1].Size()) > waitingRows_)
            break;
    }
    if (!base.Ended || !alternative.Ended) {
        // Too many pairs wait: they and the rest of both files go to disk by pair, in partitions of
        // about kPartitionBytes of base rows, and are matched one partition at a time.
        result.Partitioned = true;
        const std::int64_t bytes = base.BytesLeft() + static_cast<std::int64_t>(waiting[0].Size()) * 1024;
        const int count = static_cast<int>(std::clamp<std::int64_t>(bytes / kPartitionBytes + 1, 1, 256));
        partitions = std::make_unique<TPairPartitions>(prefix, count);
        // All waiting rows first: from here on no row is given up when a file leaves its region.
        for (TSideId id : {TSideId::Base, TSideId::Alternative})
            waiting[static_cast<int>(id)].TakeAll(
                [&](const std::string& key, std::string_view text) { partitions->Add(id, key, text); });
        for (TSideId id : {TSideId::Base, TSideId::Alternative})
            for (TSide& side = sideOf(id); !side.Ended; advance(id))
                partitions->Add(id, side.Key, side.Line);
        partitions->Match(
            [&](std::string_view line) {
                split(line, scratch);
                return layout.Key(scratch);
            },
            compareLines, onlyLine);
        partitions.reset();
    }
    pairs.Close();
    unmatched.Close();
    if (temporaries.size() > 4)
        WritePairsMetaData(baseFile, alternativeFile, temporaries[4]);
    if (OnProgress)
        OnProgress(100);

    const TComparisonReport report(result);
    report.WriteWorkbook(temporaries[2]);
    report.WriteSummary(temporaries[3], baseFile, alternativeFile, result.Files[1]);
    files.Commit();
    return result;
}

}  // namespace mivo::compare
