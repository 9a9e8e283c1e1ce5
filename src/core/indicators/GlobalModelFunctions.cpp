/*
 * Implements the numeric formulas the indicator models share, from drift, runoff, erosion and
 * leaching to volatilisation, crop interception and day-to-month conversion. Most arithmetic goes
 * through modelmath Div, Power and Exp, which raise EMathError subclasses instead of giving
 * infinities or NaN. Only Focus_Drift_pct catches them. Fixed coefficients sit in file-local
 * tables indexed by class numbers. The entity overloads at the end read values from ICrop,
 * ICompound and IGridCell and forward them to the plain-value versions.
 */
#include "core/indicators/GlobalModelFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "common/DateTime.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/indicators/ModelMath.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

using modelmath::Div;
using modelmath::Exp;
using modelmath::Power;

namespace {

// Compared exactly against table values and by callers, so it must stay exactly representable as a
// float, which -9999 is.
constexpr float kMissing = -9999.0f;

// Indexed by drift class 0..7; rows with H = kMissing use only A and B, the others switch from
// A·x^B to C·x^D at distance H.
const TDriftCurve kDriftCurves[8] = {
    {2.7593f, -0.9778f, 0.0f, 0.0f, kMissing},     {44.769f, -1.5643f, 0.0f, 0.0f, kMissing},
    {58.247f, -1.0042f, 8654.9f, -2.8354f, 15.3f}, {15.793f, -1.608f, 0.0f, 0.0f, kMissing},
    {44.769f, -1.5643f, 0.0f, 0.0f, kMissing},     {66.702f, -0.752f, 3867.9f, -2.4183f, 11.4f},
    {60.396f, -1.2249f, 210.7f, -1.7599f, 10.3f},  {50.47f, -0.3819f, 281.1f, -0.9989f, 16.2f},
};

// Rows are drift classes 0..6 and columns the number of application events 1..8;
// WP10_XpctlFocusDrift_pct reads column n - 1.
const float kPercentileDrift[7][8] = {
    {0.06f, 0.05f, 0.04f, 0.04f, 0.04f, 0.03f, 0.03f, 0.03f},
    {0.10f, 0.08f, 0.08f, 0.08f, 0.08f, 0.07f, 0.07f, 0.04f},
    {0.13f, 0.09f, 0.08f, 0.08f, 0.07f, 0.07f, 0.06f, 0.02f},
    {0.03f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.009f},
    {0.10f, 0.08f, 0.08f, 0.08f, 0.08f, 0.07f, 0.07f, 0.04f},
    {0.30f, 0.22f, 0.19f, 0.17f, 0.17f, 0.16f, 0.16f, 0.15f},
    {0.22f, 0.15f, 0.13f, 0.13f, 0.13f, 0.11f, 0.11f, 0.11f},
};

struct CurveNumberRow {
    const char* group;
    float values[4];
};
// Searched by group name ignoring case; the columns are hydrologic soil groups 1..4. Row 0 is the
// fallback for unknown groups, so it must stay first.
const CurveNumberRow kCurveNumbers[5] = {
    {"arable crops", {0.54f, 0.70f, 0.80f, 0.85f}},        {"row fruits", {0.62f, 0.83f, 0.89f, 0.93f}},
    {"other feeding crops", {0.46f, 0.49f, 0.75f, 0.81f}}, {"fruits", {0.17f, 0.48f, 0.62f, 0.70f}},
    {"grassland", {0.20f, 0.46f, 0.63f, 0.72f}},
};

// Soil erodibility: OC below 2 %, OC 2 % or more.
const float kErodibility[6][2] = {
    {0.02f, 0.02f}, {0.088f, 0.065f}, {0.2f, 0.2f}, {0.3575f, 0.3025f}, {0.23f, 0.1975f}, {0.437f, 0.317f},
};

// Leaching metamodel (a, b, c) by climate class, [0] for season 1 (outside April..August), [1] season 0.
struct Abc {
    float a, b, c;
};
// Indexed by ClimateClass() - 1, then by season column; NominalLeachingConcentration maps months
// 4..8 to column 1 and all other months to column 0.
const Abc kLeaching[4][2] = {
    {{5.3f, 0.57f, 0.19f}, {5.19f, 0.53f, 0.53f}},
    {{4.88f, 0.62f, 0.19f}, {4.75f, 0.58f, 0.55f}},
    {{5.01f, 0.38f, 0.14f}, {4.74f, 0.35f, 0.33f}},
    {{4.92f, 0.6f, 0.29f}, {4.84f, 0.59f, 0.7f}},
};

// Last day number of each month in a 365-day year; MonthOfDayNr skips entries that lie below a
// day.
const int kCumulativeLastDay[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

constexpr double kGasConstant = 8.314;
constexpr double kInverseReferenceTemperature = 0.0034112229234180454;  // 1 / 293.15 K
// The temperature corrections compare against this exactly and return their input unchanged only
// at this value.
constexpr double kReferenceTemperature = 293.15;

// exp(E/R·(1/T − 1/293.15)): this is 1 at the reference, above 1 below it for a positive E, and
// exactly 1 at any T when E = 0. T = 0 raises through Div.
double ArrheniusFactor(double tempK, double molarEnthalpy) {
    return Exp(molarEnthalpy / kGasConstant * (Div(1.0, tempK) - kInverseReferenceTemperature));
}

}  // namespace

// No lock here: the platform serialises dialogs itself, and a lock held while a calculation thread
// waits for the interface thread to show its dialog would block that thread's own model dialogs.
void ShowModelWarning(const std::string& text) {
    GetPlatform().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void ShowModelInformation(const std::string& text) {
    GetPlatform().MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// Out-of-range classes give an all-zero curve with H = 0, which the drift functions treat as a
// curve without a hinge, so the drift comes out 0.
TDriftCurve FocusDriftCurve(int driftClass) {
    if (driftClass < 0 || driftClass > 7)
        return TDriftCurve{};
    return kDriftCurves[driftClass];
}

// Integrates the curve from c to c + W, divides by W and scales by v. Example with one curve A =
// 2, B = -0.5, c = 1, W = 3, v = 1: (4^0.5 − 1^0.5)·2/0.5/3 ≈ 1.33.
float Focus_Drift_pct(int driftClass, double W, double c, double v) {
    const TDriftCurve k = FocusDriftCurve(driftClass);
    const double A = k.A, B = k.B, C = k.C, D = k.D, H = k.H;
    if (c == 0.0)
        return 0.0f;
    try {
        double result = 0.0;
        // Both pieces are used only when there is a real hinge and the far edge lies past it;
        // otherwise only the near curve is integrated.
        if (H != -9999.0 && H != 0.0 && c + W > H) {
            // The body straddles the hinge: the near curve runs from c to H and the far curve from
            // H to c + W.
            if (c < H) {
                // An exponent of -1 would need a logarithm in the antiderivative and divide by B +
                // 1 = 0; such curves and W = 0 leave the result at 0.
                if (B != -1.0 && D != -1.0 && W != 0.0) {
                    result = ((Power(H, B + 1) - Power(c, B + 1)) * A / (B + 1) +
                              (Power(c + W, D + 1) - Power(H, D + 1)) * C / (D + 1)) *
                             v / W;
                }
            } else if (D != -1.0 && W != 0.0) {
                // The whole body lies beyond the hinge, so only the far curve applies.
                result = (Power(c + W, D + 1) - Power(c, D + 1)) * v * C / ((D + 1) * W);
            }
        } else if (B != -1.0 && W != 0.0) {
            result = (Power(c + W, B + 1) - Power(c, B + 1)) * v * A / ((B + 1) * W);
        }
        // Checked turns a NaN or infinite result into EInvalidOp or EOverflow, so the catch below
        // handles it like faults raised by Power.
        return static_cast<float>(modelmath::Checked(result));
    } catch (const EMathError&) {
        ShowModelWarning(Format("Focus_Drift_pct: Calculation problem: A=%f, B=%f, C=%f, D=%f, H=%f, W=%f",
                                {A, B, C, D, H, W}));
        return 0.0f;
    }
}

// Evaluates the curve at the single distance X instead of averaging it. Single-curve classes
// always use A·X^B. Hinged classes pick the piece by X (class 2, H = 15.3, X = 20 uses C·X^D), and
// a hinged class with a negative X gives 0.
float GanzDrift_pct(int driftClass, const TModelParameters& parameters) {
    const float F = static_cast<float>(parameters.Get(TModelParameter::GANZ_F));
    const float X = static_cast<float>(parameters.Get(TModelParameter::GANZ_X));
    const TDriftCurve k = FocusDriftCurve(driftClass);
    if (k.H == kMissing || (X >= 0.0f && X <= k.H)) {
        return static_cast<float>(static_cast<double>(k.A) * Power(X, k.B) * F);
    }
    if (X > k.H)
        return static_cast<float>(static_cast<double>(k.C) * Power(X, k.D) * F);
    return 0.0f;
}

float WP10_XpctlFocusDrift_pct(int driftClass, int nrOfApplicationEvents) {
    if (nrOfApplicationEvents <= 0) {
        throw EModelError(
            Format("WP10_XpctlFocusDrift_pct: invalid NrOfApplicationEvents!(%d)", {nrOfApplicationEvents}));
    }
    if (driftClass < 0 || driftClass > 6)
        throw EModelError("WP10_XpctlFocusDrift_pct: invalid FocusCrop!");
    // min caps the column, so 12 events read column index 7, the same as 8 events.
    return kPercentileDrift[driftClass][std::min(nrOfApplicationEvents, 8) - 1];
}

float RunoffAmount(int weekNr, bool flag, double precipAnn_mm, double curveNumber, double precip_mm) {
    // Annual precipitation below 460 mm uses 1; 1000 mm gives 27 − 11.43 = 15.57.
    const double pAnn = precipAnn_mm >= 460.0 ? 0.027 * precipAnn_mm - 11.43 : 1.0;
    // Distance in weeks from week 26. Week 26 itself counts as 1, so −s/h never divides by zero.
    int h = std::abs(weekNr - 26);
    if (h == 0)
        h = 1;
    // m = 0.05·exp(−s/h)·exp(−2/pAnn); the flag picks the larger s, which makes m smaller for the
    // same week.
    const double s = flag ? 4.6 : 2.0;
    double m = 0.05 * Exp(-s / h);
    if (pAnn != 0.0)
        m *= Exp(Div(-2.0, pAnn));
    // Rain threshold from the curve-number fraction: CN = 0.5 gives (2 − 1)·7.62 = 7.62 mm. CN = 0
    // raises EZeroDivide.
    const double q = (Div(1.0, curveNumber) - 1.0) * 7.62;
    const double excess = precip_mm - q;
    if (excess > 0.0 && m != 0.0) {
        // With excess E this is CN·E − CN·(1 − e^(−mE))/m, which is positive, approaches CN·E as m
        // grows and approaches 0 as m shrinks.
        return static_cast<float>((Exp(-excess * m) - 1.0) * Div(curveNumber, m) + excess * curveNumber);
    }
    return 0.0f;
}

float UsleCropFactor(float fallow, float emergence, float mature, float senescence, int cropStage) {
    switch (cropStage) {
        case 1:
            return fallow;
        case 2:
            return emergence;
        case 3:
            return mature;
        case 4:
            return senescence;
        default:
            return 0.2f;
    }
}

float UsleSoilErodibility(int soilTextureClass, double ocPct) {
    // Any texture class outside 1..5 uses row 0, and an OC of exactly 2 % takes the second column.
    const int row = (soilTextureClass >= 1 && soilTextureClass <= 5) ? soilTextureClass : 0;
    return kErodibility[row][ocPct < 2.0 ? 0 : 1];
}

float UsleSlopeFactor(double slopePct) {
    double m;
    // The exponent steps up at slopes of 1, 3 and 5 %, each boundary included in the lower step.
    if (slopePct <= 1.0) {
        m = 0.2;
    } else if (slopePct <= 3.0) {
        m = 0.3;
    } else if (slopePct <= 5.0) {
        m = 0.4;
    } else {
        m = 0.5;
    }
    const double s = slopePct;
    // (100/22.1)^m is the term for a 100 m slope length. Example: 2 % gives m = 0.3, 1.573 ×
    // (0.065 + 0.0912 + 0.026164) ≈ 0.287.
    return static_cast<float>(Power(std::sqrt(10000.0) / 22.1, m) * (0.065 + 0.0456 * s + 0.006541 * s * s));
}

double ErosionTerm(double f, double rho, double Q, double K, double LS, double Cf, double P, double d) {
    // Soil loss from runoff Q: 0.79·(Q²/12)^0.65 times K, LS, Cf and P. Power returns 0 for Q = 0,
    // so no runoff gives 0.
    const double X = 0.79 * Power(Q * Q / 12.0, 0.65) * Power(1.0, 0.009) * K * LS * Cf * P;
    // A zero depth or density returns 0 rather than raising in the division.
    if (d * rho != 0.0)
        return X / (d * rho) * f * 0.0001;
    return 0.0;
}

int ClimateClass(double tempK, double precip_mm) {
    // Both limits are inclusive: 285.65 K (12.5 °C) or less is cold and 800 mm or less is dry,
    // giving 1 cold/dry, 2 cold/wet, 3 warm/dry and 4 warm/wet.
    if (tempK <= 285.65)
        return precip_mm <= 800.0 ? 1 : 2;
    return precip_mm <= 800.0 ? 3 : 4;
}

float NominalLeachingConcentration(int month, double theta, double kom, double dt50, double ocPct,
                                   double tempK, double precip_mm, double depth_m,
                                   const TModelParameters& parameters) {
    // The metamodel was fitted on single-precision inputs.
    const double th = static_cast<float>(theta);
    const double Kom = static_cast<float>(kom);
    const double DT50 = static_cast<float>(dt50);
    const double OC = static_cast<float>(ocPct);
    const double T = static_cast<float>(tempK);
    const double P = static_cast<float>(precip_mm);
    const double L = static_cast<float>(depth_m);

    // Half-life at the soil temperature, then the first-order rate ln 2 / DT50; a zero half-life
    // gives rate 0 instead of dividing.
    const double dt50T = Dt50AtTemperature(T, DT50, parameters);
    const double k = dt50T == 0.0 ? 0.0 : std::log(2.0) / dt50T;
    // Daily flux from annual precipitation: 800 mm gives (0.69072 − 0.2849)/365 ≈ 0.00111. It is
    // positive only above about 330 mm (0.2849/0.8634).
    const double q = (0.8634 * P / 1000.0 - 0.2849) / 365.0;
    const double fom = OrganicMatterFraction(OC);
    const double rho = BulkDensityFromOrganicMatter(fom);
    const int climate = ClimateClass(T, P);
    const int season = (month < 4 || month > 8) ? 1 : 0;
    const Abc& abc = kLeaching[climate - 1][season == 1 ? 0 : 1];
    // Below 330 mm or without positive flux the concentration is 0.
    if (P >= 330.0 && q > 0.0) {
        // Both terms scale with k·L/q, so faster decay, a deeper layer or a smaller flux lowers
        // exp(a − b·X1 − c·X2). X2 adds sorption through rho·fom·Kom.
        const double X1 = k * th * L / q;
        const double X2 = k * rho * fom * Kom * L / q;
        const double lnC = abc.a - abc.b * X1 - abc.c * X2;
        return static_cast<float>(Exp(lnC));
    }
    return 0.0f;
}

float MethodClassFactor(std::string_view method, double x) {
    // Column 0 is below 0.01, column 1 is up to and including 10, and column 2 is above; method
    // names match case-sensitively, unlike CurveNumber.
    const int column = x < 0.01 ? 0 : (x <= 10.0 ? 1 : 2);
    static const float lvm[3] = {0.1f, 0.04f, 0.51f};
    static const float rfg[3] = {0.1f, 0.71f, 0.51f};
    static const float sprgrh[3] = {0.1f, 0.02f, 0.51f};
    if (method == "LVM")
        return lvm[column];
    if (method == "RFG")
        return rfg[column];
    if (method == "SPRGRH")
        return sprgrh[column];
    return kMissing;
}

// Exact, case-sensitive match; any other name, SPRGRH included, gives 0.
float MethodFactor(std::string_view method) {
    if (method == "LVM")
        return 0.03f;
    if (method == "RFG")
        return 0.15f;
    return 0.0f;
}

// DT50 is multiplied by the Arrhenius factor, while vapour pressure and solubility below are
// divided by it. For a positive enthalpy, cooling lengthens the half-life and lowers the other
// two.
double Dt50AtTemperature(double tempK, double dt50, double molarEnthalpy) {
    if (tempK == kReferenceTemperature)
        return dt50;
    return dt50 * ArrheniusFactor(tempK, molarEnthalpy);
}

double VapourPressureAtTemperature(double tempK, double vapourPressure, double molarEnthalpy) {
    if (tempK == kReferenceTemperature)
        return vapourPressure;
    return Div(vapourPressure, ArrheniusFactor(tempK, molarEnthalpy));
}

double SolubilityAtTemperature(double tempK, double solubility, double molarEnthalpy) {
    if (tempK == kReferenceTemperature)
        return solubility;
    return Div(solubility, ArrheniusFactor(tempK, molarEnthalpy));
}

double Dt50AtTemperature(double tempK, double dt50, const TModelParameters& parameters) {
    return Dt50AtTemperature(tempK, dt50, parameters.Get(TModelParameter::MOLAR_ENTH_TRANS));
}

double VapourPressureAtTemperature(double tempK, double vapourPressure, const TModelParameters& parameters) {
    return VapourPressureAtTemperature(tempK, vapourPressure,
                                       parameters.Get(TModelParameter::MOLAR_ENTH_VAPOR));
}

double SolubilityAtTemperature(double tempK, double solubility, const TModelParameters& parameters) {
    return SolubilityAtTemperature(tempK, solubility, parameters.Get(TModelParameter::MOLAR_ENTH_SOLUTION));
}

double HenryCoefficient(const TVolatilityProperties& compound, double tempK,
                        const TModelParameters& parameters) {
    const double vp = VapourPressureAtTemperature(tempK, compound.Pvap_mPa, parameters);
    const double s = SolubilityAtTemperature(tempK, compound.Solubility_mg_L, parameters);
    // p·M/(R·T·S), with the vapour pressure converted from mPa to Pa by 0.001. Zero solubility
    // raises in Div.
    return Div(vp * 0.001 * compound.MolMass_g_mol, kGasConstant * tempK * s);
}

double VolatilisationFromSoil_pct(const TVolatilisationInputs& in, const TModelParameters& parameters) {
    const double theta = parameters.Get(TModelParameter::SOIL_MOISTURE_CONTENT_5CM_TOPSOIL_pct) / 100.0;
    const double rhoOm = parameters.Get(TModelParameter::DENSITY_ORGANIC_MATTER_kg_dm3);
    const double rhoMin = parameters.Get(TModelParameter::DENSITY_MINERAL_PARTS_kg_dm3);

    const double fom = 1.724 * in.OcTopsoilPct / 100.0;
    const double rhoB = in.SoilDensity;
    // Particle density as the harmonic mean of the organic and mineral densities, weighted by mass
    // fraction.
    const double rhoS = Div(1.0, Div(fom, rhoOm) + Div(1.0 - fom, rhoMin));
    // Air-filled porosity is 1 minus water minus solids (rhoB/rhoS). It is floored at 1e-10, so a
    // full or dense soil still keeps a tiny gas phase.
    const double epsA = std::max(1.0 - theta - Div(rhoB, rhoS), 1e-10);
    const double kd = fom * in.KomAtPh;

    const double kh = HenryCoefficient(in.Volatility, CelsiusToKelvin(in.TempMonthC), parameters);
    // With pH-dependent sorption only the neutral share 1/(10^(pH − pKa) + 1) counts; pH 7 with
    // pKa 5 gives 1/101.
    const double fn = in.PhDependentSorption ? Div(1.0, Power(10.0, in.SoilPh - in.pKa) + 1.0) : 1.0;
    // Gas-phase share: air volume over air plus the water and sorbed amounts, each divided by kh
    // and by the neutral share.
    double fGas = Div(epsA, epsA + Div(Div(theta, kh) + Div(rhoB * kd, kh), fn));
    if (std::isnan(fGas))
        throw EInvalidOp();
    // The clamp keeps log10 finite. The floor gives 71.9 + 11.6·log10(6.33e-7) ≈ 0, and fGas = 1
    // gives 71.9 + 23.2 = 95.1.
    fGas = std::clamp(fGas, 6.33e-9, 1.0);
    const double result = 71.9 + 11.6 * std::log10(100.0 * fGas);
    return std::clamp(result, 0.0, 100.0);
}

double GetFractionCropInterceptionOnDayNr(int d, const TCropCalendarDays& days, double interceptionMin,
                                          double interceptionMax, int& cropStage) {
    // Narrowed to single precision like the leaching inputs.
    const double iMin = static_cast<float>(interceptionMin);
    const double iMax = static_cast<float>(interceptionMax);
    int E = days.E, M = days.M, S = days.S, Hv = days.Hv, F = days.F;
    int day = d;
    double result = 0.0;
    // Any missing calendar day means no crop: stage 0 and fraction 0.
    if (E == 0 || M == 0 || S == 0 || Hv == 0 || F == 0) {
        cropStage = 0;
        result = 0.0;
    } else {
        if (E > Hv) {  // the season crosses the turn of the year
            // Only days before harvest move to the later year, and E stays put. Example: E 300, M
            // 20, S 40, Hv 60, F 80 shift to 385, 405, 425, 445, and day 30 becomes 395, which is
            // stage 3.
            if (day < Hv)
                day += 365;
            M += 365;
            S += 365;
            Hv += 365;
            F += 365;
        }
        if (day < E) {
            cropStage = 1;
            result = iMin;
        } else if (day <= M) {
            // Rate from the emergence-to-maturity span. G rises from 0.93^100 ≈ 7e-4 at emergence
            // towards 1.
            const double k = 8.2246 * Power(M - E, -0.9855);
            const double G = Power(1.0 - 0.07 * Exp(-k * (day - E)), 100.0);
            cropStage = 2;
            result = iMin + (iMax - iMin) * G;
        } else if (day <= S) {
            cropStage = 3;
            result = iMax;
        } else if (day <= F) {
            // The decline takes its rate from the harvest-to-end span but counts days from S.
            const double k = 8.2246 * Power(F - Hv, -0.9855);
            const double G = Power(1.0 - 0.07 * Exp(-k * (day - S)), 100.0);
            cropStage = 4;
            result = iMax - (iMax - iMin) * G;
        } else {
            // After F the crop is back to fallow at minimum interception.
            cropStage = 1;
            result = iMin;
        }
    }
    // A mismatch with the stage the crop reported only warns; the computed fraction and stage are
    // still returned.
    if (cropStage != days.Stage) {
        ShowModelWarning("GetFractionCropInterceptionOnDayNr: tmpCropStage <> iCropStage! (DEBUGGING)\n" +
                         Format("D1=%d, D2=%d, E=%d, M=%d, S=%d, H=%d, F=%d",
                                {d, day, days.E, days.M, days.S, days.Hv, days.F}));
    }
    return result;
}

float CurveNumber(std::string_view cnCropGroup, int hydroSoilGroup) {
    if (hydroSoilGroup < 1 || hydroSoilGroup > 4)
        throw ERangeError();
    const CurveNumberRow* row = &kCurveNumbers[0];
    for (const CurveNumberRow& r : kCurveNumbers) {
        if (SameText(cnCropGroup, r.group)) {
            row = &r;
            break;
        }
    }
    return row->values[hydroSoilGroup - 1];
}

int MonthOfDayNr(int dayNr) {
    // The month of each day 0..365, made once: the aquatic model asks for every day of its series.
    static const std::array<std::int8_t, 366> kMonthOfDay = [] {
        std::array<std::int8_t, 366> months{};
        int month = 0;
        for (int day = 0; day <= 365; ++day) {
            // Advances to the first month whose last day is not below the day, so days 0 and 31
            // map to January and day 32 to February.
            while (kCumulativeLastDay[month] < day)
                ++month;
            months[static_cast<size_t>(day)] = static_cast<std::int8_t>(month + 1);
        }
        return months;
    }();
    // One turn of the year either way covers every day the models produce; longer series wrap again:
    // days before 0 count back from 365 (to 0 .. 364), days after 365 forward from 1 (to 1 .. 365).
    if (dayNr < 0) {
        dayNr %= 365;
        if (dayNr < 0)
            dayNr += 365;
    } else if (dayNr > 365) {
        // Examples: 366 gives 1, 730 gives 365 and −1 gives 364.
        dayNr = (dayNr - 1) % 365 + 1;
    }
    return kMonthOfDay[static_cast<size_t>(dayNr)];
}

int MonthOfDayInYear(int dayNr, int year) {
    auto yearLength = [](int y) { return IsLeapYear(y) ? 366 : 365; };
    // Whole years move with their own lengths until the day lies between 0 and the year length;
    // day 0 then counts as the first day.
    while (dayNr < 0) {
        --year;
        dayNr += yearLength(year);
    }
    while (dayNr > yearLength(year)) {
        dayNr -= yearLength(year);
        ++year;
    }
    if (dayNr == 0)
        dayNr = 1;
    const bool leap = IsLeapYear(year);
    int cumulative = 0;
    // Example: day 60 falls in February in a leap year (31 + 29 = 60) and in March otherwise.
    for (int m = 1; m <= 12; ++m) {
        static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        cumulative += lengths[m - 1] + ((m == 2 && leap) ? 1 : 0);
        if (dayNr <= cumulative)
            return m;
    }
    return 12;
}

double OrganicMatterFraction(double ocPct) {
    return 1.724 * ocPct / 100.0;
}

double BulkDensityFromOrganicMatter(double fom) {
    if (fom < 0.0)
        throw EInvalidOp();  // square root of a negative organic matter fraction
    // OC 2 % gives fom ≈ 0.0345 and 0.0428 + 1.8 − 0.5404 ≈ 1.302.
    return 1.24 * fom + 1.8 - 2.91 * std::sqrt(fom);
}

float CelsiusToKelvin(double celsius) {
    return static_cast<float>(celsius + 273.15);
}

double RemainingAfterBoth(double a, double b) {
    return (1.0 - a) * (1.0 - b);
}

std::string StatusColumnName(std::string_view indicatorName) {
    std::string s = "STATUS_";
    s.append(indicatorName);
    return s;
}

float UsleCropFactor(const ICrop& crop, int cropStage) {
    return UsleCropFactor(crop.GetUsleCFallowStage(), crop.GetUsleCEmergenceStage(),
                          crop.GetUsleCMatureStage(), crop.GetUsleCSenescenceStage(), cropStage);
}

double HenryCoefficient(const ICompound& compound, double tempK, const TModelParameters& parameters) {
    return HenryCoefficient(TVolatilityProperties{compound.GetPvap_mPa(), compound.GetSolubility_mg_L(),
                                                  compound.GetMolMass_g_mol()},
                            tempK, parameters);
}

// The month picks the cell's temperature. pKa, Kom at the cell's pH and the sorption flag come
// from the compound, and the flag is true only when it equals 1.
TVolatilisationInputs VolatilisationInputsOf(const IGridCell& gridCell, const ICompound& compound,
                                             int month) {
    TVolatilisationInputs in;
    in.SoilPh = gridCell.GetSoilPh();
    in.OcTopsoilPct = gridCell.GetOcTopsoilPct();
    in.SoilDensity = gridCell.GetSoilDensity();
    in.TempMonthC = gridCell.GetTempMonth(month);
    in.pKa = compound.GetpKa__();
    in.KomAtPh = compound.GetKomAtPh(in.SoilPh);
    in.PhDependentSorption = compound.GetpH_dependent_sorption_bool() == 1;
    in.Volatility = {compound.GetPvap_mPa(), compound.GetSolubility_mg_L(), compound.GetMolMass_g_mol()};
    return in;
}

double VolatilisationFromSoil_pct(const IGridCell& gridCell, const ICompound& compound, int month,
                                  const TModelParameters& parameters) {
    return VolatilisationFromSoil_pct(VolatilisationInputsOf(gridCell, compound, month), parameters);
}

double GetFractionCropInterceptionOnDayNr(int d, int cropCalendarRegionId, const ICrop& crop,
                                          int& cropStage) {
    // The crop reports its calendar days and its own stage; the plain overload compares that stage
    // against the one it derives.
    const TCropStageInfo info = crop.GetCropStageOnDayNr(cropCalendarRegionId, d);
    const TCropCalendarDays days{info.EmergenceDay, info.MaturationDay,      info.SenescenceDay,
                                 info.HarvestDay,   info.EndOfSenescenceDay, static_cast<int>(info.Stage)};
    return GetFractionCropInterceptionOnDayNr(d, days, crop.GetInterceptionMin(), crop.GetInterceptionMax(),
                                              cropStage);
}

}  // namespace mivo
