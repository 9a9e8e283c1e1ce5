#pragma once

#include <string>
#include <string_view>

#include "core/indicators/ModelParameters.h"

namespace mivo {

class ICompound;
class ICrop;
class IGridCell;

// The calculation functions shared by the four indicator models. They work on plain values; the
// model parameters they need come from the run's resolved TModelParameters, so a pair's
// computation makes no look-up by name. Values marked "single" are computed and returned in
// single precision, as the reference results were.

/// Drift curve coefficients of a FOCUS drift class: A·x^B up to the hinge H, C·x^D beyond it;
/// H = -9999 means one curve. A class outside 0..7 has all five values 0.
struct TDriftCurve {
    float A = 0, B = 0, C = 0, D = 0, H = 0;
};
TDriftCurve FocusDriftCurve(int driftClass);

/// Mean drift deposition over a water body of width W whose near edge lies c metres from the
/// field, in percent of v (single). Floating-point faults show a warning and give 0.
float Focus_Drift_pct(int driftClass, double W, double c, double v);
/// Drift percent at the distance GANZ_X, times GANZ_F (single).
float GanzDrift_pct(int driftClass, const TModelParameters& parameters);
/// Percentile drift percentage of the occupational model by drift class 0..6 and number of events
/// (more than 8 use column 8). Raises for n <= 0 and for a class outside 0..6.
float WP10_XpctlFocusDrift_pct(int driftClass, int nrOfApplicationEvents);

/// Runoff amount of an event (single).
float RunoffAmount(int weekNr, bool flag, double precipAnn_mm, double curveNumber, double precip_mm);
/// USLE C of a crop stage (1 fallow, 2 emergence, 3 mature, 4 senescence; any other stage 0.2).
float UsleCropFactor(float fallow, float emergence, float mature, float senescence, int cropStage);
/// USLE K by soil texture class (outside 1..5 use row 0) and topsoil OC (%).
float UsleSoilErodibility(int soilTextureClass, double ocPct);
/// USLE LS for a slope (%) over a slope length of 100 m.
float UsleSlopeFactor(double slopePct);
/// Erosion term: f a concentration-like factor, rho the bulk density, Q the runoff amount, K, LS,
/// Cf the crop factor, P the support practice factor, d the soil depth (m).
double ErosionTerm(double f, double rho, double Q, double K, double LS, double Cf, double P, double d);

/// Leaching metamodel: the nominal leaching concentration (single). Inputs but the month are taken
/// in single precision; failures are raised unchanged.
float NominalLeachingConcentration(int month, double theta, double kom, double dt50, double ocPct,
                                   double tempK, double precip_mm, double depth_m,
                                   const TModelParameters& parameters);
/// Climate class 1..4 from temperature (K) and annual precipitation (mm).
int ClimateClass(double tempK, double precip_mm);

/// Occupational method factor by method and class of x (-9999 for an unknown method) (single).
float MethodClassFactor(std::string_view method, double x);
/// 0.03 for "LVM", 0.15 for "RFG", 0 otherwise (single).
float MethodFactor(std::string_view method);

/// Arrhenius corrections from the reference 293.15 K with the molar enthalpy E (J/mol); the value is
/// returned unchanged at exactly 293.15 K.
double Dt50AtTemperature(double tempK, double dt50, double molarEnthalpy);
double VapourPressureAtTemperature(double tempK, double vapourPressure, double molarEnthalpy);
double SolubilityAtTemperature(double tempK, double solubility, double molarEnthalpy);
/// The same with the enthalpies MOLAR_ENTH_TRANS, MOLAR_ENTH_VAPOR and MOLAR_ENTH_SOLUTION of the run.
double Dt50AtTemperature(double tempK, double dt50, const TModelParameters& parameters);
double VapourPressureAtTemperature(double tempK, double vapourPressure, const TModelParameters& parameters);
double SolubilityAtTemperature(double tempK, double solubility, const TModelParameters& parameters);

/// The compound properties the Henry coefficient and the volatilisation read.
struct TVolatilityProperties {
    double Pvap_mPa = 0;
    double Solubility_mg_L = 0;
    double MolMass_g_mol = 0;
};
/// Dimensionless Henry coefficient at a temperature (K).
double HenryCoefficient(const TVolatilityProperties& compound, double tempK,
                        const TModelParameters& parameters);

/// What the volatilisation from soil reads of a grid cell and a compound for one month.
struct TVolatilisationInputs {
    double SoilPh = 0;
    double OcTopsoilPct = 0;
    double SoilDensity = 0;  ///< bulk density (kg/dm3)
    double TempMonthC = 0;   ///< the cell's temperature of the month (°C)
    double pKa = 0;
    double KomAtPh = 0;  ///< the compound's Kom at the cell's pH
    bool PhDependentSorption = false;
    TVolatilityProperties Volatility;
};
/// Percent of the dose lost to air, 0..100.
double VolatilisationFromSoil_pct(const TVolatilisationInputs& inputs, const TModelParameters& parameters);

/// The crop calendar days of a day and region as the crop reports them (0 when there is no calendar)
/// and the crop's own stage for that day.
struct TCropCalendarDays {
    int E = 0, M = 0, S = 0, Hv = 0, F = 0;
    int Stage = 0;
};
/// Crop interception fraction on day d; `cropStage` receives the stage found (0 none, 1 fallow,
/// 2 emergence, 3 mature, 4 senescence). A stage that differs from the crop's own shows a warning.
double GetFractionCropInterceptionOnDayNr(int d, const TCropCalendarDays& days, double interceptionMin,
                                          double interceptionMax, int& cropStage);

/// Curve number fraction by curve-number crop group (ignoring case; unknown groups use the arable row)
/// and hydrologic soil group 1..4 (single); another group number is a range error.
float CurveNumber(std::string_view cnCropGroup, int hydroSoilGroup);

/// Month 1..12 of a day number of a 365-day year (days before 0 or after 365 wrap into the year).
int MonthOfDayNr(int dayNr);
/// Month 1..12 of a day number in a given calendar year; days outside the year move into the
/// neighbouring years.
int MonthOfDayInYear(int dayNr, int year);

double OrganicMatterFraction(double ocPct);
double BulkDensityFromOrganicMatter(double fom);
float CelsiusToKelvin(double celsius);
/// (1 - a) * (1 - b)
double RemainingAfterBoth(double a, double b);
/// "STATUS_" + the indicator name.
std::string StatusColumnName(std::string_view indicatorName);

// The same functions on the entities, as the models call them.

/// USLE C of the crop for the stage.
float UsleCropFactor(const ICrop& crop, int cropStage);
/// Henry coefficient of the compound at a temperature (K).
double HenryCoefficient(const ICompound& compound, double tempK, const TModelParameters& parameters);
/// What the volatilisation reads of the grid cell and the compound for a month (1..12).
TVolatilisationInputs VolatilisationInputsOf(const IGridCell& gridCell, const ICompound& compound, int month);
/// Percent lost to air from the soil of the grid cell in a month (1..12).
double VolatilisationFromSoil_pct(const IGridCell& gridCell, const ICompound& compound, int month,
                                  const TModelParameters& parameters);
/// Crop interception fraction of the crop on day d in a crop calendar region; `cropStage` receives
/// the stage.
double GetFractionCropInterceptionOnDayNr(int d, int cropCalendarRegionId, const ICrop& crop, int& cropStage);

/// A warning with an OK button on the platform layer. Model dialogs are serialised, because pairs
/// may run on several threads.
void ShowModelWarning(const std::string& text);
/// An information message with an OK button, serialised like the warnings.
void ShowModelInformation(const std::string& text);

}  // namespace mivo
