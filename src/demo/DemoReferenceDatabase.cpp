/*
 * Writes the demo reference SQLite database, plus two empty companion databases. Write takes the
 * crop map codes from the schema's CM_…_HA grid-cell columns and builds crop areas from the
 * geography and the random generator. Inside one transaction it then fills parameters, crops and
 * calendar, application methods, grid cells, bird and mammal species, assimilation tables,
 * variable details and the operator exposure (POEM) table, in that fixed order. It vacuums the
 * file and hands the crop areas to the caller. WriteEmpty fills only the tables that need no
 * geography. Every writer adds to the caller's TDemoReferenceCounts rather than resetting it.
 */
#include "demo/DemoReferenceDatabase.h"

#include <map>
#include <set>

#include "common/TextUtils.h"
#include "core/refdata/entities/VariableDetail.h"
#include "demo/DemoCompounds.h"
#include "demo/DemoCropAreas.h"
#include "demo/DemoCrops.h"
#include "demo/DemoGeography.h"
#include "demo/DemoRandom.h"
#include "demo/DemoTableWriter.h"
#include "demo/EmbeddedFiles.h"

namespace mivo::demo {

namespace {

// One row of the PARAMETERS table; the row ID is not stored here but derived from the row's
// position in kParameters by WriteParameters.
struct TParameterRow {
    const char* Name;
    double Value;
    const char* Unit;
    const char* Workpackage;
    const char* Definition;
};

// Values as documented in docs/demo-data.md (sources and reasoning there).
const TParameterRow kParameters[] = {
    {"GANZ_F", 1.0, "-", "WP10", "Scaling factor of the drift percentage at the bystander distance"},
    {"GANZ_X", 2.0, "m", "WP10", "Distance of the bystander from the treated field"},
    {"MOLAR_ENTH_TRANS", 65400, "J/mol", "GLOBAL",
     "Molar enthalpy of transformation (temperature correction of DT50)"},
    {"MOLAR_ENTH_VAPOR", 95000, "J/mol", "GLOBAL", "Molar enthalpy of vaporisation"},
    {"MOLAR_ENTH_SOLUTION", 27000, "J/mol", "GLOBAL", "Molar enthalpy of dissolution"},
    {"SOIL_MOISTURE_CONTENT_5CM_TOPSOIL_pct", 25, "%", "GLOBAL",
     "Volumetric water content of the top 5 cm of soil"},
    {"DENSITY_ORGANIC_MATTER_kg_dm3", 1.4, "kg/dm3", "GLOBAL", "Density of soil organic matter"},
    {"DENSITY_MINERAL_PARTS_kg_dm3", 2.65, "kg/dm3", "GLOBAL", "Density of the mineral soil particles"},
    {"MIXING_DEPTH_m", 0.05, "m", "WP6", "Soil mixing depth for the soil concentration"},
    {"NRV", 0, "-", "WP6", "Bee hazard when bees are not exposed (no risk value)"},
    {"HRV", 1000, "-", "WP6", "Bee hazard of an insect growth regulator in the bee season (high risk value)"},
    {"TIME_LAG_d", 1, "d", "WP7", "Days between application and runoff or erosion entering the water"},
    {"STANDARD_WATER_DEPTH_m", 0.3, "m", "WP7", "Depth of the edge-of-field ditch"},
    {"STANDARD_WATER_WIDTH_m", 1.0, "m", "WP7", "Width of the edge-of-field ditch"},
    {"T_NOEC_ALGAE_d", 4, "d", "WP7", "Averaging period for the chronic algae exposure"},
    {"T_NOEC_DAPHNIA_d", 21, "d", "WP7", "Averaging period for the chronic daphnia exposure"},
    {"T_NOEC_FISH_d", 28, "d", "WP7", "Averaging period for the chronic fish exposure"},
    {"MAXIMUM_EXPOSURE_TIME_d", 28, "d", "WP7", "Days simulated after the last application"},
    {"RUNOFF_PRECIPITATION_AMOUNT_mm", 20, "mm", "WP7", "Precipitation of the runoff event"},
    {"USLE_P", 1.0, "-", "WP7", "USLE support practice factor"},
    {"SOIL_DEPTH_USLE_m", 0.01, "m", "WP7", "Depth of the eroding soil layer"},
    {"DRINKING_WATER_CRITERION_ug_L", 0.1, "ug/L", "WP8",
     "Drinking water limit for a single active substance"},
    {"AB_BODY_LOW", 0.1, "-", "WP10", "Dermal absorption through the body, poorly absorbed compound"},
    {"AB_BODY_HIGH", 1.0, "-", "WP10", "Dermal absorption through the body, default"},
    {"AB_HAND_LOW", 0.1, "-", "WP10", "Dermal absorption through the hands, poorly absorbed compound"},
    {"AB_HAND_HIGH", 1.0, "-", "WP10", "Dermal absorption through the hands, default"},
    {"AB_INHAL", 1.0, "-", "WP10", "Absorption after inhalation"},
    {"PPE_INHAL", 1.0, "-", "WP10", "Fraction inhaled through respiratory protection (none worn)"},
    {"PPE_HAND", 0.1, "-", "WP10", "Fraction reaching the hands through gloves"},
    {"PPE_OPERATOR", 1.0, "-", "WP10",
     "Fraction reaching the operator's body through extra protection (none)"},
    {"PPE_CLOTHS", 0.1, "-", "WP10", "Fraction reaching the skin through work clothing"},
    {"BW_WORKER_kg", 60, "kg", "WP10", "Body weight of an operator or worker"},
    {"PPE_REENTRY_WORKER", 1.0, "-", "WP10", "Fraction reaching a re-entry worker's skin through protection"},
    {"AB_DERMAL_LOW", 0.1, "-", "WP10", "Dermal absorption of residues, poorly absorbed compound"},
    {"AB_DERMAL_HIGH", 1.0, "-", "WP10", "Dermal absorption of residues, default"},
    {"WORK_RATE_hr_d", 8, "h/d", "WP10", "Hours of work a day"},
    {"PPE_GHWORKER", 1.0, "-", "WP10", "Fraction reaching a greenhouse worker's skin through protection"},
    {"GREENHOUSE_INNER_SURFACE_AREA_m2", 2560, "m2", "WP10", "Inner surface of the standard greenhouse"},
    {"GREENHOUSE_LENGTH_m", 50, "m", "WP10", "Length of the standard greenhouse"},
    {"GREENHOUSE_HEIGHT_m", 4, "m", "WP10", "Height of the standard greenhouse"},
    {"GREENHOUSE_WIDTH_m", 20, "m", "WP10", "Width of the standard greenhouse"},
    {"EXPOSURE_TIME_GHWORKER_s", 28800, "s", "WP10",
     "Time a greenhouse worker spends inside (one working day)"},
    {"GREENHOUSE_VENTILATION_RATE__s", 0.000278, "1/s", "WP10",
     "Air exchange rate of the greenhouse (one change an hour)"},
    {"GREENHOUSE_TEMP_K", 298.15, "K", "WP10", "Air temperature in the greenhouse"},
    {"INHALATION_RATE_m3_h", 1.25, "m3/h", "WP10", "Inhalation rate of an adult at light work"},
    {"WORKING_DAYS_d_yr", 220, "d/yr", "WP10", "Working days a year"},
    {"YEARLY_EXPOSURE_DURATION_GHWORKER", 1.0, "-", "WP10",
     "Fraction of the years a greenhouse worker is exposed"},
    {"EXPOSED_AREA_m2", 0.42, "m2", "WP10", "Exposed skin of an adult bystander or resident"},
    {"GREENHOUSE_CONSTRUCTION_FACTOR", 1.0, "-", "WP10", "Extra dilution by the greenhouse building (none)"},
    {"GREENHOUSE_WIND_VELOCITY_ABOVE_m_s", 3.0, "m/s", "WP10", "Wind speed above the greenhouse"},
    {"BW_BYSTANDER_kg", 60, "kg", "WP10", "Body weight of an adult bystander or resident"},
    {"EXPOSURE_TIME_bystander_s", 3600, "s", "WP10", "Time a bystander stays near the application"},
    {"NR_HAND_MOUTH_EVENTS__h", 20, "1/h", "WP10", "Hand-to-mouth contacts of a child an hour"},
    {"EXPOSED_AREA_CHILD_BODY_m2", 0.2, "m2", "WP10", "Exposed skin of a child"},
    {"EXPOSED_AREA_CHILD_FINGERS_cm2", 20, "cm2", "WP10", "Surface of the fingers a child puts in its mouth"},
    {"DAILY_EXPOSURE_DURATION_CHILD_h", 2, "h", "WP10", "Hours a child plays on treated turf a day"},
    {"INHALATION_RATE_CHILD_m3_h", 0.45, "m3/h", "WP10", "Inhalation rate of a child"},
    {"TRANSFER_FACTOR_CHILD_cm2_h", 2600, "cm2/h", "WP10",
     "Transfer coefficient of residues to a child's skin"},
    {"SALIVA_EXTRACTION_FACTOR", 0.5, "-", "WP10", "Fraction of hand residues taken up with saliva"},
    {"TRANSFERABLE_RESIDUE_OBJECT", 0.2, "-", "WP10", "Fraction of residues transferable from objects"},
    {"TRANSFERABLE_RESIDUE_TURF", 0.05, "-", "WP10", "Fraction of residues transferable from turf"},
    {"INGESTION_RATE_CHILD_cm2_d", 25, "cm2/d", "WP10", "Surface of objects a child mouths a day"},
    {"BW_CHILD_kg", 10, "kg", "WP10", "Body weight of a child"},
    {"RESIDENCE_DAYS_d", 365, "d", "WP10", "Days a year a resident lives near treated fields"},
    {"DAILY_EXPOSURE_DURATION_RESIDENT_m", 1.0, "-", "WP10",
     "Daily exposure duration of a resident (fraction of the day)"},
    {"EXPOSURE_FREQUENCY_FRACTION", 0.5, "-", "WP10", "Fraction of days with exposure"},
    {"YEARLY_EXPOSURE_DURATION_RESIDENT", 1.0, "-", "WP10", "Fraction of the years a resident is exposed"},
};

// A code and description for the APPLICATION_METHODS table; the codes are the same strings that
// kPoemApplic, ValidPair and PoemLeftOut compare against.
struct TMethodRow {
    const char* Code;
    const char* Description;
};
// DUST is listed as a method but has no kPoemApplic entry, and ValidPair refuses it anyway, so it
// never gets a POEM row.
const TMethodRow kMethods[] = {
    {"DUST", "Dusting"},
    {"GB", "Granules, broadcast"},
    {"GI", "Granules, incorporated into the soil"},
    {"GS", "Ground spray, downward (boom sprayer)"},
    {"GSUP", "Ground spray, upward (air-assisted orchard sprayer)"},
    {"LVM", "Low-volume mist (greenhouse)"},
    {"MANUAL", "Hand-held sprayer, downward"},
    {"MANUP", "Hand-held sprayer, upward"},
    {"SPRGRH", "Spraying in the greenhouse"},
    {"SS", "Soil treatment"},
    {"ST", "Seed treatment"},
};

// Operator exposure (mg per kg active substance handled) for mixing and loading by formulation and
// for application by method; pairs left out on purpose are listed in docs/demo-data.md.
struct TPoemMix {
    // Mixing-and-loading exposure for one formulation; WritePoem copies Inhal and Hand unscaled
    // into every row with this formulation.
    const char* Formulation;
    double Inhal, Hand;
};
// Each of these three formulations is tried against every application method in WritePoem.
const TPoemMix kPoemMix[] = {{"EC", 0.0006, 2.4}, {"GRANULAR", 0.0019, 0.01}, {"WP", 0.08, 2.4}};
// Application exposure for one method; WritePoem may scale all three values by 0.1 for granules.
struct TPoemApplic {
    const char* Method;
    double Inhal, Hand, Dermal;
};
// The order here, outer, and kPoemMix, inner, fixes the row order of the POEM table.
const TPoemApplic kPoemApplic[] = {
    {"GB", 0.0005, 0.02, 0.1},  {"GI", 0.0003, 0.01, 0.05}, {"GS", 0.001, 0.38, 1.6},
    {"GSUP", 0.008, 0.6, 10.6}, {"LVM", 0.01, 0.5, 4.0},    {"MANUAL", 0.008, 3.0, 25},
    {"MANUP", 0.016, 6.0, 50},  {"SPRGRH", 0.006, 1.2, 15}, {"SS", 0.0005, 0.02, 0.1},
    {"ST", 0.0005, 0.2, 0.4},
};
// Drops four method and formulation pairs that ValidPair would accept, e.g. LVM with GRANULAR or
// MANUAL with WP.
bool PoemLeftOut(const std::string& method, const std::string& formulation) {
    return (method == "MANUAL" && formulation == "WP") || (method == "MANUP" && formulation == "GRANULAR") ||
           (method == "ST" && formulation == "GRANULAR") || (method == "LVM" && formulation == "GRANULAR");
}
// GB, GI and SS accept only GRANULAR, DUST accepts nothing, and any other method accepts every
// formulation: GS with WP is valid, GB with EC is not.
bool ValidPair(const std::string& method, const std::string& formulation) {
    if (method == "GB" || method == "GI" || method == "SS")
        return formulation == "GRANULAR";
    return method != "DUST";
}

/// The compound properties each indicator's model reads.
std::set<std::string> PropertiesOf(const std::string& indicator) {
    // These sets are rebuilt on each call, and WriteVariableDetails calls this once per property
    // and indicator pair, so the cost grows with both lists.
    const std::set<std::string> sorption = {"Kom_L_kg", "Kom_acid_L_kg", "Kom_base_L_kg", "pKa__",
                                            "pH_dependent_sorption_bool"};
    const std::set<std::string> volatilisation = {"Pvap_mPa", "Solubility_mg_L", "MolMass_g_mol"};
    const std::set<std::string> human = {"AOEL_mgai_kgbw", "MolMass_g_mol", "LogKow__", "Pvap_mPa"};
    // Union of the given sets; a name shared by two of them, such as MolMass_g_mol in
    // volatilisation and human, appears once.
    auto join = [](std::initializer_list<std::set<std::string>> sets) {
        std::set<std::string> all;
        for (const auto& s : sets)
            all.insert(s.begin(), s.end());
        return all;
    };
    // Exact name matches come first; anything not matched by a rule below falls through to the
    // aquatic rule at the end.
    if (indicator == "groundwater")
        return join({sorption, volatilisation, {"DEGT50_soil_d"}});
    // find(...) == 0 is a prefix test, so any indicator beginning with operators, reentry or
    // greenhouse matches, while bystander may appear anywhere in the name.
    if (indicator.find("operators") == 0 || indicator.find("reentry") == 0 ||
        indicator.find("greenhouse") == 0 || indicator.find("bystander") != std::string::npos ||
        indicator == "resident_chronic")
        return human;
    if (indicator == "bees_acute_hazard")
        return {"LD50_bee_ugai_bee", "Insect_Growth_Regulator_bool", "Systemic_Effect_bool"};
    if (indicator == "earthworms_acute")
        return join({sorption, volatilisation, {"LC50_earthworm_mgai_kgdw", "LogKow__", "DEGT50_soil_d"}});
    if (indicator == "earthworms_chronic")
        return join({sorption, volatilisation, {"NOEC_earthworm_mgai_kgdw", "LogKow__", "DEGT50_soil_d"}});
    if (indicator == "birds_rwc_acute")
        return {"LD50_bird_acute_mgai_kgbw"};
    if (indicator == "birds_rwc_chronic")
        return {"NOED_bird_chronic_mgai_kgbw"};
    if (indicator == "mammals_rwc_acute")
        return {"LD50_mammal_acute_mgai_kgbw"};
    if (indicator == "mammals_rwc_chronic")
        return {"NOED_mammal_chronic_mgai_kgbw"};
    // aquatic: the endpoint of the organism plus what decides the loads and the decay in water
    const bool acute = indicator.find("acute") != std::string::npos;
    // The organism is the text before the first '_', or the whole name when there is none; a name
    // such as "algae_chronic" gives "algae" and, lacking "acute", the endpoint
    // "NOEC_algae_mgai_L".
    const std::string organism = indicator.substr(0, indicator.find('_'));
    const std::string endpoint = std::string(acute ? "LC50_" : "NOEC_") + organism + "_mgai_L";
    // Aquatic indicators read the sorption set but not the volatilisation set.
    return join({sorption, {endpoint, "DEGT50_soil_d", "DEGT50_water_sediment_d"}});
}

// Label, unit and allowed range written to VARIABLE_DETAILS for one compound property.
struct TPropertyInfo {
    const char* Label;
    const char* Unit;
    double Min, Max;
};
// Returns the explicit entry when the name is in the table; otherwise the property is treated as a
// toxicity end point and its unit is guessed from the name.
TPropertyInfo PropertyInfo(const std::string& name) {
    static const std::map<std::string, TPropertyInfo> info = {
        {"DEGT50_soil_d", {"DT50 in soil", "d", 0, 10000}},
        {"DEGT50_water_sediment_d", {"DT50 in the water-sediment system", "d", 0, 10000}},
        {"pH_dependent_sorption_bool", {"pH-dependent sorption", "0/1", 0, 1}},
        {"Kom_base_L_kg", {"Kom of the base form", "L/kg", 0, 1e7}},
        {"Kom_acid_L_kg", {"Kom of the acid form", "L/kg", 0, 1e7}},
        {"Kom_L_kg", {"Sorption coefficient on organic matter", "L/kg", 0, 1e7}},
        {"LogKow__", {"log Kow", "-", -5, 10}},
        {"MolMass_g_mol", {"Molar mass", "g/mol", 1, 2000}},
        {"pKa__", {"pKa", "-", -2, 16}},
        {"Pvap_mPa", {"Vapour pressure at 20 degC", "mPa", 0, 1e6}},
        {"Solubility_mg_L", {"Solubility in water at 20 degC", "mg/L", 0, 1e6}},
        {"AOEL_mgai_kgbw", {"Acceptable operator exposure level", "mg/kg bw/d", 0, 100}},
        {"Insect_Growth_Regulator_bool", {"Insect growth regulator", "0/1", 0, 1}},
        {"Systemic_Effect_bool", {"Systemic in plants", "0/1", 0, 1}},
    };
    // The map is built once on the first call and reused by every later call.
    auto it = info.find(name);
    if (it != info.end())
        return it->second;
    // The tests run in order bee, kgbw, kgdw: "LD50_bee_ugai_bee" gets ug/bee,
    // "LD50_bird_acute_mgai_kgbw" mg/kg bw, "LC50_earthworm_mgai_kgdw" mg/kg dw, and
    // "LC50_fish_mgai_L" falls through to mg/L; all get the range 0 to 1e6.
    const bool bee = name.find("bee") != std::string::npos;
    const bool perKg = name.find("kgbw") != std::string::npos;
    const bool soil = name.find("kgdw") != std::string::npos;
    return {"Toxicity end point", bee ? "ug/bee" : perKg ? "mg/kg bw" : soil ? "mg/kg dw" : "mg/L", 0, 1e6};
}

// Writes every kParameters entry in array order.
void WriteParameters(SqliteDatabase& db, TDemoReferenceCounts& counts) {
    TDemoTableWriter w(
        db, "PARAMETERS",
        {"PARAMETER_ID", "PARAMETER_NAME", "PARAMETER_VALUE", "PARAMETER_UNIT", "WORKPACKAGE", "DEFINITION"});
    int n = 0;
    for (const auto& p : kParameters) {
        char id[16];
        // IDs are P001, P002, … by array position, so inserting an entry in the middle of
        // kParameters renumbers all the entries after it.
        std::snprintf(id, sizeof id, "P%03d", ++n);
        w.Insert(
            {Text(id), Text(p.Name), Real(p.Value), Text(p.Unit), Text(p.Workpackage), Text(p.Definition)});
    }
    // The parameter count is assigned, not added, unlike the other counters, which are incremented
    // row by row.
    counts.Parameters = n;
}

// Writes one CROPS row per demo crop and one CROP_CALENDAR row per calendar entry.
void WriteCrops(SqliteDatabase& db, TDemoReferenceCounts& counts) {
    TDemoTableWriter w(db, "CROPS",
                       {"APPLICATION_CROP_ID",
                        "APPLICATION_CROP_NAME",
                        "MIVO_CROP_ID",
                        "MIVO_CROP_NAME",
                        "FOCUS_INTERCEPTION_CROP_ID",
                        "FOCUS_INTERCEPTION_CROP_NAME",
                        "CROP_MAP_CODE",
                        "LAI",
                        "TRANSFER_FACTOR_cm2_h",
                        "INTERCEPTION_MIN",
                        "INTERCEPTION_MAX",
                        "FOCUS_DRIFT_CROP_GROUP",
                        "CN_CROP_GROUP",
                        "EROSION_CROP_GROUP",
                        "USLE_C_FALLOW_STAGE",
                        "USLE_C_EMERGENCE_STAGE",
                        "USLE_C_MATURE_STAGE",
                        "USLE_C_SENESCENCE_STAGE",
                        "CROP_SYSTEM",
                        "FALLOW_STAGE",
                        "EMERGENCE_STAGE",
                        "MATURE_STAGE",
                        "SENESCENCE_STAGE",
                        "SCEN_BIRDS_GS",
                        "SCEN_MAMMALS_GS",
                        "SCEN_BIRDS_ST",
                        "SCEN_MAMMALS_ST"});
    for (const TDemoCrop& c : TDemoCrops::Crops()) {
        // Values are positional and must follow the 27 column names above one for one; UsleC and
        // StageFlags are read as fallow, emergence, mature, senescence, and Greenhouse becomes the
        // text GREENHOUSE or OPEN FIELD.
        w.Insert({Int(c.Id),
                  Text(c.Name),
                  Int(c.MivoCropId),
                  Text(c.MivoCropName),
                  Int(c.FocusCropId),
                  Text(c.FocusCropName),
                  Text(c.MapCode),
                  Real(c.LAI),
                  Real(c.TransferFactor_cm2_h),
                  Real(c.InterceptionMin),
                  Real(c.InterceptionMax),
                  Text(c.DriftGroup),
                  Text(c.CnGroup),
                  Text(c.ErosionGroup),
                  Real(c.UsleC[0]),
                  Real(c.UsleC[1]),
                  Real(c.UsleC[2]),
                  Real(c.UsleC[3]),
                  Text(c.Greenhouse ? "GREENHOUSE" : "OPEN FIELD"),
                  Int(c.StageFlags[0]),
                  Int(c.StageFlags[1]),
                  Int(c.StageFlags[2]),
                  Int(c.StageFlags[3]),
                  Int(c.ScenBirdsGS),
                  Int(c.ScenMammalsGS),
                  Int(c.ScenBirdsST),
                  Int(c.ScenMammalsST)});
        // The counters are incremented, so the caller's counts must start at zero for the totals
        // to equal the rows written.
        ++counts.Crops;
    }
    // Calendar rows are keyed by FOCUS interception crop ID and calendar region; grid cells carry
    // a column of the same region-ID name.
    TDemoTableWriter cal(db, "CROP_CALENDAR",
                         {"FOCUS_INTERCEPTION_CROP_ID", "CROP_CALENDAR_REGION_ID",
                          "CROP_CALENDAR_REGION_NAME", "EMERGENCE_DAY", "MATURATION_DAY", "HARVEST_DAY"});
    for (const auto& row : TDemoCrops::Calendar()) {
        cal.Insert({Int(row.FocusCropId), Int(row.Region), Text(row.RegionName), Int(row.EmergenceDay),
                    Int(row.MaturationDay), Int(row.HarvestDay)});
        ++counts.CalendarRows;
    }
}

// No counter is kept for methods; the table always gets the eleven kMethods rows.
void WriteApplicationMethods(SqliteDatabase& db) {
    TDemoTableWriter methods(db, "APPLICATION_METHODS", {"METHOD_OF_APPLICATION", "DESCRIPTION"});
    for (const auto& m : kMethods)
        methods.Insert({Text(m.Code), Text(m.Description)});
}

// The column list comes from the schema, so each value is chosen by column name and a column added
// to the schema needs no change here unless it should hold data.
void WriteGridCells(SqliteDatabase& db, const TDemoGeography& geo, const std::vector<std::string>& columns,
                    const TDemoCropAreas& areas, TDemoReferenceCounts& counts) {
    // Month abbreviations used to recognise the monthly TEMP_ and PRECIP_ columns in the fallback
    // branch below.
    static const char* const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    TDemoTableWriter w(db, "GRIDCELLS_10K", columns);
    const auto& regions = geo.Regions();
    const auto& countries = geo.Countries();
    // Cells go in region by region, so a region's rows lie together.
    for (const TDemoRegion& region : regions) {
        // The cell index i serves both to read geo.Cells() and as the cell index passed to
        // areas.Area, so both must share one cell numbering; only cells listed in some region are
        // written.
        for (int i : region.Cells) {
            const TDemoCell& c = geo.Cells()[i];
            std::vector<TDemoValue> row;
            row.reserve(columns.size());
            for (const std::string& col : columns) {
                // Names are compared upper-cased, so matching ignores case, but the crop code
                // below is cut from the original column name so its case reaches CodeIndex
                // unchanged.
                const std::string u = UpperCase(col);
                if (u == "ID_10K")
                    row.push_back(Text(c.Id));
                else if (u == "TAG")
                    row.push_back(Text(c.Tag));
                else if (u == "X_MAP")
                    row.push_back(Int(c.CentreX_m()));
                else if (u == "Y_MAP")
                    row.push_back(Int(c.CentreY_m()));
                else if (u == "NUTS0")
                    row.push_back(Text(countries[region.Country].Code));
                else if (u == "NUTS1")
                    row.push_back(Text(region.Code));
                else if (u == "OC_TOPSOIL_PCT")
                    row.push_back(Real(c.OcTopsoilPct));
                else if (u == "OC_TOPM_SOIL_PCT")
                    row.push_back(Real(c.OcTopMetrePct));
                else if (u == "SOIL_PH")
                    row.push_back(Real(c.SoilPh));
                else if (u == "HYDROSOILGROUP")
                    row.push_back(Int(c.HydroSoilGroup));
                else if (u == "SOILTEXTURECLASS")
                    row.push_back(Int(c.SoilTextureClass));
                else if (u == "SLOPE_PCT")
                    row.push_back(Real(c.SlopePct));
                else if (u == "TEMP_ANN_C")
                    row.push_back(Real(c.TempAnn_C));
                else if (u == "PRECIP_ANN_MM")
                    row.push_back(Real(c.PrecipAnn_mm));
                else if (u == "CROP_CALENDAR_REGION_ID")
                    row.push_back(Int(c.CropCalendarRegion));
                else if (u.rfind("CM_", 0) == 0 && u.size() > 6 && u.substr(u.size() - 3) == "_HA") {
                    // "CM_" and "_HA" are three characters each, so "CM_ABC_HA" (9 characters)
                    // gives substr(3, 3) = "ABC"; a code the areas do not know writes 0.0 ha
                    // instead of NULL.
                    const int k = areas.CodeIndex(col.substr(3, col.size() - 6));
                    row.push_back(Real(k >= 0 ? areas.Area(i, k) : 0.0));
                } else {
                    // Left default unless a month matches; e.g. "TEMP_MAR_C" matches at m = 2 and
                    // takes TempMonth_C[2].
                    TDemoValue v;
                    for (int m = 0; m < 12; ++m) {
                        if (u == std::string("TEMP_") + months[m] + "_C")
                            v = Real(c.TempMonth_C[m]);
                        else if (u == std::string("PRECIP_") + months[m] + "_MM")
                            v = Real(c.PrecipMonth_mm[m]);
                    }
                    row.push_back(v);  // a column this generator does not know stays NULL
                }
            }
            // One row per cell; rows appear in region order, and the grid-cell counter counts
            // exactly these rows.
            w.Insert(row);
            ++counts.GridCells;
        }
    }
}

// A bird or mammal as written to TER_PARAMETERS; Food holds food item numbers 1 to 10 indexing the
// food table in WriteSpecies, and LogA and B are written unchanged.
struct TSpecies {
    const char* Name;
    const char* Taxon;
    int DeeGroup;
    int AeGroup;  ///< row of the assimilation table of its group
    double Bw_g;
    double LogA, B;
    int PercDrySoil;
    std::vector<int> Food;
};

void WriteSpecies(SqliteDatabase& db, TDemoReferenceCounts& counts) {
    // Food items 1..10: short grass, small insects, grasses and cereal shoots, seeds, leafy crops,
    // large insects, fruits, forbs, weed seeds, long grass (energy kJ/g dry weight, moisture %).
    static const struct {
        // Entry 0 is a blank placeholder so a food item number equals its array index.
        const char* Name;
        double Energy, Moisture;
    } food[11] = {{"", 0, 0},
                  {"short grass", 17.8, 76.4},
                  {"small insects", 22.7, 70.3},
                  {"grasses and cereal shoots", 17.8, 76.4},
                  {"seeds", 21.0, 9.9},
                  {"leafy crops", 17.3, 88.1},
                  {"large insects", 22.7, 68.8},
                  {"fruits", 19.3, 79.8},
                  {"forbs", 17.6, 87.6},
                  {"weed seeds", 21.0, 9.9},
                  {"long grass", 17.8, 76.4}};
    // Fields in order: name, taxon, DEE group, assimilation group, body weight in g, log a, b, dry
    // soil percentage, food items; the skylark's assimilation group 8 is the "Larks" row, ID 8, of
    // TER_BIRDS_ASS.
    const TSpecies skylark{"Skylark", "Alaudidae", 1, 8, 37, 1.0195, 0.6808, 2, {3, 2}};
    const TSpecies partridge{"Grey partridge", "Phasianidae", 2, 11, 390, 0.6768, 0.7271, 3, {3, 4, 2}};
    const TSpecies pigeon{"Wood pigeon", "Columbidae", 2, 3, 490, 0.6768, 0.7271, 2, {4, 5}};
    const TSpecies wagtail{"Yellow wagtail", "Motacillidae", 1, 9, 17, 1.0195, 0.6808, 1, {2}};
    const TSpecies blackbird{"Blackbird", "Turdidae", 1, 7, 100, 1.0195, 0.6808, 2, {7, 6}};
    const TSpecies bluetit{"Blue tit", "Paridae", 1, 10, 11, 1.0195, 0.6808, 0, {2}};
    const TSpecies woodlark{"Woodlark", "Alaudidae", 1, 8, 24, 1.0195, 0.6808, 2, {2, 4}};
    const TSpecies starling{"Starling", "Sturnidae", 1, 12, 75, 1.0195, 0.6808, 3, {6}};
    const TSpecies goose{"Greylag goose", "Anatidae", 2, 17, 3300, 0.6768, 0.7271, 4, {1}};
    const TSpecies pheasant{"Pheasant", "Phasianidae", 2, 11, 1000, 0.6768, 0.7271, 3, {4}};
    // For mammals the assimilation group points into TER_ANIMALS_ASS, so the vole's 1 is the
    // "Voles" row.
    const TSpecies vole{"Common vole", "Cricetidae", 3, 1, 25, 0.8136, 0.7149, 2, {1}};
    const TSpecies mouse{"Wood mouse", "Muridae", 3, 2, 21, 0.8136, 0.7149, 2, {4, 6, 5}};
    const TSpecies hare{"Brown hare", "Leporidae", 3, 3, 3800, 0.8136, 0.7149, 3, {3, 8}};
    const TSpecies rabbit{"Rabbit", "Leporidae", 3, 3, 1500, 0.8136, 0.7149, 3, {3}};
    const TSpecies shrew{"Common shrew", "Soricidae", 3, 4, 10, 0.8136, 0.7149, 4, {6}};
    // Same as mouse except the diet, seeds, fruits and large insects, used in the orchard
    // scenarios.
    const TSpecies orchardMouse{"Wood mouse", "Muridae", 3, 2, 21, 0.8136, 0.7149, 2, {4, 7, 6}};
    // Number is written as Treated_Crop_Scenario and Method as Method_of_Application for every
    // species listed under the scenario.
    struct TScenario {
        int Number;
        const char* Method;
        std::vector<TSpecies> Birds, Mammals;
    };
    // Scenarios 1 to 6 are ground spray and 11 and 12 seed treatment; together they list 18 birds
    // and 17 mammals, so TER_PARAMETERS gets 35 rows.
    const std::vector<TScenario> scenarios = {
        {1, "GS", {skylark, partridge, pigeon}, {vole, mouse, hare}},
        {2, "GS", {wagtail, skylark, partridge}, {mouse, vole, hare}},
        {3, "GS", {pigeon, wagtail}, {mouse, hare}},
        {4, "GS", {blackbird, bluetit}, {orchardMouse, vole}},
        {5, "GS", {blackbird, woodlark}, {orchardMouse, rabbit}},
        {6, "GS", {starling, goose}, {vole, rabbit, shrew}},
        {11, "ST", {partridge, pigeon}, {mouse}},
        {12, "ST", {pigeon, pheasant}, {mouse}},
    };
    TDemoTableWriter w(db, "TER_PARAMETERS",
                       {"ID",
                        "NAME",
                        "Method_of_Application",
                        "Treated_Crop_Scenario",
                        "Number_of_Species",
                        "Species_Nr",
                        "Spec_Group_DEE",
                        "Spec_Group_AE",
                        "Food_Items_Nr",
                        "Perc_Dry_Soil",
                        "Species_BW_g",
                        "Food_Item_ID1",
                        "Food_Item_ID2",
                        "Food_Item_ID3",
                        "TaxonomicGroup_Name",
                        "Log_a",
                        "b",
                        "FoodItemName1",
                        "FoodEnergy1",
                        "FoodMoistureContent1",
                        "FoodItemName2",
                        "FoodEnergy2",
                        "FoodMoistureContent2",
                        "FoodItemName3",
                        "FoodEnergy3",
                        "FoodMoistureContent3"});
    // The counters run across all scenarios, so a species listed twice gets two rows and two IDs:
    // the skylark is B001 in scenario 1 and B005 in scenario 2.
    int birdId = 0, mammalId = 0;
    for (const TScenario& s : scenarios) {
        for (int group = 0; group < 2; ++group) {
            // Each scenario writes its birds first, then its mammals.
            const auto& list = group == 0 ? s.Birds : s.Mammals;
            for (std::size_t k = 0; k < list.size(); ++k) {
                const TSpecies& sp = list[k];
                char id[16];
                // The prefix and the counter are chosen together, so birds draw B IDs only from
                // birdId and mammals M IDs only from mammalId.
                std::snprintf(id, sizeof id, group == 0 ? "B%03d" : "M%03d",
                              group == 0 ? ++birdId : ++mammalId);
                // The first eleven values; Number_of_Species is the size of the scenario's list
                // and Species_Nr the 1-based position within it.
                std::vector<TDemoValue> row = {Text(id),
                                               Text(group == 0 ? "BIRDS" : "MAMMALS"),
                                               Text(s.Method),
                                               Int(s.Number),
                                               Int(static_cast<int>(list.size())),
                                               Int(static_cast<int>(k) + 1),
                                               Int(sp.DeeGroup),
                                               Int(sp.AeGroup),
                                               Int(static_cast<int>(sp.Food.size())),
                                               Int(sp.PercDrySoil),
                                               Real(sp.Bw_g)};
                // Three food ID columns are always written, padded with 0 when the species eats
                // fewer items.
                for (int j = 0; j < 3; ++j)
                    row.push_back(j < static_cast<int>(sp.Food.size()) ? Int(sp.Food[j]) : Int(0));
                // Name and taxon are combined, e.g. "Skylark (Alaudidae)".
                row.push_back(Text(std::string(sp.Name) + " (" + sp.Taxon + ")"));
                row.push_back(Real(sp.LogA));
                row.push_back(Real(sp.B));
                // For each of the three food slots, name, energy and moisture are copied from the
                // food table, or three NULLs are written when the slot is empty.
                for (int j = 0; j < 3; ++j) {
                    if (j < static_cast<int>(sp.Food.size())) {
                        row.push_back(Text(food[sp.Food[j]].Name));
                        row.push_back(Real(food[sp.Food[j]].Energy));
                        row.push_back(Real(food[sp.Food[j]].Moisture));
                    } else {
                        row.push_back(Null());
                        row.push_back(Null());
                        row.push_back(Null());
                    }
                }
                w.Insert(row);
                ++counts.Species;
            }
        }
    }
}

// Writes the bird and mammal assimilation tables; row IDs are 1-based array positions, which is
// what TSpecies::AeGroup refers to.
void WriteAssimilationTables(SqliteDatabase& db) {
    // Assimilation efficiencies (%) per bird group (animal prey, fruits, herbage, seeds) and mammal group.
    static const struct {
        const char* Name;
        int Prey, Fruits, Herbage, Seeds;
    } birds[22] = {{"Passerines", 76, 64, 41, 80},
                   {"Galliformes", 75, 64, 47, 75},
                   {"Columbiformes", 70, 64, 41, 82},
                   {"Anseriformes", 72, 60, 33, 76},
                   {"Charadriiformes", 78, 64, 40, 75},
                   {"Corvids", 75, 65, 40, 78},
                   {"Thrushes", 77, 66, 40, 78},
                   {"Larks", 76, 64, 41, 80},
                   {"Wagtails and pipits", 78, 64, 40, 75},
                   {"Tits", 77, 62, 38, 76},
                   {"Pheasants and partridges", 75, 64, 47, 75},
                   {"Starlings", 76, 65, 40, 78},
                   {"Finches", 74, 62, 40, 84},
                   {"Buntings", 74, 62, 40, 83},
                   {"Warblers", 78, 66, 38, 75},
                   {"Woodpeckers", 76, 62, 38, 76},
                   {"Geese and ducks", 72, 60, 35, 76},
                   {"Rails", 74, 60, 40, 75},
                   {"Raptors", 82, 60, 35, 70},
                   {"Owls", 82, 60, 35, 70},
                   {"Herons", 80, 60, 35, 70},
                   {"Gulls", 78, 62, 38, 72}};
    // Bird groups; the loop bound of 22 matches the array size.
    TDemoTableWriter b(db, "TER_BIRDS_ASS", {"ID", "NAME", "ANIMALPREY", "FRUITS", "HERBAGE", "SEEDS"});
    for (int i = 0; i < 22; ++i)
        b.Insert({Int(i + 1), Text(birds[i].Name), Int(birds[i].Prey), Int(birds[i].Fruits),
                  Int(birds[i].Herbage), Int(birds[i].Seeds)});
    // V to H follow the column order Vertebrates, Insects, Nuts, Seeds, Grasses, Mixed_vegetation,
    // Crops_Forbs, Tree_browse, Hay.
    static const struct {
        const char* Name;
        int V, I, N, S, G, M, C, T, H;
    } mammals[8] = {{"Voles", 84, 87, 85, 84, 76, 75, 74, 57, 46},
                    {"Mice", 84, 87, 85, 85, 62, 70, 74, 57, 46},
                    {"Hares and rabbits", 84, 87, 85, 84, 70, 72, 74, 57, 50},
                    {"Shrews", 84, 87, 85, 80, 55, 60, 70, 50, 40},
                    {"Deer", 84, 80, 80, 80, 65, 68, 72, 60, 52},
                    {"Carnivores", 88, 85, 80, 75, 45, 50, 60, 45, 40},
                    {"Bats", 84, 87, 80, 75, 40, 45, 55, 40, 35},
                    {"Omnivores", 84, 87, 85, 85, 62, 70, 74, 57, 46}};
    TDemoTableWriter m(db, "TER_ANIMALS_ASS",
                       {"ID", "NAME", "Vertebrates", "Insects", "Nuts", "Seeds", "Grasses",
                        "Mixed_vegetation", "Crops_Forbs", "Tree_browse", "Hay"});
    // Mammal groups; the loop bound of 8 matches the array size, and IDs run 1 to 8.
    for (int i = 0; i < 8; ++i)
        m.Insert({Int(i + 1), Text(mammals[i].Name), Int(mammals[i].V), Int(mammals[i].I), Int(mammals[i].N),
                  Int(mammals[i].S), Int(mammals[i].G), Int(mammals[i].M), Int(mammals[i].C),
                  Int(mammals[i].T), Int(mammals[i].H)});
}

// Ten fixed columns plus one flag column per indicator; each row must supply the values in that
// same order, since the indicator values are appended after the ten fixed ones.
void WriteVariableDetails(SqliteDatabase& db, TDemoReferenceCounts& counts) {
    std::vector<std::string> columns = {"var_topic", "var_name",      "var_label", "var_descr",
                                        "var_unit",  "var_data_type", "mvr",       "range_min",
                                        "range_max", "default_value"};
    // Indicator columns follow kIndicatorNames order; both row loops below append flags in the
    // same order.
    for (const char* indicator : kIndicatorNames)
        columns.push_back(indicator);
    TDemoTableWriter w(db, "VARIABLE_DETAILS", columns);
    // Properties in this set get mvr = 1, the rest 0.
    static const std::set<std::string> averaged = {"DEGT50_soil_d",
                                                   "DEGT50_water_sediment_d",
                                                   "Kom_L_kg",
                                                   "LogKow__",
                                                   "MolMass_g_mol",
                                                   "Pvap_mPa",
                                                   "Solubility_mg_L",
                                                   "AOEL_mgai_kgbw",
                                                   "LC50_algae_mgai_L",
                                                   "LC50_daphnia_mgai_L",
                                                   "LC50_earthworm_mgai_kgdw",
                                                   "LC50_fish_mgai_L",
                                                   "LD50_bee_ugai_bee",
                                                   "LD50_bird_acute_mgai_kgbw",
                                                   "LD50_mammal_acute_mgai_kgbw",
                                                   "NOEC_algae_mgai_L",
                                                   "NOEC_daphnia_mgai_L",
                                                   "NOEC_earthworm_mgai_kgdw",
                                                   "NOEC_fish_mgai_L",
                                                   "NOED_bird_chronic_mgai_kgbw",
                                                   "NOED_mammal_chronic_mgai_kgbw"};
    // One row per compound property name.
    for (const char* name : kCompoundPropertyNames) {
        const TPropertyInfo info = PropertyInfo(name);
        // Names containing "_bool" are declared integer; all others double.
        const bool flag = std::string(name).find("_bool") != std::string::npos;
        // The description appends a suffix to the label, e.g. "DT50 in soil of the active
        // substance"; the default is kMissing for every property.
        std::vector<TDemoValue> row = {Text("COMPOUND"),
                                       Text(name),
                                       Text(info.Label),
                                       Text(std::string(info.Label) + " of the active substance"),
                                       Text(info.Unit),
                                       Text(flag ? "integer" : "double"),
                                       Int(averaged.count(name) ? 1 : 0),
                                       Real(info.Min),
                                       Real(info.Max),
                                       Real(kMissing)};
        // 1 where the indicator's model reads this property per PropertiesOf, else 0; e.g.
        // DEGT50_soil_d is 1 under "groundwater".
        for (const char* indicator : kIndicatorNames)
            row.push_back(Int(PropertiesOf(indicator).count(name) ? 1 : 0));
        w.Insert(row);
        ++counts.VariableDetails;
    }
    // Inputs from the grid and the applications are described too; no indicator status depends on them.
    static const struct {
        // Grid and application inputs: their description repeats the label, mvr is 0 and every
        // indicator flag is 0.
        const char* Topic;
        const char* Name;
        const char* Label;
        const char* Unit;
        double Min, Max;
    } others[] = {{"GRIDCELL", "OC_TOPSOIL_PCT", "Organic carbon of the topsoil", "%", 0, 60},
                  {"GRIDCELL", "SOIL_PH", "Soil pH", "-", 3, 10},
                  {"GRIDCELL", "SLOPE_PCT", "Slope", "%", 0, 100},
                  {"GRIDCELL", "TEMP_ANN_C", "Mean annual temperature", "degC", -10, 30},
                  {"GRIDCELL", "PRECIP_ANN_mm", "Annual precipitation", "mm", 0, 5000},
                  {"APPLICATION", "APPLICATION_RATE_kgai_ha", "Application rate", "kg a.i./ha", 0, 100},
                  {"APPLICATION", "AREA_TREATED_ha", "Treated area", "ha", 0, 1e7},
                  {"APPLICATION", "BUFFER_WIDTH_m", "Buffer zone", "m", 0, 100}};
    for (const auto& o : others) {
        std::vector<TDemoValue> row = {Text(o.Topic), Text(o.Name),   Text(o.Label), Text(o.Label),
                                       Text(o.Unit),  Text("double"), Int(0),        Real(o.Min),
                                       Real(o.Max),   Real(kMissing)};
        // One 0 per indicator keeps the row as long as the column list.
        for (std::size_t k = 0; k < kIndicatorNames.size(); ++k)
            row.push_back(Int(0));
        w.Insert(row);
        ++counts.VariableDetails;
    }
}

// Writes one POEM row per accepted method and formulation pair; with the tables above that is 20
// rows: 3 for GS, GSUP and SPRGRH each, 2 for LVM, MANUAL, MANUP and ST each, and 1 for GB, GI and
// SS each.
void WritePoem(SqliteDatabase& db, TDemoReferenceCounts& counts) {
    TDemoTableWriter w(db, "POEM",
                       {"METHOD_OF_APPLICATION", "FORMULATION", "MIX_LOAD_INHAL", "MIX_LOAD_HAND",
                        "APPLIC_INHAL", "APPLIC_HAND", "APPLIC_DERMAL"});
    // Each pair is checked against ValidPair and PoemLeftOut before any row is written.
    for (const auto& a : kPoemApplic) {
        for (const auto& mix : kPoemMix) {
            if (!ValidPair(a.Method, mix.Formulation) || PoemLeftOut(a.Method, mix.Formulation))
                continue;
            // Granules drift and dust less than sprays when they are spread.
            const double f =
                std::string(mix.Formulation) == "GRANULAR" && std::string(a.Method).find('G') != 0 ? 0.1
                                                                                                   : 1.0;
            // f is 0.1 for a GRANULAR formulation whose method does not start with 'G': MANUAL
            // with GRANULAR writes APPLIC_HAND 3.0 × 0.1 = 0.3, GB keeps 0.02, and SPRGRH is
            // scaled because its 'G' is not first; mixing values are never scaled.
            w.Insert({Text(a.Method), Text(mix.Formulation), Real(mix.Inhal), Real(mix.Hand),
                      Real(a.Inhal * f), Real(a.Hand * f), Real(a.Dermal * f)});
            ++counts.PoemRows;
        }
    }
}

}  // namespace

// Builds the full reference database and returns the crop areas it generated so the caller can
// reuse them.
std::unique_ptr<TDemoCropAreas> TDemoReferenceDatabase::Write(const std::string& fileName,
                                                              const TDemoGeography& geography,
                                                              TDemoRandom& random,
                                                              TDemoReferenceCounts& counts) {
    // Creates the file from the reference schema.
    auto db = CreateDemoDatabase(fileName, kSchema_mivo_reference);
    // Columns are read back from the created table, so the grid-cell writer follows the schema's
    // column list and order.
    const std::vector<std::string> columns = TableColumns(*db, "GRIDCELLS_10K");
    std::vector<std::string> mapCodes;
    for (const std::string& col : columns) {
        const std::string u = UpperCase(col);
        // Same crop-area column test as in WriteGridCells, so every CM_…_HA column's code is
        // handed to the areas.
        if (u.rfind("CM_", 0) == 0 && u.size() > 6 && u.substr(u.size() - 3) == "_HA")
            mapCodes.push_back(col.substr(3, col.size() - 6));
    }
    // Crop areas are drawn from random before any table is written; whatever the caller draws
    // afterwards depends on this consumption.
    auto areas = std::make_unique<TDemoCropAreas>(geography, mapCodes, random);
    // All inserts share one transaction.
    SqliteTransaction transaction(*db);
    // The order of the tables is kept as it always was, so the file stays the same byte for byte.
    WriteParameters(*db, counts);
    WriteCrops(*db, counts);
    WriteApplicationMethods(*db);
    WriteGridCells(*db, geography, columns, *areas, counts);
    WriteSpecies(*db, counts);
    WriteAssimilationTables(*db);
    WriteVariableDetails(*db, counts);
    WritePoem(*db, counts);
    // Committed before VACUUM, since SQLite cannot run VACUUM inside an open transaction.
    transaction.Commit();
    // VACUUM rebuilds the file after all inserts.
    db->Execute("VACUUM");
    // Ownership of the crop areas passes to the caller.
    return areas;
}

// Writes only the tables that need no geography or random draws: no crops, calendar, grid cells or
// species, so those counters stay as they were.
void TDemoReferenceDatabase::WriteEmpty(const std::string& fileName, TDemoReferenceCounts& counts) {
    auto db = CreateDemoDatabase(fileName, kSchema_mivo_reference);
    SqliteTransaction transaction(*db);
    WriteParameters(*db, counts);
    WriteApplicationMethods(*db);
    WriteAssimilationTables(*db);
    WriteVariableDetails(*db, counts);
    WritePoem(*db, counts);
    transaction.Commit();
    db->Execute("VACUUM");
}

// Only the compound schema is created; no rows are written.
void CreateEmptyCompoundDatabase(const std::string& fileName) {
    CreateDemoDatabase(fileName, kSchema_compound);
}

// Only the usage schema is created; no rows are written.
void CreateEmptyUsageDatabase(const std::string& fileName) {
    CreateDemoDatabase(fileName, kSchema_usage);
}

}  // namespace mivo::demo
