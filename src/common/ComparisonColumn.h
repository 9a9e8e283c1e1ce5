#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mivo {

/// What a column of a comparison's per-pair file holds about one indicator X.
enum class TComparisonPart {
    Base,            ///< base_X: the value in the base output
    Alternative,     ///< alternative_X: the value in the alternative output
    Change,          ///< change_X: alternative - base (a reduction is negative)
    RelativeChange,  ///< relative_change_X: (alternative - base) / base
    ReductionPct     ///< reduction_pct_X: (base - alternative) / base x 100 (a reduction is positive)
};

/// A column of a comparison file, split into what it holds and the indicator it is about.
struct TComparisonColumn {
    TComparisonPart Part = TComparisonPart::Base;
    std::string Indicator;
};

/// The name of the column that holds `part` of `indicator`, e.g. "change_groundwater".
/// The comparison writes these names; the export and the explorer read them back.
std::string ComparisonColumnName(TComparisonPart part, std::string_view indicator);
/// The column's part and indicator, or nothing when the name is not a comparison column.
/// Letter case does not matter, as in the result database's column names.
std::optional<TComparisonColumn> ParseComparisonColumn(std::string_view name);
/// How the explorer names a change indicator, from the caption of the indicator it is about:
/// What the caption of a change adds: a change is computed only where both outputs assessed the pair.
inline constexpr const char* kAssessedInBoth = " (pairs assessed in both)";
/// "Change of <caption> (pairs assessed in both)", "Reduction (%) of <caption> (pairs assessed in
/// both)", "Base: <caption>" ...
std::string ComparisonCaption(TComparisonPart part, std::string_view indicatorCaption);
/// Whether the part is a change that can go either way, so that zero is its natural middle.
bool IsChangePart(TComparisonPart part);
/// Whether a lower value of the part means less risk in the alternative (Change, RelativeChange),
/// as against a higher one (ReductionPct). Meaningful for change parts only.
bool LowerIsReduction(TComparisonPart part);

}  // namespace mivo
