/*
 * Exercises the domain manager against fixture databases 0, 1 and 2 that SetUp seeds with
 * reference rows, a text-keyed applications table and compounds, before fixing the period to
 * 2003–2004 on the fixture's shared domain manager. Reference lookups (crops, compounds, variable
 * details) only see what LoadReferenceObjects last filled in. Case lookups (applications,
 * parameters, POEM records, species, application methods) only see what LoadCaseObjects, CheckCase
 * or Update last filled in. Linking applications reads the crops and compounds that the tests
 * place on the fixture's case. Failures reach the tests as EDomainManager texts, and load progress
 * reaches them as IState notifications to attached observers.
 */
#include <vector>

#include "common/TextUtils.h"
#include "core/framework/NameObject.h"
#include "core/framework/ObserverAdapter.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/RefDataFixture.h"

namespace mivo::test {
namespace {

// Each test gets the rows written in SetUp plus whatever it adds itself. The tests reach the
// manager only through dm_.
class DomainManagerTest : public RefDataFixture {
  protected:
    void SetUp() override {
        Connect();
        // Database 0 rows pick out edge cases. Crop 8 is a greenhouse crop and crop 9 has an empty
        // crop system. LAI is a CROP variable, not a COMPOUND one. P2 has a NULL default. Both
        // POEM rows share the key LVM/WP. The terrestrial names 'Birds' and 'BIRDS' differ only in
        // letter case.
        Exec(0,
             "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, FOCUS_INTERCEPTION_CROP_ID, "
             "CROP_SYSTEM) VALUES (7, 'Wheat', 1, 'OPEN FIELD'), (8, 'Tomatoes', 2, 'GREENHOUSE'), (9, "
             "'Oats', 3, '');"
             "INSERT INTO VARIABLE_DETAILS (var_topic, var_name, groundwater, fish_chronic_flowing) VALUES "
             "('COMPOUND', 'LogKow__', 1, 1), ('COMPOUND', 'Pvap_mPa', 1, 0), ('CROP', 'LAI', 0, 0);"
             "INSERT INTO PARAMETERS VALUES ('P1', 'AB_INHAL', 0.5, 0.1, '', '', ''),"
             " ('P2', 'MOLAR_ENTH_VAPOR', 95, NULL, '', '', '');"
             "INSERT INTO POEM VALUES ('LVM', 'WP', 1, 1, 1, 1, 1), ('LVM', 'WP', 2, 2, 2, 2, 2);"
             "INSERT INTO TER_PARAMETERS (ID, NAME, Treated_Crop_Scenario, Number_of_Species, Species_Nr) "
             "VALUES "
             "('1', 'Birds', 4, 2, 1), ('2', 'BIRDS', 4, 2, 2), ('3', 'MAMMALS', 4, 1, 1);"
             "INSERT INTO APPLICATION_METHODS VALUES ('GS', 'ground spray');");
        // Identifiers as text, so that blanks and leading zeros survive.
        Exec(
            2,
            "DROP TABLE APPLICATIONS; CREATE TABLE APPLICATIONS (APPLICATION_ID INTEGER, APPLICATION_TAG "
            "TEXT, "
            "REGION_NUTS1_ID TEXT, APPLICATION_CROP_ID TEXT, COMPOUND_ID TEXT, METHOD_OF_APPLICATION TEXT, "
            "FORMULATION TEXT, YEAR INTEGER, APPLICATION_DATE TEXT, APPLICATION_RATE_kgai_ha REAL, "
            "AREA_TREATED_ha REAL, NR_OF_APPLICATION_EVENTS INTEGER, APPLICATION_INTERVAL_d INTEGER, "
            "BUFFER_WIDTH_m REAL, FIELD_MARGIN_WIDTH_m REAL, MITIGATION_FACTOR REAL, FLOWERING_WEEDS_IN_CROP "
            "INTEGER);"
            "INSERT INTO APPLICATIONS VALUES "
            "(1, '', 'NL1', ' 7 ', '12', 'GS', 'EC', 2004, '2004-05-01', 1, 10, 1, 0, 0, 0, 1, 0),"
            "(2, '', 'NL1', '7', '0012', 'GS', 'EC', 2004, '2004-05-01', 1, 10, 1, 0, 0, 0, 1, 0),"
            "(3, '', 'NL1', '9', '12', 'GS', 'EC', 2004, '2004-05-01', 1, 10, 1, 0, 0, 0, 1, 0),"
            "(4, '', 'NL1', '8', '12', 'GS', 'EC', 2004, '2004-05-01', 1, 10, 1, 0, 0, 0, 1, 0),"
            "(5, '', 'NL1', '7', '12', 'GS', 'EC', 2002, '2002-05-01', 1, 10, 1, 0, 0, 0, 1, 0);");
        // Compound 12 has a missing LogKow__ (-9999). No application names 13 or 14, so neither
        // appears in the manager's compound list (two entries are expected).
        Exec(1,
             "INSERT INTO COMPOUNDS (COMPOUND_ID, COMPOUND_NAME, CHEMICAL_CLASS, CHEMICAL_USE, LogKow__, "
             "Pvap_mPa)"
             " VALUES (12, 'Alpha', 'C', 'U', -9999, 1), (13, 'Beta', 'C', 'U', 2, 1), (14, 'Gamma', 'C', "
             "'U', 4, 1);");
        // The manager belongs to the fixture and dm_ only points at it. The period 2003–2004 is
        // what keeps application 5 (year 2002) out of the linked list in the first test.
        dm_ = &GetDomainManagerObject();
        dm_->SetStartYear(2003);
        dm_->SetEndYear(2004);
    }

    // Null until SetUp runs. It is not owned here.
    TDomainManager* dm_ = nullptr;
};

TEST_F(DomainManagerTest, LinksApplicationsToTheCaseCropsAndCompounds) {
    // The reference load must come first, so that GetCompound("12") returns the loaded object that
    // the case then holds and linking can match it.
    dm_->LoadReferenceObjects();
    ASSERT_EQ(dm_->GetCrops().size(), 3u);
    ASSERT_EQ(dm_->GetCompounds().size(), 2u);  // compounds in use: '12' and '0012'

    // The case selects crops 7 and 8 (as stand-ins known by ID) and compound 12.
    case_->Crops->Add(std::make_shared<TNameObject>("7", "Wheat"));
    // The crops are fresh name objects that carry only an ID, yet application 1 ends up with the
    // manager's own crop 7. Its crop ID ' 7 ' still matches "7", so blanks do not block the crop
    // match, while compound "0012" is kept apart from "12".
    case_->Crops->Add(std::make_shared<TNameObject>("8", "Tomatoes"));
    case_->Compounds->Add(dm_->GetCompound("12"));

    std::vector<int> positions;
    // Records the position of every state notification that carries a message. Notifications with
    // an empty message or no IState are skipped.
    auto observer = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& subject) {
        if (auto state = Supports<IState>(subject); state && !state->GetMessage().empty())
            positions.push_back(state->GetPosition());
    });
    // The observer is attached before LoadCaseObjects so that it sees the notifications sent while
    // applications load.
    dm_->Attach(observer);
    dm_->LoadCaseObjects();

    std::vector<int> ids;
    for (const auto& application : dm_->GetApplications())
        ids.push_back(application->GetApplicationID());
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));  // 2: compound "0012" is not "12"; 3: crop not selected
    EXPECT_EQ(dm_->GetApplicationCount(), 2);
    const auto& first = dm_->GetApplications()[0];
    EXPECT_TRUE(SameObject(first->GetCrop(), dm_->GetCrop("7")));
    EXPECT_TRUE(SameObject(first->GetCompound(), dm_->GetCompound("12")));
    // Application 1 combines method GS with crop 7, whose crop system is 'OPEN FIELD'.
    EXPECT_TRUE(first->GetOpenFieldSpray());
    EXPECT_FALSE(first->GetHasErrors());
    // GS in a greenhouse: linked, with the crop-system entry.
    EXPECT_EQ(dm_->GetApplications()[1]->GetErrorText(),
              "\"Invalid combination of MethodOfApplication (GS) and CropSystem!\"");
    EXPECT_EQ(positions,
              (std::vector<int>{0, 1, 2, 3, 4}));  // every loaded application counts, dropped ones too

    // Both POEM rows are kept in the list even though they share a key. Only the lookup picks one
    // of them.
    EXPECT_EQ(dm_->GetPOEMrecords().size(), 2u);
    EXPECT_EQ(dm_->GetParameters().size(), 2u);
    ASSERT_EQ(dm_->GetApplicationMethods().size(), 1u);
    EXPECT_EQ(Supports<IDescriptive>(dm_->GetApplicationMethod("GS"))->GetName(), "ground spray");
    // Application method codes are matched with letter case, unlike parameter names.
    EXPECT_EQ(dm_->GetApplicationMethod("gs"), nullptr);
    EXPECT_EQ(dm_->GetCaseCompoundLast(), 1);
    // Detaching matters because the observer's lambda holds positions by reference, and that
    // vector dies with the test.
    dm_->Detach(observer);
}

TEST_F(DomainManagerTest, LookUpsOfParametersSpeciesAndPoem) {
    bool found = true;
    // found starts as true, so the expectation shows that a lookup before any case load leaves it
    // untouched.
    EXPECT_EQ(dm_->GetPOEMrecord("lvm", "wp", found), nullptr);  // nothing loaded: found untouched
    EXPECT_TRUE(found);
    // A missing parameter throws, whereas a missing parameter ID or POEM record gives null.
    EXPECT_THROW_MSG(
        dm_->GetParameter("AB_INHAL"), EDomainManager,
        "Error; cannot find value for Parameter \"AB_INHAL\" table MIVO.PARAMETERS. Contact MIVO support");

    case_->Crops->Clear();
    dm_->LoadCaseObjects();
    // Parameter names are matched ignoring case: "ab_inhal" finds AB_INHAL.
    EXPECT_EQ(dm_->GetParameter("ab_inhal")->GetValue(), 0.5);
    EXPECT_EQ(GetMolarEnthVapor(), 95.0);
    // No MOLAR_ENTH_TRANS row exists, so the helper throws the same message as a direct name
    // lookup.
    EXPECT_THROW_MSG(
        GetMolarEnthTrans(), EDomainManager,
        "Error; cannot find value for Parameter \"MOLAR_ENTH_TRANS\" table MIVO.PARAMETERS. Contact "
        "MIVO support");
    EXPECT_EQ(Supports<IPersistent>(dm_->GetParameterByID("p2"))->GetID(), "P2");
    EXPECT_EQ(dm_->GetParameterByID("P7"), nullptr);

    auto poem = dm_->GetPOEMrecord("lvm", "wp", found);
    ASSERT_NE(poem, nullptr);
    EXPECT_TRUE(found);
    // With two rows for LVM/WP, the lookup returns the first row (all values 1), not the second
    // (all 2).
    EXPECT_EQ(poem->GetMixLoadHand(), 1.0);  // the first of the two
    EXPECT_EQ(dm_->GetPOEMrecord("GS", "WP", found), nullptr);
    EXPECT_FALSE(found);

    // 'Birds' and 'BIRDS' both have scenario 4 and Number_of_Species 2, so the name matches
    // ignoring case. Scenario 5 has no row, which gives 0.
    EXPECT_EQ(dm_->GetNumberOfSpecies("birds", 4), 2);
    EXPECT_EQ(dm_->GetNumberOfSpecies("birds", 5), 0);
    // Species_Nr 2 under scenario 4 selects the row with ID "2", even though it is spelled
    // 'BIRDS'.
    auto second = dm_->GetSpeciesRecord("Birds", 4, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Supports<IPersistent>(second)->GetID(), "2");
    // MAMMALS only has species 1, so asking for species 2 yields null.
    EXPECT_EQ(dm_->GetSpeciesRecord("MAMMALS", 4, 2), nullptr);

    // Edited values go back to the database; defaults come from the shipped column.
    dm_->GetParameter("AB_INHAL")->SetValue(0.9);
    // SaveParameters writes 0.9 to the database, and the reload at the next call reads it back.
    dm_->SaveParameters();
    dm_->LoadCaseObjects();
    EXPECT_EQ(dm_->GetParameter("AB_INHAL")->GetValue(), 0.9);
    // AB_INHAL has the default 0.1. MOLAR_ENTH_VAPOR's default is NULL, so it keeps its value of
    // 95.
    dm_->LoadDefaultParameters();
    EXPECT_EQ(dm_->GetParameter("AB_INHAL")->GetValue(), 0.1);
    EXPECT_EQ(dm_->GetParameter("MOLAR_ENTH_VAPOR")->GetValue(), 95.0);
}

TEST_F(DomainManagerTest, IndicatorStatusIsTheWorstFillStatusOfItsInputs) {
    auto compound = std::make_shared<TCompound>("40");
    std::string text = "unchanged";
    // Before any reference load there are no variable details, so both the property status and the
    // indicator status are -1.
    EXPECT_EQ(compound->GetPropertyStatus("LogKow__"), -1);  // no variable details loaded
    EXPECT_EQ(dm_->GetIndicatorStatus(compound, "groundwater", text), -1);
    EXPECT_EQ(dm_->GetVariableDetail("COMPOUND", "LogKow__"), nullptr);

    // Loads the variable details. Under groundwater only LogKow__ and Pvap_mPa are flagged, both
    // in topic COMPOUND.
    dm_->LoadReferenceObjects();
    compound->SetPropertyStatus("LogKow__", 2);
    compound->SetPropertyStatus("Pvap_mPa", 0);
    // The statuses are 2 and 0, and the worst is 2. The text lists only inputs with a non-zero
    // status, each quoted as "name (status)".
    EXPECT_EQ(dm_->GetIndicatorStatus(compound, "groundwater", text), 2);
    EXPECT_EQ(text, "\"LogKow__ (2)\"");
    compound->SetPropertyStatus("Pvap_mPa", 3);  // already recorded: stays 0
    // Indicator names are matched ignoring case.
    EXPECT_EQ(dm_->GetIndicatorStatus(compound, "GROUNDWATER", text), 2);

    auto measured = std::make_shared<TCompound>("41");
    // A compound with no recorded status counts as fully filled, with status 0.
    EXPECT_EQ(dm_->GetIndicatorStatus(measured, "groundwater", text), 0);
    EXPECT_EQ(text, "\"no missing data\"");
    auto twoGaps = std::make_shared<TCompound>("42");
    twoGaps->SetPropertyStatus("Pvap_mPa", 1);
    twoGaps->SetPropertyStatus("LogKow__", 3);
    // The worst of 1 and 3 is 3. Entries are joined by ';' and LogKow__ comes first, although
    // Pvap_mPa's status was set first.
    EXPECT_EQ(dm_->GetIndicatorStatus(twoGaps, "groundwater", text), 3);
    EXPECT_EQ(text, "\"LogKow__ (3)\";\"Pvap_mPa (1)\"");

    // An empty indicator name or a null compound gives -1 without throwing.
    EXPECT_EQ(dm_->GetIndicatorStatus(compound, "", text), -1);
    EXPECT_EQ(dm_->GetIndicatorStatus(nullptr, "groundwater", text), -1);
    EXPECT_EQ(dm_->GetIndicatorStatus(compound, "bees_acute_hazard", text), -1);  // depends on no input
    // An unknown indicator field throws, with the variable detail's own message wrapped.
    EXPECT_THROW_MSG(
        dm_->GetIndicatorStatus(compound, "colour", text), EDomainManager,
        "Error while retrieving domainobject. DataType: parameters, error message: DEBUG: Call to "
        "undefined VariableDetail field name: \"colour\"");

    // Topic and variable name are both matched ignoring case.
    EXPECT_NE(dm_->GetVariableDetail("compound", "LOGKOW__"), nullptr);
    // LAI exists only under the topic CROP, so asking for it under COMPOUND throws.
    EXPECT_THROW_MSG(
        dm_->GetVariableDetail("COMPOUND", "LAI"), EDomainManager,
        "Table MIVO.VARIABLE_DETAILS: Cannot find record for topic: COMPOUND, variable: LAI\n\rFunction: "
        "TDomainManager.GetVariableDetail");
}

TEST_F(DomainManagerTest, CheckCaseReloadsOnlyWhenPeriodOrDatabasesChange) {
    case_->Period = std::make_shared<TTestPeriod>(2004, 2004);
    // CheckCase takes the case's years and loads. Only compounds 12 and 0012 are in use for 2004.
    dm_->CheckCase(case_);
    EXPECT_EQ(dm_->GetStartYear(), 2004);
    const auto compounds = dm_->GetCompounds().size();
    ASSERT_EQ(compounds, 2u);

    // Compound 77 enters the applications directly, so only a reload can make the compound count
    // grow.
    Exec(2,
         "INSERT INTO APPLICATIONS (APPLICATION_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR) VALUES "
         "(9, '7', '77', 2004);");
    // Same years, same files written in other letter case: nothing reloads.
    case_->MivoDb = UpperCase(case_->MivoDb);
    dm_->CheckCase(case_);
    EXPECT_EQ(dm_->GetCompounds().size(), compounds);
    // Restores the exact file name so that later checks compare like with like.
    case_->MivoDb = File(0);

    // Setting a year alone reloads nothing either.
    dm_->SetStartYear(2003);
    EXPECT_EQ(dm_->GetCompounds().size(), compounds);

    // Observing the case: a change of period reloads.
    case_->Period = std::make_shared<TTestPeriod>(2004, 2005);
    // Update is the observer callback with the case as subject. The end year moves from 2004 to
    // 2005, which triggers the reload that picks up compound 77.
    dm_->Update(case_);
    EXPECT_EQ(dm_->GetEndYear(), 2005);
    EXPECT_EQ(dm_->GetCompounds().size(), compounds + 1);
    // The year 2002 from application 5 is listed although it lies outside 2004–2005, so the year
    // list is not bounded by the period.
    EXPECT_EQ(dm_->GetYearList(","), "2002,2004");
}

TEST_F(DomainManagerTest, NothingLoadsWhileTheDatabasesAreNotConnected) {
    dm_->LoadReferenceObjects();
    const auto compounds = dm_->GetCompounds().size();
    // Exec still changes database 1 after the manager's databases are closed.
    GetDatabaseComponent().CloseDatabases();
    Exec(1, "DELETE FROM COMPOUNDS;");
    dm_->LoadReferenceObjects();
    dm_->LoadCaseObjects();
    // The reload is skipped, so the earlier list survives even though the table is now empty.
    EXPECT_EQ(dm_->GetCompounds().size(), compounds);
    EXPECT_EQ(dm_->GetYearList(","), "");
}

TEST_F(DomainManagerTest, LoadErrorsBecomeDomainErrors) {
    // Replaces VARIABLE_DETAILS with a table that has no var_name column, so reading it fails.
    Exec(0,
         "DROP TABLE VARIABLE_DETAILS; CREATE TABLE VARIABLE_DETAILS (var_topic TEXT);"
         "INSERT INTO VARIABLE_DETAILS VALUES ('COMPOUND');");
    // The load error comes out as an EDomainManager carrying the data type and the underlying
    // reason.
    EXPECT_THROW_MSG(
        dm_->LoadReferenceObjects(), EDomainManager,
        "Problem when reading from the database (DataType: variable details)\r\rReason: Field 'var_name' "
        "not found");
    EXPECT_EQ(dm_->GetCrops().size(), 3u);  // loaded before the failing list
    // The list whose load failed is left empty.
    EXPECT_TRUE(dm_->GetVariableDetails().empty());
}

}  // namespace
}  // namespace mivo::test
