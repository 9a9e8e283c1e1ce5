/*
 * Checks the validation rule tables against the models that read the data. ValidationRules looks
 * up a rule by table and column, Judge applies it to a raw value, and VocabularyProblem words the
 * outcome for columns with a fixed list of values. Row rules combine several judged columns of one
 * row through a TRowValues lookup, and a rows rule judges a whole set of such rows. The
 * vocabularies are compared with what CurveNumber and the crop's drift classes accept. TDataNotes
 * is checked to report each crop fallback and each missing calendar region only once until it is
 * cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/indicators/GlobalModelFunctions.h"
#include "core/refdata/DataNotes.h"
#include "core/refdata/ValidationRules.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/CropDays.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ContractTest, AStoredInfinityIsNoValueOfAnyKind) {
    // Five columns of different kinds all reject both infinities with the same "is not a finite
    // number" wording.
    for (const TColumnRule* rule : {&ValidationRules("Applications").Rule("AREA_TREATED_ha"),
                                    &ValidationRules("Applications").Rule("YEAR"),
                                    &ValidationRules("Applications").Rule("APPLICATION_DATE"),
                                    &ValidationRules("Applications").Rule("FLOWERING_WEEDS_IN_CROP"),
                                    &ValidationRules("Applications").Rule("BUFFER_WIDTH_m")}) {
        for (double value : {kInf, -kInf}) {
            SCOPED_TRACE(std::string(rule->Column) + " " + std::to_string(value));
            const TJudgement j = Judge(*rule, TRawValue::OfReal(value), false);
            EXPECT_FALSE(j.Ok);
            EXPECT_NE(j.Problem.find("is not a finite number"), std::string::npos) << j.Problem;
        }
    }
}

TEST(ContractTest, VocabulariesIgnoreLetterCaseAndBlanksAndNameTheAllowedValues) {
    const TColumnRule& formulation = ValidationRules("Applications").Rule("FORMULATION");
    const TColumnRule& system = ValidationRules("Crops").Rule("CROP_SYSTEM");
    const TColumnRule& drift = ValidationRules("Crops").Rule("FOCUS_DRIFT_CROP_GROUP");
    auto problem = [](const TColumnRule& rule, const TRawValue& value) {
        return VocabularyProblem(rule, Judge(rule, value));
    };
    // Matching trims blanks and ignores case, so " granular " matches GRANULAR. The problem text
    // quotes each allowed value and joins them with commas and a final "or".
    EXPECT_EQ(problem(formulation, TRawValue::OfText(" granular ")), "");
    EXPECT_EQ(problem(formulation, TRawValue::OfText("powder")),
              "'powder' is none of 'EC', 'GRANULAR' or 'WP'");
    EXPECT_EQ(problem(system, TRawValue::OfText("Greenhouse")), "");
    EXPECT_NE(problem(system, TRawValue::OfText("glasshouse")), "");
    // A NULL crop system means open field; a NULL drift group is no group the drift curves know.
    EXPECT_EQ(problem(system, TRawValue::Null()), "");
    EXPECT_NE(problem(drift, TRawValue::Null()), "");
    // The effect states what a bad value does to a run: a bad crop system falls back, and a bad
    // formulation rejects the application.
    EXPECT_EQ(system.Effect, TRunEffect::FallsBack);
    EXPECT_EQ(formulation.Effect, TRunEffect::RejectsApplication);
}

TEST(ContractTest, VocabulariesAreTheGroupsTheModelsKnow) {
    // Each runoff group selects a row of its own; anything else falls back to the first.
    const auto& groups = ValidationRules("Crops").Rule("CN_CROP_GROUP").Vocabulary;
    // A set keeps only distinct curve numbers, so set size equal to group count proves each group
    // picks its own row.
    std::set<float> rows;
    for (std::string_view group : groups)
        rows.insert(CurveNumber(group, 2));
    EXPECT_EQ(rows.size(), groups.size());
    // The misspelt group gets the same number as the first group, which is the fallback row.
    EXPECT_EQ(CurveNumber("row frutis", 2), CurveNumber(groups.front(), 2));
    // Every drift group but the arable ones has a drift class of its own.
    TCrop crop("1");
    for (std::string_view group : ValidationRules("Crops").Rule("FOCUS_DRIFT_CROP_GROUP").Vocabulary) {
        crop.LoadFocusDriftCropGroup(std::string(group));
        const bool arable =
            std::string(group).find("arable") != std::string::npos || group == "small vegetables";
        EXPECT_EQ(crop.GetFocusDriftClass(100, 1) == 0, arable) << group;
    }
}

TEST(ContractTest, ScenarioSpeciesAreJudgedOverTheRows) {
    const TTableRules& table = ValidationRules("Ter_Parameters");
    // The table has exactly one rows rule, and the judge lambda feeds rows to it.
    ASSERT_EQ(table.RowsRules.size(), 1u);
    // Rows of NAME, Treated_Crop_Scenario, Number_of_Species, Species_Nr.
    using TRow = std::vector<TRawValue>;
    // Judges each cell by its column rule and wraps each judged row in a name lookup that returns
    // null for unknown names. It then runs the rows rule over all rows and keeps each problem's
    // key plus its text up to the first colon, or the whole text if there is none.
    auto judge = [&table](const std::vector<TRow>& rows) {
        const std::vector<std::string> names = {"NAME", "Treated_Crop_Scenario", "Number_of_Species",
                                                "Species_Nr"};
        std::vector<std::vector<TJudgement>> judged;
        for (const TRow& row : rows) {
            judged.emplace_back();
            for (std::size_t c = 0; c < names.size(); ++c)
                judged.back().push_back(Judge(table.Rule(names[c]), row[c], false));
        }
        std::vector<TRowValues> values;
        for (const auto& row : judged)
            values.push_back([&row, &names](std::string_view name) -> const TJudgement* {
                for (std::size_t c = 0; c < names.size(); ++c)
                    if (names[c] == name)
                        return &row[c];
                return nullptr;
            });
        std::vector<std::string> found;
        for (const TRowsProblem& p : table.RowsRules.front().Judge(values))
            found.push_back(p.Key + ": " + p.Problem.substr(0, p.Problem.find(':')));
        return found;
    };
    const auto text = [](const char* t) { return TRawValue::OfText(t); };
    const auto n = [](int v) { return TRawValue::OfInteger(v); };
    struct Case {
        const char* what;
        std::vector<TRow> rows;
        std::vector<std::string> expected;
    };
    // Rows are grouped by NAME, ignoring letter case, and by scenario. The first row of a group
    // gives Number_of_Species, and each missing Species_Nr from 1 up to that count is reported,
    // with runs written as "a to b". A count of 5 with only row 2 present gives "1, 3 to 5". A
    // name the model never asks for, including " BIRDS" with its leading blank, is skipped.
    const std::vector<Case> cases = {
        {"complete, in any order and letter case",
         {{text("Birds"), n(1), n(2), n(2)}, {text("BIRDS"), n(1), n(2), n(1)}},
         {}},
        {"a gap and a run of them",
         {{text("BIRDS"), n(1), n(5), n(2)}},
         {"NAME BIRDS, Treated_Crop_Scenario 1: no row for Species_Nr 1, 3 to 5 (Number_of_Species is 5)"}},
        {"the first row's count is the one read",
         {{text("MAMMALS"), n(2), n(1), n(1)}, {text("MAMMALS"), n(2), n(3), n(3)}},
         {}},
        {"a NULL scenario is scenario 0",
         {{text("BIRDS"), TRawValue::Null(), n(2), n(2)}},
         {"NAME BIRDS, Treated_Crop_Scenario 0: no row for Species_Nr 1 (Number_of_Species is 2)"}},
        {"a group the model never asks for is no scenario",
         {{text("REPTILES"), n(1), n(3), n(1)}, {text(" BIRDS"), n(1), n(3), n(1)}},
         {}},
        {"each group has its own species",
         {{text("BIRDS"), n(3), n(1), n(1)}, {text("MAMMALS"), n(3), n(2), n(1)}},
         {"NAME MAMMALS, Treated_Crop_Scenario 3: no row for Species_Nr 2 (Number_of_Species is 2)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(judge(c.rows), c.expected) << c.what;
}

TEST(ContractTest, RowRulesJudgeSeveralColumnsOfOneRow) {
    const TTableRules& table = ValidationRules("Applications");
    // Judges the given cells, then returns the problem from the row rule attached to the named
    // column, or "no rule" when no row rule is attached to it.
    auto judge = [&table](const std::map<std::string, TRawValue>& row, std::string_view column) {
        std::map<std::string, TJudgement> judged;
        for (const auto& [name, value] : row)
            judged[name] = Judge(table.Rule(name), value, false);
        const TRowValues values = [&judged](std::string_view name) -> const TJudgement* {
            auto found = judged.find(std::string(name));
            return found == judged.end() ? nullptr : &found->second;
        };
        for (const TRowRule& rule : table.RowRules)
            if (rule.Column == column)
                return rule.Judge(values);
        return std::string("no rule");
    };
    const auto events = TRawValue::OfInteger(3), one = TRawValue::OfInteger(1);
    // A NULL interval is a problem only when there is more than one event.
    EXPECT_EQ(judge({{"NR_OF_APPLICATION_EVENTS", events}, {"APPLICATION_INTERVAL_d", TRawValue::Null()}},
                    "APPLICATION_INTERVAL_d"),
              "no value, but NR_OF_APPLICATION_EVENTS is 3");
    EXPECT_EQ(judge({{"NR_OF_APPLICATION_EVENTS", one}, {"APPLICATION_INTERVAL_d", TRawValue::Null()}},
                    "APPLICATION_INTERVAL_d"),
              "");
    // The date must fall in YEAR. 31 December of that same year still passes.
    EXPECT_EQ(
        judge({{"YEAR", TRawValue::OfInteger(2022)}, {"APPLICATION_DATE", TRawValue::OfText("2021-06-01")}},
              "APPLICATION_DATE"),
        "2021-06-01 is not in YEAR 2022");
    EXPECT_EQ(
        judge({{"YEAR", TRawValue::OfInteger(2021)}, {"APPLICATION_DATE", TRawValue::OfText("2021-12-31")}},
              "APPLICATION_DATE"),
        "");
    // The method keeps its letter case in the message. gb passes with granular but not with EC.
    EXPECT_EQ(
        judge({{"METHOD_OF_APPLICATION", TRawValue::OfText("gb")}, {"FORMULATION", TRawValue::OfText("EC")}},
              "FORMULATION"),
        "method gb is not used with formulation EC");
    EXPECT_EQ(judge({{"METHOD_OF_APPLICATION", TRawValue::OfText("gb")},
                     {"FORMULATION", TRawValue::OfText("granular")}},
                    "FORMULATION"),
              "");
}

TEST(ContractTest, DataNotesNameEachFallbackOncePerRun) {
    // Crop 11 has calendar rows for region 3 only, while both south cells lie in region 77.
    auto crop = std::make_shared<TCrop>(
        "11", std::vector<Ref<TCropDays>>{std::make_shared<TCropDays>("3", "North", 100, 180, 220)});
    crop->AddFallbackNote("MIVO database, table CROPS, APPLICATION_CROP_ID '11', column CN_CROP_GROUP: ...");
    TGridCell north("10kmE1N1"), south("10kmE2N2"), southToo("10kmE3N3");
    north.SetCropCalendarRegionId(3);
    south.SetCropCalendarRegionId(77);
    southToo.SetCropCalendarRegionId(77);
    TDataNotes notes;
    // The result has two lines: the crop's own fallback note first, then one note for region 77
    // that names its first cell and "others". Region 3 has rows, so it adds no line.
    const auto lines = notes.ForCrop(crop.get(), {&north, &south, &southToo});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], crop->FallbackNotes()[0]);
    EXPECT_EQ(
        lines[1],
        "MIVO database, table CROP_CALENDAR: crop 11 has no calendar rows for CROP_CALENDAR_REGION_ID 77 "
        "(grid cell 10kmE2N2 and others of that calendar region); every day counts as no crop stage there.");
    // Both notes were already given in this run, so a second call adds nothing until Clear forgets
    // them.
    EXPECT_TRUE(notes.ForCrop(crop.get(), {&south}).empty());
    notes.Clear();
    EXPECT_EQ(notes.ForCrop(crop.get(), {&south}).size(), 2u);
}

}  // namespace
}  // namespace mivo
