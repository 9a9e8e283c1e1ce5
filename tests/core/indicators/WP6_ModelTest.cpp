/*
 * Tests the WP6 terrestrial model. The fixture has one bird species, no mammal species, a crop
 * whose region-1 stages put 10 June in the mature stage, and compound toxicity endpoints. Run
 * rebuilds the context and the model on every call, so each change to the source or compound
 * reaches the next run. The tests work one spray through by hand and check the greenhouse case,
 * the bee-state table and bee values, and which methods make the bird and mammal indicators apply.
 * They also cover the earthworm log Kow threshold, the application factors, soil decay over two
 * events, and species and food-item errors.
 */
#include "core/indicators/WP6_Model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/indicators/GlobalModelFunctions.h"
#include "core/indicators/ModelMath.h"
#include "support/TestSupport.h"
#include "ModelFixtures.h"

namespace mivo {
namespace {

using namespace mivo::test;

// Widens a float so expected values reproduce the model's single-precision constants.
double F(float v) {
    return static_cast<double>(v);
}

// Builds a species record with one food item (ID 1), 100 g body weight, log_a 0.5, b 0.7, energy
// 18 and 70 % moisture, the numbers the hand calculation uses.
Ref<TTerrestrialParameter> Species(const std::string& group, int scenario, int count, int nr) {
    auto s = std::make_shared<TTerrestrialParameter>(group + std::to_string(nr), group);
    s->SetTreatedCropScenario(scenario);
    s->SetNumberOfSpecies(count);
    s->SetSpeciesNr(nr);
    s->SetSpecGroupAE(2);
    s->SetFoodItemsNr(1);
    s->SetFoodItemID1(1);
    s->SetSpeciesBW_g(100);
    s->SetLog_a(0.5);
    s->Setb(0.7);
    s->SetFoodEnergy1(18);
    s->SetFoodMoistureContent1(70);
    return s;
}

class WP6Test : public ::testing::Test {
  protected:
    void SetUp() override {
        SetDefaultParameters(source);
        source.parameters["MIXING_DEPTH_m"] = 0.05;
        source.parameters["NRV"] = 0.1;
        source.parameters["HRV"] = 50;
        source.birds[1].HERBAGE = 75;  // row 2
        source.mammals[1].Crops_Forbs = 60;
        source.species.push_back(Species("BIRDS", 4, 1, 1));
        crop->SetScenBirdsGS(4);
        crop->SetScenMammalsGS(5);  // no mammal species: dose 0
        compound->SetLD50_bee_ugai_bee(10);
        compound->SetLC50_earthworm_mgai_kgdw(100);
        compound->SetNOEC_earthworm_mgai_kgdw(10);
        compound->SetLD50_bird_acute_mgai_kgbw(50);
        compound->SetNOED_bird_chronic_mgai_kgbw(5);
        compound->SetLD50_mammal_acute_mgai_kgbw(80);
        compound->SetNOED_mammal_chronic_mgai_kgbw(8);
        compound->SetInsect_Growth_Regulator_bool(0);
        compound->SetSystemic_Effect_bool(0);
    }
    // Unlike the WP10 fixture, this rebuilds the context and the model on every call.
    TWP6_Model& Run(const TCompoundApplicationRecord& record) {
        model = std::make_unique<TWP6_Model>(TModelRunContext::Prepare(source, {compound}, {crop}, {}));
        application = MakeApplication(record, crop, compound);
        model->Execute(application, crop, compound, cell);
        return *model;
    }
    // Looks a result up by name and records a test failure when it is absent.
    double Value(const std::string& name) {
        for (const auto& a : model->GetResults())
            if (a->GetName() == name)
                return a->GetValue();
        ADD_FAILURE() << name;
        return 0;
    }

    ScopedConsolePlatform platform;
    ScopedDebugTrace trace;
    FakeModelSource source;
    Ref<TCompound> compound = MakeCompound();
    // Region 1: emergence 100, maturation 150, harvest 200; 10 June (day 161) is in the mature stage.
    Ref<TCrop> crop = MakeCrop({std::make_shared<TCropDays>("1", "north", 100, 150, 200)});
    Ref<TGridCell> cell = MakeCell();
    Ref<TCompoundApplication> application;
    std::unique_ptr<TWP6_Model> model;
};

TEST_F(WP6Test, CompletePairWorkedThroughByHand) {
    // Preset statuses come back unchanged, and mammals_rwc_acute still reads 0 because no mammal
    // species exist.
    source.statuses["birds_rwc_chronic"] = 1;
    source.statuses["mammals_rwc_acute"] = 2;
    const TWP6_Model& m = Run(MakeRecord("GS", 1, 1, 6, 10));
    const double rate = 2.0;
    // Event on day 161: mature stage, interception Imax = 0.7; no loss to air.
    const double fi = F(0.7f);
    const double fs = (1 - fi) * (1 - 0.0);
    // Soil: mixing depth 0.05 m (single), density 1.4 kg/dm3 = 1400 kg/m3; one day of series.
    const double pecSoil = rate * fs * 100 / (F(0.05f) * 1400);
    // Bees: June, spray, no insect growth regulator, the crop's mature-stage flag is off and there
    // are no flowering weeds: state 2, the drift over the 2 m margin 1 m from the field.
    const double drift = Focus_Drift_pct(0, 2.0, 1.0, 1.0);
    // Drift percent of the rate, over the bee LD50 of 10, times 1000.
    const double bees = drift / 100 * rate / 10 * 1000;
    // Birds: one species of 100 g eating food item 1 (herbage, assimilation 75 %).
    const double energy = std::pow(10.0, 0.5 + 0.7 * std::log10(100.0));
    const double intake = energy / (18 * (1 - 70.0 / 100) * 75 / 100);
    const double twa = (1 - std::exp(-0.069)) / 0.069;  // interval 1: Ma = Mc = 1
    // Both are scaled by fi and divided by the 100 g body weight. Chronic uses its own constant
    // and the time-weighted factor.
    const double birdsAcute = intake / 100 * (rate * 142 * fi * 1) / 1;
    const double birdsChronic = intake / 100 * (rate * 76 * fi * 1 * twa) / 1;

    // The ratios divide by the compound endpoints: LC50 100 and NOEC 10 for earthworms, and LD50
    // 50 and NOED 5 for birds. CIF and NSDF close the list without statuses.
    const std::vector<std::pair<std::string, double>> expected = {
        {"WP6-TE", -9999},
        {"bees_acute_hazard", bees},
        {"STATUS_bees_acute_hazard", 0},
        {"earthworms_acute", pecSoil / 100},
        {"STATUS_earthworms_acute", 0},
        {"earthworms_chronic", pecSoil / 10},
        {"STATUS_earthworms_chronic", 0},
        {"birds_rwc_acute", birdsAcute / 50},
        {"STATUS_birds_rwc_acute", 0},
        {"birds_rwc_chronic", birdsChronic / 5},
        {"STATUS_birds_rwc_chronic", 1},
        {"mammals_rwc_acute", 0.0},
        {"STATUS_mammals_rwc_acute", 2},
        {"mammals_rwc_chronic", 0.0},
        {"STATUS_mammals_rwc_chronic", 0},
        {"CIF", fi},
        {"NSDF", fs},
    };
    const auto& results = m.GetResults();
    ASSERT_EQ(results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i]->GetName(), expected[i].first) << i;
        EXPECT_NEAR(results[i]->GetValue(), expected[i].second, 1e-12 * std::abs(expected[i].second)) << i;
    }
    EXPECT_NEAR(m.GetPECsoil(), pecSoil, 1e-12);
    EXPECT_NEAR(twa, 0.96628, 5e-6);
    EXPECT_EQ(trace.window.lines, std::vector<std::string>{"Start WP6_Model.Execute - Terrestrial"});
}

TEST_F(WP6Test, GreenhouseCropGivesStatusFiveWhileCifAndNsdfAreComputed) {
    crop->SetCropSystem(1);
    const TWP6_Model& m = Run(MakeRecord("LVM"));
    // In a greenhouse all seven indicators read value 0 with status 5, while CIF and NSDF are
    // still computed.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(m.GetResults()[1 + 2 * i]->GetValue(), 0.0);
        EXPECT_EQ(m.GetResults()[2 + 2 * i]->GetValue(), 5.0);
    }
    EXPECT_NEAR(Value("CIF"), F(0.7f), 1e-12);
    EXPECT_NEAR(Value("NSDF"), 1 - F(0.7f), 1e-12);
}

TEST(WP6BeeState, ByMonthMethodAndFlags) {
    struct Case {
        int month, type, systemic, igr;
        bool stage, weeds;
        int state;
    };
    const Case cases[] = {
        {3, 1, 1, 1, true, true, 1},    // March: outside the season, whatever the compound
        {6, 1, 0, 1, false, false, 4},  // spray with an insect growth regulator: HRV
        {6, 1, 0, 0, true, false, 3},   // the crop's stage flag
        {6, 1, 0, 0, false, true, 3},   // flowering weeds
        {6, 1, 0, 0, false, false, 2},  // drift only
        {5, 2, 0, 1, true, true, 1},    // seed treatment, not systemic
        {5, 2, 1, 0, false, false, 3},  // seed treatment, systemic
        {7, 3, 0, 0, false, false, 2},  // dust: drift (which is 0 for dust)
        {7, 0, 1, 1, true, true, 1},    // another method
        {9, 1, 0, 1, false, false, 4},
        {10, 1, 0, 1, true, true, 1},  // October to December: outside the season
        {12, 2, 1, 0, false, false, 1},
    };
    for (const Case& c : cases) {
        // BeeState is static, so the table is checked without building a model.
        EXPECT_EQ(TWP6_Model::BeeState(c.month, c.type, c.systemic, c.igr, c.stage, c.weeds), c.state)
            << c.month << " " << c.type;
    }
    // Method names match regardless of case, and GB falls to type 0.
    EXPECT_EQ(TWP6_Model::ApplicationType("gs"), 1);
    EXPECT_EQ(TWP6_Model::ApplicationType("MANUP"), 1);
    EXPECT_EQ(TWP6_Model::ApplicationType("ST"), 2);
    EXPECT_EQ(TWP6_Model::ApplicationType("DUST"), 3);
    EXPECT_EQ(TWP6_Model::ApplicationType("GB"), 0);
}

TEST_F(WP6Test, BeeValuesOfWholeRuns) {
    // State 1 gives NRV 0.1 and state 4 gives HRV 50. A systemic seed treatment gives 2/10×1000 =
    // 200, and DUST or a zero margin gives no drift.
    EXPECT_EQ(Run(MakeRecord("GS", 1, 1, 3, 10)).GetResults()[1]->GetValue(), 0.1);  // March: NRV
    compound->SetInsect_Growth_Regulator_bool(1);
    EXPECT_EQ(Run(MakeRecord("GS", 1, 1, 6, 10)).GetResults()[1]->GetValue(), 50.0);  // HRV
    compound->SetInsect_Growth_Regulator_bool(0);
    EXPECT_EQ(Run(MakeRecord("ST", 1, 1, 5, 10)).GetResults()[1]->GetValue(), 0.1);
    compound->SetSystemic_Effect_bool(1);
    EXPECT_DOUBLE_EQ(Run(MakeRecord("ST", 1, 1, 5, 10)).GetResults()[1]->GetValue(), 2.0 / 10 * 1000);
    EXPECT_EQ(Run(MakeRecord("DUST", 1, 1, 7, 10)).GetResults()[1]->GetValue(), 0.0);  // no drift
    TCompoundApplicationRecord noMargin = MakeRecord("GS", 1, 1, 7, 10);
    noMargin.FieldMarginWidth_m = 0;
    EXPECT_EQ(Run(noMargin).GetResults()[1]->GetValue(), 0.0);
}

TEST_F(WP6Test, MethodDecidesWhichBirdAndMammalIndicatorsApply) {
    struct Case {
        std::string method;
        int acute, chronic;
    };
    // GS makes all four indicators apply, ST only the acute ones, and DUST and GB none.
    for (const Case& c : {Case{"GS", 0, 0}, Case{"ST", 0, 5}, Case{"DUST", 5, 5}, Case{"GB", 5, 5}}) {
        Run(MakeRecord(c.method));
        EXPECT_EQ(Value("STATUS_birds_rwc_acute"), c.acute) << c.method;
        EXPECT_EQ(Value("STATUS_mammals_rwc_acute"), c.acute) << c.method;
        EXPECT_EQ(Value("STATUS_birds_rwc_chronic"), c.chronic) << c.method;
        EXPECT_EQ(Value("STATUS_mammals_rwc_chronic"), c.chronic) << c.method;
    }
}

TEST_F(WP6Test, EarthwormEndpointsAreHalvedOnlyAboveLogKowTwo) {
    // 2.0 is not above the threshold and 2.01 is, so halving the endpoints doubles both ratios.
    compound->SetLogKow__(2.0);
    Run(MakeRecord());
    const double stored = Value("earthworms_acute");
    const double storedChronic = Value("earthworms_chronic");
    compound->SetLogKow__(2.01);
    Run(MakeRecord());
    EXPECT_DOUBLE_EQ(Value("earthworms_acute"), 2 * stored);
    EXPECT_DOUBLE_EQ(Value("earthworms_chronic"), 2 * storedChronic);
}

TEST(WP6Factors, MultipleApplicationAndTimeWeightedAverage) {
    double ma = 0, mc = 0;
    // Three events 7 days apart: the third argument 1 gives factors above 1, while 2 and 6 give
    // 1.0.
    TWP6_Model::MultipleApplicationFactors(3, 7, 1, ma, mc);
    EXPECT_NEAR(ma, 1.7432, 5e-5);
    EXPECT_NEAR(mc, 1.9975, 1e-4);
    TWP6_Model::MultipleApplicationFactors(3, 7, 2, ma, mc);
    EXPECT_EQ(ma, 1.0);
    EXPECT_EQ(mc, 1.0);
    TWP6_Model::MultipleApplicationFactors(3, 7, 6, ma, mc);
    EXPECT_EQ(ma, 1.0);
    TWP6_Model::MultipleApplicationFactors(1, 1, 1, ma, mc);
    EXPECT_EQ(mc, 1.0);
    EXPECT_NEAR(TWP6_Model::TimeWeightedAverageFactor(1), 0.96628, 5e-6);
    // Up to 20 the factor is (1−e^(−0.069n))/(0.069n); from 21 it is fixed at 0.53.
    EXPECT_NEAR(TWP6_Model::TimeWeightedAverageFactor(20), (1 - std::exp(-0.069 * 20)) / (0.069 * 20), 1e-15);
    EXPECT_EQ(TWP6_Model::TimeWeightedAverageFactor(21), 0.53);
}

TEST_F(WP6Test, TwoEventsSevenDaysApartDecayInTheSoil) {
    // Events on days 158 and 165 (centred on day 161), both in the mature stage.
    const TWP6_Model& m = Run(MakeRecord("GS", 2, 7, 6, 10));
    const double added = 2.0 * (1 - F(0.7f)) * 100 / (F(0.05f) * 1400);
    const double k = std::log(2.0) / 20;  // the same every day (molar enthalpy 0)
    // The first addition has decayed for 7 days when the second is added.
    EXPECT_NEAR(m.GetPECsoil(), added * std::exp(-7 * k) + added, 1e-12);
}

TEST_F(WP6Test, SpeciesAndFoodItemErrors) {
    source.species[0]->SetNumberOfSpecies(2);  // species 2 has no record
    EXPECT_THROW_MSG(Run(MakeRecord()), EModelError,
                     "WP6: no species record for group BIRDS, scenario 4, species number 2");
    source.species[0]->SetNumberOfSpecies(1);
    source.species[0]->SetFoodItemsNr(4);  // three usable items, then the fourth fails
    source.species[0]->SetFoodItemID2(3);
    source.species[0]->SetFoodItemID3(9);
    source.species[0]->SetFoodEnergy2(10);
    source.species[0]->SetFoodEnergy3(12);
    EXPECT_THROW_MSG(Run(MakeRecord()), EModelError, "WP6: Birds && Mammals: NrOfFoodItems > 3!");
    source.species[0]->SetFoodItemsNr(1);
    // A group value of 23 makes the model raise a range check error.
    source.species[0]->SetSpecGroupAE(23);
    EXPECT_THROW_MSG(Run(MakeRecord()), ERangeError, "Range check error");
}

}  // namespace
}  // namespace mivo
