/*
 * Tests the groundwater indicator model. The fixture fills a fake source with default parameters,
 * a drinking-water criterion and a status, then runs the model once for one application, crop,
 * compound and cell. Each run yields three results: a -9999 header, the value and its status. One
 * test rebuilds the value by hand from the leaching metamodel, copying its single-precision
 * rounding. Others check that the value scales with the rate, that it is zero without inputs or
 * rain, the status overrides, the zero and missing criterion, and the example-mode message.
 */
#include "core/indicators/WP8_Model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/indicators/GlobalModelFunctions.h"
#include "core/indicators/ModelMath.h"
#include "support/TestSupport.h"
#include "ModelFixtures.h"

namespace mivo {
namespace {

using namespace mivo::test;

// Rounds a double to float and back, so the hand calculation rounds at the same points as the
// model's single-precision inputs.
double F(double v) {
    return static_cast<float>(v);
}

class WP8Test : public ::testing::Test {
  protected:
    void SetUp() override {
        SetDefaultParameters(source);
        source.parameters["DRINKING_WATER_CRITERION_ug_L"] = 0.1;
        source.statuses["groundwater"] = 1;
    }
    // A fresh context is prepared on every Run, so changes to source, compound or cell made
    // between runs reach the next model.
    std::shared_ptr<const TModelRunContext> Context() {
        return TModelRunContext::Prepare(source, {compound}, {crop}, {});
    }
    // Each Run replaces the previous model, so a returned reference is only valid until the next
    // Run.
    TWP8_Model& Run(const TCompoundApplicationRecord& record) {
        model = std::make_unique<TWP8_Model>(Context());
        application = MakeApplication(record, crop, compound);
        model->Execute(application, crop, compound, cell);
        return *model;
    }

    ScopedConsolePlatform platform;
    ScopedDebugTrace trace;
    FakeModelSource source;
    Ref<TCompound> compound = MakeCompound();
    Ref<TCrop> crop = MakeCrop();
    Ref<TGridCell> cell = MakeCell();
    Ref<TCompoundApplication> application;
    std::unique_ptr<TWP8_Model> model;
};

TEST_F(WP8Test, CompletePairWorkedThroughByHand) {
    // One event on 10 June (day 161). The crop has no calendar (no interception) and the compound
    // does not volatilise, so all of the dose stays: remaining = 1.
    const TWP8_Model& m = Run(MakeRecord("GS", 1, 1, 6, 10));
    // Leaching metamodel, inputs in single precision: T = 285.15 K, P = 700 mm -> climate class 1;
    // June -> season 0: a = 5.19, b = 0.53, c = 0.53.
    const double theta = F(0.9885 * 0.3821 + 0.01479);
    const double k = std::log(2.0) / 20.0;  // molar enthalpy 0: DT50 at any temperature is DT50
    // The yearly water flux in m per day: (0.8634 × 0.7 − 0.2849) / 365 ≈ 0.31948 / 365 ≈
    // 0.000875.
    const double q = (0.8634 * 700 / 1000 - 0.2849) / 365;
    const double fom = 1.724 * F(1.5) / 100;
    const double rho = 1.24 * fom + 1.8 - 2.91 * std::sqrt(fom);
    // Both metamodel terms divide by q. X1 uses the water content, and X2 uses the bulk density,
    // organic matter fraction and sorption 50. The trailing 1.0 is the remaining fraction.
    const double X1 = k * theta * 1.0 / q;
    const double X2 = k * rho * fom * 50.0 * 1.0 / q;
    const double conc = F(std::exp(F(5.19) - F(0.53) * X1 - F(0.53) * X2));
    // Rate 2 kg/ha times the event concentration times remaining 1, divided by the 0.1 µg/L
    // criterion.
    const double value = 2.0 * conc * 1.0 / 0.1;

    const auto& results = m.GetResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]->GetName(), "WP8-GW");
    EXPECT_EQ(results[0]->GetValue(), -9999);
    EXPECT_EQ(results[1]->GetName(), "groundwater");
    // A relative tolerance of 1e-6 rather than exact equality, because the double-precision
    // intermediates here need not round exactly as the model does.
    EXPECT_NEAR(results[1]->GetValue(), value, 1e-6 * value);
    EXPECT_GT(value, 0.0);
    EXPECT_EQ(results[2]->GetName(), "STATUS_groundwater");
    EXPECT_EQ(results[2]->GetValue(), 1);
    EXPECT_EQ(trace.window.lines, std::vector<std::string>{"Start WP8_Model.Execute"});
    EXPECT_TRUE(platform->Messages().empty());
}

TEST_F(WP8Test, ValueScalesWithTheRateAndIsZeroWithoutInputsOrRain) {
    TCompoundApplicationRecord record = MakeRecord();
    const double base = Run(record).GetValue();
    record.ApplicationRate_kgai_ha = 6.0;
    // The value is linear in the rate, so 6 kg/ha must give three times the base result.
    EXPECT_NEAR(Run(record).GetValue(), 3 * base, 1e-12 * base);

    compound->SetDEGT50_soil_d(-9999);  // status still below 3: every event concentration is 0
    EXPECT_EQ(Run(record).GetValue(), 0.0);
    EXPECT_EQ(model->GetStatus(), 1);

    compound->SetDEGT50_soil_d(20);
    // With 329 mm, 0.8634 × 0.329 − 0.2849 ≈ −0.0008, so the flux is not positive and the value
    // must be 0.
    cell->SetPrecipAnn(329);
    EXPECT_EQ(Run(record).GetValue(), 0.0);
}

TEST_F(WP8Test, StatusThreeKeepsZeroAndAZeroCriterionFailsOnlyWhenComputed) {
    source.statuses["groundwater"] = 3;
    // With status 3 the result stays 0 and the criterion is never divided by. Only with status 0,
    // where the value is computed, does the zero criterion raise EZeroDivide.
    source.parameters["DRINKING_WATER_CRITERION_ug_L"] = 0;
    const TWP8_Model& m = Run(MakeRecord());
    EXPECT_EQ(m.GetResults()[1]->GetValue(), 0.0);
    EXPECT_EQ(m.GetResults()[2]->GetValue(), 3);

    source.statuses["groundwater"] = 0;
    EXPECT_THROW_MSG(Run(MakeRecord()), EZeroDivide, "Floating point division by zero");
}

TEST_F(WP8Test, ExampleModeShowsItsMessageFirst) {
    cell->SetTag("WP example");
    TCompoundApplicationRecord record = MakeRecord();
    record.ApplicationTag = "WP8 case 1";
    Run(record);
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Text, "Rekenvoorbeeld: Application: WP8 case 1, Grid cell WP example");
    EXPECT_EQ(platform->Messages()[0].Type, TMsgDlgType::mtInformation);
}

TEST_F(WP8Test, MissingCriterionRaisesTheLookUpError) {
    // Without the parameter, the look-up raises before anything is computed, and the message names
    // the parameter and the table.
    source.parameters.erase("DRINKING_WATER_CRITERION_ug_L");
    EXPECT_THROW_MSG(Run(MakeRecord()), ELookupFailed,
                     "Error; cannot find value for Parameter \"DRINKING_WATER_CRITERION_ug_L\" table "
                     "MIVO.PARAMETERS. Contact MIVO support");
}

}  // namespace
}  // namespace mivo
