#include "core/indicators/WP7_Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/FileUtils.h"
#include "core/indicators/GlobalModelFunctions.h"
#include "core/indicators/ModelMath.h"
#include "support/TestSupport.h"
#include "ModelFixtures.h"

namespace mivo {
namespace {

using namespace mivo::test;

class WP7Test : public ::testing::Test {
  protected:
    void SetUp() override {
        SetDefaultParameters(source);
        source.parameters["TIME_LAG_d"] = 0;
        source.parameters["STANDARD_WATER_DEPTH_m"] = 0.3;
        source.parameters["STANDARD_WATER_WIDTH_m"] = 1.0;
        source.parameters["T_NOEC_ALGAE_d"] = 1;
        source.parameters["T_NOEC_DAPHNIA_d"] = 2;
        source.parameters["T_NOEC_FISH_d"] = 3;
        source.parameters["MAXIMUM_EXPOSURE_TIME_d"] = 3;
        source.parameters["RUNOFF_PRECIPITATION_AMOUNT_mm"] = 20;
        source.parameters["USLE_P"] = 0.5;
        source.parameters["SOIL_DEPTH_USLE_m"] = 0.01;
        compound->SetLC50_algae_mgai_L(0.5);
        compound->SetLC50_daphnia_mgai_L(1.0);
        compound->SetLC50_fish_mgai_L(2.0);
        compound->SetNOEC_algae_mgai_L(0.05);
        compound->SetNOEC_daphnia_mgai_L(0.1);
        compound->SetNOEC_fish_mgai_L(0.2);
    }
    TWP7_Model& Run(const TCompoundApplicationRecord& record) {
        auto context = std::make_shared<TModelRunContext>(source);
        context->PrepareParameters();
        context->SetDetailFolder(dir.Path().string());
        model = std::make_unique<TWP7_Model>(context);
        application = MakeApplication(record, crop, compound);
        model->Execute(application, crop, compound, cell);
        return *model;
    }

    TempDir dir;
    ScopedConsolePlatform platform;
    ScopedDebugTrace trace;
    FakeModelSource source;
    Ref<TCompound> compound = MakeCompound();
    Ref<TCrop> crop = MakeCrop();
    Ref<TGridCell> cell = MakeCell();
    Ref<TCompoundApplication> application;
    std::unique_ptr<TWP7_Model> model;
};

TEST_F(WP7Test, CompletePairWorkedThroughByHand) {
    source.statuses["algae_acute_standing"] = 2;
    source.statuses["fish_chronic_flowing"] = 3;
    // One spray on 10 June (day 161, week 24), rate 2 kg/ha, buffer 1 m, no time lag: four simulated
    // days (0 + 3 + 0 + 1), all in June.
    const TWP7_Model& m = Run(MakeRecord("GS", 1, 1, 6, 10));

    const double rate = 2.0;
    // Drift: arable crop -> class 0, over the 1 m wide water 1 m from the field.
    const double Ld = rate * Focus_Drift_pct(0, 1.0, 1.0, 1.0) / 100;
    // Runoff: curve number of arable crops on hydrologic group 2 is 0.70.
    const double Q = RunoffAmount(24, true, 700, CurveNumber("arable crops", 2), 20);
    // No calendar: no interception, stage 0 (USLE C 0.2 in single precision). Degradation does not matter
    // with lag 0.
    const double kd = 1.5 / 100 * 1.724 * 50;  // 1.293
    const double fDis = 1 / (1 + kd), fSorb = kd / (1 + kd);
    const double fs = 0.001423 * 2 * 2 + 0.02153 * 2;  // slope 2 %
    const double fb = 0.83;                            // buffer 1 m
    const double Lr = Q / 20 * rate * 1.0 * fDis * fs * fb;
    const double X = 0.79 * std::pow(Q * Q / 12, 0.65) * UsleSoilErodibility(3, 1.5) * UsleSlopeFactor(2) *
                     double(0.2f) * 0.5;
    const double Le = rate * (X / (0.01 * 1.4) * fSorb * 0.0001);
    const double E0 = Ld + Lr + Le;
    const double D = 0.1 * 0.3 / (1.0 * 0.3 - 0.3 * 0.3);
    // Water: DT50 10 d whatever the temperature (molar enthalpy 0).
    const double kw = std::log(2.0) / 10;
    const double f1 = std::exp(-kw), f2 = (1 - f1) / kw, f3 = (1 - std::exp(-(4.621 + kw))) / (4.621 + kw);
    // Standing water: loads E0, E0 f1, E0 f1^2, E0 f1^3; one window start (day 0).
    const double peakS = E0 * D;
    const double twaS[3] = {D * E0 * f2 / 1, D * (E0 + E0 * f1) * f2 / 2,
                            D * (E0 + E0 * f1 + E0 * f1 * f1) * f2 / 3};
    // Flowing water: only day 0 carries a load.
    const double peakF = E0 * D;
    const double twaF[3] = {D * E0 / 1, D * E0 * f3 / 2, D * E0 * f3 / 3};

    const std::vector<std::pair<std::string, double>> expected = {
        {"WP7-AQ", -9999},
        {"algae_acute_standing", peakS / 0.5},
        {"STATUS_algae_acute_standing", 2},
        {"daphnia_acute_standing", peakS / 1.0},
        {"STATUS_daphnia_acute_standing", 0},
        {"fish_acute_standing", peakS / 2.0},
        {"STATUS_fish_acute_standing", 0},
        {"algae_chronic_standing", twaS[0] / 0.05},
        {"STATUS_algae_chronic_standing", 0},
        {"daphnia_chronic_standing", twaS[1] / 0.1},
        {"STATUS_daphnia_chronic_standing", 0},
        {"fish_chronic_standing", twaS[2] / 0.2},
        {"STATUS_fish_chronic_standing", 0},
        {"algae_acute_flowing", peakF / 0.5},
        {"STATUS_algae_acute_flowing", 0},
        {"daphnia_acute_flowing", peakF / 1.0},
        {"STATUS_daphnia_acute_flowing", 0},
        {"fish_acute_flowing", peakF / 2.0},
        {"STATUS_fish_acute_flowing", 0},
        {"algae_chronic_flowing", twaF[0] / 0.05},
        {"STATUS_algae_chronic_flowing", 0},
        {"daphnia_chronic_flowing", twaF[1] / 0.1},
        {"STATUS_daphnia_chronic_flowing", 0},
        {"fish_chronic_flowing", 0.0},
        {"STATUS_fish_chronic_flowing", 3},
        {"Load_drift_aqua_kg", Ld},
        {"Load_runoff_aqua_kg", Lr},
        {"Load_erosion_aqua_kg", Le},
        {"Load_total_aqua_kg", Ld + Lr + Le},
    };
    const auto& results = m.GetResults();
    ASSERT_EQ(results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i]->GetName(), expected[i].first) << i;
        EXPECT_NEAR(results[i]->GetValue(), expected[i].second, 1e-9 * std::abs(expected[i].second)) << i;
    }
    EXPECT_GT(Ld, 0);
    EXPECT_GT(Lr, 0);
    EXPECT_GT(Le, 0);
    // Outside example mode nothing is traced and no file is written.
    EXPECT_TRUE(trace.window.lines.empty());
    EXPECT_EQ(m.DetailFileName(), "");
}

TEST_F(WP7Test, GreenhouseCropGivesStatusFiveButKeepsItsRunoffAndErosionLoads) {
    crop->SetCropSystem(1);
    const TWP7_Model& m = Run(MakeRecord("LVM"));
    const auto& r = m.GetResults();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r[1 + 2 * i]->GetValue(), 0.0) << r[1 + 2 * i]->GetName();
        EXPECT_EQ(r[2 + 2 * i]->GetValue(), 5.0) << r[2 + 2 * i]->GetName();
    }
    EXPECT_EQ(m.LoadDrift(), 0.0);  // no open-field spray
    EXPECT_GT(m.LoadRunoff(), 0.0);
    EXPECT_GT(m.LoadErosion(), 0.0);
}

TEST_F(WP7Test, RunoffSlopeAndBufferFactors) {
    const double lr = Run(MakeRecord()).LoadRunoff();
    cell->SetSlopePct(25);  // 20 % or more: fs = 1
    EXPECT_NEAR(Run(MakeRecord()).LoadRunoff(), lr / (0.001423 * 4 + 0.02153 * 2), 1e-9 * lr);
    cell->SetSlopePct(2);

    TCompoundApplicationRecord noBuffer = MakeRecord();
    noBuffer.BufferWidth_m = 0;  // fb = 1 and drift evaluated from 0 m: none
    const TWP7_Model& m = Run(noBuffer);
    EXPECT_EQ(m.LoadDrift(), 0.0);
    EXPECT_NEAR(m.LoadRunoff(), lr / 0.83, 1e-9 * lr);

    source.parameters["RUNOFF_PRECIPITATION_AMOUNT_mm"] = 0;
    EXPECT_EQ(Run(MakeRecord()).LoadRunoff(), 0.0);
}

TEST_F(WP7Test, TimeLagMovesRunoffAndErosionToALaterDay) {
    source.parameters["TIME_LAG_d"] = 1;
    source.parameters["T_NOEC_FISH_d"] = 2;
    const TWP7_Model& m = Run(MakeRecord());
    const double D = m.DilutionFactor();
    // Drift on day 0, the degraded runoff and erosion on day 1: the flowing peak is the larger.
    EXPECT_NEAR(m.PeakFlowing(), std::max(m.LoadDrift(), m.LoadRunoff() + m.LoadErosion()) * D, 1e-15);
    // The flowing algae window omits the decay factor, so it is never below the daphnia window
    // of the same length.
    EXPECT_GE(m.TwaFlowing()[0] * 1.0, 0.0);
    source.parameters["T_NOEC_ALGAE_d"] = 2;
    const TWP7_Model& same = Run(MakeRecord());
    EXPECT_GE(same.TwaFlowing()[0], same.TwaFlowing()[1]);
    EXPECT_GT(same.TwaFlowing()[1], 0.0);
}

TEST_F(WP7Test, PeriodLongerThanTheSimulatedDaysIsARangeError) {
    source.parameters["T_NOEC_FISH_d"] = 5;  // more than MAXIMUM_EXPOSURE_TIME_d + 1
    EXPECT_THROW_MSG(Run(MakeRecord()), ERangeError, "Range check error");
    source.parameters["T_NOEC_FISH_d"] = 0;  // a window of no days: its mean divides 0 by 0
    EXPECT_THROW(Run(MakeRecord()), EInvalidOp);
}

// Windows are summed several at a time; every mean must be the one a plain loop over each window
// gives, to the last bit, for any number of windows, and a window past the series still raises after
// the windows before it.
TEST(WP7WindowMaximum, EqualsAPlainLoopOverEachWindow) {
    std::vector<double> load(40), factor(40), terms;
    for (size_t i = 0; i < load.size(); ++i) {
        load[i] = std::sin(0.7 * static_cast<double>(i) + 0.3) * 1e-3 + 1.1e-3;  // uneven, positive
        factor[i] = 1.0 / (1.0 + 0.37 * static_cast<double>(i));
    }
    auto plain = [&](const std::vector<double>* f, int period, int lastStart) {
        double best = 0.0;
        for (int s = 0; s <= lastStart; ++s) {
            double sum = 0.0;
            for (int j = s; j < s + period; ++j)
                sum += load[j] * (f ? (*f)[j] : 1.0);
            best = std::max(best, sum / period);
        }
        return best;
    };
    const std::vector<double>* const withoutFactor = nullptr;
    const std::vector<double>* const withFactor = &factor;
    for (const std::vector<double>* f : {withoutFactor, withFactor})
        for (int period : {1, 4, 21})
            for (int lastStart = 0; lastStart <= 11; ++lastStart)
                EXPECT_EQ(TWP7_Model::WindowMaximum(load, f, period, lastStart, terms),
                          plain(f, period, lastStart))
                    << period << " " << lastStart;
    EXPECT_THROW(TWP7_Model::WindowMaximum(load, &factor, 21, 20, terms), ERangeError);
}

TEST_F(WP7Test, ExampleModeTracesAndWritesTheDetailFile) {
    cell->SetTag("WP cell");
    TCompoundApplicationRecord record = MakeRecord();
    record.ApplicationTag = "WP7 x";
    const TWP7_Model& m = Run(record);
    EXPECT_EQ(trace.window.lines, std::vector<std::string>{"Start WP7_Model.Execute - Aquatic"});
    EXPECT_EQ(m.DetailFileName(), dir.File("wp7_10kmE40N30_" + compound->GetName() + "_161.txt"));
    const std::vector<std::string> lines = ReadLines(m.DetailFileName());
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "Date: 2003 - 6 - 161 ");
    EXPECT_EQ(lines[1], "NrOfEvents: 1 -");
    EXPECT_EQ(lines[2], "ApplicationInterval: 1 -");
    EXPECT_EQ(lines[3], "Rate 2 kg/ha");
    EXPECT_EQ(lines[4], "Gridcell tag: WP cell, Application tag: WP7 x");
    EXPECT_EQ(lines[5], " ");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "DilutionFactor: 0.142857142857143");
    EXPECT_EQ(lines[9], "STANDING");
    EXPECT_EQ(
        lines[10],
        "DayNrAbs, DayNrRel, EmmissionLoadOnDay, LoadOnDay, DecayRestFraction_standing,Concentration_mg_L");
    EXPECT_EQ(lines[11].substr(0, 9), "161, 1, 0");
    EXPECT_EQ(lines[15], "FLOWING");
    EXPECT_EQ(lines[18], "162, 2, 0.00000000, 0.00000000, " + lines[18].substr(32, 10) + ", 0.00000000");
    EXPECT_EQ(lines[21].substr(0, 24), "FPeakLoad_standing_mg_L,");
    EXPECT_EQ(lines[28].substr(0, 20), "FTWA28_flowing_mg_L,");
}

}  // namespace
}  // namespace mivo
