/*
 * Tests strict reading of reference data. It checks the per-column rules that Judge applies, and
 * that a bad value in most tables ends the load with an EDataManager message naming the database,
 * table, key and column. A bad value in an application row only marks that application with error
 * text. Further tests cover region filtering of applications, compound properties read from an
 * untyped view, the error raised for a damaged database, and missing values (-9999) that pass
 * through calculations instead of becoming NaN. SetUp seeds one valid row per table and connects.
 * Each test then changes the files with Exec and reloads through GetDataManager. Snapshot and
 * Restore copy the files so that each table case starts from the seeded state.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/IniComponent.h"
#include "common/IniFile.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/QueryObjects.h"
#include "core/refdata/RegionSelection.h"
#include "core/refdata/RefDataFixture.h"
#include "core/refdata/ValidationRules.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo::test {
namespace {

// Collects every item of the list from First to Last inclusive, each cast with Supports<T>, so
// tests can index and count the loaded entities.
template <class T>
std::vector<Ref<T>> Items(const Ref<IPersistentIntfCollection>& collection) {
    std::vector<Ref<T>> items;
    auto list = collection->GetItems();
    for (int i = list->First(); i <= list->Last(); ++i)
        items.push_back(Supports<T>(list->GetItem(i)));
    return items;
}

// ---- the rules themselves

TEST(ValidationRules, JudgeTakesATextAsANumberOnlyWhenItIsWhollyOne) {
    // Rules are looked up by ini section name and held by reference.
    const auto& rules = ValidationRules("Applications");
    const auto& rate = rules.Rule("APPLICATION_RATE_kgai_ha");
    const auto& events = rules.Rule("NR_OF_APPLICATION_EVENTS");
    struct Case {
        const TColumnRule& rule;
        TRawValue value;
        bool ok;
        double number;
        std::string problem;
    };
    // Each row gives the expected judgement. Surrounding spaces are tolerated (" 1.5 " gives 1.5).
    // A decimal comma, "nan" and an empty text are rejected. A rate of 0 fails because it must be
    // more than 0. A real of 7.0 counts as the whole number 7, but 2.5 does not. NULL is accepted
    // only for the yes/no column, where it gives 0. A date stored as the real number 38108 is kept
    // as that number. -9999 passes as the missing marker where -3 fails the range.
    const Case cases[] = {
        {rate, TRawValue::OfText(" 1.5 "), true, 1.5, ""},
        {rate, TRawValue::OfText("1e-3"), true, 0.001, ""},
        {rate, TRawValue::OfText("1,5"), false, 0, "'1,5' is not a number"},
        {rate, TRawValue::OfText("nan"), false, 0, "'nan' is not a number"},
        {rate, TRawValue::OfText(""), false, 0, "'' is not a number"},
        {rate, TRawValue::OfReal(0), false, 0, "0 is outside more than 0"},
        {rate, TRawValue::Null(), false, 0, "no value"},
        {events, TRawValue::OfText("7 apples"), false, 0, "'7 apples' is not a whole number"},
        {events, TRawValue::OfReal(2.5), false, 0, "'2.5' is not a whole number"},
        {events, TRawValue::OfReal(7.0), true, 7, ""},
        {events, TRawValue::OfInteger(101), false, 0, "101 is outside 1 to 100"},
        {rules.Rule("FLOWERING_WEEDS_IN_CROP"), TRawValue::OfText("Yes"), true, 1, ""},
        {rules.Rule("FLOWERING_WEEDS_IN_CROP"), TRawValue::OfText("maybe"), false, 0,
         "'maybe' is not a yes/no value"},
        {rules.Rule("FLOWERING_WEEDS_IN_CROP"), TRawValue::Null(), true, 0, ""},
        {rules.Rule("APPLICATION_DATE"), TRawValue::OfText("2004-13-01"), false, 0,
         "'2004-13-01' is not a date"},
        {rules.Rule("APPLICATION_DATE"), TRawValue::OfReal(38108), true, 38108, ""},
        {rules.Rule("APPLICATION_DATE"), TRawValue::OfReal(1e12), false, 0, "'1e+12' is not a date"},
        {ValidationRules("GridCells_10k").Rule("OC_TOPM_SOIL_PCT"), TRawValue::OfReal(-9999), true, -9999,
         ""},
        {ValidationRules("GridCells_10k").Rule("OC_TOPM_SOIL_PCT"), TRawValue::OfReal(-3), false, 0,
         "-3 is outside 0 to 100"},
    };
    for (const auto& c : cases) {
        const auto judgement = Judge(c.rule, c.value);
        EXPECT_EQ(judgement.Ok, c.ok) << c.value.Display();
        EXPECT_EQ(judgement.Problem, c.problem) << c.value.Display();
        // The number is compared only for accepted values; rejected cases list 0 as a placeholder.
        if (c.ok) {
            EXPECT_EQ(judgement.Number, c.number) << c.value.Display();
        }
    }
    // The crop areas of a grid cell are matched by their pattern.
    EXPECT_NE(ValidationRules("GridCells_10k").Find("cm_swhe_ha"), nullptr);
    // The lowercase crop area name is found, so this pattern matches regardless of case. The bare
    // crop code is not a column of the table.
    EXPECT_EQ(ValidationRules("GridCells_10k").Find("SWHE"), nullptr);
}

// ---- bad values in each reference table

class StrictReadingTest : public RefDataFixture {
  protected:
    void SetUp() override {
        // Seeds one valid row per table: grid cell c1 in NL1 with 5 ha of wheat; crop 7 tied to
        // interception crop 5 and calendar region 3; compound 12; and application 1 of compound 12
        // on crop 7 in NL1 in 2004. The rows are linked so that every load succeeds before a case
        // breaks one value.
        Exec(0,
             GridCellInsert("c1", "NL1", {{"CM_SWHE_HA", "5"}}) +
                 "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, FOCUS_INTERCEPTION_CROP_ID, "
                 "LAI, FALLOW_STAGE) VALUES (7, 'Wheat', 5, 2.5, 1);"
                 "INSERT INTO CROP_CALENDAR VALUES (5, 3, 'North', 100, 180, 220);"
                 "INSERT INTO PARAMETERS (PARAMETER_ID, PARAMETER_NAME, PARAMETER_VALUE) VALUES ('P1', "
                 "'GANZ_F', "
                 "0.5);"
                 "INSERT INTO TER_PARAMETERS (ID, NAME, Species_Nr, Species_BW_g) VALUES ('T1', 'Lark', 1, "
                 "30);"
                 "INSERT INTO TER_BIRDS_ASS (ID, NAME, ANIMALPREY, FRUITS, HERBAGE, SEEDS) VALUES (1, 'a', "
                 "80, "
                 "70, 50, 75);"
                 "INSERT INTO VARIABLE_DETAILS (var_topic, var_name, range_min, groundwater) VALUES "
                 "('COMPOUND', "
                 "'LogKow__', 0, 1);"
                 "INSERT INTO POEM VALUES ('GS', 'EC', 0.1, 0.2, 0.3, 0.5, 0.4);");
        Exec(1, "INSERT INTO COMPOUNDS (COMPOUND_ID, COMPOUND_NAME, LogKow__) VALUES (12, 'Alpha', 3.2);");
        Exec(2,
             "INSERT INTO APPLICATIONS VALUES "
             "(1, '', 'NL1', 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1.5, 20, 3, 7, 2, 1, 0.5, 0);");
        // Connect comes last because Exec writes bypass the component.
        Connect();
    }

    /// Keeps the intact files so that each case of a table can start from them.
    void Snapshot() {
        // overwrite_existing lets a second call replace an earlier snapshot.
        for (int db = 0; db < 3; ++db)
            std::filesystem::copy_file(File(db), File(db) + ".intact",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void Restore() {
        // The component's connections are closed before the files are overwritten, then reopened
        // on the restored contents.
        GetDatabaseComponent().CloseDatabases();
        for (int db = 0; db < 3; ++db)
            std::filesystem::copy_file(File(db) + ".intact", File(db),
                                       std::filesystem::copy_options::overwrite_existing);
        Connect();
    }

    /// Applications read from a copy of the table without its constraints, as a user's imported
    /// table may be (NULLs and texts anywhere).
    void UseLooseApplications() {
        // SQLite's CREATE TABLE AS copies the rows and column names but no constraints, so later
        // updates can store NULLs and texts in any column.
        Exec(2, "CREATE TABLE LOOSE AS SELECT * FROM APPLICATIONS;");
        // Points the Applications query at the copy; Reload makes the ini component see the edited
        // file.
        WriteIniValue(dir_.File("Mivo2010.ini"), "Applications", "QueryName", std::string("LOOSE"));
        GetIniComponent().Reload();
    }

    Ref<IPersistentIntfCollection> LoadApplications() {
        // The 2004 to 2004 period matches the year of the seeded application.
        return GetDataManager()->Load(TQueryCompoundApplications(std::make_shared<TTestPeriod>(2004, 2004)));
    }
};

TEST_F(StrictReadingTest, ABadValueOfAnyOtherTableEndsTheLoadNamingDatabaseTableKeyAndColumn) {
    struct Case {
        int db;
        std::string update;
        std::function<void()> load;
        std::string message;
    };
    // Each lambda runs one load that reads the table its cases break. Grid cells load for 2004,
    // region NL1 and the 10K grid.
    auto gridCells = [] { GetDataManager()->Load(TQueryGridCells(2004, "NL1", "10K")); };
    auto crops = [] { GetDataManager()->Load(TQueryCrops(2004, 2004)); };
    auto parameters = [] { GetDataManager()->Load(TQueryParameters(2004, 2004)); };
    auto terrestrial = [] { GetDataManager()->Load(TQueryTerrestrialParameters(2004, 2004)); };
    auto details = [] { GetDataManager()->Load(TQueryVariableDetails()); };
    auto poem = [] { GetDataManager()->Load(TQueryPOEMrecords()); };
    auto compounds = [] { GetDataManager()->Load(TQueryCompounds(2004, 2004)); };
    // Common prefix of the grid cell messages: the data type, a "\r\r" separator, then the
    // database, table, key and the start of the column part.
    const std::string grid =
        "Problem when reading from the database (DataType: gridcells)\r\rReason: MIVO database, "
        "table SP_BASE_10k, ID_10K 'c1', column ";
    // Keys made of several columns are all named, for example the calendar row's
    // FOCUS_INTERCEPTION_CROP_ID and CROP_CALENDAR_REGION_ID. 9e999 is stored by SQLite as
    // infinity and is reported as 'inf', not a finite number.
    const Case cases[] = {
        {0, "UPDATE GRIDCELLS_10K SET OC_TOPSOIL_PCT = '1,5'", gridCells,
         grid + "OC_TOPSOIL_PCT: '1,5' is not a number"},
        {0, "UPDATE GRIDCELLS_10K SET X_MAP = '7 apples'", gridCells,
         grid + "X_MAP: '7 apples' is not a whole number"},
        {0, "UPDATE GRIDCELLS_10K SET SOILTEXTURECLASS = 12", gridCells,
         grid + "SOILTEXTURECLASS: 12 is outside 0 to 8"},
        {0, "UPDATE GRIDCELLS_10K SET TEMP_MAR_C = NULL", gridCells, grid + "TEMP_MAR_C: no value"},
        {0, "UPDATE GRIDCELLS_10K SET OC_TOPM_SOIL_PCT = -3", gridCells,
         grid + "OC_TOPM_SOIL_PCT: -3 is outside 0 to 100"},
        {0, "UPDATE GRIDCELLS_10K SET CM_SWHE_HA = 'lots'", gridCells,
         grid + "CM_SWHE_HA: 'lots' is not a number"},
        {0, "UPDATE CROPS SET LAI = '2,5'", crops,
         "Problem when reading from the database (DataType: crops)\r\rReason: MIVO database, table CROPS, "
         "APPLICATION_CROP_ID '7', column LAI: '2,5' is not a number"},
        {0, "UPDATE CROPS SET FOCUS_INTERCEPTION_CROP_ID = NULL", crops,
         "Problem when reading from the database (DataType: crops)\r\rReason: MIVO database, table CROPS, "
         "APPLICATION_CROP_ID '7', column FOCUS_INTERCEPTION_CROP_ID: no value"},
        {0, "UPDATE CROPS SET FALLOW_STAGE = 'sometimes'", crops,
         "Problem when reading from the database (DataType: crops)\r\rReason: MIVO database, table CROPS, "
         "APPLICATION_CROP_ID '7', column FALLOW_STAGE: 'sometimes' is not a yes/no value"},
        {0, "UPDATE CROP_CALENDAR SET HARVEST_DAY = '22O'", crops,
         "Problem when reading from the database (DataType: crops)\r\rReason: MIVO database, table "
         "CROP_CALENDAR, "
         "FOCUS_INTERCEPTION_CROP_ID '5', CROP_CALENDAR_REGION_ID '3', column HARVEST_DAY: '22O' is not a "
         "whole "
         "number"},
        {0, "UPDATE PARAMETERS SET PARAMETER_VALUE = '0,5'", parameters,
         "Problem when reading from the database (DataType: parameters)\r\rReason: MIVO database, table "
         "PARAMETERS, "
         "PARAMETER_ID 'P1', column PARAMETER_VALUE: '0,5' is not a number"},
        {0, "UPDATE PARAMETERS SET PARAMETER_VALUE = NULL", parameters,
         "Problem when reading from the database (DataType: parameters)\r\rReason: MIVO database, table "
         "PARAMETERS, "
         "PARAMETER_ID 'P1', column PARAMETER_VALUE: no value"},
        {0, "UPDATE TER_PARAMETERS SET Species_BW_g = '30 g'", terrestrial,
         "Problem when reading from the database (DataType: terrestrial parameters)\r\rReason: MIVO "
         "database, table "
         "TER_PARAMETERS, ID 'T1', column Species_BW_g: '30 g' is not a number"},
        {0, "UPDATE TER_BIRDS_ASS SET FRUITS = '7O'", terrestrial,
         "Problem when reading from the database (DataType: terrestrial parameters)\r\rReason: MIVO "
         "database, table "
         "sel_TER_Birds_ASS, ID '1', column FRUITS: '7O' is not a whole number"},
        {0, "UPDATE VARIABLE_DETAILS SET range_min = 'low'", details,
         "Problem when reading from the database (DataType: variable details)\r\rReason: MIVO database, "
         "table "
         "VARIABLE_DETAILS, var_name 'LogKow__', column range_min: 'low' is not a number"},
        {0, "UPDATE POEM SET APPLIC_HAND = '0,5'", poem,
         "Problem when reading from the database (DataType: POEM table)\r\rReason: MIVO database, table "
         "POEM, "
         "METHOD_OF_APPLICATION 'GS', FORMULATION 'EC', column APPLIC_HAND: '0,5' is not a number"},
        // An unknown exposure is not an exposure of 0.
        {0, "UPDATE POEM SET MIX_LOAD_INHAL = NULL", poem,
         "Problem when reading from the database (DataType: POEM table)\r\rReason: MIVO database, table "
         "POEM, METHOD_OF_APPLICATION 'GS', FORMULATION 'EC', column MIX_LOAD_INHAL: no value"},
        {1, "UPDATE COMPOUNDS SET LogKow__ = 9e999", compounds,
         "Problem when reading from the database (DataType: compound COMPOUNDS table)\r\rReason: COMPOUND "
         "database, table COMPOUNDS, COMPOUND_ID '12', column LogKow__: 'inf' is not a finite number"},
        {1, "UPDATE COMPOUNDS SET LogKow__ = '3,2'", compounds,
         "Problem when reading from the database (DataType: compound COMPOUNDS table)\r\rReason: COMPOUND "
         "database, table COMPOUNDS, COMPOUND_ID '12', column LogKow__: '3,2' is not a number"},
    };
    // Taken once after SetUp, so each case restores the seeded files and updates from earlier
    // cases do not build up.
    Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        Restore();
        // Proves the load succeeds on the restored files, so the error that follows comes from
        // this case's update alone.
        EXPECT_NO_THROW(c.load());  // the intact row loads
        Exec(c.db, c.update);
        EXPECT_THROW_MSG(c.load(), EDataManager, c.message);
    }
}

// Unlike other tables, a bad application value does not end the load; the application is loaded
// with its errors recorded as text.
TEST_F(StrictReadingTest, ABadValueRejectsTheApplicationNamingColumnAndValue) {
    struct Case {
        std::string update;
        std::string errorText;
    };
    // The error text is the column name followed by the reason in parentheses, inside double
    // quotes. Beyond the event and interval limits, the text uses the property name and the
    // allowed range instead. An interval is required when there are 3 events. With 0 events the
    // whole text is just the property name.
    const Case cases[] = {
        {"APPLICATION_RATE_kgai_ha = '1,5'", "\"APPLICATION_RATE_kgai_ha ('1,5' is not a number)\""},
        {"NR_OF_APPLICATION_EVENTS = '7 apples'",
         "\"NR_OF_APPLICATION_EVENTS ('7 apples' is not a whole number)\""},
        {"APPLICATION_DATE = NULL", "\"APPLICATION_DATE (no value)\""},
        {"APPLICATION_DATE = 'soon'", "\"APPLICATION_DATE ('soon' is not a date)\""},
        {"YEAR = NULL", "\"YEAR (no value)\""},
        {"YEAR = '2004x'", "\"YEAR ('2004x' is not a whole number)\""},
        {"REGION_NUTS1_ID = NULL", "\"REGION_NUTS1_ID (no value)\""},
        {"APPLICATION_CROP_ID = 'abc'", "\"APPLICATION_CROP_ID ('abc' is not a whole number)\""},
        {"AREA_TREATED_ha = NULL", "\"AREA_TREATED_ha (no value)\""},
        {"FLOWERING_WEEDS_IN_CROP = 'maybe'", "\"FLOWERING_WEEDS_IN_CROP ('maybe' is not a yes/no value)\""},
        {"APPLICATION_INTERVAL_d = NULL",
         "\"APPLICATION_INTERVAL_d (no value, but NR_OF_APPLICATION_EVENTS is 3)\""},
        // A date must lie in its year; a stored infinity is no number.
        {"APPLICATION_DATE = '2003-05-01'", "\"APPLICATION_DATE (2003-05-01 is not in YEAR 2004)\""},
        {"APPLICATION_RATE_kgai_ha = 9e999", "\"APPLICATION_RATE_kgai_ha ('inf' is not a finite number)\""},
        // The realistic limits of repeated events.
        {"NR_OF_APPLICATION_EVENTS = 1000000000", "\"NrOfApplicationEvents (1000000000; at most 100)\""},
        {"NR_OF_APPLICATION_EVENTS = 101", "\"NrOfApplicationEvents (101; at most 100)\""},
        {"APPLICATION_INTERVAL_d = 400", "\"ApplicationInterval (400; 0 to 365 days)\""},
        {"APPLICATION_INTERVAL_d = -1", "\"ApplicationInterval (-1; 0 to 365 days)\""},
        {"NR_OF_APPLICATION_EVENTS = 0", "NrOfApplicationEvents"},
    };
    // The loose copy is needed to store the NULLs and texts these cases write.
    UseLooseApplications();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        // Each case first rewrites the row to valid values and then appends its own SET clause, so
        // only one column is bad at a time.
        Exec(
            2,
            "UPDATE LOOSE SET APPLICATION_TAG = '', METHOD_OF_APPLICATION = 'GS', FORMULATION = 'EC', "
            "REGION_NUTS1_ID = 'NL1', APPLICATION_CROP_ID = 7, YEAR = 2004, APPLICATION_DATE = '2004-05-01', "
            "APPLICATION_RATE_kgai_ha = 1.5, AREA_TREATED_ha = 20, NR_OF_APPLICATION_EVENTS = 3, "
            "APPLICATION_INTERVAL_d = 7, FLOWERING_WEEDS_IN_CROP = 0; UPDATE LOOSE SET " +
                c.update);
        auto applications = Items<TCompoundApplication>(LoadApplications());
        ASSERT_EQ(applications.size(), 1u);
        EXPECT_TRUE(applications[0]->GetHasErrors());
        EXPECT_EQ(applications[0]->GetErrorText(), c.errorText);
        EXPECT_EQ(applications[0]->GetApplicationID(), 1);
        // Beyond the limits no events are built at all.
        if (applications[0]->GetNrOfApplicationEvents() > kMaxApplicationEvents) {
            EXPECT_TRUE(applications[0]->GetApplicationEvents().empty());
        }
    }
    // A single event needs no interval; a year of another period as text stays out.
    Exec(2,
         "UPDATE LOOSE SET NR_OF_APPLICATION_EVENTS = 1, APPLICATION_INTERVAL_d = NULL, YEAR = 2004;"
         "INSERT INTO LOOSE (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR, "
         "APPLICATION_DATE, APPLICATION_RATE_kgai_ha, AREA_TREATED_ha, NR_OF_APPLICATION_EVENTS) VALUES "
         "(2, 'NL1', 7, 12, ' 2005 ', '2005-05-01', 1, 1, 1);");
    auto applications = Items<TCompoundApplication>(LoadApplications());
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0]->GetErrorText(), "");
    EXPECT_FALSE(applications[0]->GetHasErrors());
}

TEST_F(StrictReadingTest, AnApplicationIdThatIsNoWholeNumberEndsTheLoad) {
    UseLooseApplications();
    // The application ID is the row's key, so a non-numeric ID ends the whole load instead of
    // marking one application.
    Exec(2, "UPDATE LOOSE SET APPLICATION_ID = 'A1'");
    EXPECT_THROW_MSG(
        LoadApplications(), EDataManager,
        "Problem when reading from the database (DataType: application)\r\rReason: USAGE database, "
        "table LOOSE, APPLICATION_ID 'A1', column APPLICATION_ID: 'A1' is not a whole "
        "number");
}

TEST_F(StrictReadingTest, ARegionSelectionKeepsItsRegionsAndTheApplicationsOfNoRegion) {
    UseLooseApplications();
    // Adds rows 2 to 8 with region codes that test matching: lowercase, an unselected NL2, a
    // blank, NULL, a trailing space with a NULL year, a tab and the integer 3.
    Exec(
        2,
        "INSERT INTO LOOSE SELECT 2, '', 'nl3', 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1, 1, 1, 1, 0, 0, 0, "
        "0;"
        "INSERT INTO LOOSE SELECT 3, '', 'NL2', 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1, 1, 1, 1, 0, 0, 0, "
        "0;"
        "INSERT INTO LOOSE SELECT 4, '', ' ', 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1, 1, 1, 1, 0, 0, 0, 0;"
        "INSERT INTO LOOSE SELECT 5, '', NULL, 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1, 1, 1, 1, 0, 0, 0, 0;"
        "INSERT INTO LOOSE SELECT 6, '', 'NL1 ', 7, 12, 'GS', 'EC', NULL, '2004-05-01', 1, 1, 1, 1, 0, 0, 0, "
        "0;"
        "INSERT INTO LOOSE SELECT 7, '', char(9), 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1, 1, 1, 1, 0, 0, "
        "0, 0;"
        "INSERT INTO LOOSE SELECT 8, '', 3, 7, 12, 'GS', 'EC', 2004, '2004-05-01', 1, 1, 1, 1, 0, 0, 0, 0;");
    // The lambda below captures this selection by reference, so it must outlive each call of load.
    const TRegionSelection regions({"NL1", "NL3"});
    auto load = [&] {
        std::vector<std::string> ids;
        for (const auto& application : Items<TCompoundApplication>(GetDataManager()->Load(
                 TQueryCompoundApplications(std::make_shared<TTestPeriod>(2004, 2004), nullptr, &regions))))
            ids.push_back(std::to_string(application->GetApplicationID()) + ":" + application->GetRegionId());
        return ids;
    };
    // Codes match regardless of case, as a region pass matches them; "NL1 " and 3 match no region.
    // The rows without a region stay (blank, a tab, NULL), for their rejection is reported whatever
    // regions run.
    EXPECT_EQ(load(), (std::vector<std::string>{"1:NL1", "2:nl3", "4: ", "5:", "7:\t"}));

    // A row without an identifier ends the load whichever region it names.
    Exec(2, "UPDATE LOOSE SET APPLICATION_ID = 'A3' WHERE APPLICATION_ID = 3");
    // Row 3 names NL2, which the selection leaves out, yet its bad ID still ends the load.
    EXPECT_THROW(load(), EDataManager);
}

TEST_F(StrictReadingTest, CompoundIdsInUseThatAreNoNumbersAreLeftForTheirApplications) {
    // Application 2 holds the non-numeric crop 'x' and compound 'abc'.
    Exec(2,
         "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR, "
         "APPLICATION_DATE, APPLICATION_RATE_kgai_ha, AREA_TREATED_ha, NR_OF_APPLICATION_EVENTS, "
         "METHOD_OF_APPLICATION, FORMULATION) VALUES (2, 'NL1', 'x', 'abc', 2004, '2004-05-01', 1, 1, 1, "
         "'GS', "
         "'EC');");
    // Only the numeric compound 12 is loaded; 'abc' neither appears nor ends the compound or crop
    // load.
    auto compounds = Items<TCompound>(GetDataManager()->Load(TQueryCompounds(2004, 2004)));
    ASSERT_EQ(compounds.size(), 1u);
    EXPECT_EQ(compounds[0]->GetID(), "12");
    EXPECT_NO_THROW(GetDataManager()->Load(TQueryCrops(2004, 2004)));
    auto applications = Items<TCompoundApplication>(LoadApplications());
    ASSERT_EQ(applications.size(), 2u);
    // Both problems are listed, separated by a comma.
    EXPECT_EQ(
        applications[1]->GetErrorText(),
        "\"APPLICATION_CROP_ID ('x' is not a whole number)\",\"COMPOUND_ID ('abc' is not a whole number)\"");
}

TEST_F(StrictReadingTest, CompoundPropertiesOfAViewWithoutDeclaredTypesAreRead) {
    // Expressions in a view declare no type; the property columns are known by their names.
    Exec(1,
         "CREATE VIEW COMPOUNDS_COPY AS SELECT COMPOUND_ID, COMPOUND_NAME, LogKow__ + 0 AS LogKow__, "
         "'12.5' AS DEGT50_soil_d, NULL AS pKa__, 1.0 AS Systemic_Effect_bool FROM COMPOUNDS;");
    // Redirects the compound properties query to the view; Reload applies the edited ini.
    WriteIniValue(dir_.File("Mivo2010.ini"), "CompoundProperties", "QueryName",
                  std::string("COMPOUNDS_COPY"));
    GetIniComponent().Reload();
    auto compounds = Items<TCompound>(GetDataManager()->Load(TQueryCompounds(2004, 2004)));
    ASSERT_EQ(compounds.size(), 1u);
    // The text '12.5' is read as a number, NULL pKa becomes -9999, and 1.0 becomes 1.
    EXPECT_DOUBLE_EQ(compounds[0]->GetLogKow__(), 3.2);
    EXPECT_DOUBLE_EQ(compounds[0]->GetDEGT50_soil_d(), 12.5);
    EXPECT_EQ(compounds[0]->GetpKa__(), -9999.0);
    EXPECT_EQ(compounds[0]->GetSystemic_Effect_bool(), 1);
}

TEST_F(StrictReadingTest, ADamagedDatabaseIsNamedWhenTheCaseCannotOpenItsDatabases) {
    {
        // The inner block closes the stream, so the text is on disk before the component reopens
        // the file.
        std::ofstream damaged(File(1), std::ios::binary | std::ios::trunc);
        damaged << "this is no database at all, just some text that fills the header and more";
    }
    // Marks the case as not having valid databases before the reopen.
    case_->AllValid = false;
    GetDatabaseComponent().ReopenDatabases();
    auto query = GetDatabaseComponent().CreateQuery(dbMivo, " SELECT * FROM [PARAMETERS];");
    try {
        query->Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        const std::string message = e.what();
        // rfind at position 0 tests only that the message starts with this text, with the damaged
        // file's path at its end.
        EXPECT_EQ(
            message.rfind(
                "The MIVO database is not connected. Unable to open COMPOUND database: \r" + File(1), 0),
            0u)
            << message;
    }
    // A case that holds no usable file for the database says so.
    case_->CompoundDb.clear();
    GetDatabaseComponent().ReopenDatabases();
    EXPECT_THROW_MSG(
        GetDatabaseComponent().CreateQuery(dbUsage, " SELECT 1;")->Open(), EDatabaseError,
        "The USAGE database is not connected. No usable COMPOUND database is selected for the case. "
        "Edit the Case.");
}

// ---- values that would make NaN

TEST(StrictReadingValues, MissingInputsGiveMissingValuesNeverNaN) {
    // -9999 is the missing marker; it passes through unchanged.
    EXPECT_EQ(SoilDensityFromOc(-9999), -9999.0);
    TGridCell cell("c1");
    cell.SetOcTopmSoilPct(-9999);
    cell.SetSoilDensity(SoilDensityFromOc(cell.GetOcTopmSoilPct()));
    // Reading the unknown density throws, naming the cell and the missing column, rather than
    // returning a number.
    EXPECT_THROW_MSG(cell.GetSoilDensity(), EMivoError,
                     "Grid cell c1: the soil density is unknown because the organic carbon of the top metre "
                     "(OC_TOPM_SOIL_PCT) is missing");

    TCompound compound("12");
    compound.SetpH_dependent_sorption_bool(1);
    compound.SetKom_acid_L_kg(100);
    compound.SetKom_base_L_kg(10);
    compound.SetMolMass_g_mol(201);
    compound.SetpKa__(4);
    // With valid inputs a number is computed. A missing pH or pKa, or a molar mass of 0 or -9999,
    // each gives -9999 instead.
    EXPECT_NEAR(compound.GetKomAtPh(4), 55.11, 0.01);
    EXPECT_EQ(compound.GetKomAtPh(-9999), -9999.0);
    compound.SetpKa__(-9999);
    EXPECT_EQ(compound.GetKomAtPh(6.5), -9999.0);
    compound.SetpKa__(4);
    compound.SetMolMass_g_mol(0);
    EXPECT_EQ(compound.GetKomAtPh(6.5), -9999.0);
    compound.SetMolMass_g_mol(-9999);
    EXPECT_EQ(compound.GetKomAtPh(6.5), -9999.0);
}

}  // namespace
}  // namespace mivo::test
