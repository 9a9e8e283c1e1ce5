// Scenario files: what a bad file is told, and what each change does to an application row.
#include <gtest/gtest.h>

#include "core/refdata/entities/CompoundApplication.h"
#include "core/scenario/Scenario.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

std::string LoadError(const std::string& text) {
    test::TempDir dir;
    try {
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
        std::string expected;  // a part of the message
    } cases[] = {
        {"[buffers]\nAction=SetBufferWidth\nValue=10\n", "has no [Scenario] section"},
        {"[Scenario]\n[b]\nAction=SetBufferWidth\nValue=10\n", "[Scenario] has no Name"},
        {head, "holds no change"},
        {head + "[b]\nValue=10\n", "change [b]: no Action; use one of: SetBufferWidth, AddBufferWidth"},
        {head + "[b]\nAction=SetBuffer\nValue=10\n", "unknown Action \"SetBuffer\""},
        {head + "[b]\nAction=SetBufferWidth\nValue=10,5\n",
         "needs a number as Value (with a decimal point), not \"10,5\""},
        {head + "[b]\nAction=SetBufferWidth\n", "needs a number as Value"},
        {head + "[b]\nAction=SetBufferWidth\nValue=-1\n", "a width cannot be negative (-1)"},
        {head + "[b]\nAction=ScaleApplicationRate\nValue=0\n", "the rate's scale must be above 0 (0)"},
        {head + "[b]\nAction=MultiplyMitigationFactor\nValue=-0.5\n", "multiplied by a negative number"},
        {head + "[b]\nAction=ReplaceCompound\n", "ReplaceCompound needs a Value"},
        {head + "[b]\nAction=ReplaceCompound\nValue=abc\n", "a whole number, not \"abc\""},
        {head + "[b]\nAction=DropCompound\nValue=3\n", "DropCompound takes no Value"},
        {head + "[b]\nAction=SetBufferWidth\nValue=10\nCrop=11\n", "unknown key \"Crop\""},
        {head + "[b]\nAction=SetBufferWidth\nValue=10\n[B]\nAction=DropCompound\n",
         "the section [B] appears twice"},
    };
    for (const auto& c : cases)
        EXPECT_NE(LoadError(c.text).find(c.expected), std::string::npos)
            << c.text << "\n-> " << LoadError(c.text);
    EXPECT_NE(LoadError("").find("has no [Scenario] section"), std::string::npos);
    try {
        TScenario::Load("/nonexistent/what if.ini");
        ADD_FAILURE() << "a missing file loads";
    } catch (const EScenario& e) {
        EXPECT_STREQ(e.what(), "Scenario file \"/nonexistent/what if.ini\" does not exist.");
    }
}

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

TEST(ScenarioApplyTest, ChangesApplyInOrderToTheApplicationsTheyAreLimitedTo) {
    test::TempDir dir;
    auto scenario =
        TScenario::Load(dir.Write("s.ini",
                                  "[Scenario]\nName=mixed\n"
                                  "[wider]\nAction=AddBufferWidth\nValue=3.5\nRegions=nl1, NL2\n"
                                  "[margins]\nAction=SetFieldMarginWidth\nValue=4\nCrops=11\n"
                                  "[nozzles]\nAction=MultiplyMitigationFactor\nValue=3\nMethods=gs\n"
                                  "[less]\nAction=ScaleApplicationRate\nValue=0.5\nCompounds=101,102\n"
                                  "[swap]\nAction=ReplaceCompound\nValue=150\nCompounds=102\n"
                                  "[after swap]\nAction=ScaleApplicationRate\nValue=0.1\nCompounds=150\n"
                                  "[manual]\nAction=SetMethod\nValue=MANUAL\nCrops=12\n"
                                  "[gone]\nAction=DropCompound\nCompounds=103\nMethods=MANUAL\n"));
    ASSERT_EQ(scenario->Changes().size(), 8u);

    auto a = Row("101", "11", "NL1", "GS");
    ASSERT_TRUE(scenario->Apply(a));
    EXPECT_DOUBLE_EQ(a.BufferWidth_m, 5.5);
    EXPECT_DOUBLE_EQ(a.FieldMarginWidth_m, 4);
    EXPECT_DOUBLE_EQ(a.MitigationFactor, 1.0);  // 0.5 × 3 means no reduction at all, not more drift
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

    auto c = Row("103", "12", "DE1", "GS");
    EXPECT_FALSE(scenario->Apply(c));  // the method was changed to MANUAL first, then the row dropped
    auto d = Row("103", "13", "DE1", "GS");
    EXPECT_TRUE(scenario->Apply(d));

    // A value the row could not give stays as it is: the application is rejected for it anyway.
    auto e = Row("101", "11", "NL2", "GS");
    e.ReadErrors.emplace_back("APPLICATION_RATE_kgai_ha", "APPLICATION_RATE_kgai_ha (no value)");
    e.ApplicationRate_kgai_ha = 0;
    ASSERT_TRUE(scenario->Apply(e));
    EXPECT_DOUBLE_EQ(e.ApplicationRate_kgai_ha, 0);
    EXPECT_DOUBLE_EQ(e.BufferWidth_m, 5.5);

    EXPECT_EQ(scenario->AppliedCounts(), (std::vector<long long>{2, 2, 4, 2, 1, 1, 1, 1}));
    const auto lines = scenario->MetaDataLines();
    ASSERT_EQ(lines.size(), 4u + 2 * 8 + 1);
    EXPECT_EQ(lines[4], "Change1=wider: BUFFER_WIDTH_m increased by 3.5; regions nl1, NL2");
    EXPECT_EQ(lines[5], "Change1Applications=2");
    EXPECT_EQ(lines[12], "Change5=swap: compound replaced by 150; compounds 102");
    EXPECT_EQ(lines[18], "Change8=gone: applications left out; compounds 103; methods MANUAL");
    scenario->ResetCounts();
    EXPECT_EQ(scenario->AppliedCounts(), std::vector<long long>(8, 0));
}

}  // namespace
}  // namespace mivo
