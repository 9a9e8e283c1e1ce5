/*
 * Declares, one table per data type, the columns of each reference table: kind, whether required,
 * range, closed vocabulary, meaning, and what breaking a rule does to the run. It also declares
 * rules that span one row or many rows. MakeRules builds the list once and AllValidationRules
 * keeps it static, so callers may hold references into it. Judge classifies one raw stored value
 * against a column rule into a TJudgement with number, whole, text, null flag and problem. Column
 * names meet rules through a small glob that ignores case, and two tables decide which method,
 * formulation and crop-system combinations an application may use.
 */
#include "core/refdata/ValidationRules.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "common/DateTime.h"
#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/refdata/RefDataConvert.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/TerrestrialParameter.h"
#include "core/refdata/entities/VariableDetail.h"

namespace mivo {

namespace {

using K = TValueKind;
using E = TRunEffect;
// An infinite bound marks an open end of a range; HasRange and RangeText treat -kInf and kInf as
// no bound at all.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds a rule with only name, kind and required set. The helpers below take such a rule by value
// and fill in one more aspect, so they nest, as in Doc(Closed(Col(...))).
TColumnRule Col(std::string_view name, TValueKind kind, bool required = false) {
    TColumnRule rule;
    rule.Column = name;
    rule.Kind = kind;
    rule.Required = required;
    return rule;
}

// Min and Max are both inclusive unless MinExclusive is set afterwards, as Positive does.
TColumnRule Ranged(std::string_view name, TValueKind kind, bool required, double min, double max) {
    auto rule = Col(name, kind, required);
    rule.Min = min;
    rule.Max = max;
    return rule;
}

/// A value that may also be the missing-value marker.
TColumnRule OrMissing(TColumnRule rule) {
    // InRange tests for kRefDataMissing before Min and Max, so the marker passes even a 0 to 100
    // range.
    rule.MissingAllowed = true;
    return rule;
}

TColumnRule Positive(std::string_view name) {
    // A required real strictly above 0 with no upper bound; 0 itself fails with "0 is outside more
    // than 0".
    auto rule = Ranged(name, K::Real, true, 0, kInf);
    rule.MinExclusive = true;
    return rule;
}

/// The unit and the meaning of a column.
TColumnRule Doc(TColumnRule rule, std::string_view unit, std::string_view meaning) {
    rule.Unit = unit;
    rule.Meaning = meaning;
    return rule;
}

TColumnRule Closed(TColumnRule rule, std::vector<std::string_view> vocabulary, TRunEffect effect,
                   std::string_view fallback = {}) {
    // Judge does not check the vocabulary; VocabularyProblem does. effect says what the run does
    // with a word outside it, and fallback names what the run then uses.
    rule.Vocabulary = std::move(vocabulary);
    rule.Effect = effect;
    rule.Fallback = fallback;
    return rule;
}

TColumnRule NullMeans(TColumnRule rule, std::string_view meaning) {
    // A non-empty NullMeaning also lets a NULL pass VocabularyProblem in a closed column.
    rule.NullMeaning = meaning;
    return rule;
}

/// Every column of a table breaks its rule with the same effect, unless a column says otherwise.
void SetEffect(std::vector<TColumnRule>& columns, TRunEffect effect) {
    // EndsRun is the value this overwrites, so a column given another effect keeps it. A column
    // meant to end the run must be set back after this call, as Applications does with its first
    // column.
    for (auto& column : columns)
        if (column.Effect == E::EndsRun)
            column.Effect = effect;
}

// The order of these codes is the row order of both tables below, and IndexIn gives the row.
// Reordering the list without the tables would pair codes with the wrong rows.
const std::vector<std::string_view> kMethodCodes = {"DUST",   "GB",    "GI",     "GS", "GSUP", "LVM",
                                                    "MANUAL", "MANUP", "SPRGRH", "SS", "ST"};
// The order of these codes is the column order of kMethodFormulation.
const std::vector<std::string_view> kFormulationCodes = {"EC", "GRANULAR", "WP"};
// Columns: EC, GRANULAR, WP.
const bool kMethodFormulation[11][3] = {
    {false, false, false}, {false, true, false}, {false, true, false}, {true, true, true},
    {true, true, true},    {true, true, true},   {true, true, true},   {true, true, true},
    {true, true, true},    {false, true, false}, {true, true, true},
};
// Columns: open field (0), greenhouse (1).
const bool kMethodCropSystem[11][2] = {
    {false, false}, {true, true}, {true, true},  {true, false}, {true, true}, {false, true},
    {true, true},   {true, true}, {false, true}, {true, true},  {true, true},
};

// Linear search that ignores letter case; gives -1 when the code is absent, and every caller tests
// for that before indexing a table.
int IndexIn(const std::vector<std::string_view>& codes, std::string_view text) {
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (SameText(codes[i], text))
            return static_cast<int>(i);
    return -1;
}

// The day of a day number as text for messages; "%.4d" pads the year to four digits, as in
// 2019-03-07.
std::string DayText(double date) {
    const auto parts = DecodeDateTime(date);
    return Format("%.4d-%.2d-%.2d", {parts.Year, parts.Month, parts.Day});
}

// Rules that need several columns of one application row. Each check gets the row's judged values
// and returns an empty text when it passes, or the problem otherwise. A missing column or one that
// failed its own judgement makes the check pass, because that column reports its own problem.
std::vector<TRowRule> ApplicationRowRules() {
    std::vector<TRowRule> rules;
    rules.push_back({"APPLICATION_INTERVAL_d", "needed when NR_OF_APPLICATION_EVENTS is more than 1",
                     E::RejectsApplication, [](const TRowValues& row) -> std::string {
                         const TJudgement* events = row("NR_OF_APPLICATION_EVENTS");
                         const TJudgement* interval = row("APPLICATION_INTERVAL_d");
                         // One event, or a count that is NULL or unreadable, needs no interval.
                         // Three events with a NULL interval give "no value, but
                         // NR_OF_APPLICATION_EVENTS is 3".
                         if (!events || !events->Ok || events->IsNull || events->Whole <= 1)
                             return {};
                         if (!interval || interval->IsNull)
                             return Format("no value, but NR_OF_APPLICATION_EVENTS is %d",
                                           {static_cast<int>(events->Whole)});
                         return {};
                     }});
    rules.push_back(
        {"APPLICATION_DATE", "a day of the application's YEAR", E::RejectsApplication,
         [](const TRowValues& row) -> std::string {
             const TJudgement* year = row("YEAR");
             const TJudgement* date = row("APPLICATION_DATE");
             if (!year || !date || !year->Ok || !date->Ok || year->IsNull || date->IsNull)
                 return {};
             // Compares the calendar year of the decoded day with YEAR; a date of 2020-01-05 with
             // YEAR 2019 gives "2020-01-05 is not in YEAR 2019".
             if (DecodeDateTime(date->Number).Year == year->Whole)
                 return {};
             return Format("%s is not in YEAR %d", {DayText(date->Number), static_cast<int>(year->Whole)});
         }});
    rules.push_back({"FORMULATION", "a combination with METHOD_OF_APPLICATION that the run accepts",
                     E::RejectsApplication,
                     [](const TRowValues& row) -> std::string {
                         const TJudgement* method = row("METHOD_OF_APPLICATION");
                         const TJudgement* formulation = row("FORMULATION");
                         if (!method || !formulation || !method->Ok || !formulation->Ok)
                             return {};
                         const std::string m = Trim(method->Text), f = Trim(formulation->Text);
                         // Unknown codes are left to each column's vocabulary check, so only a
                         // pair of known codes that the table forbids is reported here, for
                         // example DUST with WP.
                         if (IndexIn(kMethodCodes, m) < 0 || IndexIn(kFormulationCodes, f) < 0 ||
                             IsValidMethodForFormulation(m, f))
                             return {};
                         return Format("method %s is not used with formulation %s", {m, f});
                     },
                     false, "METHOD_OF_APPLICATION"});
    return rules;
}

// Rules of the Applications data type in the USAGE database, keyed by APPLICATION_ID. The
// references tie crop, compound and region to rows of other tables, and a missing target rejects
// the application.
TTableRules Applications() {
    std::vector<TColumnRule> columns = {
        Doc(Col("APPLICATION_ID", K::Integer, true), "",
            "Names the application in the output and every message; a row without one stops the run."),
        Doc(Col("APPLICATION_TAG", K::Text), "", "Free text copied to the output."),
        Doc(Col("REGION_NUTS1_ID", K::Text, true), "",
            "The region of the application: its grid cells (NUTS1 of GRIDCELLS_10K) are the cells it may "
            "reach, and the region's code on the map selects it in a case."),
        Doc(Ranged("APPLICATION_CROP_ID", K::Integer, true, 1, 205), "",
            "The crop (APPLICATION_CROP_ID of CROPS); its CROP_MAP_CODE picks the cells that grow it."),
        Doc(Ranged("COMPOUND_ID", K::Integer, true, 1, kInf), "",
            "The active ingredient (COMPOUND_ID of COMPOUNDS)."),
        Doc(Closed(Col("METHOD_OF_APPLICATION", K::Text, true), kMethodCodes, E::RejectsApplication), "",
            "How the compound is applied: selects drift, the operator's exposure (POEM) and whether the "
            "method suits the crop's system."),
        Doc(Closed(Col("FORMULATION", K::Text, true), kFormulationCodes, E::RejectsApplication), "",
            "The product's formulation; with the method it selects the POEM exposure row."),
        Doc(Ranged("YEAR", K::Integer, true, 1900, 2100), "", "The year of the application."),
        Doc(Col("APPLICATION_DATE", K::Date, true), "",
            "The day of the (middle) event; must lie in YEAR. The models use its day of the year."),
        Doc(Positive("APPLICATION_RATE_kgai_ha"), "kg a.i./ha", "Dose per event."),
        Doc(Positive("AREA_TREATED_ha"), "ha",
            "Area treated in the region; shared out over the cells by their area of the crop."),
        Doc(Ranged("NR_OF_APPLICATION_EVENTS", K::Integer, true, kMinApplicationEvents,
                   kMaxApplicationEvents),
            "", "Number of events, centred on APPLICATION_DATE."),
        // Needed only with several events; a single event has no interval.
        Doc(Ranged("APPLICATION_INTERVAL_d", K::Integer, false, kMinApplicationInterval_d,
                   kMaxApplicationInterval_d),
            "d", "Days between events; needed when there is more than one event (0 is read as 1)."),
        Doc(Col("BUFFER_WIDTH_m", K::Real), "m",
            "Unsprayed buffer; the larger of this and the crop's buffer is used."),
        Doc(Ranged("FIELD_MARGIN_WIDTH_m", K::Real, false, 0, kInf), "m",
            "Width of the field margin over which terrestrial drift is averaged."),
        // Outside 0..1 it means no mitigation (1.0); not an error.
        Doc(Col("MITIGATION_FACTOR", K::Real), "",
            "Fraction of drift that remains after mitigation (0 to 1); any other value means none (1.0)."),
        Doc(Col("FLOWERING_WEEDS_IN_CROP", K::Boolean), "",
            "Bees forage in the crop (raises their exposure)."),
    };
    // First every column rejects the application; then the first column, APPLICATION_ID, is set
    // back to ending the run. The order matters, because SetEffect would otherwise leave nothing
    // of the EndsRun default that the first column needs.
    SetEffect(columns, E::RejectsApplication);
    columns.front().Effect = E::EndsRun;
    // Data type, database, key columns and columns, in that order; the key columns are what
    // TRowReader::KeyText names in a message.
    TTableRules rules{"Applications", "USAGE", {"APPLICATION_ID"}, std::move(columns)};
    rules.References = {
        {"APPLICATION_CROP_ID", "MIVO", "CROPS", "APPLICATION_CROP_ID", E::RejectsApplication,
         "the application finds no crop and is rejected"},
        {"COMPOUND_ID", "COMPOUND", "COMPOUNDS", "COMPOUND_ID", E::RejectsApplication,
         "the application finds no compound and is rejected"},
        {"REGION_NUTS1_ID", "MIVO", "GRIDCELLS_10K", "NUTS1", E::RejectsApplication,
         "the application reaches no grid cell"},
    };
    rules.RowRules = ApplicationRowRules();
    rules.Meaning = "One recorded use of an active ingredient on a crop in a region.";
    return rules;
}

// Rules of the 10 km grid cells in the MIVO database: fixed soil and climate columns, crop areas
// matched by a pattern, and 24 monthly columns appended after the fixed ones.
TTableRules GridCells() {
    // A rule name with a '*' at both ends matches any column that contains its core, so "*CM_*"
    // covers every CM_<code>_HA crop area. Find returns the first rule that matches, so the order
    // of this list decides between overlapping names.
    std::vector<TColumnRule> columns = {
        Doc(Col("ID_10K", K::Text, true), "",
            "The cell's code (10kmE426N369); names the cell in the output."),
        Doc(Col("TAG", K::Text), "", "Free text copied to the output."),
        Doc(Col("X_MAP", K::Integer, true), "m", "Easting of the cell."),
        Doc(Col("Y_MAP", K::Integer, true), "m", "Northing of the cell."),
        Doc(Col("NUTS0", K::Text), "", "Country code, copied to the output."),
        Doc(Col("NUTS1", K::Text, true), "", "Region code: the region whose applications reach the cell."),
        Doc(OrMissing(Ranged("OC_TOPSOIL_PCT", K::Real, true, 0, 100)), "%",
            "Organic carbon of the topsoil (-9999 unknown: the cell's pairs are not assessed)."),
        Doc(OrMissing(Ranged("OC_TOPM_SOIL_PCT", K::Real, true, 0, 100)), "%",
            "Organic carbon of the top metre: soil density and leaching (-9999 unknown)."),
        Doc(OrMissing(Ranged("SOIL_PH", K::Real, true, 0, 14)), "", "Soil pH (-9999 unknown)."),
        // Hydrological soil groups A to D, coded 1 to 4 (the curve number has no other column).
        Doc(Ranged("HYDROSOILGROUP", K::Integer, true, 1, 4), "",
            "Hydrological soil group A to D as 1 to 4: the column of the runoff curve number."),
        Doc(Ranged("SOILTEXTURECLASS", K::Integer, true, 0, 8), "",
            "Soil texture class 0 to 8: soil texture factor and erodibility."),
        Doc(Col("SLOPE_PCT", K::Real, true), "%", "Slope: runoff and erosion."),
        Doc(Col("TEMP_ANN_C", K::Real, true), "°C", "Mean annual air temperature."),
        Doc(Ranged("PRECIP_ANN_mm", K::Real, true, 0, kInf), "mm", "Annual precipitation."),
        Doc(Col("CROP_CALENDAR_REGION_ID", K::Integer, true), "",
            "The crop calendar region: with a crop's FOCUS crop it selects the CROP_CALENDAR rows."),
        // A crop not grown in the cell may be left empty.
        Doc(NullMeans(Col("*CM_*", K::Real), "the crop is not grown in the cell"), "ha",
            "CM_<code>_HA: area of the crop whose CROP_MAP_CODE is <code> grown in the cell; only cells "
            "with an area above 0 are computed for the crop's applications."),
    };
    // The monthly names outlive the rules, which only view them.
    static const std::vector<std::string> monthly = [] {
        std::vector<std::string> names;
        for (const char* month :
             {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}) {
            names.push_back(std::string("TEMP_") + month + "_C");
            names.push_back(std::string("PRECIP_") + month + "_mm");
        }
        return names;
    }();
    // Steps by two: index i holds TEMP_<month>_C and i+1 PRECIP_<month>_mm, the order in which the
    // lambda pushed them.
    for (std::size_t i = 0; i < monthly.size(); i += 2) {
        columns.push_back(Doc(Col(monthly[i], K::Real, true), "°C", "Mean air temperature of the month."));
        columns.push_back(
            Doc(Ranged(monthly[i + 1], K::Real, true, 0, kInf), "mm", "Precipitation of the month."));
    }
    TTableRules rules{"GridCells_10k", "MIVO", {"ID_10K"}, std::move(columns)};
    // A calendar region missing from CROP_CALENDAR only falls back, so the cell is still computed.
    rules.References = {
        {"CROP_CALENDAR_REGION_ID", "MIVO", "CROP_CALENDAR", "CROP_CALENDAR_REGION_ID", E::FallsBack,
         "no crop has a calendar in the cell: every day counts as no crop stage"},
    };
    rules.Meaning = "One 10 km grid cell: soil, climate and the areas of the crops grown in it.";
    return rules;
}

// Rules of the MIVO crop table, keyed by APPLICATION_CROP_ID. The closed vocabularies of the drift
// and curve-number groups and of the crop system fall back to a named default instead of
// rejecting.
TTableRules Crops() {
    std::vector<TColumnRule> columns = {
        Doc(Col("APPLICATION_CROP_ID", K::Integer, true), "", "The crop's number, used by APPLICATIONS."),
        Doc(Col("APPLICATION_CROP_NAME", K::Text), "", "Name in the output."),
        Doc(Col("MIVO_CROP_ID", K::Integer), "", "Number of the crop group; copied to the output."),
        Doc(Col("MIVO_CROP_NAME", K::Text), "", "Name of the crop group; copied to the output."),
        Doc(Col("FOCUS_INTERCEPTION_CROP_ID", K::Integer, true), "",
            "The FOCUS crop: selects the crop's CROP_CALENDAR rows."),
        Doc(Col("FOCUS_INTERCEPTION_CROP_NAME", K::Text), "", "Name of the FOCUS crop."),
        Doc(Col("CROP_MAP_CODE", K::Text), "",
            "<code> of the grid cells' CM_<code>_HA column that holds the crop's area."),
        Doc(Col("LAI", K::Real), "m²/m²", "Leaf area index: re-entry and dislodgeable residues (above 0)."),
        Doc(Col("TRANSFER_FACTOR_cm2_h", K::Real), "cm²/h", "Re-entry transfer coefficient."),
        Doc(Ranged("INTERCEPTION_MIN", K::Real, false, 0, 1), "", "Smallest crop interception."),
        Doc(Ranged("INTERCEPTION_MAX", K::Real, false, 0, 1), "", "Largest crop interception."),
        Doc(Closed(Col("FOCUS_DRIFT_CROP_GROUP", K::Text),
                   {"arable and small vegetables", "arable", "small vegetables", "large vegetables", "hops",
                    "fruits", "vines"},
                   E::FallsBack, "drift class 0 (arable)"),
            "", "Selects the FOCUS drift curve (with the crop stage for fruits and vines)."),
        Doc(Closed(Col("CN_CROP_GROUP", K::Text),
                   {"arable crops", "row fruits", "other feeding crops", "fruits", "grassland"}, E::FallsBack,
                   "the row 'arable crops'"),
            "", "Row of the runoff curve-number table."),
        Doc(Col("EROSION_CROP_GROUP", K::Text), "", "Erosion crop group; not read by the models."),
        Doc(Col("USLE_C_FALLOW_STAGE", K::Real), "", "USLE cover factor while fallow."),
        Doc(Col("USLE_C_EMERGENCE_STAGE", K::Real), "", "USLE cover factor from emergence."),
        Doc(Col("USLE_C_MATURE_STAGE", K::Real), "", "USLE cover factor when mature."),
        Doc(Col("USLE_C_SENESCENCE_STAGE", K::Real), "", "USLE cover factor in senescence."),
        Doc(NullMeans(
                Closed(Col("CROP_SYSTEM", K::Text), {"OPEN FIELD", "GREENHOUSE"}, E::FallsBack, "open field"),
                "open field"),
            "", "Open field or greenhouse: which methods suit the crop, drift, greenhouse workers."),
        Doc(Col("FALLOW_STAGE", K::Boolean), "", "Birds and mammals feed in the crop while fallow."),
        Doc(Col("EMERGENCE_STAGE", K::Boolean), "", "... from emergence."),
        Doc(Col("MATURE_STAGE", K::Boolean), "", "... when mature."),
        Doc(Col("SENESCENCE_STAGE", K::Boolean), "", "... in senescence."),
        Doc(Col("SCEN_BIRDS_GS", K::Integer), "", "Bird scenario (TER_PARAMETERS) for ground sprays."),
        Doc(Col("SCEN_MAMMALS_GS", K::Integer), "", "Mammal scenario for ground sprays."),
        Doc(Col("SCEN_BIRDS_ST", K::Integer), "", "Bird scenario for seed treatments."),
        Doc(Col("SCEN_MAMMALS_ST", K::Integer), "", "Mammal scenario for seed treatments."),
    };
    TTableRules rules{"Crops", "MIVO", {"APPLICATION_CROP_ID"}, std::move(columns)};
    // LAI has no column range, so a row rule checks that it is positive. A NULL, 0 or a negative
    // value skips the pairs instead of ending the run, and an LAI that failed its own kind check
    // is left to that check.
    rules.RowRules.push_back({"LAI", "more than 0 (the occupational model divides by it)", E::SkipsPair,
                              [](const TRowValues& row) -> std::string {
                                  const TJudgement* lai = row("LAI");
                                  if (!lai || !lai->Ok || (!lai->IsNull && lai->Number > 0))
                                      return {};
                                  return lai->IsNull ? "no value"
                                                     : Format("%g is not more than 0", {lai->Number});
                              },
                              false});
    rules.References = {
        {"FOCUS_INTERCEPTION_CROP_ID", "MIVO", "CROP_CALENDAR", "FOCUS_INTERCEPTION_CROP_ID", E::FallsBack,
         "the crop has no calendar: every day counts as no crop stage"},
    };
    rules.Meaning = "One application crop: its groups for drift and runoff, interception, calendar link.";
    return rules;
}

// Keyed by the pair of FOCUS crop and calendar region, so a message names both columns of the row.
TTableRules CropCalendar() {
    // A day of 0 means "no such stage" (the crop then has no stage on any day).
    TTableRules rules{"CropCalendar",
                      "MIVO",
                      {"FOCUS_INTERCEPTION_CROP_ID", "CROP_CALENDAR_REGION_ID"},
                      {
                          Doc(Col("FOCUS_INTERCEPTION_CROP_ID", K::Integer, true), "", "The FOCUS crop."),
                          Doc(Col("CROP_CALENDAR_REGION_ID", K::Text, true), "",
                              "The calendar region (CROP_CALENDAR_REGION_ID of GRIDCELLS_10K)."),
                          Doc(Col("CROP_CALENDAR_REGION_NAME", K::Text), "", "Name of the region."),
                          Doc(Ranged("EMERGENCE_DAY", K::Integer, false, 0, 366), "day of year",
                              "Emergence (0: no stages)."),
                          Doc(Ranged("MATURATION_DAY", K::Integer, false, 0, 366), "day of year",
                              "Maturation (0: no stages)."),
                          Doc(Ranged("HARVEST_DAY", K::Integer, false, 0, 366), "day of year",
                              "Harvest; senescence lasts 30 days after it (0: no stages)."),
                      }};
    rules.Meaning = "One growing season of a FOCUS crop in a calendar region (a crop may have two).";
    return rules;
}

// After the four fixed columns comes one column per TCompoundProperty from 0 up to cpCount.
// CompoundPropertyName names it and IsIntegerCompoundProperty picks Integer or Real, so a property
// added to that enumeration gets its rule here.
TTableRules CompoundProperties() {
    std::vector<TColumnRule> columns = {
        Doc(Col("COMPOUND_ID", K::Text, true), "", "The compound's number, used by APPLICATIONS."),
        Doc(Col("COMPOUND_NAME", K::Text), "", "Name in the output."),
        Doc(Col("CHEMICAL_CLASS", K::Text), "", "Class whose average fills a gap (-9999: none)."),
        Doc(Col("CHEMICAL_USE", K::Text), "", "Use whose average fills a gap left by the class."),
    };
    // A gap is NULL or the missing-value marker (-9999 or -999999).
    for (int p = 0; p < cpCount; ++p) {
        const auto property = static_cast<TCompoundProperty>(p);
        // None of these property columns is required, so Judge accepts a NULL as Ok and
        // NullMeaning documents it as a gap.
        columns.push_back(
            Doc(NullMeans(Col(CompoundPropertyName(property),
                              IsIntegerCompoundProperty(property) ? K::Integer : K::Real),
                          "a gap, filled by the class or use average (as -9999)"),
                "", "A compound property (VARIABLE_DETAILS gives its unit and the indicators it feeds)."));
    }
    TTableRules rules{"CompoundProperties", "COMPOUND", {"COMPOUND_ID"}, std::move(columns)};
    rules.Meaning = "One active ingredient with its physical, chemical and toxicological properties.";
    return rules;
}

/// The number of a judged whole number, or `fallback` when the row does not hold one.
long long WholeOf(const TRowValues& row, std::string_view column, long long fallback) {
    // Lets row rules treat an absent, NULL or rejected column as a chosen number such as 0, so
    // their comparisons need no further null checks.
    const TJudgement* j = row(column);
    return j && j->Ok && !j->IsNull ? j->Whole : fallback;
}

/// What the terrestrial model needs of a species row: a body weight above 0, at most three food
/// items, and for each item it eats a food type of 1 to 10, an energy above 0 and a moisture below
/// 100 %; an assimilation row of its table. Otherwise the pair's terrestrial model fails.
std::vector<TRowRule> SpeciesRowRules() {
    // Each check returns an empty text to pass. Checks that test Ok first leave values of the
    // wrong kind to their column's own judgement. Checks using WholeOf read a missing value as 0,
    // which then fails any range that starts at 1.
    std::vector<TRowRule> rules;
    rules.push_back({"Species_BW_g", "more than 0", E::SkipsPair,
                     [](const TRowValues& row) -> std::string {
                         const TJudgement* bw = row("Species_BW_g");
                         // NULL gives "no value"; a number such as -5 gives "-5 is not more than
                         // 0".
                         if (bw && bw->Ok && (bw->IsNull || !(bw->Number > 0)))
                             return bw->IsNull ? "no value" : Format("%g is not more than 0", {bw->Number});
                         return {};
                     },
                     false});
    // A run reads a NULL scenario as 0: the row leaves its scenario for the one of methods without one.
    rules.push_back({"Treated_Crop_Scenario", "a value (a NULL is read as scenario 0)", E::SkipsPair,
                     [](const TRowValues& row) -> std::string {
                         const TJudgement* j = row("Treated_Crop_Scenario");
                         // Only a readable NULL fails here; a value of the wrong kind fails at its
                         // column.
                         return j && j->Ok && j->IsNull ? "no value" : std::string();
                     },
                     false});
    rules.push_back({"Species_Nr", "1 to Number_of_Species", E::SkipsPair,
                     [](const TRowValues& row) -> std::string {
                         // Species_Nr 4 with Number_of_Species 3 gives "4 is outside 1 to 3
                         // (Number_of_Species)"; a NULL count reads as 0, so then any species
                         // number fails.
                         const long long nr = WholeOf(row, "Species_Nr", 0);
                         const long long count = WholeOf(row, "Number_of_Species", 0);
                         return nr >= 1 && nr <= count
                                    ? std::string()
                                    : Format("%d is outside 1 to %d (Number_of_Species)",
                                             {static_cast<int>(nr), static_cast<int>(count)});
                     },
                     false});
    rules.push_back({"Food_Items_Nr", "0 to 3", E::SkipsPair,
                     [](const TRowValues& row) -> std::string {
                         const long long n = WholeOf(row, "Food_Items_Nr", 0);
                         return n >= 0 && n <= 3 ? std::string()
                                                 : Format("%d is outside 0 to 3", {static_cast<int>(n)});
                     },
                     false});
    rules.push_back(
        {"Spec_Group_AE", "a row of TER_BIRDS_ASS (1 to 22) or TER_ANIMALS_ASS (1 to 8)", E::SkipsPair,
         [](const TRowValues& row) -> std::string {
             // The mammal limit applies when NAME contains MAMMAL in any letter case, and the bird
             // limit otherwise; Spec_Group_AE must lie from 1 to that limit.
             const TJudgement* group = row("NAME");
             const bool mammals =
                 group && group->Ok && UpperCase(group->Text).find("MAMMAL") != std::string::npos;
             const long long g = WholeOf(row, "Spec_Group_AE", 0);
             const long long last = mammals ? kMammalsAssimilationEntries : kBirdAssimilationEntries;
             return g >= 1 && g <= last
                        ? std::string()
                        : Format("%d is outside 1 to %d", {static_cast<int>(g), static_cast<int>(last)});
         },
         false});
    // Column names of the three food items, one row per item: id, energy and moisture.
    static const char* const kItems[3][3] = {{"Food_Item_ID1", "FoodEnergy1", "FoodMoistureContent1"},
                                             {"Food_Item_ID2", "FoodEnergy2", "FoodMoistureContent2"},
                                             {"Food_Item_ID3", "FoodEnergy3", "FoodMoistureContent3"}};
    for (int k = 0; k < 3; ++k) {
        // Item k, counted from 0, is eaten when Food_Items_Nr exceeds k. With Food_Items_Nr 2,
        // items 1 and 2 are checked and item 3 passes whatever it holds.
        auto eaten = [k](const TRowValues& row) { return WholeOf(row, "Food_Items_Nr", 0) > k; };
        rules.push_back({kItems[k][0], "1 to 10 for an item the species eats (k up to Food_Items_Nr)",
                         E::SkipsPair,
                         [k, eaten](const TRowValues& row) -> std::string {
                             const long long item = WholeOf(row, kItems[k][0], 0);
                             return !eaten(row) || (item >= 1 && item <= 10)
                                        ? std::string()
                                        : Format("%d is outside 1 to 10", {static_cast<int>(item)});
                         },
                         false});
        rules.push_back({kItems[k][1], "more than 0 for an item the species eats", E::SkipsPair,
                         [k, eaten](const TRowValues& row) -> std::string {
                             const TJudgement* j = row(kItems[k][1]);
                             // An eaten item needs a readable energy above 0; a NULL, a rejected
                             // value and 0 all give the same message.
                             return !eaten(row) || (j && j->Ok && !j->IsNull && j->Number > 0)
                                        ? std::string()
                                        : "no energy above 0";
                         },
                         false});
        rules.push_back({kItems[k][2], "0 to below 100 for an item the species eats", E::SkipsPair,
                         [k, eaten](const TRowValues& row) -> std::string {
                             const TJudgement* j = row(kItems[k][2]);
                             // Moisture may be NULL or unreadable even for an eaten item; only a
                             // number outside 0 to below 100 fails, and 100 itself fails.
                             return !eaten(row) || !j || !j->Ok || j->IsNull ||
                                            (j->Number >= 0 && j->Number < 100)
                                        ? std::string()
                                        : Format("%g is outside 0 to below 100", {j->Number});
                         },
                         false});
    }
    return rules;
}

/// "2, 4 to 6": whole numbers in ascending order, runs joined.
std::string NumbersText(const std::vector<long long>& numbers) {
    // Groups consecutive numbers into runs, so {2, 4, 5, 6, 9} gives "2, 4 to 6, 9". The input
    // must be ascending and without duplicates for runs to join; the caller builds it in ascending
    // order.
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts.push_back(j == i ? std::to_string(numbers[i])
                               : std::to_string(numbers[i]) + " to " + std::to_string(numbers[j]));
        i = j + 1;
    }
    return JoinStrings(parts, ", ");
}

/// The terrestrial model asks for a group (BIRDS or MAMMALS, letter case ignored) and a scenario
/// (NULL read as 0) the Number_of_Species of the first such row, then species 1 to that number one by
/// one; a number without a row fails the model for every pair of the scenario.
std::vector<TRowsProblem> MissingSpecies(const std::vector<TRowValues>& rows) {
    // Holds the species count taken from the first row of a group and scenario, and every
    // Species_Nr seen for that pair.
    struct TScenario {
        long long Count = 0;
        std::set<long long> Species;
    };
    // Keyed by upper-cased NAME and scenario number, with NULL read as 0, so rows for BIRDS and
    // birds fall into the same group.
    std::map<std::pair<std::string, long long>, TScenario> scenarios;
    for (const TRowValues& row : rows) {
        const TJudgement* name = row("NAME");
        const TJudgement* scenario = row("Treated_Crop_Scenario");
        // A value that is no number is an error of its own: the run does not get this far.
        if (!name || !scenario || !scenario->Ok)
            continue;
        const std::string group = UpperCase(name->Text);
        // Rows of any other group are skipped, because the model never asks for them.
        if (group != "BIRDS" && group != "MAMMALS")
            continue;
        // try_emplace inserts only for the first row of a key, so only that row's
        // Number_of_Species counts; a different count on later rows is ignored.
        auto [it, first] = scenarios.try_emplace({group, scenario->IsNull ? 0 : scenario->Whole});
        if (first)
            it->second.Count = WholeOf(row, "Number_of_Species", 0);
        // A NULL Species_Nr is recorded as 0, which never fills a slot from 1 upwards.
        it->second.Species.insert(WholeOf(row, "Species_Nr", 0));
    }
    std::vector<TRowsProblem> problems;
    for (const auto& [id, scenario] : scenarios) {
        std::vector<long long> missing;
        // Number_of_Species 5 with rows for species 1, 2 and 5 gives "no row for Species_Nr 3 to 4
        // (Number_of_Species is 5)". A count of 0 or below reports nothing.
        for (long long k = 1; k <= scenario.Count; ++k)
            if (!scenario.Species.count(k))
                missing.push_back(k);
        if (missing.empty())
            continue;
        problems.push_back(
            {Format("NAME %s, Treated_Crop_Scenario %d", {id.first, static_cast<int>(id.second)}),
             Format("no row for Species_Nr %s (Number_of_Species is %d): the terrestrial model "
                    "fails for the pairs of the scenario",
                    {NumbersText(missing), static_cast<int>(scenario.Count)})});
    }
    return problems;
}

// NAME is closed to BIRDS and MAMMALS with effect NotRead, so a row of another group is only
// reported. The numbered columns carry no column ranges, because their limits depend on other
// columns; the row rules check those limits, and the rows rule checks that each scenario has all
// its species.
TTableRules TerrestrialParameters() {
    std::vector<TColumnRule> columns = {
        Doc(Col("ID", K::Text, true), "", "Row number."),
        Doc(Closed(Col("NAME", K::Text), {"BIRDS", "MAMMALS"}, E::NotRead), "",
            "The group the model asks for: BIRDS or MAMMALS (a row of another group is never used)."),
        Doc(Col("Method_of_Application", K::Text), "",
            "Method the row was made for (not read by the models)."),
        Doc(Col("TaxonomicGroup_Name", K::Text), "", "Birds or mammals."),
        Doc(Col("FoodItemName1", K::Text), "", "First food item."),
        Doc(Col("FoodItemName2", K::Text), "", "Second food item."),
        Doc(Col("FoodItemName3", K::Text), "", "Third food item."),
    };
    for (const char* name :
         {"Treated_Crop_Scenario", "Number_of_Species", "Species_Nr", "Spec_Group_DEE", "Spec_Group_AE",
          "Food_Items_Nr", "Food_Item_ID1", "Food_Item_ID2", "Food_Item_ID3"})
        columns.push_back(Doc(Col(name, K::Integer), "", "Scenario, species or food-item number."));
    columns.push_back(
        Doc(Ranged("Perc_Dry_Soil", K::Integer, false, 0, 100), "%", "Share of dry soil in the diet."));
    for (const char* name : {"Species_BW_g", "Log_a", "b", "FoodEnergy1", "FoodMoistureContent1",
                             "FoodEnergy2", "FoodMoistureContent2", "FoodEnergy3", "FoodMoistureContent3"})
        columns.push_back(
            Doc(Col(name, K::Real), "", "Body weight (g), energy regression or food energy/moisture."));
    TTableRules rules{"Ter_Parameters", "MIVO", {"ID"}, std::move(columns)};
    rules.RowRules = SpeciesRowRules();
    // The column list holds the four columns MissingSpecies reads from each row.
    rules.RowsRules.push_back({"Species_Nr",
                               {"NAME", "Treated_Crop_Scenario", "Number_of_Species", "Species_Nr"},
                               "for each NAME and Treated_Crop_Scenario, a row for every species 1 to the "
                               "Number_of_Species of its first row",
                               E::SkipsPair,
                               MissingSpecies});
    rules.Meaning =
        "One bird or mammal species of a crop scenario: body weight, energy need and diet of up to three "
        "food items. A crop's SCEN_* number picks the scenario (Treated_Crop_Scenario), whose "
        "Number_of_Species rows are computed in turn.";
    return rules;
}

// Builds one assimilation table per data type from its list of food columns. Each efficiency
// column is optional and 0 to 100 as a column, but a row rule reports a NULL with SkipsPair.
TTableRules Assimilation(std::string_view dataType, std::initializer_list<const char*> values) {
    std::vector<TColumnRule> columns = {Doc(Col("ID", K::Integer, true), "", "Row number."),
                                        Doc(Col("NAME", K::Text), "", "Name of the group.")};
    // Assimilation efficiencies in percent; the terrestrial model divides by them.
    for (const char* name : values)
        columns.push_back(
            Doc(Ranged(name, K::Integer, false, 0, 100), "%", "Assimilation efficiency of the food."));
    TTableRules rules{dataType, "MIVO", {"ID"}, std::move(columns)};
    for (const char* name : values)
        rules.RowRules.push_back({name, "a value (the terrestrial model divides by it)", E::SkipsPair,
                                  [name](const TRowValues& row) -> std::string {
                                      const TJudgement* j = row(name);
                                      return j && j->Ok && j->IsNull ? "no value" : std::string();
                                  },
                                  false});
    rules.Meaning = "Assimilation efficiency per food type.";
    return rules;
}

// One Boolean column for each name in kIndicatorNames follows the fixed columns, so the table
// grows with the indicator list.
TTableRules VariableDetails() {
    std::vector<TColumnRule> columns = {
        Doc(Col("var_name", K::Text, true), "", "The variable (a compound property's column name)."),
        Doc(Col("var_topic", K::Text), "", "COMPOUND for compound properties."),
        Doc(Col("var_label", K::Text), "", "Label."),
        Doc(Col("var_descr", K::Text), "", "Description."),
        Doc(Col("var_unit", K::Text), "", "Unit."),
        Doc(Col("var_data_type", K::Text), "", "Data type."),
        Doc(Col("mvr", K::Boolean), "", "Flag of the variable."),
        Doc(Col("range_min", K::Real), "", "Smallest plausible value."),
        Doc(Col("range_max", K::Real), "", "Largest plausible value."),
        Doc(Col("default_value", K::Real), "", "Default value."),
    };
    for (const char* indicator : kIndicatorNames)
        columns.push_back(Doc(Col(indicator, K::Boolean), "", "The indicator depends on the variable."));
    TTableRules rules{"VariableDetails", "MIVO", {"var_name"}, std::move(columns)};
    rules.Meaning = "One model input with the indicators that depend on it (the compound status).";
    return rules;
}

// Keyed by method and formulation together; all five exposure columns are required and at least 0.
TTableRules Poem() {
    std::vector<TColumnRule> columns = {
        Doc(Col("METHOD_OF_APPLICATION", K::Text), "", "Method (matched ignoring letter case)."),
        Doc(Col("FORMULATION", K::Text), "", "Formulation (matched ignoring letter case)."),
    };
    for (const char* name :
         {"MIX_LOAD_INHAL", "MIX_LOAD_HAND", "APPLIC_INHAL", "APPLIC_HAND", "APPLIC_DERMAL"})
        columns.push_back(Doc(Ranged(name, K::Real, true, 0, kInf), "mg/kg a.i.",
                              "Operator exposure of mixing/loading or application."));
    TTableRules rules{"POEM", "MIVO", {"METHOD_OF_APPLICATION", "FORMULATION"}, std::move(columns)};
    rules.Meaning = "Operator exposure per method and formulation (the first row of a pair counts).";
    return rules;
}

// Builds the rules of every data type once for AllValidationRules. ValidationRules returns the
// first table whose DataType equals the name regardless of case, so a repeated DataType here would
// hide the later table.
std::vector<TTableRules> MakeRules() {
    std::vector<TTableRules> rules;
    // Small single-column tables of the USAGE database are listed inline, each keyed by its only
    // column.
    rules.push_back(
        {"Years", "USAGE", {"YEAR"}, {Doc(Col("YEAR", K::Integer, true), "", "A year with applications.")}});
    rules.push_back(
        {"ApplicationCropsInUse",
         "USAGE",
         {"application_crop_id"},
         {Doc(Col("application_crop_id", K::Integer, true), "", "A crop the applications name.")}});
    rules.push_back(Crops());
    rules.push_back(CropCalendar());
    // Here COMPOUND_ID is judged as Integer, while CompoundProperties declares it Text; each data
    // type is judged by its own rules.
    rules.push_back({"CompoundsInUse",
                     "USAGE",
                     {"COMPOUND_ID"},
                     {Doc(Col("COMPOUND_ID", K::Integer, true), "", "A compound the applications name.")}});
    rules.push_back(CompoundProperties());
    rules.push_back(Applications());
    // The Applications vocabulary of methods comes from kMethodCodes, not from rows of this table.
    TTableRules methods{"ApplicationMethods",
                        "MIVO",
                        {"METHOD_OF_APPLICATION"},
                        {Doc(Col("METHOD_OF_APPLICATION", K::Text, true), "", "Method code."),
                         Doc(Col("DESCRIPTION", K::Text), "", "Description.")}};
    methods.Meaning = "The methods of application with their descriptions.";
    rules.push_back(std::move(methods));
    rules.push_back(GridCells());
    // "SumOfCM_*" ends in '*', so it matches every column that starts with SumOfCM_, regardless of
    // case.
    rules.push_back({"AreaGrownInNUTS1",
                     "MIVO",
                     {"NUTS1"},
                     {Doc(Col("NUTS1", K::Text), "", "Region code."),
                      Doc(Col("SumOfCM_*", K::Real), "ha", "Total area of the crop in the region.")}});
    // The Unit of PARAMETER_VALUE names the column PARAMETER_UNIT instead of giving a fixed unit.
    TTableRules parameters{
        "Parameters",
        "MIVO",
        {"PARAMETER_ID"},
        {Doc(Col("PARAMETER_ID", K::Text, true), "", "Name by which the models ask for the value."),
         Doc(Col("PARAMETER_NAME", K::Text), "", "Label."),
         Doc(Col("PARAMETER_VALUE", K::Real, true), "PARAMETER_UNIT", "The value."),
         Doc(Col("DEFAULT_VALUE", K::Real), "", "Value offered as default."),
         Doc(Col("PARAMETER_UNIT", K::Text), "", "Unit."), Doc(Col("WORKPACKAGE", K::Text), "", "Model."),
         Doc(Col("DEFINITION", K::Text), "", "Definition.")}};
    parameters.Meaning = "The models' named constants.";
    rules.push_back(std::move(parameters));
    rules.push_back(TerrestrialParameters());
    rules.push_back(Assimilation("TER_Birds_ASS", {"ANIMALPREY", "FRUITS", "HERBAGE", "SEEDS"}));
    rules.push_back(
        Assimilation("TER_ANIMALS_ASS", {"Vertebrates", "Insects", "Nuts", "Seeds", "Grasses",
                                         "Mixed_vegetation", "Crops_Forbs", "Tree_browse", "Hay"}));
    rules.push_back(VariableDetails());
    rules.push_back(Poem());
    return rules;
}

/// "7", "-0.5", "1.5E-07": the shortest text that reads back as the same number.
std::string NumberText(double value) {
    // std::to_chars without a format gives the shortest text that reads back as the same double,
    // and 32 bytes hold any double; to_string is used only if to_chars reports an error.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// Only spaces and tabs are stripped, as in TryStrToInt; any other whitespace stays and makes a
// number unreadable.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A '*' is special only at the start, the end or both. "CM_*" is a prefix test, "*_HA" a suffix
// test and "*CM_*" a substring test, each ignoring case; a pattern without '*' is compared whole.
// A lone '*' counts only as leading, and its empty core ends every name, so it matches anything.
bool GlobMatches(std::string_view pattern, std::string_view name) {
    const bool leading = !pattern.empty() && pattern.front() == '*';
    const bool trailing = pattern.size() > 1 && pattern.back() == '*';
    if (!leading && !trailing)
        return SameText(pattern, name);
    // The core is the pattern without its star or stars, upper-cased like the name so that the
    // searches below ignore case.
    std::string core = UpperCase(std::string(
        pattern.substr(leading ? 1 : 0, pattern.size() - (leading ? 1 : 0) - (trailing ? 1 : 0))));
    const std::string upper = UpperCase(std::string(name));
    if (leading && trailing)
        return upper.find(core) != std::string::npos;
    if (trailing)
        return upper.rfind(core, 0) == 0;
    return upper.size() >= core.size() && upper.compare(upper.size() - core.size(), core.size(), core) == 0;
}

// Accepts true, yes, -1 and 1, or false, no and 0, in any letter case and with blanks around them.
// Anything else returns false and leaves flag unchanged.
bool ParseFlag(std::string_view text, bool& flag) {
    const std::string t(TrimBlanks(text));
    for (const char* yes : {"true", "yes", "-1", "1"})
        if (SameText(t, yes))
            return flag = true, true;
    for (const char* no : {"false", "no", "0"})
        if (SameText(t, no))
            return flag = false, true;
    return false;
}

}  // namespace

// ---- TColumnRule

bool TColumnRule::Matches(std::string_view column) const {
    return GlobMatches(Column, column);
}

// A rule has a range when either bound is finite.
bool TColumnRule::HasRange() const {
    return Min != -kInf || Max != kInf;
}

// The missing marker is tested first, so it passes even outside the bounds. With Min 0, Positive
// rejects 0 because MinExclusive demands a value above Min, while Ranged accepts it. Max is
// inclusive in both cases.
bool TColumnRule::InRange(double value) const {
    if (MissingAllowed && value == kRefDataMissing)
        return true;
    if (MinExclusive ? !(value > Min) : !(value >= Min))
        return false;
    return value <= Max;
}

// The text after "is outside" in messages: bounds 0 and 100 give "0 to 100", and a lone exclusive
// Min of 0 gives "more than 0".
std::string TColumnRule::RangeText() const {
    if (Min != -kInf && Max != kInf)
        return NumberText(Min) + " to " + NumberText(Max);
    if (Min != -kInf)
        return (MinExclusive ? "more than " : "at least ") + NumberText(Min);
    if (Max != kInf)
        return "at most " + NumberText(Max);
    return "any value";
}

// An empty vocabulary allows any text; otherwise the trimmed text must equal one of the words
// regardless of case, so " gb " matches GB.
bool TColumnRule::Allows(std::string_view text) const {
    if (Vocabulary.empty())
        return true;
    const std::string trimmed = Trim(std::string(text));
    for (std::string_view allowed : Vocabulary)
        if (SameText(allowed, trimmed))
            return true;
    return false;
}

// Quotes each word and joins the last with "or": 'EC', 'GRANULAR' or 'WP'.
std::string TColumnRule::VocabularyText() const {
    std::string text;
    for (std::size_t i = 0; i < Vocabulary.size(); ++i) {
        if (i > 0)
            text += i + 1 == Vocabulary.size() ? " or " : ", ";
        text += "'" + std::string(Vocabulary[i]) + "'";
    }
    return text;
}

// Phrases used in messages; NotRead, and any value the switch does not name, give "the value is
// not used".
std::string_view RunEffectText(TRunEffect effect) {
    switch (effect) {
        case TRunEffect::EndsRun:
            return "the run stops";
        case TRunEffect::RejectsApplication:
            return "the application is rejected";
        case TRunEffect::SkipsPair:
            return "the pairs are not assessed";
        case TRunEffect::FallsBack:
            return "the run falls back to a default and says so";
        case TRunEffect::ComputesWrongly:
            return "the run computes with a wrong value";
        case TRunEffect::NotRead:
            break;
    }
    return "the value is not used";
}

// EndsRun and ComputesWrongly give false here.
bool IsWarningEffect(TRunEffect effect) {
    // The run goes on and names the value in its issues file: the user may accept that.
    return effect == TRunEffect::RejectsApplication || effect == TRunEffect::FallsBack ||
           effect == TRunEffect::SkipsPair || effect == TRunEffect::NotRead;
}

const std::vector<std::string_view>& ApplicationMethodCodes() {
    return kMethodCodes;
}

const std::vector<std::string_view>& FormulationCodes() {
    return kFormulationCodes;
}

// Both codes are looked up regardless of case, and an unknown code on either side gives false; gs
// with wp is allowed, while DUST with any formulation is not.
bool IsValidMethodForFormulation(std::string_view method, std::string_view formulation) {
    const int m = IndexIn(kMethodCodes, method), f = IndexIn(kFormulationCodes, formulation);
    return m >= 0 && f >= 0 && kMethodFormulation[m][f];
}

// cropSystem is 0 for open field and 1 for greenhouse, the numbers CropSystemOfText gives; any
// other number gives false. LVM, for example, is allowed only in a greenhouse.
bool IsValidMethodForCropSystem(std::string_view method, int cropSystem) {
    const int m = IndexIn(kMethodCodes, method);
    return m >= 0 && (cropSystem == 0 || cropSystem == 1) && kMethodCropSystem[m][cropSystem];
}

// Only GREENHOUSE in any letter case gives 1; any other text, empty text included, counts as open
// field.
int CropSystemOfText(std::string_view text) {
    return SameText(text, "GREENHOUSE") ? 1 : 0;
}

// Gives no problem when the column has no vocabulary, when the value already failed Judge, or for
// a NULL with a NullMeaning. A NULL in a closed column without NullMeaning is checked as empty
// text and reported as '' is none of the words.
std::string VocabularyProblem(const TColumnRule& rule, const TJudgement& judgement) {
    if (rule.Vocabulary.empty() || !judgement.Ok || (judgement.IsNull && !rule.NullMeaning.empty()))
        return {};
    if (rule.Allows(judgement.Text))
        return {};
    return Format("'%s' is none of %s", {judgement.Text, rule.VocabularyText()});
}

// ---- TTableRules

const TColumnRule* TTableRules::Find(std::string_view column) const {
    // Returns the first matching rule in list order, so an exact name placed before a pattern wins
    // over it.
    for (const auto& rule : Columns)
        if (rule.Matches(column))
            return &rule;
    return nullptr;
}

// Asserts instead of returning null, for callers that need a rule for every column they request.
const TColumnRule& TTableRules::Rule(std::string_view column) const {
    const auto* rule = Find(column);
    MIVO_ASSERT_MSG(rule != nullptr, "No validation rule for column " + std::string(column),
                    "Model\\RefData\\ValidationRules");
    return *rule;
}

const std::vector<TTableRules>& AllValidationRules() {
    // Built on first use; references into it stay valid for the rest of the program, which
    // TRowReader relies on.
    static const std::vector<TTableRules> rules = MakeRules();
    return rules;
}

// Returns the first table whose DataType equals the name regardless of case; an unknown data type
// raises an assertion.
const TTableRules& ValidationRules(std::string_view dataType) {
    for (const auto& table : AllValidationRules())
        if (SameText(table.DataType, dataType))
            return table;
    RaiseAssertion("No validation rules for " + std::string(dataType), "Model\\RefData\\ValidationRules",
                   __LINE__);
}

// ---- values

TRawValue TRawValue::OfInteger(std::int64_t value) {
    TRawValue raw;
    raw.Kind = Type::Integer;
    raw.Integer = value;
    return raw;
}

TRawValue TRawValue::OfReal(double value) {
    TRawValue raw;
    raw.Kind = Type::Real;
    raw.Real = value;
    return raw;
}

TRawValue TRawValue::OfText(std::string text) {
    TRawValue raw;
    raw.Kind = Type::Text;
    raw.Text = std::move(text);
    return raw;
}

// The text shown in messages: NULL, the integer, the shortest text of a real, or the stored text
// as it is.
std::string TRawValue::Display() const {
    switch (Kind) {
        case Type::Null:
            return "NULL";
        case Type::Integer:
            return std::to_string(Integer);
        case Type::Real:
            return NumberText(Real);
        default:
            return Text;
    }
}

// Keeps the judged text when it is a failed value, a NULL or already reads as an integer;
// otherwise shows Whole. A stored 12.0 judged Integer has empty Text and shows "12", and text "
// 12.0" also becomes "12".
std::string IdentifierText(const TJudgement& judgement) {
    int value = 0;
    if (!judgement.Ok || judgement.IsNull || TryStrToInt(judgement.Text, value))
        return judgement.Text;
    return std::to_string(judgement.Whole);
}

// Accepts a decimal number with blanks around it and an optional sign, so " +.5 " gives 0.5.
// Trailing text, an exponent out of range or a non-finite result fails and leaves value unchanged.
bool TryParseNumber(std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // from_chars also reads "nan" and "inf": a table holds neither.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    // The first digit or point must follow the optional '-', which rejects words from_chars would
    // read, such as "nan" and "inf"; a lone "-" fails here too.
    if (!(first >= '0' && first <= '9') && first != '.')
        return false;
    double parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string NonFiniteProblem(const TRawValue& value) {
    // A stored infinity or NaN is no value of any kind: it would reach the output as INF or turn a
    // comparison silently false.
    if (value.Kind != TRawValue::Type::Real || std::isfinite(value.Real))
        return {};
    return "'" + value.Display() + "' is not a finite number";
}

// Works in stages. Text is filled only where it is read, a NULL is settled by Required alone, and
// a non-finite real fails; then the rule's kind decides. Text accepts anything, Date takes ISO
// text or a day number, Boolean takes a flag word or a number that is true when nonzero, and
// Integer and Real parse the value and then check the range. Ok stays false, with Problem set, at
// whichever stage rejects.
TJudgement Judge(const TColumnRule& rule, const TRawValue& value, bool checkRange) {
    TJudgement j;
    // Numbers get their text only where a text is read (formatting every number would cost more than
    // the judging itself).
    if (value.Kind == TRawValue::Type::Text)
        j.Text = value.Text;
    else if (rule.Kind == TValueKind::Text && value.Kind != TRawValue::Type::Null)
        j.Text = value.Display();
    if (value.Kind == TRawValue::Type::Null) {
        j.IsNull = true;
        j.Text.clear();
        // A NULL never reaches the range check, so an optional column accepts it whatever its
        // range.
        j.Ok = !rule.Required;
        if (!j.Ok)
            j.Problem = "no value";
        return j;
    }
    auto quoted = [&value] { return "'" + value.Display() + "'"; };
    // Non-finite reals fail before the kind switch, so even a Text column rejects a stored
    // infinity.
    if (std::string nonFinite = NonFiniteProblem(value); !nonFinite.empty()) {
        j.Problem = std::move(nonFinite);
        return j;
    }
    switch (rule.Kind) {
        case TValueKind::Text:
            // A text column accepts any stored value, a number included, through the display text
            // set above.
            j.Ok = true;
            return j;
        case TValueKind::Date: {
            if (value.Kind == TRawValue::Type::Text) {
                TDateTime date = 0;
                // TryParseIsoDateTime decides which forms are accepted; blanks around the text are
                // trimmed first.
                if (!TryParseIsoDateTime(std::string(TrimBlanks(value.Text)), date)) {
                    j.Problem = quoted() + " is not a date";
                    return j;
                }
                j.Number = date;
            } else {
                j.Number =
                    value.Kind == TRawValue::Type::Integer ? static_cast<double>(value.Integer) : value.Real;
                // A day number from 1 January 0001 to 31 December 9999.
                if (!(j.Number >= -693593.0 && j.Number < 2958466.0)) {
                    j.Problem = quoted() + " is not a date";
                    return j;
                }
            }
            j.Ok = true;
            return j;
        }
        case TValueKind::Boolean: {
            bool flag = false;
            if (value.Kind == TRawValue::Type::Text) {
                // "Yes" gives 1, while "maybe" gives "'maybe' is not a yes/no value".
                if (!ParseFlag(value.Text, flag)) {
                    j.Problem = quoted() + " is not a yes/no value";
                    return j;
                }
            } else {
                // A stored number is a flag by being nonzero, so 2 and 0.5 both read as true.
                flag = value.Kind == TRawValue::Type::Integer ? value.Integer != 0 : value.Real != 0.0;
            }
            j.Number = flag ? 1 : 0;
            j.Ok = true;
            return j;
        }
        case TValueKind::Integer:
        case TValueKind::Real:
            break;
    }
    double number = 0;
    if (value.Kind == TRawValue::Type::Integer) {
        number = static_cast<double>(value.Integer);
        // A stored integer keeps its exact 64-bit value in Whole even where number rounds it.
        j.Whole = value.Integer;
    } else if (value.Kind == TRawValue::Type::Real) {
        number = value.Real;
    } else if (!TryParseNumber(value.Text, number)) {
        j.Problem =
            quoted() + (rule.Kind == TValueKind::Integer ? " is not a whole number" : " is not a number");
        return j;
    }
    if (rule.Kind == TValueKind::Integer && value.Kind != TRawValue::Type::Integer) {
        // A value not stored as an integer must be whole and within 9e15, below which a double
        // represents every integer exactly; "3.0" passes as 3, while 3.5 and 1e20 fail.
        if (number != std::floor(number) || std::fabs(number) > 9.0e15) {
            j.Problem = quoted() + " is not a whole number";
            return j;
        }
        j.Whole = static_cast<std::int64_t>(number);
    }
    j.Number = number;
    // With checkRange false a caller gets an out-of-range value whose kind is still checked. A
    // failed range leaves Number and Whole filled, and the message uses the stored text, as in "12
    // is outside 0 to 8".
    if (checkRange && !rule.InRange(number)) {
        j.Problem = value.Display() + " is outside " + rule.RangeText();
        return j;
    }
    j.Ok = true;
    return j;
}

}  // namespace mivo
