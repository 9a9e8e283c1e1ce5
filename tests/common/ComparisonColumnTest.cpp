// The names of a comparison's columns are read back by the export and the explorer: every name the
// comparison writes must parse to the same part and indicator, the longer prefixes winning.
#include <gtest/gtest.h>

#include "common/ComparisonColumn.h"

namespace mivo {
namespace {

TEST(ComparisonColumnTest, NamesParseBackToPartAndIndicator) {
    for (TComparisonPart part : {TComparisonPart::Base, TComparisonPart::Alternative, TComparisonPart::Change,
                                 TComparisonPart::RelativeChange, TComparisonPart::ReductionPct}) {
        // An indicator whose own name starts like a prefix keeps it.
        for (const char* indicator : {"groundwater", "change_in_soil", "Load_drift_aqua_kg"}) {
            const auto parsed = ParseComparisonColumn(ComparisonColumnName(part, indicator));
            ASSERT_TRUE(parsed) << indicator;
            EXPECT_EQ(parsed->Part, part);
            EXPECT_EQ(parsed->Indicator, indicator);
        }
    }
    struct Case {
        const char* Name;
        bool IsComparison;
        TComparisonPart Part;
        const char* Indicator;
    };
    const Case cases[] = {
        {"relative_change_bees", true, TComparisonPart::RelativeChange, "bees"},
        {"CHANGE_Bees", true, TComparisonPart::Change, "Bees"},
        {"change_", false, {}, ""},
        {"STATUS_base_bees", false, {}, ""},
        {"groundwater", false, {}, ""},
        {"basement", false, {}, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseComparisonColumn(c.Name);
        ASSERT_EQ(parsed.has_value(), c.IsComparison) << c.Name;
        if (parsed) {
            EXPECT_EQ(parsed->Part, c.Part) << c.Name;
            EXPECT_EQ(parsed->Indicator, c.Indicator) << c.Name;
        }
    }
    EXPECT_EQ(ComparisonCaption(TComparisonPart::Change, "Bees: acute hazard"),
              "Change of Bees: acute hazard (pairs assessed in both)");
    EXPECT_TRUE(LowerIsReduction(TComparisonPart::Change));
    EXPECT_FALSE(LowerIsReduction(TComparisonPart::ReductionPct));
    EXPECT_FALSE(IsChangePart(TComparisonPart::Base));
}

}  // namespace
}  // namespace mivo
