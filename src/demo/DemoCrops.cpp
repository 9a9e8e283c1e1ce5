/*
 * Holds the fixed table of application crops with their interception, drift, runoff, erosion and
 * bee-stage data, a season table of FOCUS interception crops, and rules for how much of each crop
 * map code a grid cell grows. Crops and Find read the table, Calendar expands every season into
 * four calendar regions by shifting its days, and MapCodeWeight turns a cell's temperature,
 * rainfall, slope, texture and district values into a relative weight that the crop area
 * distribution divides by the sum over all codes of the cell.
 */
#include "demo/DemoCrops.h"

#include <algorithm>

#include "demo/DemoGeography.h"

namespace mivo::demo {

namespace {

// Interception after the FOCUS groundwater crop interception tables, LAI and re-entry transfer
// coefficients of the order used in worker exposure guidance, USLE C factors of the order of the
// RUSLE handbooks; see docs/demo-data.md.
const std::vector<TDemoCrop> kCrops = {
    // id name                       mivo  mivo name            focus focus name                  map    LAI
    // TF    Imin Imax drift group             CN group          erosion       USLE C (F, E, M, S)       GH
    // flags(F,E,M,S)             birds/mammals GS, ST
    {11,
     "Winter wheat",
     1,
     "Wheat",
     1,
     "cereals, winter",
     "SWHE",
     5.0,
     1500,
     0.0,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.45, 0.35, 0.08, 0.25},
     false,
     {false, false, false, false},
     1,
     1,
     11,
     11},
    {12,
     "Durum wheat",
     1,
     "Wheat",
     1,
     "cereals, winter",
     "DWHE",
     4.5,
     1500,
     0.0,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.45, 0.35, 0.08, 0.25},
     false,
     {false, false, false, false},
     1,
     1,
     11,
     11},
    {13,
     "Spring barley",
     2,
     "Barley",
     2,
     "cereals, spring",
     "BARL",
     4.0,
     1500,
     0.0,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.50, 0.40, 0.10, 0.25},
     false,
     {false, false, false, false},
     1,
     1,
     11,
     11},
    {14,
     "Winter barley",
     2,
     "Barley",
     1,
     "cereals, winter",
     "BARL",
     4.5,
     1500,
     0.0,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.45, 0.35, 0.08, 0.25},
     false,
     {false, false, false, false},
     1,
     1,
     11,
     11},
    {15,
     "Winter rye",
     3,
     "Rye",
     1,
     "cereals, winter",
     "RYEM",
     4.5,
     1500,
     0.0,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.45, 0.35, 0.08, 0.25},
     false,
     {false, false, false, false},
     1,
     1,
     11,
     11},
    {16,
     "Oats",
     4,
     "Oats",
     2,
     "cereals, spring",
     "OATS",
     4.0,
     1500,
     0.0,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.50, 0.40, 0.10, 0.25},
     false,
     {false, false, false, false},
     1,
     1,
     11,
     11},
    {17,
     "Grain maize",
     5,
     "Maize",
     3,
     "maize",
     "MAIZ",
     4.0,
     1500,
     0.0,
     0.75,
     "arable",
     "row fruits",
     "row crops",
     {0.60, 0.50, 0.20, 0.30},
     false,
     {false, false, false, false},
     2,
     2,
     12,
     12},
    {18,
     "Potatoes",
     6,
     "Potatoes",
     4,
     "potatoes",
     "POTA",
     4.0,
     2500,
     0.0,
     0.8,
     "arable",
     "row fruits",
     "row crops",
     {0.60, 0.50, 0.20, 0.35},
     false,
     {false, false, false, false},
     2,
     2,
     12,
     12},
    {19,
     "Sugar beet",
     7,
     "Sugar beet",
     5,
     "sugar beets",
     "SUGB",
     4.0,
     2500,
     0.0,
     0.9,
     "arable",
     "row fruits",
     "row crops",
     {0.60, 0.55, 0.15, 0.30},
     false,
     {false, false, false, false},
     2,
     2,
     12,
     12},
    {20,
     "Winter oilseed rape",
     8,
     "Rape seed",
     6,
     "oil seed rape, winter",
     "RAPE",
     4.0,
     2500,
     0.4,
     0.9,
     "arable",
     "arable crops",
     "cereals",
     {0.45, 0.30, 0.10, 0.25},
     false,
     {false, false, true, false},
     1,
     1,
     11,
     11},
    {21,
     "Sunflower",
     9,
     "Sunflower",
     7,
     "sunflower",
     "SUNF",
     3.5,
     2500,
     0.0,
     0.8,
     "arable",
     "row fruits",
     "row crops",
     {0.60, 0.50, 0.20, 0.35},
     false,
     {false, false, true, false},
     2,
     2,
     12,
     12},
    {22,
     "Field peas",
     10,
     "Pulses",
     8,
     "legumes",
     "PULS",
     3.5,
     2500,
     0.0,
     0.7,
     "arable",
     "arable crops",
     "row crops",
     {0.50, 0.45, 0.15, 0.30},
     false,
     {false, false, true, false},
     1,
     1,
     11,
     11},
    {23,
     "Onions",
     11,
     "Other vegetables",
     9,
     "vegetables, bulb",
     "OVEG",
     2.0,
     3000,
     0.1,
     0.4,
     "small vegetables",
     "row fruits",
     "vegetables",
     {0.60, 0.55, 0.40, 0.45},
     false,
     {false, false, false, false},
     3,
     3,
     0,
     0},
    {24,
     "Lettuce",
     11,
     "Other vegetables",
     10,
     "vegetables, leafy",
     "OVEG",
     2.5,
     3000,
     0.0,
     0.7,
     "small vegetables",
     "row fruits",
     "vegetables",
     {0.60, 0.50, 0.30, 0.40},
     false,
     {false, false, false, false},
     3,
     3,
     0,
     0},
    {25,
     "Cabbage",
     11,
     "Other vegetables",
     11,
     "vegetables, leafy large",
     "OVEG",
     3.0,
     3000,
     0.25,
     0.9,
     "large vegetables",
     "row fruits",
     "vegetables",
     {0.60, 0.50, 0.20, 0.35},
     false,
     {false, false, false, false},
     3,
     3,
     0,
     0},
    {26,
     "Strawberries",
     12,
     "Strawberries",
     12,
     "strawberries",
     "STRA",
     2.5,
     3000,
     0.3,
     0.6,
     "arable and small vegetables",
     "row fruits",
     "vegetables",
     {0.40, 0.35, 0.25, 0.30},
     false,
     {false, false, true, false},
     3,
     3,
     0,
     0},
    {27,
     "Apples",
     13,
     "Apples",
     13,
     "pome/stone fruit",
     "APPL",
     3.0,
     4500,
     0.5,
     0.8,
     "fruits",
     "fruits",
     "permanent",
     {0.15, 0.12, 0.08, 0.10},
     false,
     {false, true, false, false},
     4,
     4,
     0,
     0},
    {28,
     "Pears",
     14,
     "Pears",
     13,
     "pome/stone fruit",
     "PEAR",
     3.0,
     4500,
     0.5,
     0.8,
     "fruits",
     "fruits",
     "permanent",
     {0.15, 0.12, 0.08, 0.10},
     false,
     {false, true, false, false},
     4,
     4,
     0,
     0},
    {29,
     "Vines",
     15,
     "Grapes",
     14,
     "vines",
     "VINE",
     2.5,
     4500,
     0.4,
     0.85,
     "vines",
     "fruits",
     "permanent",
     {0.45, 0.40, 0.30, 0.35},
     false,
     {false, false, false, false},
     5,
     5,
     0,
     0},
    {30,
     "Hops",
     16,
     "Hops",
     15,
     "hops",
     "HOPS",
     4.0,
     4500,
     0.2,
     0.8,
     "hops",
     "row fruits",
     "permanent",
     {0.40, 0.35, 0.15, 0.25},
     false,
     {false, false, false, false},
     4,
     4,
     0,
     0},
    {31,
     "Grassland",
     17,
     "Grass",
     16,
     "grass/alfalfa",
     "GRAS",
     3.0,
     1500,
     0.4,
     0.9,
     "arable",
     "grassland",
     "grassland",
     {0.02, 0.02, 0.01, 0.01},
     false,
     {false, false, false, false},
     6,
     6,
     0,
     0},
    {32,
     "Tree nursery",
     18,
     "Nurseries",
     17,
     "ornamentals, outdoor",
     "NURS",
     3.0,
     5000,
     0.3,
     0.7,
     "fruits",
     "fruits",
     "permanent",
     {0.20, 0.15, 0.10, 0.12},
     false,
     {false, false, false, false},
     4,
     4,
     0,
     0},
    {33,
     "Tomatoes (glasshouse)",
     19,
     "Tomatoes",
     18,
     "tomatoes, protected",
     "TOMA",
     3.0,
     5000,
     0.2,
     0.8,
     "large vegetables",
     "arable crops",
     "protected",
     {0.0, 0.0, 0.0, 0.0},
     true,
     {false, false, false, false},
     0,
     0,
     0,
     0},
    {34,
     "Cut flowers (glasshouse)",
     20,
     "Flowers",
     19,
     "ornamentals, protected",
     "FLOW",
     2.5,
     5000,
     0.2,
     0.7,
     "large vegetables",
     "arable crops",
     "protected",
     {0.0, 0.0, 0.0, 0.0},
     true,
     {false, false, false, false},
     0,
     0,
     0,
     0},
};

// One season as days of the year; a FOCUS id may appear more than once (id 10 has an early and a
// late season), and Calendar makes four rows from each entry.
struct TSeason {
    int FocusCropId, Emergence, Maturation, Harvest;
};
// Days of the year in the central zone; seasons that cross the new year have emergence > harvest.
const TSeason kSeasons[] = {
    {1, 285, 165, 210},  {2, 100, 170, 220},  {3, 130, 210, 280}, {4, 125, 190, 250}, {5, 110, 190, 280},
    {6, 250, 110, 200},  {7, 120, 190, 260},  {8, 100, 160, 205}, {9, 95, 170, 230},  {10, 90, 130, 160},
    {10, 190, 230, 270}, {11, 140, 220, 290}, {12, 60, 120, 190}, {13, 90, 150, 270}, {14, 100, 170, 270},
    {15, 110, 180, 250}, {16, 60, 120, 300},  {17, 80, 140, 290}, {18, 20, 90, 320},  {19, 10, 60, 340},
};

}  // namespace

// Returns the namespace-level table itself, so the reference stays valid for the whole program
// run.
const std::vector<TDemoCrop>& TDemoCrops::Crops() {
    return kCrops;
}

// Linear search that returns the first crop with the id, or nullptr when no entry has it; the
// table's ids run from 11 to 34.
const TDemoCrop* TDemoCrops::Find(int id) {
    for (const auto& crop : kCrops)
        if (crop.Id == id)
            return &crop;
    return nullptr;
}

// Regions 1 to 3 have their own names; every other value, including 0 or a negative number, yields
// the Mediterranean name.
std::string TDemoCrops::CalendarRegionName(int region) {
    switch (region) {
        case 1:
            return "Northern zone";
        case 2:
            return "Central zone";
        case 3:
            return "Southern zone";
        default:
            return "Mediterranean zone";
    }
}

// Each TSeason entry gives four rows, one per region 1 to 4, with days shifted by shift[region]
// (index 0 is never used). For a spring season the three days all move by the shift; for a winter
// season emergence moves the opposite way. Worked example: FOCUS 1 (285, 165, 210) is a winter
// season, so region 1 (shift 10) gives 275, 175, 220 and region 4 (shift −20) gives 305, 145, 190.
// Days are not wrapped into the year range.
std::vector<TDemoCalendarRow> TDemoCrops::Calendar() {
    // Spring comes about ten days later per zone northwards; winter crops are sown earlier there.
    // Protected crops keep their calendar everywhere.
    const int shift[5] = {0, 10, 0, -10, -20};
    std::vector<TDemoCalendarRow> rows;
    for (const TSeason& s : kSeasons) {
        for (int region = 1; region <= 4; ++region) {
            // FOCUS ids 18 and 19 are the glasshouse tomatoes and flowers in kCrops, which keep
            // the central zone days in every region.
            const bool protectedCrop = s.FocusCropId >= 18;
            const int d = protectedCrop ? 0 : shift[region];
            // A season that crosses the new year is recognised only by emergence lying after
            // harvest in the year.
            const bool winter = s.Emergence > s.Harvest;
            rows.push_back({s.FocusCropId, region, CalendarRegionName(region),
                            winter ? s.Emergence - d : s.Emergence + d, s.Maturation + d, s.Harvest + d});
        }
    }
    // Orders rows by FOCUS crop, then region; the sort is stable, so the two seasons of FOCUS 10
    // stay in table order (early before late) within each region.
    std::stable_sort(rows.begin(), rows.end(), [](const TDemoCalendarRow& a, const TDemoCalendarRow& b) {
        return a.FocusCropId != b.FocusCropId ? a.FocusCropId < b.FocusCropId : a.Region < b.Region;
    });
    return rows;
}

// Returns 0 for a code not listed. The result is only a relative weight, since the caller divides
// it by the cell's sum over all codes. Worked examples: SWHE on texture 3 at 10 degC and 4 % slope
// gives 0.30 · 1 · 1 = 0.30, and the same cell at 10 % slope gives 0.12. DWHE at 13.5 degC gives
// 0.10 · 0.5 = 0.05. RICE, SOYA, TOBA, CITR and OLIV match no MapCode in kCrops but still take a
// share of a cell's land when the caller passes them.
double TDemoCrops::MapCodeWeight(const std::string& code, const TDemoCell& cell) {
    const double T = cell.TempAnn_C, P = cell.PrecipAnn_mm, s = cell.SlopePct;
    const int tex = cell.SoilTextureClass;
    const double g = cell.GreenhouseDistrict;
    // Texture class 8 is the organic soil class that FillSoilAndClimate sets in cool, wet
    // lowlands.
    const bool peat = tex == 8;
    auto between = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (code == "SWHE")
        return (between(tex, 2, 4) ? 0.30 : 0.14) * (between(T, 7.5, 15) ? 1.0 : 0.3) * (s < 8 ? 1.0 : 0.4);
    if (code == "DWHE")
        return T > 12 ? 0.10 * std::min(1.0, (T - 12) / 3) : 0;
    if (code == "BARL")
        return T < 11 ? 0.18 : 0.12;
    if (code == "RYEM")
        return T < 10.5 ? (tex == 1 ? 0.14 : 0.02) : 0.005;
    if (code == "OATS")
        return P > 750 ? 0.06 : 0.03;
    // Rises linearly from 8.5 degC and reaches its ceiling at 10.5 degC, e.g. 9.5 degC gives 0.15
    // · 0.5 = 0.075; at or below 8.5 degC a floor of 0.01 remains.
    if (code == "MAIZ")
        return T > 8.5 ? 0.15 * std::min(1.0, (T - 8.5) / 2) : 0.01;
    if (code == "RICE")
        return T > 15 && s < 1.5 ? 0.04 : 0;
    if (code == "POTA")
        return tex <= 2 ? 0.07 : 0.02;
    if (code == "SUGB")
        return (tex == 3 || tex == 4) && s < 5 && T < 13 ? 0.07 : 0.005;
    if (code == "RAPE")
        return T < 12.5 ? 0.09 : 0.02;
    if (code == "SUNF")
        return T > 11 ? 0.06 + (P < 700 ? 0.03 : 0) : 0;
    if (code == "SOYA")
        return T > 12 ? 0.03 : 0;
    if (code == "TOBA")
        return T > 12.5 ? 0.004 : 0;
    if (code == "PULS")
        return 0.025;
    // GreenhouseDistrict lies in [0, 1], so protected and vegetable codes get a small base weight
    // everywhere and a larger one near the glasshouse centres.
    if (code == "TOMA")
        return 0.0006 + 0.03 * g;
    if (code == "OVEG")
        return 0.015 + 0.05 * g;
    if (code == "STRA")
        return 0.004 + 0.01 * g;
    if (code == "APPL")
        return between(T, 7.5, 14.5) ? (between(s, 2, 14) ? 0.03 : 0.008) : 0.002;
    if (code == "PEAR")
        return between(T, 8, 15) ? (between(s, 2, 14) ? 0.01 : 0.003) : 0;
    if (code == "CITR")
        return T > 15 ? 0.03 : 0;
    if (code == "OLIV")
        return T > 14.5 && P < 850 ? 0.07 : 0;
    // Needs more than 2 % slope and gains weight over the first degree above 10 degC, e.g. 10.5
    // degC on 3 % slope gives 0.09 · 0.5 = 0.045.
    if (code == "VINE")
        return T > 10 && s > 2 ? 0.09 * std::min(1.0, T - 10) : 0;
    // HopDistrict is 0 outside the hop valleys, so hops grow only near a hop centre.
    if (code == "HOPS")
        return 0.05 * cell.HopDistrict;
    if (code == "NURS")
        return 0.003 + 0.01 * g;
    if (code == "FLOW")
        return 0.0004 + 0.02 * g;
    // Grows with rainfall, slope and peat, e.g. 1000 mm on a 5 % slope peat cell gives 0.18 + 0.25
    // + 0.10 + 0.6 = 1.13, which is why peat lowlands end up mostly grassland.
    if (code == "GRAS")
        return 0.18 + (P > 900 ? 0.25 : 0) + 0.02 * s + (peat ? 0.6 : 0);
    return 0;
}

}  // namespace mivo::demo
