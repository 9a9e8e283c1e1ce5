/*
 * Tests the WP10 occupational and residential indicators. The fixture loads a full parameter set
 * and POEM records for GS, SS and LVM, runs one application per call on 5 treated ha, and reads
 * back values, statuses, messages and the debug trace. Run creates the model only on its first
 * call, so later runs in a test reuse that model and its message list unless the test resets it.
 * The tests work one spray through by hand and check which slots apply per method and crop system.
 * They also cover missing POEM data, the vapour pressure and absorption thresholds, and what
 * caught, uncaught and lookup errors leave behind.
 */
#include "core/indicators/WP10_Model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/indicators/GlobalModelFunctions.h"
#include "core/indicators/ModelMath.h"
#include "support/TestSupport.h"
#include "ModelFixtures.h"

namespace mivo {
namespace {

using namespace mivo::test;
using S = TWP10_Model::Slot;

class WP10Test : public ::testing::Test {
  protected:
    void SetUp() override {
        SetDefaultParameters(source);
        // WORKING_DAYS_d_yr is 220.5 so that a test can see it used as 220. The PPE, body weight,
        // child and resident values reappear as literals in the hand calculations below.
        const std::pair<const char*, double> values[] = {{"GANZ_F", 1},
                                                         {"GANZ_X", 3},
                                                         {"AB_BODY_LOW", 0.01},
                                                         {"AB_BODY_HIGH", 0.1},
                                                         {"AB_HAND_LOW", 0.02},
                                                         {"AB_HAND_HIGH", 0.2},
                                                         {"AB_INHAL", 1.0},
                                                         {"PPE_INHAL", 0.5},
                                                         {"PPE_HAND", 0.1},
                                                         {"PPE_OPERATOR", 0.8},
                                                         {"PPE_CLOTHS", 0.3},
                                                         {"BW_WORKER_kg", 60},
                                                         {"PPE_REENTRY_WORKER", 0.9},
                                                         {"AB_DERMAL_LOW", 0.03},
                                                         {"AB_DERMAL_HIGH", 0.3},
                                                         {"WORK_RATE_hr_d", 8},
                                                         {"PPE_GHWORKER", 0.7},
                                                         {"GREENHOUSE_INNER_SURFACE_AREA_m2", 2000},
                                                         {"GREENHOUSE_LENGTH_m", 50},
                                                         {"GREENHOUSE_HEIGHT_m", 4},
                                                         {"GREENHOUSE_WIDTH_m", 20},
                                                         {"EXPOSURE_TIME_GHWORKER_s", 3600},
                                                         {"GREENHOUSE_VENTILATION_RATE__s", 0.001},
                                                         {"GREENHOUSE_TEMP_K", 293},
                                                         {"INHALATION_RATE_m3_h", 1.25},
                                                         {"WORKING_DAYS_d_yr", 220.5},
                                                         {"YEARLY_EXPOSURE_DURATION_GHWORKER", 2},
                                                         {"EXPOSED_AREA_m2", 2},
                                                         {"GREENHOUSE_CONSTRUCTION_FACTOR", 0.5},
                                                         {"GREENHOUSE_WIND_VELOCITY_ABOVE_m_s", 2},
                                                         {"BW_BYSTANDER_kg", 60},
                                                         {"EXPOSURE_TIME_bystander_s", 300},
                                                         {"NR_HAND_MOUTH_EVENTS__h", 20},
                                                         {"EXPOSED_AREA_CHILD_BODY_m2", 0.8},
                                                         {"EXPOSED_AREA_CHILD_FINGERS_cm2", 20},
                                                         {"DAILY_EXPOSURE_DURATION_CHILD_h", 2},
                                                         {"INHALATION_RATE_CHILD_m3_h", 0.6},
                                                         {"TRANSFER_FACTOR_CHILD_cm2_h", 5200},
                                                         {"SALIVA_EXTRACTION_FACTOR", 0.5},
                                                         {"TRANSFERABLE_RESIDUE_OBJECT", 0.1},
                                                         {"TRANSFERABLE_RESIDUE_TURF", 0.05},
                                                         {"INGESTION_RATE_CHILD_cm2_d", 25},
                                                         {"BW_CHILD_kg", 15},
                                                         {"RESIDENCE_DAYS_d", 30},
                                                         {"DAILY_EXPOSURE_DURATION_RESIDENT_m", 120},
                                                         {"EXPOSURE_FREQUENCY_FRACTION", 0.5},
                                                         {"YEARLY_EXPOSURE_DURATION_RESIDENT", 1}};
        for (const auto& [name, value] : values)
            source.parameters[name] = value;
        // Only these three methods get POEM records, so GB and ST, used later, find none.
        for (const char* method : {"GS", "SS", "LVM"}) {
            source.poem.push_back(std::make_shared<TPOEMrecord>(method, "EC", 0.01, 0.5, 0.02, 1.0, 2.0));
        }
        // Molar mass 200 keeps all absorption values at HIGH, since low absorption needs more than
        // 500.
        compound->SetMolMass_g_mol(200);
        compound->SetLogKow__(1);
    }
    // Builds the model from the current source on the first call only, so tests that change source
    // parameters mid-test reset the model first. messages is cleared before Execute so that each
    // check sees what this run set.
    TWP10_Model& Run(const TCompoundApplicationRecord& record) {
        if (!model)
            model = std::make_unique<TWP10_Model>(TModelRunContext::Prepare(source, {compound}, {crop}, {}));
        application = MakeApplication(record, crop, compound);
        application->SetAreaTreatedPerGridcell_ha(5);
        messages = nullptr;
        model->Execute(application, crop, compound, cell, messages);
        return *model;
    }
    // Reads the statuses in slot order, which is the order of the expected vectors in the table
    // tests.
    std::vector<int> Statuses() const {
        std::vector<int> s;
        for (int i = 0; i < S::SlotCount; ++i)
            s.push_back(model->GetStatus(static_cast<S>(i)));
        return s;
    }

    ScopedConsolePlatform platform;
    // Collects the debug trace lines that the tests compare.
    ScopedDebugTrace trace;
    FakeModelSource source;
    Ref<TCompound> compound = MakeCompound();
    Ref<TCrop> crop = MakeCrop();
    Ref<TGridCell> cell = MakeCell();
    Ref<TCompoundApplication> application;
    std::unique_ptr<TWP10_Model> model;
    // Set by Execute to the model's own list; it stays null when a run fails before that point.
    const TMessageList* messages = nullptr;
};

TEST_F(WP10Test, CompletePairWorkedThroughByHand) {
    // A preset status is reported back unchanged as STATUS_resident_chronic 2, while the value is
    // still computed.
    source.statuses["resident_chronic"] = 2;
    // One open-field spray (GS, EC) of 2 kg/ha on 5 ha of this cell; POEM 0.01, 0.5, 0.02, 1.0, 2.0.
    const TWP10_Model& m = Run(MakeRecord("GS", 1, 1, 6, 10));
    const double rate = 2, A = 5, AOEL = 0.1;
    const double MLI = 0.01, MLH = 0.5, AI = 0.02, AH = 1.0, AD = 2.0;
    // Molar mass 200: well absorbed, the HIGH values.
    const double ABb = 0.1, ABh = 0.2, ABd = 0.3, ABi = 1.0;
    // Drift class 0 (arable): D1 at GANZ_X = 3 m, D2 from the table for one event.
    const double D1 = static_cast<float>(double(2.7593f) * std::pow(3.0, double(-0.9778f)) * 1.0);
    const double D2 = double(0.06f);
    EXPECT_NEAR(m.GetD1(), D1, 1e-7);
    EXPECT_EQ(m.GetD2(), D2);

    // The five POEM terms each carry a PPE factor and an absorption. Inhalation uses PPE_INHAL
    // 0.5, hands use PPE_HAND 0.1, and body uses PPE_CLOTHS 0.3 times PPE_OPERATOR 0.8.
    const double E =
        MLI * 0.5 * ABi + MLH * 0.1 * ABh + AI * 0.5 * ABi + AH * 0.1 * ABh + AD * 0.3 * 0.8 * ABb;
    // Scaled by the 10 kg handled (2 kg/ha on 5 ha), divided by the 60 kg worker and then by AOEL,
    // which gives a ratio.
    const double operators = E * (rate * A) / 60 / AOEL;
    // Re-entry: LAI 2, transfer factor 5000, work rate 8, PPE 0.9; method factor of GS is 0.
    const double reentry = (rate / 2 * 0.01 * 5000 * 8 * 0.9 * ABd + rate * 0 * 8 * ABi) / 60 / AOEL;
    // Dermal drift deposit over EXPOSED_AREA_m2 2 plus an inhalation term from AI with PPE 0.5,
    // divided by the 60 kg bystander and AOEL.
    const double bystander = (rate * D1 * 2 * ABd + (1.0 / 360) * AI * 0.5 * rate * A * ABi) / 60 / AOEL;
    const double b = 0.0001 * rate * D1;
    const double body = rate * D1 * 0.8;
    // The child terms use turf residue 0.05, transfer factor 5200, 2 h daily duration, saliva
    // factor 0.5, 20 events and 20 cm2 of fingers, and object residue 0.1 with ingestion 25. The
    // total is divided by the 15 kg child.
    const double hands = b * 0.05 * 5200 * 2;
    const double handToMouth = b * 0.05 * 0.5 * 20 * 20 * 2;
    const double objectToMouth = b * 0.1 * 25;
    const double child =
        ((body + hands + handToMouth + objectToMouth) * ABd + (1.0 / 360) * AI * rate * A * ABi) / 15 / AOEL;
    // Residents use D2 rather than D1, with 30 residence days of 365, a 120 daily duration,
    // fraction 0.5 and 1 yearly duration.
    const double resident =
        (1 * rate * D2 * 2 * (30.0 / 365) * ABd + (1.0 / 360) * AI * rate * A * 120 * 0.5 * 1 * ABi) / 60 /
        AOEL;

    // A leading WP10-OC entry holding -9999 is followed by value and status pairs. For a single
    // open-field spray, the chronic operator, chronic re-entry and both greenhouse slots are
    // status 5 with value 0.
    const std::vector<std::pair<std::string, double>> expected = {
        {"WP10-OC", -9999},
        {"operators_acute", operators},
        {"STATUS_operators_acute", 0},
        {"operators_chronic", 0},
        {"STATUS_operators_chronic", 5},
        {"reentry_workers_acute", reentry},
        {"STATUS_reentry_workers_acute", 0},
        {"reentry_workers_chronic", 0},
        {"STATUS_reentry_workers_chronic", 5},
        {"greenhouse_workers_acute", 0},
        {"STATUS_greenhouse_workers_acute", 5},
        {"greenhouse_workers_chronic", 0},
        {"STATUS_greenhouse_workers_chronic", 5},
        {"bystander_acute", bystander},
        {"STATUS_bystander_acute", 0},
        {"child_bystander_acute", child},
        {"STATUS_child_bystander_acute", 0},
        {"resident_chronic", resident},
        {"STATUS_resident_chronic", 2},
    };
    const auto& results = m.GetResults();
    ASSERT_EQ(results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i]->GetName(), expected[i].first) << i;
        // The tolerance is relative, so an expected 0 demands an exact 0.
        EXPECT_NEAR(results[i]->GetValue(), expected[i].second, 1e-12 * std::abs(expected[i].second)) << i;
    }
    ASSERT_NE(messages, nullptr);
    // Nothing was missing, so the list exists but stays empty.
    EXPECT_TRUE(messages->empty());
    // Only the slots that were calculated leave a trace line; none of the status-5 slots appears.
    EXPECT_EQ(trace.window.lines, (std::vector<std::string>{"Start WP10_Model.Calculate",
                                                            "Start WP10_Model.Calculate_OperatorAcute",
                                                            "Start WP10_Model.Calculate_ReentryWorkerAcute",
                                                            "Start WP10_Model.Calculate_BystanderAcute",
                                                            "Start WP10_Model.Calculate_ChildBystanderAcute",
                                                            "Start WP10_Model.Calculate_ResidentsChronic"}));
}

TEST_F(WP10Test, ApplicabilityTable) {
    struct Case {
        const char* name;
        std::string method;
        int events;
        bool greenhouse;
        std::vector<int> statuses;  // in result order
    };
    const Case cases[] = {
        {"single spray", "GS", 1, false, {0, 5, 0, 5, 5, 5, 0, 0, 0}},
        {"two events in a greenhouse", "LVM", 2, true, {5, 5, 5, 0, 5, 0, 0, 0, 5}},
        {"granules in a greenhouse", "GB", 1, true, {5, 5, 0, 5, 4, 5, 4, 4, 5}},
        {"seed treatment outdoors", "SS", 1, false, {5, 5, 0, 5, 5, 5, 0, 0, 5}},
        {"seed treatment, two events", "ST", 2, false, {5, 5, 5, 0, 5, 5, 4, 4, 5}},
    };
    // One model serves every case, so the message list grows over the loop, and only the crop
    // system and record change between cases.
    for (const Case& c : cases) {
        crop->SetCropSystem(c.greenhouse ? 1 : 0);
        Run(MakeRecord(c.method, c.events, 7));
        EXPECT_EQ(Statuses(), c.statuses) << c.name;
        for (int i = 0; i < S::SlotCount; ++i) {
            // Every status of 3 or more must leave its value at exactly 0.
            if (c.statuses[i] >= 3) {
                EXPECT_EQ(model->GetValue(static_cast<S>(i)), 0.0) << c.name << " " << i;
            }
        }
    }
    // ST has no POEM record: the open-field bystanders miss it.
    ASSERT_EQ(messages->size(), 1u);
}

TEST_F(WP10Test, MissingPOEMRecordGivesStatusFourAndOneMessage) {
    source.poem.clear();
    Run(MakeRecord("GS", 1, 1));
    // Re-entry acute needs no POEM data and still computes. Operators, bystander, child and
    // resident get 4.
    EXPECT_EQ(Statuses(), (std::vector<int>{4, 5, 0, 5, 5, 5, 4, 4, 4}));
    const std::string text =
        "Error in Occupational Indicators (WP10): ApplicationID 101: missing POEM data for "
        "MethodOfApplication GS "
        "and Formulation EC.";
    EXPECT_EQ(*messages, std::vector<std::string>{text});
    Run(MakeRecord("GS", 1, 1));  // the list keeps its messages and adds no duplicate
    EXPECT_EQ(*messages, std::vector<std::string>{text});
    // The out-parameter points at the model's own message list.
    EXPECT_EQ(messages, &model->GetMessages());
}

TEST_F(WP10Test, ReentryInhalationOnlyAboveTheVapourPressureLimit) {
    // LVM outdoors is no open-field spray: D1 = D2 = 0; its method factor is 0.03.
    compound->SetPvap_mPa(0.00135);
    const double without = Run(MakeRecord("LVM", 2, 7)).GetValue(S::ReentryChronic);
    EXPECT_EQ(model->GetD1(), 0.0);
    EXPECT_EQ(model->GetD2(), 0.0);
    compound->SetPvap_mPa(0.0014);
    const double with = Run(MakeRecord("LVM", 2, 7)).GetValue(S::ReentryChronic);
    // The difference is the inhalation term alone: method factor 0.03 taken as a float, work rate
    // 8 and ABi 1, over 60 kg and AOEL 0.1.
    EXPECT_NEAR(with - without, 2 * 2.0 * double(0.03f) * 8 * 1.0 / 60 / 0.1, 1e-12);
    // Working days 220.5 are used as 220.
    EXPECT_EQ(model->GetWorkingDays(), 220);
    // Chronic dermal exposure is the acute dermal term scaled by 220 of 365 working days with ABd
    // 0.3.
    const double dermal = 2 * 0.01 * (2.0 / 2) * 5000 * 8 * 0.9 * (220.0 / 365) * 0.3 / 60 / 0.1;
    EXPECT_NEAR(without, dermal, 1e-12);
}

TEST_F(WP10Test, AbsorptionLowOnlyForLargePoorlyAbsorbedMolecules) {
    struct Case {
        double mm, logKow;
        bool low;
    };
    // Low needs more than 500 g/mol together with a log Kow of 4.5 or -1.5 rather than 3. At 500
    // g/mol, or with -9999, absorption stays high.
    for (const Case& c : {Case{501, 4.5, true}, Case{501, -1.5, true}, Case{501, 3, false},
                          Case{500, 4.5, false}, Case{-9999, 4.5, false}}) {
        compound->SetMolMass_g_mol(c.mm);
        compound->SetLogKow__(c.logKow);
        Run(MakeRecord());
        EXPECT_EQ(model->GetBodyAbsorption(), c.low ? 0.01 : 0.1) << c.mm << " " << c.logKow;
        EXPECT_EQ(model->GetHandAbsorption(), c.low ? 0.02 : 0.2);
        EXPECT_EQ(model->GetDermalAbsorption(), c.low ? 0.03 : 0.3);
    }
}

TEST_F(WP10Test, StatusThreeKeepsZero) {
    // A preset status 3 survives the run and keeps its value at 0.
    source.statuses["operators_acute"] = 3;
    Run(MakeRecord());
    EXPECT_EQ(model->GetStatus(S::OperatorsAcute), 3);
    EXPECT_EQ(model->GetValue(S::OperatorsAcute), 0.0);
}

TEST_F(WP10Test, CaughtErrorsGiveStatusFour) {
    source.parameters["GREENHOUSE_WIND_VELOCITY_ABOVE_m_s"] = 0;  // outdoor greenhouse air divides by it
    Run(MakeRecord());
    // The zero wind velocity breaks only the bystander and child bystander slots; the resident
    // slot still computes.
    EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 0, 5, 5, 5, 4, 4, 0}));
    EXPECT_EQ(model->GetValue(S::BystanderAcute), 0.0);
    EXPECT_GT(model->GetValue(S::ResidentChronic), 0.0);

    // The model is rebuilt so this run starts from a fresh context. LVM in a greenhouse reaches
    // the greenhouse slot, where the zero height gives status 4.
    source.parameters["GREENHOUSE_HEIGHT_m"] = 0;
    model.reset();
    crop->SetCropSystem(1);
    Run(MakeRecord("LVM"));
    EXPECT_EQ(model->GetStatus(S::GreenhouseAcute), 4);
    EXPECT_EQ(model->GetValue(S::GreenhouseAcute), 0.0);
}

TEST_F(WP10Test, UncaughtErrorStillBuildsTheResultsAndHandsOutTheMessages) {
    source.poem.clear();
    compound->SetAOEL_mgai_kgbw(0);  // the re-entry worker's division fails, after the operators' POEM check
    EXPECT_THROW_MSG(Run(MakeRecord("GS")), EZeroDivide, "Floating point division by zero");
    // The exception escapes Execute, yet the message list and the 19 results are already built.
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->size(), 1u);
    const auto& results = model->GetResults();
    ASSERT_EQ(results.size(), 19u);
    EXPECT_EQ(results[2]->GetName(), "STATUS_operators_acute");
    // Status 4 from the missing POEM data, status 5 for the chronic operator slot, and the
    // re-entry value is still 0 where the division failed.
    EXPECT_EQ(results[2]->GetValue(), 4);
    EXPECT_EQ(results[4]->GetValue(), 5);
    EXPECT_EQ(results[5]->GetValue(), 0.0);
}

TEST_F(WP10Test, MissingParameterFailsWhileReadingTheInputs) {
    source.parameters.erase("YEARLY_EXPOSURE_DURATION_RESIDENT");
    // Preparing the run does not fail; the pair fails where the parameter is read.
    auto context = TModelRunContext::Prepare(source, {compound}, {crop}, {});
    model = std::make_unique<TWP10_Model>(context);
    // The lookup throws at read time, before any slot runs, so only the start line is traced.
    EXPECT_THROW_MSG(Run(MakeRecord()), ELookupFailed,
                     "Error; cannot find value for Parameter \"YEARLY_EXPOSURE_DURATION_RESIDENT\" table "
                     "MIVO.PARAMETERS. Contact MIVO support");
    EXPECT_TRUE(model->GetResults().empty());  // the result array is not rebuilt
    EXPECT_EQ(messages, nullptr);
    EXPECT_EQ(trace.window.lines, std::vector<std::string>{"Start WP10_Model.Calculate"});
    EXPECT_EQ(source.statusCalls, 29);  // statuses were prepared once, none asked during the pair
}

}  // namespace
}  // namespace mivo
