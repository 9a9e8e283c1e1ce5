/*
 * Runs the data manager's loaders against fixture databases. Each test writes rows with Exec,
 * calls Load, LoadDefault or Save with a query object, and reads the results back through Items.
 * The tests cover grid cells with crop areas and regional totals, compounds filled from averages,
 * crops with calendars, applications of a period, parameters with defaults and saving, terrestrial
 * parameters with assimilation tables, and variable details. Loaded text fields come back trimmed,
 * with ';' (and in some crop names ',') replaced by a blank.
 */
#include <vector>

#include "common/IniComponent.h"
#include "common/IniFile.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/RefDataFixture.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"
#include "core/refdata/entities/Parameter.h"
#include "core/refdata/entities/ParametersCollection.h"
#include "core/refdata/entities/TerrestrialParameter.h"
#include "core/refdata/entities/VariableDetail.h"
#include "core/refdata/datamanagers/DataManagerCompounds.h"

namespace mivo::test {
namespace {

// Copies the collection's items from First() to Last() inclusive, in list order, each cast through
// Supports<T>.
template <class T>
std::vector<Ref<T>> Items(const Ref<IPersistentIntfCollection>& collection) {
    std::vector<Ref<T>> items;
    auto list = collection->GetItems();
    for (int i = list->First(); i <= list->Last(); ++i)
        items.push_back(Supports<T>(list->GetItem(i)));
    return items;
}

// The fixture only connects. Each test writes the rows it needs.
class LoadingTest : public RefDataFixture {
  protected:
    void SetUp() override { Connect(); }
};

TEST_F(LoadingTest, GridCellsWithCropAreasAndRegionTotals) {
    // Cell one has OC_TOPM_SOIL_PCT 0, so its density is the 1.8 given by SoilDensityFromOc(0).
    // Texture 8 gives 0.665 and texture 6 gives 0. Only positive crop areas survive: cell one
    // keeps SWHE 12.5, and cell two keeps SWHE 1 and MAIZ 2. The regional totals add up the
    // region's cells: SWHE 12.5 + 1 = 13.5.
    Exec(0, GridCellInsert("10kE400N300", "NL1",
                           {{"TAG", "' t;1 '"},
                            {"X_MAP", "400"},
                            {"Y_MAP", "300"},
                            {"NUTS0", "'NL'"},
                            {"OC_TOPSOIL_PCT", "2.5"},
                            {"OC_TOPM_SOIL_PCT", "0"},
                            {"SOILTEXTURECLASS", "8"},
                            {"SLOPE_PCT", "1.25"},
                            {"TEMP_ANN_C", "10.5"},
                            {"TEMP_JUL_C", "20"},
                            {"PRECIP_DEC_mm", "75"},
                            {"CROP_CALENDAR_REGION_ID", "3"},
                            {"CM_SWHE_HA", "12.5"},
                            {"CM_MAIZ_HA", "0"},
                            {"CM_VINE_HA", "-1"}}) +
                GridCellInsert("10kE410N300", "NL1",
                               {{"TAG", "''"},
                                {"X_MAP", "410"},
                                {"Y_MAP", "300"},
                                {"NUTS0", "'NL'"},
                                {"OC_TOPSOIL_PCT", "2.5"},
                                {"OC_TOPM_SOIL_PCT", "1"},
                                {"SOILTEXTURECLASS", "6"},
                                {"SLOPE_PCT", "1.25"},
                                {"TEMP_ANN_C", "10.5"},
                                {"TEMP_JUL_C", "20"},
                                {"PRECIP_DEC_mm", "75"},
                                {"CROP_CALENDAR_REGION_ID", "3"},
                                {"CM_SWHE_HA", "1"},
                                {"CM_MAIZ_HA", "2"},
                                {"CM_VINE_HA", "0"}}));
    // The query names the year, the region and the grid size. The rows live in GRIDCELLS_10K.
    auto cells = Items<TGridCell>(GetDataManager()->Load(TQueryGridCells(2004, "NL1", "10K")));
    ASSERT_EQ(cells.size(), 2u);
    const auto& a = *cells[0];
    EXPECT_EQ(a.GetID(), "10kE400N300");
    // The tag ' t;1 ' is trimmed and has its ';' replaced by a blank.
    EXPECT_EQ(a.GetTag(), "t 1");
    EXPECT_EQ(a.GetXMap(), 400);
    EXPECT_EQ(a.GetNuts0(), "NL");
    EXPECT_EQ(a.GetSoilTextureFactor(), 0.665f);
    EXPECT_EQ(a.GetSoilDensity(), 1.8);
    EXPECT_EQ(a.GetSlopePct(), 1.25f);
    EXPECT_EQ(a.GetTempMonth(7), 20.0);
    EXPECT_EQ(a.GetWaterTempMonth(7), 20.0);
    EXPECT_EQ(a.GetPrecipMonth(12), 75.0);
    EXPECT_EQ(a.GetCropCalendarRegionId(), 3);
    // Only areas above 0 make crop areas; the totals come from the region's row.
    ASSERT_EQ(a.CropAreas().size(), 1u);
    EXPECT_EQ(a.CropAreas()[0]->GetCropCode(), "SWHE");
    EXPECT_EQ(a.CropAreas()[0]->GetArea_ha(), 12.5);
    EXPECT_EQ(a.CropAreas()[0]->GetAreaGrownInNUTS1_ha(), 13.5);
    EXPECT_EQ(cells[1]->GetSoilTextureFactor(), 0.0);
    ASSERT_EQ(cells[1]->CropAreas().size(), 2u);
    EXPECT_EQ(cells[1]->CropAreas()[1]->GetCropCode(), "MAIZ");
    EXPECT_EQ(cells[1]->CropAreas()[1]->GetAreaGrownInNUTS1_ha(), 2.0);
    EXPECT_TRUE(platform_->Messages().empty());

    // A region with no cells returns an empty list.
    EXPECT_TRUE(GetDataManager()->Load(TQueryGridCells(2004, "BE2", "10K"))->GetItems()->GetCount() == 0);
    EXPECT_TRUE(platform_->Messages().empty());  // no cells: no totals query, no warning
}

TEST_F(LoadingTest, RegionWithoutOneTotalsRowWarnsOnceAndMarksTotalsMissing) {
    // Totals from a table of our own that lacks the region.
    Exec(0, "CREATE TABLE TOTALS (NUTS1 TEXT, SumOfCM_SWHE_HA REAL); INSERT INTO TOTALS VALUES ('XX', 1);" +
                GridCellInsert("a", "NL1", {{"CM_SWHE_HA", "3"}}) +
                GridCellInsert("b", "NL1", {{"CM_SWHE_HA", "4"}}));
    // The ini key redirects the totals query to TOTALS. Reload is needed before the load reads the
    // new setting.
    WriteIniValue(dir_.File("Mivo2010.ini"), "AreaGrownInNUTS1", "QueryName", std::string("TOTALS"));
    GetIniComponent().Reload();
    auto cells = Items<TGridCell>(GetDataManager()->Load(TQueryGridCells(2004, "NL1", "10K")));
    ASSERT_EQ(cells.size(), 2u);
    // Missing totals become -9999 on every crop area, and only one warning is raised for the whole
    // load.
    EXPECT_EQ(cells[0]->CropAreas()[0]->GetAreaGrownInNUTS1_ha(), -9999.0);
    EXPECT_EQ(cells[1]->CropAreas()[0]->GetAreaGrownInNUTS1_ha(), -9999.0);
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_EQ(platform_->Messages()[0].Text,
              "Query \" SELECT * FROM [TOTALS] WHERE ( NUTS1 = 'NL1' );\" returns 0 records!");

    // A crop column without its totals column ends the load.
    Exec(0, "UPDATE GRIDCELLS_10K SET CM_RICE_HA = 1; INSERT INTO TOTALS VALUES ('NL1', 7);");
    EXPECT_THROW_MSG(GetDataManager()->Load(TQueryGridCells(2004, "NL1", "10K")), EDataManager,
                     "Problem when reading from the database (DataType: gridcells)\r\rReason: Field "
                     "'SumOfCM_RICE_HA' not found");
}

TEST_F(LoadingTest, CompoundsAreFilledFromTheCompoundDatabaseAndByAverages) {
    // The applications use compounds 12, 13 and 99. Compounds 20 and 21 are only there to feed the
    // class averages.
    Exec(2,
         "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR, "
         "APPLICATION_DATE) VALUES (1, 'NL1', 1, 12, 2004, '2004-05-01'), (2, 'NL1', 1, 13, 2004, "
         "'2004-05-01'),"
         " (3, 'NL1', 1, 99, 2004, '2004-05-01');");
    Exec(1,
         "INSERT INTO COMPOUNDS (COMPOUND_ID, COMPOUND_NAME, CHEMICAL_CLASS, CHEMICAL_USE, LogKow__, "
         "Pvap_mPa, "
         "pH_dependent_sorption_bool, Kom_L_kg, DEGT50_soil_d, Systemic_Effect_bool) VALUES "
         "(12, 'Glyphosate; acid', 'ORGANOPHOSPHORUS', 'HERBICIDE', -999999, NULL, 1, -9999, 10, -999999),"
         "(13, 'O''Brien', 'ORGANOPHOSPHORUS', 'HERBICIDE', 2, 4, 0, 30, NULL, 1),"
         "(20, 'Other', 'ORGANOPHOSPHORUS', 'HERBICIDE', 4, 8, 0, 50, NULL, 0),"
         "(21, 'Third', 'TRIAZINE', 'HERBICIDE', 3, 1, 0, 70, NULL, 0);");
    // Only compounds used in 2004 are returned, in the order 12, 13, 99.
    auto compounds = Items<TCompound>(GetDataManager()->Load(TQueryCompounds(2004, 2004)));
    ASSERT_EQ(compounds.size(), 3u);
    const auto& glyphosate = *compounds[0];
    // The ';' becomes a blank and the ID is appended in brackets. The SQL '' in O''Brien loads as
    // a single quote.
    EXPECT_EQ(glyphosate.GetName(), "Glyphosate  acid [12]");
    EXPECT_EQ(glyphosate.GetChemicalClass(), "ORGANOPHOSPHORUS");
    // -999999 reads as the missing value -9999.
    EXPECT_EQ(glyphosate.GetSystemic_Effect_bool(), -9999);
    // -999999 is missing: the class has two known values (2 and 4).
    EXPECT_EQ(glyphosate.GetLogKow__(), 3.0);
    EXPECT_EQ(glyphosate.RecordedStatus("LogKow__"), 1);
    // Pvap: class values 4 and 8 from compounds 13 and 20.
    EXPECT_EQ(glyphosate.GetPvap_mPa(), 6.0);
    // pH-dependent sorption: Kom_L_kg is not averaged.
    EXPECT_EQ(glyphosate.GetKom_L_kg(), -9999.0);
    EXPECT_EQ(glyphosate.RecordedStatus("Kom_L_kg"), 0);
    EXPECT_EQ(glyphosate.GetDEGT50_soil_d(), 10.0);
    // No class or use value known anywhere: status 3.
    EXPECT_EQ(glyphosate.RecordedStatus("LC50_fish_mgai_L"), 3);
    EXPECT_EQ(compounds[1]->GetName(), "O'Brien [13]");
    EXPECT_EQ(compounds[1]->GetSystemic_Effect_bool(), 1);
    // A compound without a row keeps its defaults; everything averaged gets status 3.
    EXPECT_EQ(compounds[2]->GetName(), "Compound 99 (not matched by Compound DB!)");
    EXPECT_EQ(compounds[2]->GetChemicalUse(), "-9999");
    EXPECT_EQ(compounds[2]->RecordedStatus("LogKow__"), 3);
    // Compound 99 has no row, so its class and use are "-9999" and no average can apply.
    EXPECT_EQ(compounds[2]->PropertyStatuses().size(), 21u);
}

TEST(CompoundAverages, NeedTwoKnownValuesThenFallBackToTheUse) {
    // Builds a compound with a class, a use and LogKow__. -9999 marks the value as missing.
    auto make = [](const std::string& id, const std::string& chemicalClass, const std::string& use,
                   double logKow) {
        auto c = std::make_shared<TCompound>(id);
        c->SetChemicalClass(chemicalClass);
        c->SetChemicalUse(use);
        c->SetLogKow__(logKow);
        return c;
    };
    struct Case {
        const char* what;
        std::vector<Ref<TCompound>> reference;
        double value;
        int status;
    };
    // Class A with values 1 and 3 averages to 2 (status 1). Class A with only 1 falls back to use
    // U: 1 and 5 give 3, or 1 and 9 give 5, a -9999 value never counts (status 2). Use U with only
    // one known value leaves -9999 (status 3).
    const std::vector<Case> cases = {
        {"class average", {make("2", "A", "U", 1), make("3", "A", "U", 3), make("4", "B", "U", 100)}, 2.0, 1},
        {"one class value: use average", {make("2", "A", "U", 1), make("4", "B", "U", 5)}, 3.0, 2},
        {"missing values do not count",
         {make("2", "A", "U", 1), make("3", "A", "V", -9999), make("4", "B", "U", 9)},
         5.0,
         2},
        {"nothing to average", {make("2", "A", "U", 1), make("4", "B", "V", 5)}, -9999.0, 3},
    };
    for (const auto& c : cases) {
        // The subject is not among the reference compounds, so its own missing value never counts.
        auto subject = make("1", "A", "U", -9999);
        TDataManagerCompounds::FillMissingByAverages({subject}, c.reference);
        EXPECT_EQ(subject->GetLogKow__(), c.value) << c.what;
        EXPECT_EQ(subject->RecordedStatus("LogKow__"), c.status) << c.what;
    }
}

TEST_F(LoadingTest, CropsOfTheUsageDatabaseWithTheirCalendars) {
    // Only crops that applications of the period use are loaded. With no applications, nothing
    // loads.
    auto crops = Items<TCrop>(GetDataManager()->Load(TQueryCrops(2004, 2004)));
    EXPECT_TRUE(crops.empty());  // no crop in use

    Exec(2,
         "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR, "
         "APPLICATION_DATE) VALUES (1, 'NL1', 7, 1, 2004, '2004-05-01');");
    // Crop 8 is not used. Only the two CROP_CALENDAR rows starting with 4, which matches crop 7's
    // FOCUS_INTERCEPTION_CROP_ID, end up in its calendar.
    Exec(0,
         "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, MIVO_CROP_ID, MIVO_CROP_NAME, "
         "FOCUS_INTERCEPTION_CROP_ID, CROP_MAP_CODE, LAI, INTERCEPTION_MAX, FOCUS_DRIFT_CROP_GROUP, "
         "CROP_SYSTEM, "
         "MATURE_STAGE, SCEN_BIRDS_ST) VALUES (7, ' Vines, table ', 70, 'vine;s', 4, ' VINE ', 0, 0.8, "
         "'Vines', "
         "'Greenhouse', 1, 5), (8, 'Other', 80, 'x', 4, 'X', 1, 0.5, 'arable', 'OPEN', 0, 0);"
         "INSERT INTO CROP_CALENDAR VALUES (4, 3, 'South', 100, 180, 220), (5, 3, 'South', 1, 2, 3),"
         " (4, 3, 'South', 230, 300, 340);");
    crops = Items<TCrop>(GetDataManager()->Load(TQueryCrops(2004, 2004)));
    ASSERT_EQ(crops.size(), 1u);
    const auto& vines = *crops[0];
    EXPECT_EQ(vines.GetID(), "7");
    // The display name keeps the comma and appends the ID. The application crop name swaps the
    // comma for a blank, the MIVO name swaps ';' for a blank, and the map code is trimmed.
    EXPECT_EQ(vines.GetName(), "Vines, table [7]");
    EXPECT_EQ(vines.GetApplicationCropName(), "Vines  table");
    EXPECT_EQ(vines.GetMivoCropName(), "vine s");
    EXPECT_EQ(vines.GetCropMapCode(), "VINE");
    EXPECT_EQ(vines.GetLAI(), 0.0f);  // loading stores the column as it is
    EXPECT_EQ(vines.GetInterceptionMax(), 0.8f);
    EXPECT_EQ(vines.GetFocusDriftCropGroup(), "Vines");
    // 'Greenhouse' loads as crop system 1.
    EXPECT_EQ(vines.GetCropSystem(), 1);
    EXPECT_TRUE(vines.GetMatureStage());
    EXPECT_EQ(vines.GetScenBirdsST(), 5);
    EXPECT_EQ(vines.GetSpareText(), "0");
    ASSERT_EQ(vines.Calendar().size(), 2u);
    // In region 3, day 250 falls in the second season (230–300) and gives emergence. At day 200
    // the first season is past maturation (180), so vines give drift class 4.
    EXPECT_EQ(vines.GetCropStageOnDayNr(3, 250).Stage, csEmergence);
    EXPECT_EQ(vines.GetFocusDriftClass(200, 3), 4);
}

TEST_F(LoadingTest, ApplicationsOfThePeriodYears) {
    // Application 3 (2003) lies outside 2004–2005 and is left out.
    Exec(2,
         "INSERT INTO APPLICATIONS VALUES "
         "(1, 'a;b', 'NL1', 7, 12, 'GS', 'EC', 2004, '2004-03-01', 1.5, 20, 3, 7, 2, 1, 1.5, 1),"
         "(2, '', 'NL1', 7, 12, 'GS', 'EC', 2005, '2005-03-01', 1.5, 20, 1, 0, 0, 0, 0.5, 0),"
         "(3, '', 'NL1', 7, 12, 'GS', 'EC', 2003, '2003-03-01', 1.5, 20, 1, 0, 0, 0, 0.5, 0);");
    auto applications = Items<TCompoundApplication>(
        GetDataManager()->Load(TQueryCompoundApplications(std::make_shared<TTestPeriod>(2004, 2005))));
    ASSERT_EQ(applications.size(), 2u);
    const auto& a = *applications[0];
    EXPECT_EQ(a.GetApplicationID(), 1);
    EXPECT_EQ(a.GetApplicationTag(), "a b");
    EXPECT_EQ(a.GetCropID(), "7");
    // 2004 is a leap year: 31 + 29 days precede 1 March, and the application's day number is 60.
    EXPECT_EQ(a.GetDayNr(), 60);
    EXPECT_EQ(a.GetDriftMitigationFactor(), 1.0);
    EXPECT_TRUE(a.GetFloweringWeedsInCrop());
    // NR_OF_APPLICATION_EVENTS 3 yields three events.
    EXPECT_EQ(a.GetApplicationEvents().size(), 3u);
    EXPECT_FALSE(a.GetHasErrors());
    EXPECT_EQ(applications[1]->GetYear(), 2005);

    // A crop id that is no whole number rejects its application, naming column and value; the load
    // goes on.
    Exec(2, "UPDATE APPLICATIONS SET APPLICATION_CROP_ID = 'seven' WHERE APPLICATION_ID = 2;");
    applications = Items<TCompoundApplication>(
        GetDataManager()->Load(TQueryCompoundApplications(std::make_shared<TTestPeriod>(2004, 2005))));
    ASSERT_EQ(applications.size(), 2u);
    EXPECT_FALSE(applications[0]->GetHasErrors());
    EXPECT_EQ(applications[1]->GetErrorText(), "\"APPLICATION_CROP_ID ('seven' is not a whole number)\"");
}

TEST_F(LoadingTest, ParametersLoadSaveAndDefaults) {
    Exec(0,
         "INSERT INTO PARAMETERS VALUES ('P1', 'AB_INHAL', 0.5, 0.25, '-', 'WP10', 'absorption'),"
         " ('P2', 'MOLAR_ENTH_VAPOR', 95, NULL, 'kJ/mol', 'WP7', 'x'), ('P3', 'C', 1, 2, '', '', '');");
    // Load reads PARAMETER_VALUE, the value in use.
    auto parameters = Items<TParameter>(GetDataManager()->Load(TQueryParameters(2004, 2004)));
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0]->GetID(), "P1");
    EXPECT_EQ(parameters[0]->GetName(), "AB_INHAL");
    EXPECT_EQ(parameters[0]->GetValue(), 0.5);
    EXPECT_EQ(parameters[0]->GetWorkpackage(), "WP10");

    // LoadDefault reads the shipped default column. A NULL default falls back to the value in use.
    auto defaults = Items<TParameter>(GetDataManager()->LoadDefault(TQueryParametersDefault(2004, 2004)));
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults[0]->GetValue(), 0.25);
    EXPECT_EQ(defaults[1]->GetValue(), 95.0);  // no shipped default: the value in use

    // Saving writes the values into the configured parameters table, IDs matched ignoring case.
    auto list = std::make_shared<TIntfList>();
    // "p1" matches P1 ignoring case, and only the value is written, so the name stays AB_INHAL. P9
    // has no row and no row is added, so the count stays 3.
    list->Add(std::make_shared<TParameter>("p1", "renamed", 0.75, "u", "w", "d"));
    list->Add(std::make_shared<TParameter>("P9", "absent", 42, "", "", ""));
    GetDataManager()->Save(std::make_shared<TParametersCollection>(list));
    SqliteDatabase db(File(0), SqliteDatabase::OpenMode::ReadOnly);
    EXPECT_EQ(
        db.QueryText(
            "SELECT PARAMETER_VALUE || ' ' || PARAMETER_NAME FROM PARAMETERS WHERE PARAMETER_ID = 'P1'"),
        "0.75 AB_INHAL");
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM PARAMETERS WHERE PARAMETER_VALUE = 42"), 0);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM PARAMETERS"), 3);

    Exec(0, "DROP TABLE PARAMETERS;");
    // With the table gone, Save raises EDataManager. The message starts with the writing prefix
    // and carries the SQLite reason.
    try {
        GetDataManager()->Save(std::make_shared<TParametersCollection>(list));
        ADD_FAILURE() << "saving into a missing table must fail";
    } catch (const EDataManager& e) {
        const std::string text = e.what();
        // rfind from position 0 tests whether the text starts with the prefix.
        EXPECT_EQ(
            text.rfind("Problem when writing data to the database (DataType: parameters)\r\rReason: ", 0),
            0u);
        EXPECT_NE(text.find("no such table: PARAMETERS"), std::string::npos) << text;
    }
}

TEST_F(LoadingTest, TerrestrialParametersAndAssimilationTables) {
    Exec(0,
         "INSERT INTO TER_PARAMETERS (ID, NAME, Treated_Crop_Scenario, Number_of_Species, Species_Nr, "
         "Perc_Dry_Soil, Species_BW_g, FoodItemName1, b) VALUES ('1', 'BIRDS', 2, 3, 1, 35, 20.5, 'seeds', "
         "-0.5);");
    std::string birds;
    // Builds 25 bird rows. Only the first 22 are read into the fixed table.
    for (int i = 1; i <= 25; ++i)
        birds += (i > 1 ? "," : "") + std::string("(") + std::to_string(i) + ", 'b" + std::to_string(i) +
                 "', " + std::to_string(i) + ", 0, 0, 0)";
    Exec(0, "INSERT INTO TER_BIRDS_ASS VALUES " + birds + ";");
    Exec(0, "INSERT INTO TER_ANIMALS_ASS VALUES (1, 'm1', 1, 2, 3, 4, 5, 6, 7, 8, 9);");
    // The mammal table receives a single row, so the preset entry 1 has to survive the load
    // untouched.
    MammalsAssimilationEff()[1].NAME = "kept";

    auto records =
        Items<TTerrestrialParameter>(GetDataManager()->Load(TQueryTerrestrialParameters(2004, 2004)));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetName(), "BIRDS");
    EXPECT_EQ(records[0]->GetPercDrySoil(), 35.0);
    EXPECT_EQ(records[0]->GetSpeciesBW_g(), 20.5);
    EXPECT_EQ(records[0]->GetFoodItemName1(), "seeds");
    EXPECT_EQ(records[0]->Getb(), -0.5);
    EXPECT_EQ(BirdAssimilationEff()[21].NAME, "b22");  // the first 22 of 25 rows
    EXPECT_EQ(BirdAssimilationEff()[21].ANIMALPREY, 22);
    // The last column of the mammal row goes into Hay.
    EXPECT_EQ(MammalsAssimilationEff()[0].Hay, 9);
    EXPECT_EQ(MammalsAssimilationEff()[1].NAME, "kept");  // fewer rows than entries
}

TEST_F(LoadingTest, VariableDetailsWithTheirIndicatorFlags) {
    Exec(0,
         "INSERT INTO VARIABLE_DETAILS (var_topic, var_name, var_label, mvr, range_min, range_max, "
         "default_value, "
         "groundwater, fish_chronic_flowing) VALUES ('COMPOUND', 'LogKow__', 'log Kow', 1, -3, 8, 2, 1, 0);");
    // The row's 1 and 0 flags load as the booleans checked below, and var_name becomes the ID.
    auto details = Items<TVariableDetail>(GetDataManager()->Load(TQueryVariableDetails()));
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]->GetID(), "LogKow__");
    EXPECT_EQ(details[0]->GetLabel(), "log Kow");
    EXPECT_TRUE(details[0]->GetMvr());
    EXPECT_EQ(details[0]->GetRangeMin(), -3.0);
    EXPECT_TRUE(details[0]->Get_groundwater());
    EXPECT_FALSE(details[0]->Get_fish_chronic_flowing());
}

}  // namespace
}  // namespace mivo::test
