/*
 * Translates between comparison parts and their column-name prefixes and captions, using the
 * single kParts table. A column name is a prefix followed by the indicator; parsing tries each
 * prefix in table order and takes the first that matches. A caption is the part's caption followed
 * by the indicator's, and change parts also get kAssessedInBoth appended.
 */
#include "common/ComparisonColumn.h"

#include <array>

#include "common/TextUtils.h"

namespace mivo {

namespace {

// One row of kParts, holding a part, its column prefix and its caption.
struct TPartNames {
    TComparisonPart Part;
    const char* Prefix;
    const char* Caption;
};

// "relative_change_" before "change_": a longer prefix that ends like a shorter one is tried first.
constexpr std::array<TPartNames, 5> kParts = {{
    {TComparisonPart::RelativeChange, "relative_change_", "Relative change of "},
    {TComparisonPart::ReductionPct, "reduction_pct_", "Reduction (%) of "},
    {TComparisonPart::Change, "change_", "Change of "},
    {TComparisonPart::Alternative, "alternative_", "Alternative: "},
    {TComparisonPart::Base, "base_", "Base: "},
}};

// A linear search over the table. All five parts are listed, so the fallback to the last row
// (Base) applies only to a value outside the enumeration.
const TPartNames& NamesOf(TComparisonPart part) {
    for (const auto& names : kParts)
        if (names.Part == part)
            return names;
    return kParts.back();
}

}  // namespace

std::string ComparisonColumnName(TComparisonPart part, std::string_view indicator) {
    return NamesOf(part).Prefix + std::string(indicator);
}

std::optional<TComparisonColumn> ParseComparisonColumn(std::string_view name) {
    for (const auto& names : kParts) {
        const std::string_view prefix = names.Prefix;
        // The name must be longer than the prefix, so a bare "change_" is not a column. For
        // example, "reduction_pct_groundwater" yields ReductionPct with indicator "groundwater",
        // which keeps its spelling.
        if (name.size() > prefix.size() && StartsWithText(name, prefix))
            return TComparisonColumn{names.Part, std::string(name.substr(prefix.size()))};
    }
    return std::nullopt;
}

std::string ComparisonCaption(TComparisonPart part, std::string_view indicatorCaption) {
    std::string caption = NamesOf(part).Caption + std::string(indicatorCaption);
    // A change exists only for pairs both outputs assessed; wherever the caption is shown, it says so.
    if (IsChangePart(part))
        caption += kAssessedInBoth;
    return caption;
}

bool IsChangePart(TComparisonPart part) {
    return part == TComparisonPart::Change || part == TComparisonPart::RelativeChange ||
           part == TComparisonPart::ReductionPct;
}

bool LowerIsReduction(TComparisonPart part) {
    // True for every part except ReductionPct, including Base and Alternative, for which the
    // result carries no meaning.
    return part != TComparisonPart::ReductionPct;
}

}  // namespace mivo
