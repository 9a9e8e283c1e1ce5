/*
 * Holds the demo's fixed reference data as constant tables: the property names shared with the
 * compound database writer, the compounds with their properties, crop groups, and the uses that
 * tie compounds to crops. Join concatenates the groups into each use's crop list while kUses is
 * built during static initialization. Within one file, namespace-scope objects are initialized in
 * order of definition, so the groups must stay above kUses. Compounds() and Uses() hand out
 * references to the two tables, and nothing here changes after initialization.
 */
#include "demo/DemoCompounds.h"

namespace mivo::demo {

// This array sits outside the anonymous namespace, so other files see it. TDemoCompoundDatabase
// appends these names as columns in this order and pairs each with Properties[k] by position. A
// rename, insertion or reorder here must therefore be matched in every compound row below. The 27
// names line up with the 27 values of each row, and the three names containing "_bool" are the
// ones stored as integers.
const char* const kCompoundPropertyNames[kCompoundPropertyCount] = {
    "DEGT50_soil_d",       "DEGT50_water_sediment_d",  "pH_dependent_sorption_bool",  "Kom_base_L_kg",
    "Kom_acid_L_kg",       "Kom_L_kg",                 "LogKow__",                    "MolMass_g_mol",
    "pKa__",               "Pvap_mPa",                 "Solubility_mg_L",             "AOEL_mgai_kgbw",
    "LC50_algae_mgai_L",   "LC50_daphnia_mgai_L",      "LC50_earthworm_mgai_kgdw",    "LC50_fish_mgai_L",
    "LD50_bee_ugai_bee",   "LD50_bird_acute_mgai_kgbw", "LD50_mammal_acute_mgai_kgbw", "NOEC_algae_mgai_L",
    "NOEC_daphnia_mgai_L", "NOEC_earthworm_mgai_kgdw", "NOEC_fish_mgai_L",            "NOED_bird_chronic_mgai_kgbw",
    "NOED_mammal_chronic_mgai_kgbw", "Insect_Growth_Regulator_bool", "Systemic_Effect_bool"};

namespace {

// A one-letter alias keeps the rows below readable; each M marks a property the compound has no
// value for. In the third column, compounds with 1 carry base and acid Kom values and, except
// 2,4-D, no single Kom; compounds with 0 carry only the single Kom. Ids run 101 to 116 for
// herbicides, 121 to 135 for fungicides, 141 to 155 for insecticides, and 190 for the trial
// compound. How an M reaches the database depends on the row: rows with a class keep the kMissing
// value, the one without gets NULL.
constexpr double M = kMissing;

// Rounded values of the order published in public pesticide property compilations; Kom = Koc / 1.724.
// Columns: DT50 soil, DT50 water-sediment, pH-dependent, Kom base, Kom acid, Kom, log Kow, molar mass,
// pKa, vapour pressure (mPa), solubility (mg/L), AOEL, LC50 algae, daphnia, earthworm, fish, LD50 bee,
// bird, mammal, NOEC algae, daphnia, earthworm, fish, NOED bird, mammal, IGR, systemic.
const std::vector<TDemoCompound> kCompounds = {
    // herbicides
    {101, "Glyphosate", "phosphonoglycine", "herbicide", {15, 65, 0, M, M, 12500, -3.2, 169.1, 2.3, 0.0131, 10500, 0.1, 4.4, 40, 480, 38, 100, 2000, 2000, 2.0, 12.5, 28.8, 9.6, 96, 150, 0, 1}},
    {102, "Isoproturon", "urea", "herbicide", {12, 40, 0, M, M, 70, 2.5, 206.3, M, 0.0055, 70, 0.015, 0.013, 0.58, 500, 18, 100, 2000, 1826, 0.0032, 0.12, 16, 1.0, 32, 5.5, 0, 1}},
    {103, "Chlorotoluron", "urea", "herbicide", {34, 60, 0, M, M, 113, 2.5, 212.7, M, 0.005, 74, 0.04, 0.024, 67, 1000, 35, 100, 2000, 5000, 0.004, 0.32, 3.75, 0.4, 50, 10, 0, 1}},
    {104, "Linuron", "urea", "herbicide", {48, 42, 0, M, M, 490, 3.0, 249.1, M, 0.051, 63.8, 0.009, 0.016, 0.31, 500, 3.15, 160, 940, 1500, 0.005, 0.18, 25, 0.1, 33, 3.0, 0, 1}},
    {105, "Metamitron", "triazinone", "herbicide", {11, 36, 0, M, M, 45, 0.85, 202.2, M, 0.00074, 1700, 0.036, 0.4, 101.7, 456, 190, 100, 1302, 1183, 0.1, 10, 20, 7.0, 60, 3.0, 0, 1}},
    {106, "Metribuzin", "triazinone", "herbicide", {19, 32, 0, M, M, 28, 1.75, 214.3, M, 0.121, 10700, 0.02, 0.02, 49, 331, 74.6, 35, 164, 322, 0.0023, 0.32, 6.2, 3.0, 12.5, 3.8, 0, 1}},
    {107, "Terbuthylazine", "triazine", "herbicide", {22, 70, 0, M, M, 135, 3.4, 229.7, 2.0, 0.152, 6.6, 0.0032, 0.012, 21, 141.7, 2.2, 22.6, 1236, 1590, 0.0018, 0.019, 7.5, 0.09, 8.4, 0.35, 0, 1}},
    {108, "S-Metolachlor", "chloroacetamide", "herbicide", {15, 90, 0, M, M, 130, 3.05, 283.8, M, 3.7, 480, 0.15, 0.008, 11.24, 570, 1.23, 85, 2000, 2672, 0.001, 0.1, 2.0, 0.03, 43.9, 15, 0, 1}},
    {109, "Dimethenamid-P", "chloroacetamide", "herbicide", {11, 20, 0, M, M, 130, 1.89, 275.8, M, 2.51, 1499, 0.02, 0.017, 12, 294, 6.3, 100, 1068, 429, 0.0009, 1.0, 4.2, 0.12, 2.4, 5.1, 0, 1}},
    {110, "Pendimethalin", "dinitroaniline", "herbicide", {100, 30, 0, M, M, 10000, 5.4, 281.3, 2.8, 1.94, 0.33, 0.1, 0.006, 0.28, 1000, 0.138, 49.8, 1421, 1050, 0.0013, 0.0145, 2.5, 0.0063, 20, 12.5, 0, 0}},
    {111, "MCPA", "aryloxyalkanoic acid", "herbicide", {24, 13, 1, 14, 70, M, -0.81, 200.6, 3.73, 0.4, 29390, 0.04, 79.8, 190, 325, 50, 200, 377, 962, 10, 50, 2.8, 12, 22.7, 3.4, 0, 1}},
    {112, "Mecoprop-P", "aryloxyalkanoic acid", "herbicide", {8, 31, 1, 10, 50, M, -0.19, 214.6, 3.68, 0.4, 250000, 0.04, 16.2, 91, 988, 100, 100, 500, 1050, 5.5, 50, 0.9, 22.4, 4.0, 6.0, 0, 1}},
    {113, "2,4-D", "aryloxyalkanoic acid", "herbicide", {10, 39, 1, 20, 90, 30, -0.82, 221.0, 3.4, 0.009, 24300, 0.15, 24.2, 100, 350, 100, 94, 663, 639, 8.0, 46.2, 6.25, 27.2, 20, 2.0, 0, 1}},
    {114, "Bentazone", "benzothiazinone", "herbicide", {14, 80, 1, 10, 30, M, -0.46, 240.3, 3.51, 0.17, 7112, 0.075, 10.1, 125, 1000, 100, 200, 1140, 1100, 4.4, 74.5, 10, 48, 97, 10, 0, 1}},
    {115, "Mesotrione", "triketone", "herbicide", {19, 5, 1, 5, 70, M, 0.11, 339.3, 3.12, 0.0057, 1500, 0.015, 3.5, 480, 1000, 120, 100, 2000, 5000, 0.89, 180, 6.6, 12.5, 100, 0.3, 0, 1}},
    {116, "Diflufenican", "pyridinecarboxamide", "herbicide", {180, 230, 0, M, M, 3000, 4.2, 394.3, M, 0.031, 0.05, 0.11, 0.00025, 0.24, 500, 0.1, 100, 2150, 2000, 0.0001, 0.052, 4.4, 0.015, 43, 42, 0, 0}},
    // fungicides
    {121, "Azoxystrobin", "strobilurin", "fungicide", {78, 205, 0, M, M, 340, 2.5, 403.4, M, 0.00000011, 6.7, 0.2, 0.36, 0.23, 283, 0.47, 200, 2000, 5000, 0.038, 0.044, 1.3, 0.147, 142, 34, 0, 1}},
    {122, "Pyraclostrobin", "strobilurin", "fungicide", {32, 2, 0, M, M, 6000, 3.99, 387.8, M, 0.000026, 1.9, 0.015, 0.843, 0.0157, 567, 0.006, 100, 2000, 5000, 0.078, 0.004, 1.0, 0.00235, 30, 3.4, 0, 0}},
    {123, "Trifloxystrobin", "strobilurin", "fungicide", {7, 2, 0, M, M, 1400, 4.5, 408.4, M, 0.0034, 0.61, 0.06, 0.037, 0.011, 1000, 0.015, 200, 2000, 5000, 0.0035, 0.00276, 3.2, 0.0043, 30, M, 0, 0}},
    {124, "Tebuconazole", "triazole", "fungicide", {63, 365, 0, M, M, 450, 3.7, 307.8, 5.0, 0.0013, 36, 0.03, 1.96, 2.79, 1381, 4.4, 83, 1988, 1700, 0.21, 0.01, 10, 0.012, 5.8, 10.8, 0, 1}},
    {125, "Epoxiconazole", "triazole", "fungicide", {226, 1000, 0, M, M, 580, 3.3, 329.8, M, 0.01, 7.1, 0.008, 2.2, 8.7, 500, 3.14, 100, 2000, 3160, 1.19, 0.63, 1.0, 0.01, 3.7, 0.8, 0, 1}},
    {126, "Propiconazole", "triazole", "fungicide", {35, 636, 0, M, M, 600, 3.72, 342.2, 1.09, 0.056, 150, 0.1, 0.093, 10.2, 686, 2.6, 50, 2510, 1517, 0.068, 0.31, 6.3, 0.068, 25, 5, 0, 1}},
    {127, "Difenoconazole", "triazole", "fungicide", {85, 315, 0, M, M, 2200, 4.36, 406.3, 1.1, 0.0000333, 15, 0.16, 0.032, 0.77, 610, 1.1, 100, 2150, 1453, 0.0032, 0.0056, 2.3, 0.0076, 12.5, 1.0, 0, 1}},
    {128, "Prothioconazole", "triazole", "fungicide", {0.5, M, 0, M, M, 1000, 2.0, 344.3, 6.9, 0.0004, 300, 0.2, 2.18, 1.3, 1000, 1.83, 71, 2000, 6200, 0.24, 0.56, 1.0, 0.308, 42, 5.0, 0, 1}},
    {129, "Mancozeb", "dithiocarbamate", "fungicide", {0.1, 0.1, 0, M, M, 580, 1.33, 271.2, 10.3, 0.013, 6.2, 0.035, 0.044, 0.073, 299, 0.074, 140, 6400, 5000, 0.01, 0.0073, 20, 0.0022, 12.5, 4.8, 0, 0}},
    {130, "Captan", "phthalimide", "fungicide", {0.8, 0.1, 0, M, M, 116, 2.5, 300.6, M, 0.0042, 5.2, 0.1, 1.11, 7.1, 519, 0.186, 200, 2000, 9000, 0.38, 0.56, 3.75, 0.02, 36, 12.5, 0, 0}},
    {131, "Folpet", "phthalimide", "fungicide", {4.7, 0.1, 0, M, M, 178, 3.02, 296.6, M, 0.021, 0.8, 0.1, 10, 0.68, 1000, 0.07, 236, 2000, 2000, 0.3, 0.04, 0.9, 0.008, M, 3, 0, 0}},
    {132, "Chlorothalonil", "chloronitrile", "fungicide", {22, 1, 0, M, M, 495, 2.94, 265.9, M, 0.076, 0.81, 0.009, 0.21, 0.084, 268, 0.038, 63, 2000, 5000, 0.003, 0.009, 1.6, 0.003, 50, 1.5, 0, 0}},
    {133, "Boscalid", "carboxamide", "fungicide", {254, 291, 0, M, M, 445, 2.96, 343.2, M, 0.00072, 4.6, 0.1, 3.75, 5.33, 1000, 2.7, 166, 2000, 5000, 2.0, 1.3, 0.18, 0.116, 19, 20, 0, 1}},
    {134, "Fluopyram", "pyridinylethylbenzamide", "fungicide", {119, 1000, 0, M, M, 161, 3.3, 396.7, M, 0.0012, 16, 0.05, 1.34, 17, 1000, 0.98, 100, 2000, 2000, M, 0.00011, 2.0, 0.135, 17.3, 2.1, 0, 1}},
    {135, "Cyprodinil", "anilinopyrimidine", "fungicide", {45, 100, 0, M, M, 1050, 4.0, 225.3, 4.44, 0.51, 13, 0.03, 2.6, 0.033, 192, 2.41, 112, 500, 2000, 0.0177, 0.0083, 1.0, 0.23, 50, 6.5, 0, 1}},
    // insecticides
    {141, "Lambda-cyhalothrin", "pyrethroid", "insecticide", {26, 20, 0, M, M, 203000, 5.5, 449.9, M, 0.0002, 0.005, 0.00063, 0.3, 0.00036, 1000, 0.00021, 0.038, 3950, 56, 0.16, 0.0000022, 2.5, 0.00003, 1.8, 1.5, 0, 0}},
    {142, "Deltamethrin", "pyrethroid", "insecticide", {13, 65, 0, M, M, 5800000, 4.6, 505.2, M, 0.0000124, 0.0002, 0.0075, 9.1, 0.00056, 1290, 0.00026, 0.0015, 1000, 87, 9.1, 0.0000041, 2.5, 0.000032, 11.2, 1.0, 0, 0}},
    {143, "Cypermethrin", "pyrethroid", "insecticide", {22, 17, 0, M, M, 89000, 5.55, 416.3, M, 0.00068, 0.009, 0.06, 0.1, 0.0003, 100, 0.0028, 0.023, 10000, 250, 1.3, 0.00004, 1.6, 0.00003, 100, 5.0, 0, 0}},
    {144, "Esfenvalerate", "pyrethroid", "insecticide", {44, 59, 0, M, M, 145000, 6.24, 419.9, M, 0.0012, 0.001, 0.0175, 0.0085, 0.00009, 100, 0.0003, 0.017, 1312, 88, 0.0065, 0.000052, 1.25, M, M, 2.5, 0, 0}},
    {145, "Imidacloprid", "neonicotinoid", "insecticide", {191, 129, 0, M, M, 130, 0.57, 255.7, M, 0.0000004, 610, 0.08, 10, 85, 10.7, 211, 0.0037, 31, 131, 10, 1.8, 0.178, 9.02, 7.5, 13.7, 0, 1}},
    {146, "Thiacloprid", "neonicotinoid", "insecticide", {16, 28, 0, M, M, 355, 1.26, 252.7, M, 0.000003, 184, 0.02, 45, 85.1, M, 24.5, 17.3, 49, 444, 6.25, 0.58, 0.34, 0.918, 10.1, 3.7, 0, 1}},
    {147, "Acetamiprid", "neonicotinoid", "insecticide", {3, 13, 0, M, M, 116, 0.8, 222.7, 0.7, 0.000173, 2950, 0.025, 1.0, 49.8, 9, 100, 8.1, 84, 146, 1.0, 5.0, 0.27, 19.2, 6.0, 20, 0, 1}},
    {148, "Clothianidin", "neonicotinoid", "insecticide", {121, 56, 0, M, M, 71, 0.905, 249.7, 11.1, 0.0000028, 340, 0.1, 64, 40, 13.2, 105, 0.044, 430, 5000, 3.5, 0.12, 0.26, 9.7, 20.5, 13.9, 0, 1}},
    {149, "Dimethoate", "organophosphate", "insecticide", {7.2, 15, 0, M, M, 17, 0.75, 229.3, M, 0.247, 25900, 0.001, 90.4, 2.0, 28.9, 30.2, 0.1, 20, 245, 32, 0.04, 0.5, 0.4, 0.74, 0.2, 0, 1}},
    {150, "Chlorpyrifos", "organophosphate", "insecticide", {50, 36, 0, M, M, 3500, 4.7, 350.9, M, 1.43, 1.05, 0.001, 0.48, 0.0001, 129, 0.0013, 0.059, 13.3, 64, 0.043, 0.0046, 0.2, 0.00014, 6.5, 0.1, 0, 0}},
    {151, "Pirimicarb", "carbamate", "insecticide", {86, 190, 0, M, M, 225, 1.7, 238.3, 4.44, 0.43, 3100, 0.035, 140, 0.017, 60, 79, 4.0, 25, 142, 50, 0.0009, 1.5, 10, 6.4, 3.5, 0, 1}},
    {152, "Methiocarb", "carbamate", "insecticide", {1.5, 5.0, 0, M, M, 382, 3.18, 225.3, M, 0.015, 27, 0.013, 2.2, 0.007, 21, 0.436, 0.23, 5.0, 33, 0.52, 0.00024, 0.14, 0.07, 1.3, 1.5, 0, 0}},
    {153, "Fenoxycarb", "carbamate", "insecticide", {6, 19, 0, M, M, 880, 4.07, 301.3, M, 0.0086, 7.9, 0.01, 1.1, 0.4, 335, 1.6, 204, 3000, 10000, 0.0022, 0.0000016, 0.75, 0.0091, 19.4, -999999, 1, 0}},
    {154, "Diflubenzuron", "benzoylurea", "insecticide", {3, 8, 0, M, M, 2330, 3.89, 310.7, M, 0.00012, 0.08, 0.012, 0.2, 0.0026, 1000, 0.13, 100, 5000, 4640, 0.05, 0.00004, 2.0, 0.2, 32, 10, 1, 0}},
    {155, "Spinosad", "spinosyn", "insecticide", {14, 161, 0, M, M, 20000, 4.0, 731.0, 8.1, 0.0000013, 235, 0.024, 0.105, 1.5, 458, 4.0, 0.0036, 2000, 3738, 0.0135, 0.0012, M, 0.5, 31, 4.9, 0, 0}},
    // an experimental compound without class or use: gaps stay gaps
    {190, "Trial compound DX-217", nullptr, nullptr, {35, M, 0, M, M, 420, 2.8, 312.4, M, 0.02, 45, M, 1.7, M, M, 6.3, M, 1500, 2500, M, M, M, M, M, M, 0, 1}},
};

// Crop groups used by the uses below.
const std::vector<int> kWinterCereals = {11, 12, 14, 15};
// kCereals holds the same ids as kWinterCereals and kSpringCereals together, in numeric order, so
// a use on all cereals names one group.
const std::vector<int> kCereals = {11, 12, 13, 14, 15, 16};
const std::vector<int> kSpringCereals = {13, 16};
const std::vector<int> kRowCrops = {17, 18, 19, 21};
// The single-crop groups let a use name one crop as a group; other single crops appear as literal
// lists such as {21}, {22} and {23} inside Join.
const std::vector<int> kBeet = {19};
const std::vector<int> kPotatoes = {18};
const std::vector<int> kMaize = {17};
const std::vector<int> kRape = {20};
const std::vector<int> kVegetables = {23, 24, 25, 26};
const std::vector<int> kFruit = {27, 28};
const std::vector<int> kVines = {29};
const std::vector<int> kHops = {30};
const std::vector<int> kGrass = {31};
const std::vector<int> kNursery = {32};
// Every use on kGlasshouse has SPRGRH, LVM or MANUAL as its third field, never GS.
const std::vector<int> kGlasshouse = {33, 34};

// Concatenates the groups in the order given, without sorting or dropping repeats, so
// Join({kCereals, kBeet}) yields 11, 12, 13, 14, 15, 16, 19; a literal list such as {21} can be
// mixed in as a one-crop group.
std::vector<int> Join(std::initializer_list<std::vector<int>> groups) {
    std::vector<int> all;
    for (const auto& g : groups)
        all.insert(all.end(), g.begin(), g.end());
    return all;
}

// Each row holds one compound and a crop set. The first field is a compound id from kCompounds,
// the second the crop ids, and the remaining fields go into TDemoUse as written. A compound can
// have several rows, e.g. 101 three times with different crops, and 129 on kVines once with GS and
// once with GSUP. Rows are not sorted by id: 121, 133, 135 and 130 recur after 135, and 150 after
// 155. The last row names its compound through TDemoCompounds::kUnknownCompoundId instead of a
// literal id.
const std::vector<TDemoUse> kUses = {
    // herbicides
    {101, Join({kCereals, kRape, kMaize, kBeet}), "GS", "EC", 0.72, 1.8, 3, 4, 1, 1, 1.5},
    {101, Join({kFruit, kVines, kNursery}), "GS", "EC", 0.72, 1.44, 4, 8, 2, 60, 1.0},
    {101, kGrass, "MANUAL", "EC", 0.36, 1.08, 5, 9, 1, 1, 0.3},
    {102, kWinterCereals, "GS", "WP", 0.75, 1.5, 3, 4, 1, 1, 1.2},
    {103, kWinterCereals, "GS", "WP", 1.0, 2.0, 10, 11, 1, 1, 1.0},
    {104, Join({kPotatoes, kVegetables}), "GS", "WP", 0.25, 0.75, 4, 6, 1, 1, 0.8},
    {105, kBeet, "GS", "WP", 0.7, 1.4, 4, 5, 3, 10, 2.0},
    {106, kPotatoes, "GS", "WP", 0.35, 0.53, 5, 5, 1, 1, 1.2},
    {107, kMaize, "GS", "EC", 0.5, 0.75, 5, 6, 1, 1, 1.5},
    {108, Join({kMaize, kBeet, {21}}), "GS", "EC", 0.96, 1.44, 4, 5, 1, 1, 1.5},
    {109, Join({kMaize, kBeet}), "GS", "EC", 0.63, 0.9, 5, 5, 1, 1, 0.8},
    {110, Join({kWinterCereals, kPotatoes, {23}}), "GS", "EC", 0.8, 1.6, 10, 10, 1, 1, 1.0},
    {111, Join({kCereals, kGrass}), "GS", "EC", 0.5, 1.2, 4, 5, 1, 1, 1.5},
    {112, kCereals, "GS", "EC", 0.6, 1.2, 4, 5, 1, 1, 1.0},
    {113, Join({kCereals, kGrass}), "GS", "EC", 0.4, 0.8, 4, 5, 1, 1, 0.8},
    {114, Join({kSpringCereals, kMaize, {22}}), "GS", "WP", 0.96, 1.44, 5, 6, 1, 1, 1.0},
    {115, kMaize, "GS", "EC", 0.1, 0.15, 5, 6, 1, 1, 1.0},
    {116, kWinterCereals, "GS", "EC", 0.05, 0.1, 10, 11, 1, 1, 1.2},
    // fungicides
    {121, Join({kCereals, kPotatoes, kVegetables, kVines}), "GS", "EC", 0.125, 0.25, 5, 7, 2, 14, 1.5},
    {122, Join({kCereals, kRape, kBeet}), "GS", "EC", 0.1, 0.2, 5, 7, 2, 14, 1.2},
    {123, Join({kFruit, kVines}), "GSUP", "WP", 0.1, 0.19, 5, 7, 3, 10, 1.2},
    {124, Join({kCereals, kRape}), "GS", "EC", 0.125, 0.25, 4, 6, 2, 21, 2.0},
    {124, Join({kFruit, kHops}), "GSUP", "EC", 0.1, 0.15, 5, 7, 3, 10, 1.0},
    {125, kCereals, "GS", "EC", 0.075, 0.125, 5, 6, 2, 21, 1.2},
    {126, Join({kCereals, kBeet}), "GS", "EC", 0.125, 0.25, 5, 7, 1, 1, 1.0},
    {127, Join({kFruit, kVegetables, kBeet}), "GS", "EC", 0.05, 0.125, 6, 8, 2, 14, 1.0},
    {128, kCereals, "GS", "EC", 0.15, 0.2, 5, 6, 2, 21, 1.5},
    {129, Join({kPotatoes, kVines}), "GS", "WP", 1.2, 1.6, 6, 8, 4, 7, 2.0},
    {129, kVines, "GSUP", "WP", 1.2, 1.6, 6, 8, 4, 10, 1.0},
    {130, kFruit, "GSUP", "WP", 1.0, 1.5, 4, 8, 4, 10, 1.5},
    {131, kVines, "GSUP", "WP", 1.0, 1.5, 5, 8, 3, 10, 1.5},
    {132, Join({kCereals, kPotatoes, kVegetables}), "GS", "EC", 0.75, 1.0, 5, 7, 2, 10, 1.0},
    {133, Join({kRape, kVegetables, kFruit}), "GS", "WP", 0.25, 0.5, 4, 7, 2, 14, 1.0},
    {134, Join({kFruit, kVegetables}), "GSUP", "EC", 0.1, 0.25, 5, 7, 2, 14, 0.8},
    {135, Join({kFruit, kVines, kCereals}), "GS", "WP", 0.3, 0.75, 5, 7, 2, 14, 0.8},
    {121, kGlasshouse, "SPRGRH", "EC", 0.1, 0.25, 2, 10, 3, 10, 1.0},
    {133, kGlasshouse, "SPRGRH", "WP", 0.25, 0.5, 2, 10, 2, 14, 1.0},
    {135, kGlasshouse, "LVM", "WP", 0.3, 0.5, 3, 9, 2, 14, 0.8},
    {130, kNursery, "MANUAL", "WP", 1.0, 1.5, 5, 8, 2, 14, 0.8},
    // insecticides
    {141, Join({kCereals, kRape, kPotatoes, kVegetables}), "GS", "EC", 0.0075, 0.015, 5, 7, 2, 14, 2.0},
    {142, Join({kCereals, kRape}), "GS", "EC", 0.0075, 0.0125, 4, 6, 2, 14, 1.5},
    {143, Join({kRape, kPotatoes, kVegetables}), "GS", "EC", 0.025, 0.05, 4, 7, 2, 14, 1.0},
    {144, Join({kCereals, kFruit}), "GS", "EC", 0.0075, 0.015, 5, 7, 2, 14, 0.8},
    {145, Join({kBeet, kMaize}), "ST", "WP", 0.06, 0.12, 3, 4, 1, 1, 1.2},
    {145, kGlasshouse, "SPRGRH", "WP", 0.05, 0.1, 3, 9, 2, 7, 1.0},
    {146, Join({kRape, kFruit, kPotatoes}), "GSUP", "EC", 0.072, 0.144, 4, 6, 2, 14, 1.0},
    {147, Join({kFruit, kVegetables}), "GS", "WP", 0.05, 0.075, 5, 7, 2, 14, 1.0},
    {147, kGlasshouse, "LVM", "EC", 0.05, 0.075, 3, 9, 2, 7, 0.8},
    {148, Join({kCereals, kBeet}), "ST", "WP", 0.05, 0.1, 9, 10, 1, 1, 1.0},
    {149, Join({kCereals, kBeet, kVegetables}), "GS", "EC", 0.2, 0.4, 5, 7, 1, 1, 1.0},
    {150, Join({kFruit, kVines}), "GSUP", "EC", 0.48, 0.72, 4, 6, 2, 14, 0.8},
    {150, kMaize, "GB", "GRANULAR", 0.5, 1.0, 4, 5, 1, 1, 0.6},
    {151, Join({kCereals, kPotatoes, kBeet, kVegetables}), "GS", "WP", 0.15, 0.3, 6, 7, 2, 10, 1.2},
    {152, kMaize, "ST", "WP", 0.5, 1.0, 4, 4, 1, 1, 0.8},
    {152, Join({kVegetables, {26}}), "GI", "GRANULAR", 0.2, 0.4, 4, 5, 1, 1, 0.4},
    {153, Join({kFruit, kVines}), "GSUP", "WP", 0.15, 0.3, 5, 7, 2, 14, 0.8},
    {154, kFruit, "MANUP", "WP", 0.1, 0.15, 5, 7, 2, 14, 0.5},
    {155, Join({kVegetables, kFruit, kVines}), "GS", "EC", 0.048, 0.096, 6, 8, 3, 7, 1.0},
    {155, kGlasshouse, "MANUAL", "EC", 0.048, 0.096, 3, 9, 3, 7, 0.6},
    {150, kVegetables, "SS", "GRANULAR", 0.5, 1.0, 4, 5, 1, 1, 0.4},
    // hand-held wettable powder in orchards and nurseries: no operator exposure figures for this pair
    {129, Join({kFruit, kNursery}), "MANUAL", "WP", 1.2, 1.6, 5, 8, 2, 10, 0.5},
    {190, Join({kCereals, kPotatoes}), "GS", "EC", 0.2, 0.4, 5, 6, 1, 1, 0.5},
    {TDemoCompounds::kUnknownCompoundId, kVegetables, "GS", "EC", 0.1, 0.2, 6, 7, 1, 1, 0.3},
};

}  // namespace

// Returns the table itself, not a copy; the reference stays valid for the program's whole run
// because kCompounds is a namespace-scope constant. A static initializer in another file may run
// before this table is built, so it must not call this.
const std::vector<TDemoCompound>& TDemoCompounds::Compounds() {
    return kCompounds;
}

// The same holds for the uses; each row's crop list was built by Join when kUses was initialized
// and stays fixed from then on.
const std::vector<TDemoUse>& TDemoCompounds::Uses() {
    return kUses;
}

}  // namespace mivo::demo
