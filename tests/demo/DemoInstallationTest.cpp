// The demo installation is what new users and the end-to-end tests run on: its databases must pass
// the database check, answer every statement the program issues with sensible rows, and come out the
// same for the same seed.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "common/DateTime.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/indicators/ModelParameters.h"
#include "core/refdata/DatabaseComponent.h"
#include "demo/DemoError.h"
#include "demo/DemoInstallation.h"
#include "demo/DemoScale.h"
#include "map/MapLayer.h"
#include "support/TestSupport.h"

namespace mivo::demo {
namespace {

using test::TempDir;

class DemoInstallationTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so every TEST_F below reads the same installation, built with
    // default options except for the folder. It is the only place that fills summary_.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>();
        TDemoOptions options;
        options.Folder = folder_->File("demo");
        summary_ = std::make_unique<TDemoSummary>(CreateDemoInstallation(options));
    }
    // Releases the summary first and then the temporary folder holder, the reverse of the order in
    // which SetUpTestSuite made them.
    static void TearDownTestSuite() {
        summary_.reset();
        folder_.reset();
    }
    // Dereferences summary_ without a check, so it is only valid between SetUpTestSuite and
    // TearDownTestSuite.
    static const TDemoSummary& S() { return *summary_; }
    // Every test opens the databases read-only, so no test can change the data that later tests in
    // the suite read.
    static SqliteDatabase Open(const std::string& file) {
        return SqliteDatabase(file, SqliteDatabase::OpenMode::ReadOnly);
    }
    // Gives -1 when the query yields no value, so a check such as EXPECT_GT(Count(...), 0) fails
    // instead of passing on an empty result.
    static std::int64_t Count(SqliteDatabase& db, const std::string& sql) {
        return db.QueryInt(sql).value_or(-1);
    }
    /// The table or view that Mivo2010.ini names for a data section.
    static std::string QueryName(const std::string& section) {
        // Every configured-table check below depends on this lookup. An empty result means the
        // section or key is absent.
        return ReadIniValue(S().ConfigurationFile, section, "QueryName");
    }

    static std::unique_ptr<TempDir> folder_;
    static std::unique_ptr<TDemoSummary> summary_;
};
// Static members of the fixture need these out-of-class definitions; they start empty until
// SetUpTestSuite runs.
std::unique_ptr<TempDir> DemoInstallationTest::folder_;
std::unique_ptr<TDemoSummary> DemoInstallationTest::summary_;

TEST_F(DemoInstallationTest, SizesAreThoseOfTheSmallInstallation) {
    EXPECT_EQ(S().Countries, 2);
    EXPECT_GE(S().Regions, 6);
    EXPECT_LE(S().Regions, 10);
    // Accepts any cell count from 1400 to 1600.
    EXPECT_NEAR(S().GridCells, 1500, 100);
    EXPECT_GE(S().Crops, 20);
    EXPECT_GE(S().Compounds, 40);
    ASSERT_EQ(S().Years.size(), 2u);
    // The two years must be consecutive, for example 2010 then 2011.
    EXPECT_EQ(S().Years[1], S().Years[0] + 1);
    // Each entry is one year's number of applications, and each must lie between 2000 and 5000
    // inclusive.
    for (int n : S().ApplicationsPerYear) {
        EXPECT_GE(n, 2000);
        EXPECT_LE(n, 5000);
    }
    EXPECT_GT(S().RejectedApplications, 0);
}

TEST_F(DemoInstallationTest, TheThreeDatabasesPassTheDatabaseCheck) {
    const struct {
        int Index;
        std::string File;
    } databases[] = {
        {dbMivo, S().MivoDatabase}, {dbCompound, S().CompoundDatabase}, {dbUsage, S().UsageDatabase}};
    // Each database must both pass CheckDatabaseFile for its kind and be the only file of that
    // kind in the databases folder.
    for (const auto& d : databases) {
        std::string message;
        const TDatabaseKind& kind = DatabaseKind(d.Index);
        EXPECT_EQ(CheckDatabaseFile(kind.KindName, d.File, kind.RequiredTable, message), dcsValid) << message;
        // The databases folder holds one file per kind, so the case editor can suggest each.
        std::vector<std::string> matches;
        // The pattern is "*", then the kind name, then "*.sqlite", searched recursively, so a
        // second matching file anywhere below the folder fails the test.
        FindFilesRecursive(matches, S().Folder + "databases", std::string("*") + kind.KindName + "*.sqlite");
        EXPECT_EQ(matches.size(), 1u) << kind.KindName;
    }
}

TEST_F(DemoInstallationTest, EveryConfiguredTableExistsInItsDatabase) {
    // Maps each configuration section to the database file that must hold the table or view it
    // names.
    const std::map<std::string, std::string> sections = {
        {"Years", S().UsageDatabase},          {"ApplicationCropsInUse", S().UsageDatabase},
        {"Crops", S().MivoDatabase},           {"CropCalendar", S().MivoDatabase},
        {"CompoundsInUse", S().UsageDatabase}, {"CompoundProperties", S().CompoundDatabase},
        {"Applications", S().UsageDatabase},   {"ApplicationMethods", S().MivoDatabase},
        {"GridCells_10k", S().MivoDatabase},   {"AreaGrownInNUTS1", S().MivoDatabase},
        {"Parameters", S().MivoDatabase},      {"Ter_Parameters", S().MivoDatabase},
        {"VariableDetails", S().MivoDatabase}, {"POEM", S().MivoDatabase}};
    // For each section: the name must be configured, the object must exist in that database, and
    // it must have rows. The name is bracket-quoted, so names with spaces still work.
    for (const auto& [section, file] : sections) {
        SqliteDatabase db = Open(file);
        const std::string name = QueryName(section);
        ASSERT_FALSE(name.empty()) << section;
        EXPECT_TRUE(db.HasTableOrView(name)) << section << " -> " << name;
        EXPECT_GT(Count(db, "SELECT COUNT(*) FROM [" + name + "]"), 0) << section;
    }
    SqliteDatabase mivo = Open(S().MivoDatabase);
    // These names are not read from the configuration; they are used literally by the queries
    // later in this file.
    for (const char* fixed : {"SP_BASE_10k", "sel_TER_Birds_ASS", "sel_TER_ANIMALS_ASS"})
        EXPECT_TRUE(mivo.HasTableOrView(fixed)) << fixed;
    SqliteDatabase usage = Open(S().UsageDatabase);
    EXPECT_TRUE(usage.HasTableOrView("sel_Applications"));
}

TEST_F(DemoInstallationTest, ConfigurationPointsIntoTheInstallation) {
    IniFile ini(S().ConfigurationFile);
    // Paths inside the installation are relative (to its folder, where the programs read them), so a
    // copy of the folder works on its own.
    EXPECT_EQ(ini.ReadString("Setup", "MivoDataFolder", ""), "./");
    // Both catalogue files must be relative and must resolve to an existing file under the
    // installation folder.
    for (const char* section : {"XMLGeoDatasets", "XMLLegends"}) {
        const std::string file = ini.ReadString(section, "FileName", "");
        EXPECT_FALSE(IsAbsolutePath(file)) << file;
        EXPECT_TRUE(FileExists(S().Folder + file)) << section;
    }
    for (const char* key : {"Field_X", "Field_Y", "Field_XYKey", "Field_WLV", "Field_NLV"})
        EXPECT_FALSE(ini.ReadString("GeoCellFields", key, "").empty()) << key;
    EXPECT_EQ(ini.ReadString("GeoRegionFields", "Field_Code", ""), "NUTS");
    EXPECT_EQ(ini.ReadString("GeoRegionFields", "Field_Name", ""), "NAME");
    EXPECT_TRUE(ini.SectionExists("DebugSettings"));
    EXPECT_EQ(ReadIniValue(S().SessionFile, "LastSession", "ProjectFileName"),
              "projects and cases/Demo project.xml");
    for (const char* folder : {"projects and cases", "output", "databases", "logs"})
        EXPECT_TRUE(DirectoryExists(S().Folder + folder)) << folder;
}

TEST_F(DemoInstallationTest, EveryModelParameterIsPresentOnceWithAPlausibleValue) {
    SqliteDatabase db = Open(S().MivoDatabase);
    // Walks every value of TModelParameter from 0 to ModelParameterCount - 1. The match is
    // case-insensitive, so two rows that differ only in case count as a duplicate.
    for (int i = 0; i < ModelParameterCount; ++i) {
        const std::string name = ModelParameterName(static_cast<TModelParameter>(i));
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM PARAMETERS WHERE UPPER(PARAMETER_NAME) = UPPER(" +
                                SqlQuote(name) + ")"),
                  1)
            << name;
    }
    // Unlike the count above, this lookup matches the name exactly. It returns -1.0 when there is
    // no row, which makes the positive-value checks below fail.
    auto get = [&](const char* name) {
        auto st = db.Prepare(std::string("SELECT PARAMETER_VALUE FROM PARAMETERS WHERE PARAMETER_NAME = ") +
                             SqlQuote(name));
        return st.Step() ? st.GetDouble(0) : -1.0;
    };
    EXPECT_DOUBLE_EQ(get("STANDARD_WATER_DEPTH_m"), 0.3);
    EXPECT_DOUBLE_EQ(get("STANDARD_WATER_WIDTH_m"), 1.0);
    EXPECT_DOUBLE_EQ(get("DRINKING_WATER_CRITERION_ug_L"), 0.1);
    // The aquatic windows stay inside the simulated days only when each period fits the exposure time.
    for (const char* period : {"T_NOEC_ALGAE_d", "T_NOEC_DAPHNIA_d", "T_NOEC_FISH_d"})
        EXPECT_LE(get(period), get("MAXIMUM_EXPOSURE_TIME_d") + 1) << period;
    // Divisors of the models are never zero.
    for (const char* divisor :
         {"MIXING_DEPTH_m", "BW_WORKER_kg", "BW_BYSTANDER_kg", "BW_CHILD_kg", "GREENHOUSE_HEIGHT_m",
          "GREENHOUSE_WIND_VELOCITY_ABOVE_m_s", "GREENHOUSE_VENTILATION_RATE__s",
          "RUNOFF_PRECIPITATION_AMOUNT_mm", "SOIL_DEPTH_USLE_m"})
        EXPECT_GT(get(divisor), 0) << divisor;
}

TEST_F(DemoInstallationTest, GridCellsLoadPerRegionWithOneTotalsRowAndPlausibleValues) {
    SqliteDatabase db = Open(S().MivoDatabase);
    const std::string grid = QueryName("GridCells_10k"), totals = QueryName("AreaGrownInNUTS1");
    std::vector<std::string> regions;
    // The distinct, sorted NUTS1 codes of the grid table must number exactly the regions the
    // summary reports.
    for (auto st = db.Prepare("SELECT DISTINCT NUTS1 FROM [" + grid + "] ORDER BY NUTS1"); st.Step();)
        regions.push_back(st.GetText(0));
    ASSERT_EQ(static_cast<int>(regions.size()), S().Regions);
    for (const std::string& region : regions) {
        // Each region has exactly one row in the area-grown totals table.
        EXPECT_EQ(
            Count(db, "SELECT COUNT(*) FROM [" + totals + "] WHERE ( NUTS1 = " + SqlQuote(region) + " )"), 1)
            << region;
        auto st = db.Prepare("SELECT * FROM [" + grid + "] WHERE ( NUTS1 = " + SqlQuote(region) + " )");
        // Column 0 must be ID_10K. The crop-area loop below therefore starts at column 1.
        ASSERT_EQ(st.ColumnName(0), "ID_10K");
        int cells = 0;
        while (st.Step()) {
            ++cells;
            EXPECT_TRUE(StartsWithText(st.GetText("ID_10K"), "10kmE"));
            EXPECT_TRUE(StartsWithText(region, st.GetText("NUTS0")));
            const int texture = st.GetInt("SOILTEXTURECLASS");
            // Accepts texture classes 1 to 5, and also 8.
            EXPECT_TRUE((texture >= 1 && texture <= 5) || texture == 8) << texture;
            EXPECT_GE(st.GetInt("HYDROSOILGROUP"), 1);
            EXPECT_LE(st.GetInt("HYDROSOILGROUP"), 4);
            EXPECT_GT(st.GetDouble("OC_TOPSOIL_PCT"), 0);
            EXPECT_GE(st.GetDouble("SOIL_PH"), 3.5);
            EXPECT_LE(st.GetDouble("SOIL_PH"), 8.5);
            EXPECT_GT(st.GetDouble("PRECIP_ANN_mm"), 300);
            EXPECT_GE(st.GetInt("CROP_CALENDAR_REGION_ID"), 1);
            double farmed = 0;
            // Adds up every column whose name contains "CM_". The total must be positive and fit
            // within one cell; the extra 0.5 ha allows for rounding.
            for (int c = 1; c < st.ColumnCount(); ++c)
                if (st.ColumnName(c).find("CM_") != std::string::npos)
                    farmed += st.GetDouble(c);
            EXPECT_GT(farmed, 0);
            EXPECT_LE(farmed, 10000.5);  // a cell is 10,000 ha
        }
        // Each region needs more than 20 cells.
        EXPECT_GT(cells, 20) << region;
    }
    // Climate varies with latitude: the northern cells are cooler than the southern ones.
    auto average = [&](const std::string& sql) {
        auto st = db.Prepare(sql);
        return st.Step() ? st.GetDouble(0) : 0.0;
    };
    // Splits the cells at the mean Y_MAP; cells exactly on the mean fall in neither half.
    const double north = average(
        "SELECT AVG(TEMP_ANN_C) FROM GRIDCELLS_10K WHERE Y_MAP > (SELECT AVG(Y_MAP) FROM GRIDCELLS_10K)");
    const double south = average(
        "SELECT AVG(TEMP_ANN_C) FROM GRIDCELLS_10K WHERE Y_MAP < (SELECT AVG(Y_MAP) FROM GRIDCELLS_10K)");
    // The south must be more than one degree warmer. For example, a north of 8.5 needs a south
    // above 9.5.
    EXPECT_LT(north + 1.0, south);
}

TEST_F(DemoInstallationTest, CropsInUseHaveCalendarsMapAreasAndSpecies) {
    SqliteDatabase mivo = Open(S().MivoDatabase);
    SqliteDatabase usage = Open(S().UsageDatabase);
    std::vector<std::string> inUse;
    // Ids are collected as text and joined unquoted with commas into the IN list below.
    for (auto st =
             usage.Prepare(" SELECT application_crop_id FROM [" + QueryName("ApplicationCropsInUse") + "];");
         st.Step();)
        inUse.push_back(st.GetText(0));
    ASSERT_GE(inUse.size(), 20u);
    auto crops = mivo.Prepare(" SELECT * FROM [" + QueryName("Crops") + "] WHERE application_crop_id IN (" +
                              JoinStrings(inUse, ",") + ");");
    int count = 0, greenhouse = 0, winter = 0;
    std::set<std::string> driftGroups, cnGroups;
    while (crops.Step()) {
        ++count;
        const std::string code = crops.GetText("CROP_MAP_CODE");
        // Builds the column name from the map code: code X checks column CM_X_HA, which must be
        // positive in at least one grid cell.
        EXPECT_GT(Count(mivo, "SELECT COUNT(*) FROM GRIDCELLS_10K WHERE CM_" + code + "_HA > 0"), 0) << code;
        greenhouse += SameText(crops.GetText("CROP_SYSTEM"), "GREENHOUSE") ? 1 : 0;
        driftGroups.insert(LowerCase(crops.GetText("FOCUS_DRIFT_CROP_GROUP")));
        cnGroups.insert(LowerCase(crops.GetText("CN_CROP_GROUP")));
        const std::string focus = crops.GetText("FOCUS_INTERCEPTION_CROP_ID");
        // Each FOCUS interception crop has calendar rows for exactly four distinct calendar
        // regions.
        EXPECT_EQ(Count(mivo,
                        "SELECT COUNT(DISTINCT CROP_CALENDAR_REGION_ID) FROM CROP_CALENDAR WHERE "
                        "FOCUS_INTERCEPTION_CROP_ID = " +
                            focus),
                  4);
        // Emergence after harvest in the day numbers means the crop spans the year end. The bool
        // comparison adds 1 or 0.
        winter += Count(mivo,
                        "SELECT COUNT(*) FROM CROP_CALENDAR WHERE EMERGENCE_DAY > HARVEST_DAY AND "
                        "FOCUS_INTERCEPTION_CROP_ID = " +
                            focus) > 0;
        // Every scenario a crop names has its species, numbered 1..N, for birds and mammals.
        for (const char* column : {"SCEN_BIRDS_GS", "SCEN_MAMMALS_GS", "SCEN_BIRDS_ST", "SCEN_MAMMALS_ST"}) {
            const int scenario = crops.GetInt(column);
            // A scenario of 0 means the crop names none for that column, so nothing is checked.
            if (scenario == 0)
                continue;
            const std::string group =
                std::string(column).find("BIRDS") != std::string::npos ? "BIRDS" : "MAMMALS";
            // Without GROUP BY this returns one row, with the aggregates taken over every species
            // row of the group and scenario.
            auto st = mivo.Prepare(
                "SELECT Number_of_Species, COUNT(*), MIN(Species_Nr), MAX(Species_Nr) FROM TER_PARAMETERS "
                "WHERE NAME = " +
                SqlQuote(group) + " AND Treated_Crop_Scenario = " + std::to_string(scenario));
            ASSERT_TRUE(st.Step());
            EXPECT_GT(st.GetInt(0), 0) << column << " " << scenario;
            // The row count, the minimum and the maximum together check the numbering 1..N against
            // Number_of_Species.
            EXPECT_EQ(st.GetInt(1), st.GetInt(0));
            EXPECT_EQ(st.GetInt(2), 1);
            EXPECT_EQ(st.GetInt(3), st.GetInt(0));
        }
    }
    // Every in-use crop id must have been found in the crops table.
    EXPECT_EQ(count, static_cast<int>(inUse.size()));
    EXPECT_GE(greenhouse, 2);
    EXPECT_GE(winter, 1);
    for (const char* g : {"arable", "large vegetables", "hops", "vines", "fruits"})
        EXPECT_TRUE(driftGroups.count(g)) << g;
    for (const char* g : {"arable crops", "row fruits", "fruits", "grassland"})
        EXPECT_TRUE(cnGroups.count(g)) << g;
    // These row counts, 22 and 8, match the upper bounds of Spec_Group_AE checked for birds and
    // mammals below.
    EXPECT_EQ(Count(mivo, "SELECT COUNT(*) FROM sel_TER_Birds_ASS"), 22);
    EXPECT_EQ(Count(mivo, "SELECT COUNT(*) FROM sel_TER_ANIMALS_ASS"), 8);
    // Food items and assimilation groups stay inside the tables the terrestrial model indexes.
    EXPECT_EQ(Count(mivo,
                    "SELECT COUNT(*) FROM TER_PARAMETERS WHERE Food_Items_Nr NOT BETWEEN 1 AND 3 OR "
                    "Food_Item_ID1 NOT BETWEEN 1 AND 10 "
                    "OR (NAME = 'BIRDS' AND Spec_Group_AE NOT BETWEEN 1 AND 22) OR (NAME = 'MAMMALS' AND "
                    "Spec_Group_AE NOT BETWEEN 1 AND 8)"),
              0);
}

/// The averaging of missing compound properties, as the compound load does it, over the demo data.
TEST_F(DemoInstallationTest, CompoundGapsGiveClassUseAndMissingStatuses) {
    SqliteDatabase compounds = Open(S().CompoundDatabase);
    SqliteDatabase usage = Open(S().UsageDatabase);
    const std::vector<std::string> averaged = {"DEGT50_soil_d",
                                               "DEGT50_water_sediment_d",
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
    struct TRow {
        std::string Class, Use;
        std::map<std::string, double> Values;
    };
    std::map<std::string, TRow> rows;
    // Both -9999 and -999999 count as missing, compared with a 0.0001 tolerance because the values
    // are doubles.
    auto missing = [](double v) { return std::abs(v + 9999) < 0.0001 || std::abs(v + 999999) < 0.0001; };
    for (auto st = compounds.Prepare("SELECT * FROM COMPOUNDS"); st.Step();) {
        // Rows are keyed by the compound id as text. A null class or use becomes the text "-9999",
        // which the lookups below treat as unknown.
        TRow& row = rows[st.GetText("COMPOUND_ID")];
        row.Class = st.IsNull("CHEMICAL_CLASS") ? "-9999" : st.GetText("CHEMICAL_CLASS");
        row.Use = st.IsNull("CHEMICAL_USE") ? "-9999" : st.GetText("CHEMICAL_USE");
        for (const auto& p : averaged)
            row.Values[p] = st.IsNull(p) ? -9999 : st.GetDouble(p);
    }
    // Averages the known values of one property over all compounds that share the class, or the
    // use. At least two known values are needed. For example, 10 and 20 give 15, but a single
    // value gives -9999, which is treated as missing.
    auto average = [&](const std::string& property, bool byClass, const std::string& key) {
        double sum = 0;
        int n = 0;
        for (const auto& [id, r] : rows)
            if ((byClass ? r.Class : r.Use) == key && !missing(r.Values.at(property))) {
                sum += r.Values.at(property);
                ++n;
            }
        return n > 1 ? sum / n : -9999.0;
    };
    std::map<int, int> statuses;
    // For each compound in use and each property that is missing or unknown, the status is 1 if a
    // class average exists, 2 if only a use average exists, and 3 otherwise.
    for (auto st = usage.Prepare(" SELECT * FROM [" + QueryName("CompoundsInUse") + "];"); st.Step();) {
        auto it = rows.find(st.GetText("COMPOUND_ID"));
        for (const auto& p : averaged) {
            // Known values need no averaging and are not counted in any status.
            if (it != rows.end() && !missing(it->second.Values.at(p)))
                continue;
            double v = -9999;
            int status = 3;
            // The assignment to v happens inside the condition, and && short-circuits, so no
            // average is computed when the class is unknown.
            if (it != rows.end() && it->second.Class != "-9999" &&
                !missing(v = average(p, true, it->second.Class)))
                status = 1;
            else if (it != rows.end() && it->second.Use != "-9999" &&
                     !missing(v = average(p, false, it->second.Use)))
                status = 2;
            ++statuses[status];
        }
    }
    // The demo data must produce all three outcomes at least once.
    EXPECT_GT(statuses[1], 0);
    EXPECT_GT(statuses[2], 0);
    EXPECT_GT(statuses[3], 0);
    // A compound in use that the compound database does not know.
    EXPECT_GT(Count(usage, "SELECT COUNT(*) FROM COMPOUNDS_IN_USE WHERE COMPOUND_ID = 999"), 0);
    EXPECT_EQ(Count(compounds, "SELECT COUNT(*) FROM COMPOUNDS WHERE COMPOUND_ID = 999"), 0);
    // Acids sorb more than their bases, or the sorption at a pH cannot be computed.
    EXPECT_EQ(Count(compounds,
                    "SELECT COUNT(*) FROM COMPOUNDS WHERE pH_dependent_sorption_bool = 1 AND "
                    "(Kom_acid_L_kg < Kom_base_L_kg OR pKa__ = -9999)"),
              0);
    // At least three compounds have pH-dependent sorption, so the rule above is checked against
    // real rows.
    EXPECT_GE(Count(compounds, "SELECT COUNT(*) FROM COMPOUNDS WHERE pH_dependent_sorption_bool = 1"), 3);
}

TEST_F(DemoInstallationTest, ApplicationsAreMostlyValidWithAFewRejectedOnPurpose) {
    SqliteDatabase usage = Open(S().UsageDatabase);
    SqliteDatabase mivo = Open(S().MivoDatabase);
    std::set<std::string> regions, crops, greenhouse, poem;
    // Gathers the known regions, the crops, the greenhouse crops and the POEM method-formulation
    // pairs, written as "METHOD-FORMULATION".
    for (auto st = mivo.Prepare("SELECT DISTINCT NUTS1 FROM GRIDCELLS_10K"); st.Step();)
        regions.insert(st.GetText(0));
    for (auto st = mivo.Prepare("SELECT APPLICATION_CROP_ID, CROP_SYSTEM FROM CROPS"); st.Step();) {
        crops.insert(st.GetText(0));
        if (st.GetText(1) == "GREENHOUSE")
            greenhouse.insert(st.GetText(0));
    }
    for (auto st = mivo.Prepare("SELECT METHOD_OF_APPLICATION || '-' || FORMULATION FROM POEM"); st.Step();)
        poem.insert(st.GetText(0));
    const std::string methods = "|DUST|GB|GI|GS|GSUP|LVM|MANUAL|MANUP|SPRGRH|SS|ST|",
                      formulations = "|EC|GRANULAR|WP|";
    // DUST is never a valid method. GB, GI and SS need GRANULAR. Any other method accepts any
    // listed formulation.
    auto validPair = [](const std::string& m, const std::string& f) {
        if (m == "DUST")
            return false;
        if (m == "GB" || m == "GI" || m == "SS")
            return f == "GRANULAR";
        return true;
    };
    int valid = 0, rejected = 0, withoutPoem = 0;
    std::set<std::string> pairsInUse;
    // Only applications in the two demo years are read.
    for (auto st =
             usage.Prepare(" SELECT * FROM [" + QueryName("Applications") + "] WHERE ( YEAR BETWEEN " +
                           std::to_string(S().Years[0]) + " AND " + std::to_string(S().Years[1]) + " );");
         st.Step();) {
        const std::string m = st.GetText("METHOD_OF_APPLICATION"), f = st.GetText("FORMULATION");
        const std::string crop = st.GetText("APPLICATION_CROP_ID");
        EXPECT_TRUE(regions.count(st.GetText("REGION_NUTS1_ID")));
        EXPECT_TRUE(crops.count(crop)) << crop;
        TDateTime date;
        EXPECT_TRUE(TryParseIsoDateTime(st.GetText("APPLICATION_DATE"), date));
        // Any failed rule rejects the application. Greenhouse crops additionally may not use GS or
        // DUST.
        const bool ok = st.GetDouble("APPLICATION_RATE_kgai_ha") > 0 && st.GetDouble("AREA_TREATED_ha") > 0 &&
                        st.GetInt("NR_OF_APPLICATION_EVENTS") >= 1 &&
                        st.GetDouble("FIELD_MARGIN_WIDTH_m") >= 0 && IsInList(m, methods, "|") &&
                        IsInList(f, formulations, "|") && validPair(m, f) &&
                        !(greenhouse.count(crop) && (m == "GS" || m == "DUST"));
        if (!ok) {
            ++rejected;
            continue;
        }
        ++valid;
        pairsInUse.insert(m + "-" + f);
        // Counts valid outdoor applications whose pair has no POEM row. SS and ST are excluded
        // from this count.
        if (!greenhouse.count(crop) && !poem.count(m + "-" + f) && m != "SS" && m != "ST")
            ++withoutPoem;
    }
    // This rejection rule must reproduce the summary's count exactly, so changing either side
    // alone breaks the test.
    EXPECT_EQ(rejected, S().RejectedApplications);
    EXPECT_GT(rejected, 0);
    // For example, 30 rejected applications require more than 1500 valid ones.
    EXPECT_GT(valid, 50 * rejected);
    EXPECT_GT(withoutPoem, 0);  // hand-held wettable powder has no operator exposure figures
    int covered = 0;
    for (const auto& pair : pairsInUse)
        covered += poem.count(pair) ? 1 : 0;
    // More than three quarters of the pairs in use must have POEM figures. For example, 8 pairs
    // need at least 7 covered, since 28 > 24 but 24 is not.
    EXPECT_GT(covered * 4, static_cast<int>(pairsInUse.size()) * 3);
    EXPECT_EQ(Count(usage, "SELECT COUNT(*) FROM YEARS"), 2);
}

TEST_F(DemoInstallationTest, VariableDetailsFlagOnlyCompoundPropertiesForEveryIndicator) {
    SqliteDatabase db = Open(S().MivoDatabase);
    // The statement is only prepared to read column names; it is never stepped.
    const auto columns = db.Prepare("SELECT * FROM VARIABLE_DETAILS");
    int indicators = 0;
    // Columns from index 10 onward are taken as indicator columns, and there must be exactly 29 of
    // them.
    for (int c = 10; c < columns.ColumnCount(); ++c) {
        const std::string indicator = columns.ColumnName(c);
        ++indicators;
        EXPECT_GT(Count(db, "SELECT COUNT(*) FROM VARIABLE_DETAILS WHERE [" + indicator + "] = 1"), 0)
            << indicator;
        // A flagged input must be a compound property: the status asks the compound for it.
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM VARIABLE_DETAILS WHERE [" + indicator +
                                "] = 1 AND var_topic <> 'COMPOUND'"),
                  0);
    }
    EXPECT_EQ(indicators, 29);
    SqliteDatabase compounds = Open(S().CompoundDatabase);
    for (auto st = db.Prepare("SELECT var_name FROM VARIABLE_DETAILS WHERE var_topic = 'COMPOUND'");
         st.Step();)
        EXPECT_GE(compounds.Prepare("SELECT * FROM COMPOUNDS").FindColumn(st.GetText(0)), 0) << st.GetText(0);
}

TEST_F(DemoInstallationTest, MapsCarryTheFieldsTheProgramsRead) {
    TMapLayer countries(S().CountriesShapeFile), regions(S().RegionsShapeFile), grid(S().GridShapeFile);
    ASSERT_TRUE(countries.IsValid()) << countries.LastError();
    ASSERT_TRUE(regions.IsValid()) << regions.LastError();
    ASSERT_TRUE(grid.IsValid()) << grid.LastError();
    // Each shape file must hold one record per country, region and grid cell, as the summary
    // counts them.
    EXPECT_EQ(countries.Records().RecordCount(), S().Countries);
    EXPECT_EQ(regions.Records().RecordCount(), S().Regions);
    EXPECT_EQ(grid.Records().RecordCount(), S().GridCells);
    EXPECT_EQ(regions.ShapeType(), 23);
    for (const char* f : {"FeatureID", "NUTS", "NUTS0", "NAME"})
        EXPECT_TRUE(countries.HasField(f)) << f;
    for (const char* f : {"FeatureID", "NUTS", "NUTS0", "NUTS1", "NAME"})
        EXPECT_TRUE(regions.HasField(f)) << f;
    for (const char* f : {"FeatureID", "CELLCODE", "X", "Y", "WLV", "NLV"})
        EXPECT_TRUE(grid.HasField(f)) << f;
    // Regions are found by FeatureID, and every region's code starts with its country's code.
    SqliteDatabase mivo = Open(S().MivoDatabase);
    // Region FeatureIDs must run from 1 to the region count, each matching exactly one record.
    for (int id = 1; id <= S().Regions; ++id) {
        auto rs = regions.SearchExpression("FeatureID = " + std::to_string(id));
        ASSERT_EQ(rs.RecordCount(), 1);
        rs.MoveFirst();
        const std::string code = rs.Value("NUTS").AsString();
        EXPECT_TRUE(StartsWithText(code, rs.Value("NUTS0").AsString()));
        EXPECT_FALSE(Trim(rs.Value("NAME").AsString()).empty());
        EXPECT_GT(Count(mivo, "SELECT COUNT(*) FROM GRIDCELLS_10K WHERE NUTS1 = " + SqlQuote(code)), 0);
    }
    // The regions tile the countries: their extents lie inside the extent of all countries.
    EXPECT_NEAR(regions.Extent().Left(), countries.Extent().Left(), 1);
    EXPECT_NEAR(regions.Extent().Top(), countries.Extent().Top(), 1);
}

TEST_F(DemoInstallationTest, CataloguesNameTheFinderLegendAndExistingShapeFiles) {
    pugi::xml_document datasets, legends;
    ASSERT_TRUE(datasets.load_file(S().GeoDatasetsFile.c_str()));
    ASSERT_TRUE(legends.load_file(S().LegendsFile.c_str()));
    std::set<std::string> ids;
    // Collects the dataset ids that the legend items are checked against. Each dataset location
    // must exist under the installation folder.
    for (auto d : datasets.child("GeoDatasets").children("GeoDataset")) {
        ids.insert(d.child_value("GeoDatasetID"));
        // Relative to the installation's folder, which is the program folder of `mivo` on it.
        EXPECT_TRUE(FileExists(S().Folder + d.child_value("DatasetLocation")))
            << d.child_value("DatasetLocation");
    }
    EXPECT_TRUE(ids.count("NUTS1_10K"));
    std::string finderDataset;
    std::vector<std::string> names;
    for (auto legend : legends.child("Legends").children("Legend")) {
        names.push_back(legend.child_value("Name"));
        for (auto item : legend.child("LegendItems").children("LegendItem")) {
            EXPECT_TRUE(ids.count(item.child_value("GeoDatasetID"))) << item.child_value("GeoDatasetID");
            const std::string type = item.child("Symbology").child_value("Type");
            EXPECT_TRUE(type == "sSimpleColorSymbol" || type == "sSimpleTextSymbol") << type;
            // names.back() is the current legend's name, because it was pushed just before this
            // item loop.
            if (names.back() == ".FinderLegend" && SameText(item.child_value("Name"), "Regions_10K"))
                finderDataset = item.child_value("GeoDatasetID");
        }
    }
    // Both the legend names and their order are checked.
    EXPECT_EQ(names, (std::vector<std::string>{"Country", "Region", ".FinderLegend"}));
    EXPECT_EQ(finderDataset, "NUTS1_10K");
}

/// The project's two cases, and the two counts that decide whether a case has work to do, taken with
/// the counting statements on the regions the areas stand for.
TEST_F(DemoInstallationTest, ProjectCasesSelectGridCellsAndApplications) {
    pugi::xml_document project;
    ASSERT_TRUE(project.load_file(S().ProjectFile.c_str()));
    TMapLayer regions(S().RegionsShapeFile);
    SqliteDatabase mivo = Open(S().MivoDatabase);
    SqliteDatabase usage = Open(S().UsageDatabase);
    int cases = 0;
    for (auto c : project.child("Project").child("ProjectCases").children("ProjectCase")) {
        ++cases;
        auto set = c.child("CalculationSet");
        // Each path is resolved against the project file, so a relative path stays valid wherever
        // the installation is copied.
        for (const char* a : {"MivoDbFileName", "CompoundDbFileName", "UsageDbFileName", "ResultDirectory"})
            EXPECT_TRUE(
                std::filesystem::exists(ResolvePortablePath(set.attribute(a).value(), S().ProjectFile)))
                << a;
        std::vector<std::string> areaCodes, crops, compounds;
        for (auto a : c.child("Areas").children("Area")) {
            const std::string code = a.child_value("Code");
            // rfind with position 0 tests the prefix. substr(10) then drops the 10 characters of
            // "NUTS1_10K#", so "NUTS1_10K#3" searches FeatureID = 3.
            ASSERT_EQ(code.rfind("NUTS1_10K#", 0), 0u) << code;
            auto rs = regions.SearchExpression("FeatureID = " + code.substr(10));
            ASSERT_EQ(rs.RecordCount(), 1);
            rs.MoveFirst();
            areaCodes.push_back(SqlQuote(rs.Value("NUTS").AsString()));
        }
        for (auto x : c.child("Crops").children("Crop"))
            crops.push_back(x.child_value("Code"));
        for (auto x : c.child("Compounds").children("Compound"))
            compounds.push_back(x.child_value("Code"));
        // Counts the Output children; a case needs at least one.
        EXPECT_GT(std::distance(c.child("Outputs").children("Output").begin(),
                                c.child("Outputs").children("Output").end()),
                  0);
        ASSERT_FALSE(areaCodes.empty());
        const auto period = c.child("Period");
        const std::string start = period.child("StartYear").attribute("Value").value();
        const std::string end = period.child("EndYear").attribute("Value").value();
        // Region codes are quoted for SQL, while crop and compound codes are joined unquoted.
        EXPECT_GT(Count(mivo, "SELECT Count(*) AS N FROM SP_BASE_10k WHERE ((NUTS1 In (" +
                                  JoinStrings(areaCodes, ",") + ")));"),
                  0);
        // The case has work only if at least one application matches its years, regions, compounds
        // and crops together.
        EXPECT_GT(
            Count(usage, "SELECT COUNT(*) AS N FROM sel_Applications WHERE (year BETWEEN " + start + " AND " +
                             end + ") AND (region_nuts1_id IN (" + JoinStrings(areaCodes, ",") +
                             ") ) AND (compound_id IN (" + JoinStrings(compounds, ",") +
                             ") ) AND (application_crop_id in (" + JoinStrings(crops, ",") + ") );"),
            0);
    }
    EXPECT_EQ(cases, 2);
}

TEST(DemoInstallation, SameSeedGivesIdenticalDatabasesAndAnotherSeedOtherData) {
    TempDir dir;
    // Each call builds a full installation in its own subfolder of dir, using the given seed.
    auto make = [&](const std::string& name, std::uint64_t seed) {
        TDemoOptions options;
        options.Folder = dir.File(name);
        options.Seed = seed;
        return CreateDemoInstallation(options);
    };
    // a and b share seed 7, and c uses seed 8.
    const TDemoSummary a = make("a", 7), b = make("b", 7), c = make("c", 8);
    for (auto file :
         {&TDemoSummary::MivoDatabase, &TDemoSummary::CompoundDatabase, &TDemoSummary::UsageDatabase}) {
        // Compares the whole file contents read as strings, so the databases must match byte for
        // byte, not just row for row.
        const std::string bytes = ReadTextFile(a.*file);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == ReadTextFile(b.*file)) << a.*file;
    }
    // Only the usage and Mivo databases are required to differ under another seed.
    EXPECT_FALSE(ReadTextFile(a.UsageDatabase) == ReadTextFile(c.UsageDatabase));
    EXPECT_FALSE(ReadTextFile(a.MivoDatabase) == ReadTextFile(c.MivoDatabase));
}

TEST(DemoInstallation, ScalesAreChosenByName) {
    EXPECT_EQ(DemoScaleByName("demo").Regions, 8);
    EXPECT_EQ(DemoScaleByName("eu").Regions, 90);
    EXPECT_EQ(DemoScaleByName("eu").TargetCells, 45000);
    // An unknown scale name throws an EDemoError whose message lists both accepted names.
    EXPECT_THROW_MSG(DemoScaleByName("moon"), EDemoError, "Unknown scale \"moon\"; use \"demo\" or \"eu\".");
}

TEST(DemoInstallation, RefusesAFolderThatIsNotEmptyUnlessForced) {
    TempDir dir;
    const std::string folder = dir.File("busy");
    std::filesystem::create_directories(folder);
    // A file already in the folder makes it non-empty.
    WriteFileAtomic(folder + "/notes.txt", "mine");
    TDemoOptions options;
    options.Folder = folder;
    EXPECT_THROW_MSG(CreateDemoInstallation(options), EDemoError,
                     "The folder \"" + folder +
                         "/\" is not empty. Use --force to write the demo installation into "
                         "it anyway; files of the same names are replaced.");
    // A refused run writes no configuration file.
    EXPECT_FALSE(FileExists(folder + "/Mivo2010.ini"));
    options.Force = true;
    const TDemoSummary s = CreateDemoInstallation(options);
    EXPECT_TRUE(FileExists(s.UsageDatabase));
    // Forcing keeps files whose names the installation does not use.
    EXPECT_EQ(ReadTextFile(folder + "/notes.txt"), "mine");
    // Forcing again over an existing installation replaces its databases.
    EXPECT_NO_THROW(CreateDemoInstallation(options));
    // A path that names an existing file, rather than a folder, is refused even with Force set.
    options.Folder = folder + "/notes.txt";
    EXPECT_THROW(CreateDemoInstallation(options), EDemoError);
}

}  // namespace
}  // namespace mivo::demo
