/*
 * Checks the model formulas against values worked out by hand from the same formulas, mostly at
 * the edges where a table row, a curve or a season changes. Several formulas use single-precision
 * table values, so expectations widen those values with F to reproduce the same rounding, and
 * ParametersWith builds a parameter set from pairs. The tests cover drift, runoff, USLE erosion,
 * leaching with its climate classes, Arrhenius corrections, volatilisation, crop interception by
 * stage, curve numbers, method factors, calendar months and modelmath's checked arithmetic,
 * including the exact warnings and exceptions they raise.
 */
#include "core/indicators/GlobalModelFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/indicators/ModelMath.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using test::ScopedConsolePlatform;

// Widens a float literal so a hand calculation uses the same rounded coefficient as the code's
// table.
double F(float v) {
    return static_cast<double>(v);
}

// Sets each pair in order on an empty parameter set.
TModelParameters ParametersWith(std::initializer_list<std::pair<TModelParameter, double>> values) {
    TModelParameters p;
    for (const auto& [id, v] : values)
        p.Set(id, v);
    return p;
}

// The drift is the integral of A·x^B from the distance to the distance plus the width, divided by
// the width. With distance 1 and width 1 this is (2^(B+1) - 1)·A/(B+1), about 1.927. The arguments
// are class, width, distance and factor, as the hinge test shows with width 5 at distance 20.
TEST(FocusDrift, ClassZeroOneMetreWideOneMetreAway) {
    // (2^(B+1) - 1) * A / (B+1) with the single-precision table values.
    const double B = F(-0.9778f), A = F(2.7593f);
    const double expected = (std::pow(2.0, B + 1) - 1.0) * A / (B + 1);
    EXPECT_NEAR(Focus_Drift_pct(0, 1.0, 1.0, 1.0), expected, 1e-5);
    EXPECT_NEAR(Focus_Drift_pct(0, 1.0, 1.0, 1.0), 1.927, 5e-4);
    // The factor v scales the result.
    EXPECT_NEAR(Focus_Drift_pct(0, 1.0, 1.0, 0.5), expected / 2, 1e-5);
}

// Every class from -1 to 8 gives exactly 0 when either the width or the distance is zero.
TEST(FocusDrift, ZeroDistanceOrZeroWidthGivesZeroForEveryClass) {
    for (int cls = -1; cls <= 8; ++cls) {
        EXPECT_EQ(Focus_Drift_pct(cls, 1.0, 0.0, 1.0), 0.0f) << cls;
        EXPECT_EQ(Focus_Drift_pct(cls, 0.0, 3.0, 1.0), 0.0f) << cls;
    }
}

// Class 2 uses A·x^B up to the hinge H and C·x^D beyond it. For 10 to 20 m the integral is split
// at H = 15.3, each part uses its own curve, and the sum is divided by the width 10. A span lying
// wholly on one side of the hinge uses only that side's curve.
TEST(FocusDrift, HingedCurvesOnBothSidesOfTheHinge) {
    const TDriftCurve k = FocusDriftCurve(2);  // hops, hinge 15.3 m
    const double A = k.A, B = k.B, C = k.C, D = k.D, H = k.H;
    EXPECT_FLOAT_EQ(k.H, 15.3f);
    // Water body from 10 to 20 m straddles the hinge.
    const double straddle = ((std::pow(H, B + 1) - std::pow(10.0, B + 1)) * A / (B + 1) +
                             (std::pow(20.0, D + 1) - std::pow(H, D + 1)) * C / (D + 1)) *
                            1.0 / 10.0;
    EXPECT_NEAR(Focus_Drift_pct(2, 10.0, 10.0, 1.0), straddle, 1e-5 * straddle);
    // Entirely beyond the hinge: 20 to 25 m.
    const double beyond = (std::pow(25.0, D + 1) - std::pow(20.0, D + 1)) * C / ((D + 1) * 5.0);
    EXPECT_NEAR(Focus_Drift_pct(2, 5.0, 20.0, 1.0), beyond, 1e-5 * beyond);
    // Before the hinge the first curve alone: 1 to 2 m.
    const double before = (std::pow(2.0, B + 1) - 1.0) * A / (B + 1);
    EXPECT_NEAR(Focus_Drift_pct(2, 1.0, 1.0, 1.0), before, 1e-5 * before);
}

// A negative distance makes the calculation fail. The function then returns 0 and posts one
// warning instead of throwing; the warning lists the coefficients and further inputs with two
// decimals.
TEST(FocusDrift, FloatingPointProblemWarnsAndGivesZero) {
    ScopedConsolePlatform platform;
    EXPECT_EQ(Focus_Drift_pct(0, 1.0, -5.0, 1.0), 0.0f);
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Text,
              "Focus_Drift_pct: Calculation problem: A=2.76, B=-0.98, C=0.00, D=0.00, H=-9999.00, W=1.00");
    EXPECT_EQ(platform->Messages()[0].Type, TMsgDlgType::mtWarning);
}

// The curve is evaluated at the single distance GANZ_X and multiplied by GANZ_F, so class 0 gives
// A·3^B·2. For class 2, X = 20 lies beyond the hinge 15.3, so C·20^D is used; a negative X gives
// 0.
TEST(GanzDrift, CurveChosenByTheParameterDistance) {
    const TModelParameters p =
        ParametersWith({{TModelParameter::GANZ_F, 2.0}, {TModelParameter::GANZ_X, 3.0}});
    EXPECT_NEAR(GanzDrift_pct(0, p), F(2.7593f) * std::pow(3.0, F(-0.9778f)) * 2.0, 1e-5);
    // Class 2 with X = 20 beyond its hinge uses the second curve.
    const TModelParameters far =
        ParametersWith({{TModelParameter::GANZ_F, 1.0}, {TModelParameter::GANZ_X, 20.0}});
    EXPECT_NEAR(GanzDrift_pct(2, far), F(8654.9f) * std::pow(20.0, F(-2.8354f)), 1e-5);
    const TModelParameters negative =
        ParametersWith({{TModelParameter::GANZ_F, 1.0}, {TModelParameter::GANZ_X, -1.0}});
    EXPECT_EQ(GanzDrift_pct(2, negative), 0.0f);
}

// Values come from a table by crop row and event count, and more than 8 events use column 8. Fewer
// than one event, or a crop outside 0 to 6, throws EModelError. At crop 9 with -2 events the event
// message is the one raised, so the event count is checked first.
TEST(XpctlFocusDrift, TableValuesAndErrors) {
    EXPECT_FLOAT_EQ(WP10_XpctlFocusDrift_pct(0, 1), 0.06f);
    EXPECT_FLOAT_EQ(WP10_XpctlFocusDrift_pct(3, 8), 0.009f);
    EXPECT_FLOAT_EQ(WP10_XpctlFocusDrift_pct(5, 12), 0.15f);  // more than 8 events: column 8
    EXPECT_FLOAT_EQ(WP10_XpctlFocusDrift_pct(6, 2), 0.15f);
    EXPECT_THROW_MSG(WP10_XpctlFocusDrift_pct(0, 0), EModelError,
                     "WP10_XpctlFocusDrift_pct: invalid NrOfApplicationEvents!(0)");
    EXPECT_THROW_MSG(WP10_XpctlFocusDrift_pct(9, -2), EModelError,
                     "WP10_XpctlFocusDrift_pct: invalid NrOfApplicationEvents!(-2)");
    EXPECT_THROW_MSG(WP10_XpctlFocusDrift_pct(7, 1), EModelError,
                     "WP10_XpctlFocusDrift_pct: invalid FocusCrop!");
    EXPECT_THROW_MSG(WP10_XpctlFocusDrift_pct(-1, 1), EModelError,
                     "WP10_XpctlFocusDrift_pct: invalid FocusCrop!");
}

// The first expected value follows the formula step by step: P' = 0.027·500 - 11.43 = 2.07, q =
// (1/0.8 - 1)·7.62 = 1.905, and with precipitation P = 20 the amount is (e^(-(P-q)·m) - 1)·0.8/m +
// (P-q)·0.8. With 300 mm a year, P' would be 8.1 - 11.43 = -3.33, so 1 is used instead.
// Precipitation of 0, or just below q, yields no runoff.
TEST(Runoff, AmountFromTheFormulaAndNoneWithoutPrecipitation) {
    // Week 20: h = 6; flag set: s = 4.6; P_ann 500: P' = 2.07.
    const double pAnn = 0.027 * 500 - 11.43;
    const double m = 0.05 * std::exp(-4.6 / 6) * std::exp(-2 / pAnn);
    const double q = (1 / 0.8 - 1) * 7.62;
    const double expected = (std::exp(-(20 - q) * m) - 1) * (0.8 / m) + (20 - q) * 0.8;
    EXPECT_NEAR(RunoffAmount(20, true, 500, 0.8, 20), expected, 1e-5 * expected);
    // Week 26 counts as one week from the peak; a low annual precipitation uses P' = 1.
    const double m2 = 0.05 * std::exp(-2.0 / 1) * std::exp(-2.0 / 1);
    const double expected2 = (std::exp(-(30 - q) * m2) - 1) * (0.8 / m2) + (30 - q) * 0.8;
    EXPECT_NEAR(RunoffAmount(26, false, 300, 0.8, 30), expected2, 1e-5 * expected2);
    EXPECT_EQ(RunoffAmount(20, true, 500, 0.8, 0.0), 0.0f);
    EXPECT_EQ(RunoffAmount(20, true, 500, 0.8, q - 0.01), 0.0f);
}

// The slope factor is (100/22.1)^m times a quadratic in the slope, where 100 is the square root of
// 10000. The exponent m steps with the slope, and the cases sit on both sides of the steps at 1
// and 5: slope 1 gives m = 0.2 and 1.01 gives 0.3, while 5 gives 0.4 and 5.01 gives 0.5.
TEST(Usle, SlopeFactorExponentsAtTheClassEdges) {
    const double base = std::sqrt(10000.0) / 22.1;
    auto poly = [](double s) { return 0.065 + 0.0456 * s + 0.006541 * s * s; };
    struct Case {
        double slope, m;
    };
    for (const Case& c : {Case{0.5, 0.2}, Case{1, 0.2}, Case{1.01, 0.3}, Case{3, 0.3}, Case{5, 0.4},
                          Case{5.01, 0.5}, Case{20, 0.5}}) {
        EXPECT_NEAR(UsleSlopeFactor(c.slope), std::pow(base, c.m) * poly(c.slope), 1e-5) << c.slope;
    }
}

TEST(Usle, ErodibilityAndCropFactorTables) {
    struct Case {
        int cls;
        double oc;
        float k;
    };
    // Classes 1 and 3 switch to another value at organic carbon 2, as the pairs 1.99 and 2 show.
    // Classes 0, 6 and -1 all give 0.02.
    for (const Case& c : {Case{0, 1, 0.02f}, Case{1, 1.99, 0.088f}, Case{1, 2, 0.065f}, Case{3, 1.9, 0.3575f},
                          Case{3, 2, 0.3025f}, Case{4, 5, 0.1975f}, Case{5, 0, 0.437f}, Case{6, 1, 0.02f},
                          Case{-1, 3, 0.02f}}) {
        EXPECT_FLOAT_EQ(UsleSoilErodibility(c.cls, c.oc), c.k) << c.cls << " " << c.oc;
    }
    // The stage picks one of the four crop factors: stage 1 the first and stage 4 the fourth.
    // Stage 0 gives 0.2 whatever the factors, as changing the second factor to 0.5 shows.
    EXPECT_FLOAT_EQ(UsleCropFactor(0.1f, 0.2f, 0.3f, 0.4f, 1), 0.1f);
    EXPECT_FLOAT_EQ(UsleCropFactor(0.1f, 0.2f, 0.3f, 0.4f, 4), 0.4f);
    EXPECT_FLOAT_EQ(UsleCropFactor(0.1f, 0.5f, 0.3f, 0.4f, 0), 0.2f);
}

// The expected value follows the formula with the last argument 0.1 as the depth. A depth of 0, or
// a zero third argument, gives exactly 0.
TEST(Erosion, TermAndZeroDepth) {
    const double X = 0.79 * std::pow(4.0 * 4.0 / 12, 0.65) * 0.3 * 1.2 * 0.25 * 0.5;
    EXPECT_NEAR(ErosionTerm(0.6, 1.4, 4.0, 0.3, 1.2, 0.25, 0.5, 0.1), X / (0.1 * 1.4) * 0.6 * 0.0001, 1e-15);
    EXPECT_EQ(ErosionTerm(0.6, 1.4, 4.0, 0.3, 1.2, 0.25, 0.5, 0.0), 0.0);
    EXPECT_EQ(ErosionTerm(0.6, 1.4, 0.0, 0.3, 1.2, 0.25, 0.5, 0.1), 0.0);
}

// The class boundaries are 285.65 K and 800 mm, and each boundary value stays in the lower class:
// 800 and 800.1 fall on different sides, as do 285.65 and 285.66. 12.5 °C converts to 285.65 K and
// so falls in class 1.
TEST(Leaching, ClimateClasses) {
    EXPECT_EQ(ClimateClass(285.65, 800), 1);
    EXPECT_EQ(ClimateClass(285.65, 800.1), 2);
    EXPECT_EQ(ClimateClass(285.66, 800), 3);
    EXPECT_EQ(ClimateClass(285.66, 800.1), 4);
    EXPECT_EQ(ClimateClass(CelsiusToKelvin(12.5), 800), 1);
}

// The month chooses the coefficient set. June uses one set and October another, and March gives
// the October result as well. An annual precipitation of 329 mm, below 330, gives 0.
TEST(Leaching, MetamodelBySeasonAndNoneBelow330mm) {
    const TModelParameters p = ParametersWith({{TModelParameter::MOLAR_ENTH_TRANS, 65400}});
    // Climate class 3 (T > 285.65, P <= 800). The temperature enters in single precision, so the
    // DT50 moves by a hair from its reference value.
    const double T = F(293.15f);
    const double k = std::log(2.0) / (20.0 * std::exp(65400 / 8.314 * (1 / T - 0.0034112229234180454)));
    const double P = 700, q = (0.8634 * P / 1000 - 0.2849) / 365;
    const double fom = 1.724 * F(1.5f) / 100;
    const double rho = 1.24 * fom + 1.8 - 2.91 * std::sqrt(fom);
    const double theta = F(0.3f), kom = F(50.0f);
    const double X1 = k * theta * 1.0 / q, X2 = k * rho * fom * kom * 1.0 / q;
    const double june = std::exp(F(4.74f) - F(0.35f) * X1 - F(0.33f) * X2);
    const double october = std::exp(F(5.01f) - F(0.38f) * X1 - F(0.14f) * X2);
    EXPECT_NEAR(NominalLeachingConcentration(6, 0.3, 50, 20, 1.5, 293.15, P, 1.0, p), june, 1e-6 * june);
    EXPECT_NEAR(NominalLeachingConcentration(10, 0.3, 50, 20, 1.5, 293.15, P, 1.0, p), october,
                1e-6 * october);
    EXPECT_NEAR(NominalLeachingConcentration(3, 0.3, 50, 20, 1.5, 293.15, P, 1.0, p), october,
                1e-6 * october);
    EXPECT_EQ(NominalLeachingConcentration(6, 0.3, 50, 20, 1.5, 293.15, 329, 1.0, p), 0.0f);
}

// The look-up callback throws only for MOLAR_ENTH_TRANS. Both functions must pass that exception
// through with its message, while other parameters still resolve to 1.0.
TEST(Leaching, MissingParameterRaisesTheLookUpErrorWhereItIsRead) {
    TModelParameters p([](const std::string& name) -> double {
        if (name == "MOLAR_ENTH_TRANS")
            throw EModelError("no " + name);
        return 1.0;
    });
    EXPECT_THROW_MSG(NominalLeachingConcentration(6, 0.3, 50, 20, 1.5, 290, 700, 1.0, p), EModelError,
                     "no MOLAR_ENTH_TRANS");
    EXPECT_THROW_MSG(Dt50AtTemperature(290, 10, p), EModelError, "no MOLAR_ENTH_TRANS");
    EXPECT_EQ(p.Get(TModelParameter::GANZ_F), 1.0);
}

// At 293.15 K each function returns its input unchanged. At 283.15 K the factor f =
// exp(65400/8.314·(1/283.15 - 1/293.15)) exceeds 1, so DT50 is multiplied by f, while vapour
// pressure and solubility are divided by it.
TEST(Temperature, ArrheniusCorrections) {
    EXPECT_EQ(Dt50AtTemperature(293.15, 17.3, 65400.0), 17.3);
    EXPECT_EQ(VapourPressureAtTemperature(293.15, 0.2, 95000.0), 0.2);
    EXPECT_EQ(SolubilityAtTemperature(293.15, 12.0, 27000.0), 12.0);
    const double f = std::exp(65400.0 / 8.314 * (1 / 283.15 - 1 / 293.15));
    EXPECT_NEAR(Dt50AtTemperature(283.15, 10, 65400.0), 10 * f, 1e-9);
    EXPECT_NEAR(VapourPressureAtTemperature(283.15, 10, 65400.0), 10 / f, 1e-9);
    EXPECT_NEAR(SolubilityAtTemperature(283.15, 10, 65400.0), 10 / f, 1e-9);
    EXPECT_FLOAT_EQ(CelsiusToKelvin(20.0), 293.15f);
}

// The result is 71.9 + 11.6·log10(100·Fgas), clamped to the range 0 to 100. A nearly non-volatile
// compound lands below 0 and is clamped to 0. An extremely volatile one has Fgas at its bound 1,
// giving 71.9 + 23.2 = 95.1.
TEST(Volatilisation, StaysWithinZeroAndHundredAndReachesTheLowerBound) {
    const TModelParameters p = ParametersWith({{TModelParameter::SOIL_MOISTURE_CONTENT_5CM_TOPSOIL_pct, 20},
                                               {TModelParameter::DENSITY_ORGANIC_MATTER_kg_dm3, 1.1},
                                               {TModelParameter::DENSITY_MINERAL_PARTS_kg_dm3, 2.65},
                                               {TModelParameter::MOLAR_ENTH_VAPOR, 95000},
                                               {TModelParameter::MOLAR_ENTH_SOLUTION, 27000}});
    TVolatilisationInputs in;
    in.SoilPh = 6.5;
    in.OcTopsoilPct = 2.0;
    in.SoilDensity = 1.3;
    in.TempMonthC = 20.0;
    in.KomAtPh = 100;
    in.Volatility = {1e-12, 1000, 200};  // practically not volatile
    EXPECT_EQ(VolatilisationFromSoil_pct(in, p), 0.0);
    EXPECT_NEAR(71.9 + 11.6 * std::log10(6.33e-7), -0.004, 5e-4);  // the bound lies just below 0

    in.Volatility = {1e9, 0.001, 500};  // extremely volatile: Fgas bounded by 1
    EXPECT_NEAR(VolatilisationFromSoil_pct(in, p), 71.9 + 11.6 * 2, 1e-5);  // Fgas at its bound 1

    // A moderate compound, worked through by hand.
    in.Volatility = {10, 100, 300};
    in.TempMonthC = 10.0;
    const double T = F(CelsiusToKelvin(10.0));
    const double vp = 10 / std::exp(95000 / 8.314 * (1 / T - 1 / 293.15));
    const double s = 100 / std::exp(27000 / 8.314 * (1 / T - 1 / 293.15));
    const double kh = vp * 0.001 * 300 / (8.314 * T * s);
    const double fom = 1.724 * 2.0 / 100, theta = 0.2;
    const double rhoS = 1 / (fom / 1.1 + (1 - fom) / 2.65);
    const double epsA = 1 - theta - 1.3 / rhoS;
    const double fgas = epsA / (epsA + (theta / kh + 1.3 * fom * 100 / kh));
    const double expected = std::clamp(71.9 + 11.6 * std::log10(100 * fgas), 0.0, 100.0);
    EXPECT_NEAR(VolatilisationFromSoil_pct(in, p), expected, 1e-9);
    // pH-dependent sorption divides the sorbed terms by the neutral fraction.
    in.PhDependentSorption = true;
    in.pKa = 6.5;  // fn = 1/2
    const double fgas2 = epsA / (epsA + (theta / kh + 1.3 * fom * 100 / kh) * 2);
    EXPECT_NEAR(VolatilisationFromSoil_pct(in, p),
                std::clamp(71.9 + 11.6 * std::log10(100 * fgas2), 0.0, 100.0), 1e-9);
}

// The calendar holds E, M, S, H, F and a stage. Before E and after F the stage is 1, with Imin.
// From E to M it is 2 and rises towards Imax, with k taken from M - E = 80 days. After M up to S
// it is 3, at Imax. After S it is 4 and falls, with k taken from F - S = 30 days. Each case sets
// the stored stage to the expected one, so no mismatch warning is posted.
TEST(Interception, ByCropStage) {
    ScopedConsolePlatform platform;
    const TCropCalendarDays cal{100, 180, 220, 220, 250, 0};
    const double iMin = F(0.1f), iMax = F(0.8f);
    struct Case {
        int day, stage;
        double expected;
    };
    const double kE = 8.2246 * std::pow(80.0, -0.9855);
    const double kS = 8.2246 * std::pow(30.0, -0.9855);
    const Case cases[] = {
        {99, 1, iMin},
        {100, 2, iMin + (iMax - iMin) * std::pow(0.93, 100)},  // day E: practically Imin
        {150, 2, iMin + (iMax - iMin) * std::pow(1 - 0.07 * std::exp(-kE * 50), 100)},
        {181, 3, iMax},  // day M + 1
        {220, 3, iMax},
        {230, 4, iMax - (iMax - iMin) * std::pow(1 - 0.07 * std::exp(-kS * 10), 100)},
        {251, 1, iMin},
    };
    for (const Case& c : cases) {
        TCropCalendarDays days = cal;
        days.Stage = c.stage;
        int stage = -1;
        EXPECT_NEAR(GetFractionCropInterceptionOnDayNr(c.day, days, 0.1, 0.8, stage), c.expected, 1e-12)
            << c.day;
        EXPECT_EQ(stage, c.stage) << c.day;
    }
    EXPECT_TRUE(platform->Messages().empty());
}

// Emergence 290 comes after maturation 150, so the season spans the year end. Day 100 becomes 465,
// and the growth span M + 365 - E = 225 days sets k. An empty calendar gives 0 with stage 0.
TEST(Interception, WinterCropNoCalendarAndStageMismatchWarning) {
    ScopedConsolePlatform platform;
    int stage = -1;
    // Emergence 290, maturation 150, harvest 200: day 100 counts as 465 (emergence stage).
    const TCropCalendarDays winter{290, 150, 200, 200, 230, 2};
    const double k = 8.2246 * std::pow(150.0 + 365 - 290, -0.9855);
    EXPECT_NEAR(GetFractionCropInterceptionOnDayNr(100, winter, 0.0, 1.0, stage),
                std::pow(1 - 0.07 * std::exp(-k * (465 - 290)), 100), 1e-12);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(GetFractionCropInterceptionOnDayNr(100, TCropCalendarDays{}, 0.1, 0.8, stage), 0.0);
    EXPECT_EQ(stage, 0);
    EXPECT_TRUE(platform->Messages().empty());

    // The stored stage 3 disagrees with stage 1, which is computed for day 99. The function posts
    // one warning showing both day values and the calendar, and still returns Imin in single
    // precision.
    TCropCalendarDays wrong{100, 180, 220, 220, 250, 3};
    EXPECT_DOUBLE_EQ(GetFractionCropInterceptionOnDayNr(99, wrong, 0.1, 0.8, stage), F(0.1f));
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Text,
              "GetFractionCropInterceptionOnDayNr: tmpCropStage <> iCropStage! (DEBUGGING)\n"
              "D1=99, D2=99, E=100, M=180, S=220, H=220, F=250");
}

// Group names match regardless of case, and unknown groups use the arable row. The soil group
// selects columns 1 to 4, and 0 or 5 throws ERangeError.
TEST(CurveNumberTable, GroupsIgnoringCaseAndRangeError) {
    EXPECT_FLOAT_EQ(CurveNumber("GRASSLAND", 2), 0.46f);
    EXPECT_FLOAT_EQ(CurveNumber("Row Fruits", 4), 0.93f);
    EXPECT_FLOAT_EQ(CurveNumber("other feeding crops", 1), 0.46f);
    EXPECT_FLOAT_EQ(CurveNumber("fruits", 3), 0.62f);
    EXPECT_FLOAT_EQ(CurveNumber("rice", 4), 0.85f);  // unknown groups use the arable row
    EXPECT_THROW_MSG(CurveNumber("arable crops", 5), ERangeError, "Range check error");
    EXPECT_THROW_MSG(CurveNumber("arable crops", 0), ERangeError, "Range check error");
}

// For LVM the value changes at a rate of 0.01, which already takes the higher-rate value, and GS
// gives -9999. MethodFactor depends on the method alone.
TEST(MethodFactors, Tables) {
    EXPECT_FLOAT_EQ(MethodClassFactor("LVM", 0.005), 0.1f);
    EXPECT_FLOAT_EQ(MethodClassFactor("LVM", 0.01), 0.04f);
    EXPECT_FLOAT_EQ(MethodClassFactor("LVM", 10), 0.04f);
    EXPECT_FLOAT_EQ(MethodClassFactor("RFG", 5), 0.71f);
    EXPECT_FLOAT_EQ(MethodClassFactor("SPRGRH", 10.5), 0.51f);
    EXPECT_FLOAT_EQ(MethodClassFactor("GS", 1), -9999.0f);
    EXPECT_FLOAT_EQ(MethodFactor("LVM"), 0.03f);
    EXPECT_FLOAT_EQ(MethodFactor("RFG"), 0.15f);
    EXPECT_FLOAT_EQ(MethodFactor("SPRGRH"), 0.0f);
}

// Day 0 counts as January, and days wrap with a 365-day year in both directions. So 366 is January
// again, -1 is December, 400 is day 35 (February) and 800 is day 70 (March). MonthOfDayInYear
// follows leap years: day 60 is February in 2024 but March in 2023, and day 366 is still December
// in 2024.
TEST(Calendar, MonthOfDay) {
    struct Case {
        int day, month;
    };
    for (const Case& c :
         {Case{0, 1}, Case{31, 1}, Case{32, 2}, Case{59, 2}, Case{60, 3}, Case{334, 11}, Case{335, 12},
          Case{365, 12}, Case{366, 1}, Case{-1, 12}, Case{-335, 1}, Case{400, 2}, Case{800, 3}, Case{730, 12},
          Case{731, 1}, Case{1095, 12}, Case{-365, 1}, Case{-366, 12}, Case{-730, 1}}) {
        EXPECT_EQ(MonthOfDayNr(c.day), c.month) << c.day;
    }
    struct YearCase {
        int day, year, month;
    };
    for (const YearCase& c :
         {YearCase{60, 2024, 2}, YearCase{60, 2023, 3}, YearCase{0, 2023, 1}, YearCase{-1, 2023, 12},
          YearCase{366, 2024, 12}, YearCase{366, 2023, 1}, YearCase{400, 2023, 2}}) {
        EXPECT_EQ(MonthOfDayInYear(c.day, c.year), c.month) << c.day << "/" << c.year;
    }
}

// The cases work out as 1.724·2/100 = 0.03448 and 1.24·0 + 1.8 - 2.91·√0 = 1.8. RemainingAfterBoth
// gives (1 - 0.25)·(1 - 0.5) = 0.375.
TEST(SmallHelpers, SoilAndNames) {
    EXPECT_DOUBLE_EQ(OrganicMatterFraction(2.0), 0.03448);
    EXPECT_DOUBLE_EQ(BulkDensityFromOrganicMatter(0.0), 1.8);
    EXPECT_THROW(BulkDensityFromOrganicMatter(-1.0), EInvalidOp);
    EXPECT_DOUBLE_EQ(RemainingAfterBoth(0.25, 0.5), 0.375);
    EXPECT_EQ(StatusColumnName("groundwater"), "STATUS_groundwater");
}

// Power reports floating-point errors as exceptions: 0^0 is 1, 0 raised to a negative power is a
// division by zero, and a negative base needs an integral exponent. RoundHalfEven sends halves to
// the even neighbour, so 220.5 gives 220, 221.5 gives 222 and -0.5 gives 0.
TEST(ModelMathTest, PowerDivisionAndRounding) {
    EXPECT_EQ(modelmath::Power(0.0, 2.0), 0.0);
    EXPECT_EQ(modelmath::Power(0.0, 0.0), 1.0);
    EXPECT_THROW_MSG(modelmath::Power(0.0, -1.0), EZeroDivide, "Floating point division by zero");
    EXPECT_THROW_MSG(modelmath::Power(-2.0, 0.5), EInvalidOp, "Invalid floating point operation");
    EXPECT_EQ(modelmath::Power(-2.0, 2.0), 4.0);
    EXPECT_THROW(modelmath::Div(1.0, 0.0), EZeroDivide);
    EXPECT_THROW(modelmath::Div(0.0, 0.0), EInvalidOp);
    EXPECT_EQ(modelmath::RoundHalfEven(220.5), 220);
    EXPECT_EQ(modelmath::RoundHalfEven(221.5), 222);
    EXPECT_EQ(modelmath::RoundHalfEven(96.5), 96);
    EXPECT_EQ(modelmath::RoundHalfEven(-0.5), 0);
    EXPECT_EQ(modelmath::RoundHalfEven(2.6), 3);
}

}  // namespace
}  // namespace mivo
