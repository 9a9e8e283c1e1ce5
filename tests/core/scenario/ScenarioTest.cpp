// Scenario files: what a bad file is told, and what each change does to an application row.
#include <gtest/gtest.h>

#include "core/refdata/ValidationRules.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/scenario/Scenario.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

// Writes the text to s.ini in a fresh temporary folder and loads it. It returns the EScenario
// message, or "(loaded)" when loading succeeds. No expected fragment appears in "(loaded)", so a
// file that wrongly loads fails its check. Any other exception type passes through to the test.
std::string LoadError(const std::string& text) {
    test::TempDir dir;
    try {
        // Only whether Load throws matters here, so the loaded scenario is discarded.
        TScenario::Load(dir.Write("s.ini", text));
    } catch (const EScenario& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(ScenarioFileTest, BadFilesAreRefusedWithTheirReason) {
    const std::string head = "[Scenario]\nName=x\n";
    const struct {
        std::string text;
        // The message only has to contain this text, found with find, so wording around it may
        // change freely.
        std::string expected;  // a part of the message
    } cases[] = {
        {"[buffers]\nAction=SetBufferWidth\nValue=10\n", "has no [Scenario] section"},
        {"[Scenario]\n[b]\nAction=SetBufferWidth\nValue=10\n", "[Scenario] has no Name"},
        {head, "holds no change"},
        {head + "[b]\nValue=10\n",
         "change [b] (line 3): no Action; use one of: SetBufferWidth, AddBufferWidth"},
        {head + "[b]\nAction=SetBuffer\nValue=10\n", "unknown Action \"SetBuffer\""},
        {head + "[b]\nAction=SetBufferWidth\nValue=10,5\n",
         "needs a finite number as Value (with a decimal point), not \"10,5\""},
        {head + "[b]\nAction=SetBufferWidth\n", "needs a finite number as Value"},
        {head + "[b]\nAction=AddBufferWidth\nValue=1e999\n", "needs a finite number as Value"},
        {head + "[b]\nAction=MultiplyMitigationFactor\nValue=nan\n", "needs a finite number as Value"},
        {head + "[b]\nAction=SetBufferWidth\nValue=-1\n",
         "change [b] (line 3), Value=-1: a width cannot be negative"},
        {head + "[b]\nAction=ScaleApplicationRate\nValue=0\n", "the rate's scale must be above 0 (0)"},
        {head + "[b]\nAction=MultiplyMitigationFactor\nValue=-0.5\n", "multiplied by a negative number"},
        {head + "[b]\nAction=SetMitigationFactor\nValue=1.5\n",
         "Value=1.5: a mitigation factor lies from 0 (no drift) to 1 (no mitigation), not 1.5"},
        {head + "[b]\nAction=ReplaceCompound\n", "ReplaceCompound needs a Value"},
        {head + "[b]\nAction=ReplaceCompound\nValue=abc\n", "a whole number, not \"abc\""},
        {head + "[b]\nAction=DropCompound\nValue=3\n", "DropCompound takes no Value"},
        {head + "[b]\nAction=SetBufferWidth\nValue=10\nCrop=11\n", "line 6: unknown key \"Crop\""},
        {head + "[b]\nAction=SetBufferWidth\nValue=10\n[B]\nAction=DropCompound\n",
         "line 6: the section [B] appears twice (first on line 3)"},
        {head + "[b]\nAction=SetBufferWidth\nValue=10\nvalue=20\n",
         "line 6: the key value appears twice in [b] (first on line 5)"},
        {"Name=x\n[Scenario]\n", "line 1: the key Name stands before any section"},
        {head + "[b]\nAction=SetBufferWidth\nValue 10\n", "line 5: \"Value 10\" is not a key=value line"},
        {head + "[b\nAction=DropCompound\n", "line 3: \"[b\" is not a section heading"},
    };
    // On failure LoadError runs a second time, only to print the actual message next to the file
    // text.
    for (const auto& c : cases)
        EXPECT_NE(LoadError(c.text).find(c.expected), std::string::npos)
            << c.text << "\n-> " << LoadError(c.text);
    // An empty file gets the same message as a file with sections but no [Scenario].
    EXPECT_NE(LoadError("").find("has no [Scenario] section"), std::string::npos);
    // For a missing file the whole message is fixed, with the path quoted as given, spaces
    // included.
    try {
        TScenario::Load("/nonexistent/what if.ini");
        ADD_FAILURE() << "a missing file loads";
    } catch (const EScenario& e) {
        EXPECT_STREQ(e.what(), "Scenario file \"/nonexistent/what if.ini\" does not exist.");
    }
}

TEST(ScenarioFileTest, ManySectionsAreReadInOrder) {
    // One pass over the lines, with the names seen kept by hash: thousands of changes load at once.
    std::string text = "[Scenario]\nName=many\n";
    // Every section has its own name and its own compound (100 + i), so no duplicate check can
    // refuse the file.
    for (int i = 0; i < 4000; ++i)
        text += "[change " + std::to_string(i) +
                "]\nAction=AddBufferWidth\nValue=0.5\nCompounds=" + std::to_string(100 + i) + "\n";
    test::TempDir dir;
    const auto scenario = TScenario::Load(dir.Write("many.ini", text));
    ASSERT_EQ(scenario->Changes().size(), 4000u);
    EXPECT_EQ(scenario->Changes()[3999].Name, "change 3999");
    EXPECT_EQ(scenario->Changes()[3999].Line, 3 + 4 * 3999);
}

// Builds a row with fixed values: rate 1.5, buffer 2, margin 1, factor 0.5, application "1". The
// expected numbers in the tests below are traced from these.
TCompoundApplicationRecord Row(const std::string& compound, const std::string& crop,
                               const std::string& region, const std::string& method) {
    TCompoundApplicationRecord r;
    r.ApplicationID = "1";
    r.CompoundID = compound;
    r.CropID = crop;
    r.RegionId = region;
    r.MethodOfApplication = method;
    r.ApplicationRate_kgai_ha = 1.5;
    r.BufferWidth_m = 2;
    r.FieldMarginWidth_m = 1;
    r.MitigationFactor = 0.5;
    return r;
}

// Changes run in file order, and a filter tests the row as earlier changes left it. For row b,
// [less] gives 1.5*0.5 = 0.75. [swap] then turns 102 into 150, so [after swap] also matches and
// gives 0.075. Region filters ignore case, so "nl1" matches NL1. For row c, [manual] sets MANUAL
// before [gone] tests Methods=MANUAL.
TEST(ScenarioApplyTest, ChangesApplyInOrderToTheApplicationsTheyAreLimitedTo) {
    test::TempDir dir;
    auto scenario =
        TScenario::Load(dir.Write("s.ini",
                                  "[Scenario]\nName=mixed\n"
                                  "[wider]\nAction=AddBufferWidth\nValue=3.5\nRegions=nl1, NL2\n"
                                  "[margins]\nAction=SetFieldMarginWidth\nValue=4\nCrops=11\n"
                                  "[nozzles]\nAction=MultiplyMitigationFactor\nValue=1.5\nMethods=gs\n"
                                  "[less]\nAction=ScaleApplicationRate\nValue=0.5\nCompounds=101,102\n"
                                  "[swap]\nAction=ReplaceCompound\nValue=150\nCompounds=102\n"
                                  "[after swap]\nAction=ScaleApplicationRate\nValue=0.1\nCompounds=150\n"
                                  "[manual]\nAction=SetMethod\nValue=MANUAL\nCrops=12\n"
                                  "[gone]\nAction=DropCompound\nCompounds=103\nMethods=MANUAL\n"));
    ASSERT_EQ(scenario->Changes().size(), 8u);

    // Trace for row a: buffer 2 + 3.5 = 5.5, margin set to 4, factor 0.5*1.5 = 0.75, rate 1.5*0.5
    // = 0.75. The compound is kept because only 102 is swapped.
    auto a = Row("101", "11", "NL1", "GS");
    ASSERT_TRUE(scenario->Apply(a));
    EXPECT_DOUBLE_EQ(a.BufferWidth_m, 5.5);
    EXPECT_DOUBLE_EQ(a.FieldMarginWidth_m, 4);
    EXPECT_DOUBLE_EQ(a.MitigationFactor, 0.75);
    EXPECT_DOUBLE_EQ(a.ApplicationRate_kgai_ha, 0.75);
    EXPECT_EQ(a.CompoundID, "101");
    EXPECT_EQ(a.SelectedCompoundID, "");

    auto b = Row("102", "13", "DE1", "SEED");
    ASSERT_TRUE(scenario->Apply(b));
    EXPECT_DOUBLE_EQ(b.BufferWidth_m, 2);
    EXPECT_DOUBLE_EQ(b.FieldMarginWidth_m, 1);
    EXPECT_DOUBLE_EQ(b.MitigationFactor, 0.5);
    EXPECT_EQ(b.CompoundID, "150");
    EXPECT_EQ(b.SelectedCompoundID, "102");  // the case still selects it by the database's compound
    EXPECT_DOUBLE_EQ(b.ApplicationRate_kgai_ha, 1.5 * 0.5 * 0.1);

    // Apply returns false when a row is to be left out, and true otherwise.
    auto c = Row("103", "12", "DE1", "GS");
    EXPECT_FALSE(scenario->Apply(c));  // the method was changed to MANUAL first, then the row dropped
    // Crop 13 escapes [manual], so the method stays GS and [gone] does not match.
    auto d = Row("103", "13", "DE1", "GS");
    EXPECT_TRUE(scenario->Apply(d));

    // A value the row could not give stays as it is: the application is rejected for it anyway.
    auto e = Row("101", "11", "NL2", "GS");
    e.ReadErrors.emplace_back("APPLICATION_RATE_kgai_ha", "APPLICATION_RATE_kgai_ha (no value)");
    e.ApplicationRate_kgai_ha = 0;
    // The region NL2 matches [wider], so the buffer still becomes 5.5. The rate, whose reading
    // failed, stays 0 even though [less] matches compound 101.
    ASSERT_TRUE(scenario->Apply(e));
    EXPECT_DOUBLE_EQ(e.ApplicationRate_kgai_ha, 0);
    EXPECT_DOUBLE_EQ(e.BufferWidth_m, 5.5);

    // Counts are kept per change across every Apply call. [nozzles] counts 4 because rows a, c, d
    // and e are all GS when it runs. [less] counts 2, rows a and b: row e's unread rate is not
    // counted as changed.
    EXPECT_EQ(scenario->AppliedCounts(), (std::vector<long long>{2, 2, 4, 2, 1, 1, 1, 1}));
    const auto lines = scenario->MetaDataLines();
    // Four leading lines, two lines per change, and one more line. Change k therefore sits at
    // index 4 + 2*(k-1): 4 for the first, 12 for the fifth, 18 for the eighth.
    ASSERT_EQ(lines.size(), 4u + 2 * 8 + 1);
    EXPECT_EQ(lines[4], "Change1=wider: BUFFER_WIDTH_m (effective) increased by 3.5; regions nl1, NL2");
    EXPECT_EQ(lines[5], "Change1Applications=2");
    EXPECT_EQ(lines[12], "Change5=swap: compound replaced by 150; compounds 102");
    EXPECT_EQ(lines[18], "Change8=gone: applications left out; compounds 103; methods MANUAL");
    scenario->ResetCounts();
    EXPECT_EQ(scenario->AppliedCounts(), std::vector<long long>(8, 0));
}

// The factor a row holds when MITIGATION_FACTOR is empty: read as the loader reads it.
double EmptyMitigationFactor() {
    // Runs the Applications rule for MITIGATION_FACTOR on a null raw value and keeps the number it
    // produces.
    return Judge(ValidationRules("Applications").Rule("MITIGATION_FACTOR"), TRawValue::Null(), false).Number;
}

// Each case loads a one-change scenario and sets the stored field. It then checks the effective
// value through the getter, not the stored field. A stored factor outside 0..1 acts as 1 before
// multiplying, and an empty factor reads as 0, so 0*0.5 = 0. A negative width acts as 0, and 3 - 3
// = 0.
TEST(ScenarioApplyTest, ActionsActOnTheValuesTheModelsUse) {
    const double kEmpty = EmptyMitigationFactor();
    // The kEmpty rows of the table depend on this reading being 0.
    ASSERT_EQ(kEmpty, 0);  // an empty factor reads as 0, which the models take as it is
    const struct {
        const char* Action;
        const char* Value;
        double Stored;
        double Expected;  // the stored value after the change, and what the models then use
    } cases[] = {
        // A stored factor outside 0..1 means none (1.0): halving it gives 0.5, not 0.75.
        {"MultiplyMitigationFactor", "0.5", 1.5, 0.5},
        {"MultiplyMitigationFactor", "0.5", 1.0, 0.5},
        {"MultiplyMitigationFactor", "0.5", 0.5, 0.25},
        {"MultiplyMitigationFactor", "0.5", kEmpty, 0},
        {"MultiplyMitigationFactor", "1.5", 0.5, 0.75},
        {"SetMitigationFactor", "0.3", 1.5, 0.3},
        {"SetMitigationFactor", "0.3", 1.0, 0.3},
        {"SetMitigationFactor", "0.3", 0.5, 0.3},
        {"SetMitigationFactor", "0.3", kEmpty, 0.3},
        // A negative stored width means no strip (0): widening it by 10 m gives 10 m, not 5 m.
        {"AddBufferWidth", "10", -5, 10},
        {"AddBufferWidth", "10", 0, 10},
        {"AddBufferWidth", "10", 3, 13},
        {"AddBufferWidth", "-3", 3, 0},
        {"SetBufferWidth", "10", -5, 10},
        {"SetBufferWidth", "10", 25, 10},
        {"SetBufferWidth", "0", 3, 0},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Action) + " " + c.Value + " on " + std::to_string(c.Stored));
        // Every case overwrites s.ini and loads a new scenario, so no change from an earlier case
        // carries over.
        auto scenario = TScenario::Load(dir.Write("s.ini", std::string("[Scenario]\nName=s\n[c]\nAction=") +
                                                               c.Action + "\nValue=" + c.Value + "\n"));
        auto row = Row("101", "11", "NL1", "GS");
        // An action whose name contains "Mitigation" works on the factor. Every other action here
        // works on the buffer width.
        const bool factor = std::string(c.Action).find("Mitigation") != std::string::npos;
        (factor ? row.MitigationFactor : row.BufferWidth_m) = c.Stored;
        ASSERT_TRUE(scenario->Apply(row));
        const auto application = std::make_shared<TCompoundApplication>(row);
        EXPECT_DOUBLE_EQ(factor ? application->GetDriftMitigationFactor() : application->GetBufferWidth_m(),
                         c.Expected);
    }
}

TEST(ScenarioApplyTest, AResultTheReferenceDataCannotHoldRefusesTheRun) {
    const struct {
        std::string Changes;
        std::string Expected;  // the whole message after the file name
    } cases[] = {
        {"[narrow]\nAction=AddBufferWidth\nValue=-1000\n",
         ", change [narrow] (line 3), Value=-1000: application 1 would get BUFFER_WIDTH_m -998 (a width "
         "cannot be negative); the run is refused."},
        {"[far]\nAction=AddBufferWidth\nValue=1e308\n[farther]\nAction=AddBufferWidth\nValue=1e308\n",
         ", change [farther] (line 6), Value=1e308: application 1 would get BUFFER_WIDTH_m inf (not a finite "
         "number); the run is refused."},
        {"[more drift]\nAction=MultiplyMitigationFactor\nValue=3\n",
         ", change [more drift] (line 3), Value=3: application 1 would get MITIGATION_FACTOR 1.5 (a "
         "mitigation "
         "factor lies from 0 to 1); the run is refused."},
        {"[margins]\nAction=AddFieldMarginWidth\nValue=-5\n",
         ", change [margins] (line 3), Value=-5: application 1 would get FIELD_MARGIN_WIDTH_m -4 (a width "
         "cannot "
         "be negative); the run is refused."},
        {"[much]\nAction=ScaleApplicationRate\nValue=1e300\n[more]\nAction=ScaleApplicationRate\nValue="
         "1e300\n",
         ", change [more] (line 6), Value=1e300: application 1 would get APPLICATION_RATE_kgai_ha inf (not a "
         "finite number); the run is refused."},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const std::string file = dir.Write("s.ini", "[Scenario]\nName=s\n" + c.Changes);
        auto scenario = TScenario::Load(file);
        auto row = Row("101", "11", "NL1", "GS");
        // The whole message must match exactly, starting with the quoted file path.
        EXPECT_THROW_MSG(scenario->Apply(row), EScenario, "Scenario file \"" + file + "\"" + c.Expected);
    }
    // A value the application check rejects anyway is left alone: a negative margin stays itself.
    auto scenario = TScenario::Load(
        dir.Write("s.ini", "[Scenario]\nName=s\n[margins]\nAction=AddFieldMarginWidth\nValue=-5\n"));
    auto row = Row("101", "11", "NL1", "GS");
    // The stored margin of -1 is already invalid, so the -5 is not added. Apply still returns
    // true.
    row.FieldMarginWidth_m = -1;
    ASSERT_TRUE(scenario->Apply(row));
    EXPECT_EQ(row.FieldMarginWidth_m, -1);
}

}  // namespace
}  // namespace mivo
