/*
 * Runs a saved project end to end: a file holding only placeholder selections is opened through
 * the facilitator, and its case is activated against three SQLite databases. The databases are
 * built from the repository's schema files with a few rows. NoMapServices keeps the domain case
 * services but replaces the map lookups, so no shape files are needed. SetUp copies the shipped
 * ini into a temporary program folder, resets the shared components and creates the databases.
 * TearDown clears the case services and resets them again.
 */
#include <filesystem>
#include <string>

#include "core/project/ProjectTestSupport.h"
#include "support/TestSupport.h"
#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "core/project/CropSelector.h"
#include "core/project/GeoDomainCaseServices.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/ProjectFile.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {
namespace {

using test::ReadFile;
using test::ScopedConsolePlatform;
using test::TempDir;

// Four parent steps lead from this source file's folder up to the repository root, whose data
// folder holds the install files and schemas.
std::filesystem::path RepoData() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data";
}

/// The program's reference data path with the map searches left out (no shape files here).
class NoMapServices : public TGeoDomainCaseServices {
  public:
    // Returns the areas unchanged, so the placeholders serve as their own geometries.
    Ref<IIntfIndexedCollection> FindGeometries(const Ref<IPeriod>&, const Ref<IIntfIndexedCollection>& areas,
                                               const Ref<IObserver>&) override {
        return areas;
    }
    std::vector<std::string> FindRegionCodes(const Ref<IPeriod>&,
                                             const Ref<IIntfIndexedCollection>&) override {
        // Every area maps to NL1, so only rows for NL1 count in the selections.
        return {"NL1"};
    }
};

/// Reference databases from the shipped schema with a few rows, the shipped ini in a temporary
/// program folder, and fresh shared instances.
class ProjectIntegrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(RepoData() / "install" / "Mivo2010.ini", dir.Path() / "Mivo2010.ini");
        SetProgramFolder(dir.Path().string() + "/");
        ResetIniComponent();
        // Shared components are reset after the program folder is set and before the databases are
        // created.
        ResetAll();
        const char* schemas[3] = {"mivo_reference.sql", "compound.sql", "usage.sql"};
        const std::string rows[3] = {
            "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, FOCUS_INTERCEPTION_CROP_ID, "
            "FOCUS_DRIFT_CROP_GROUP, CROP_SYSTEM) VALUES (7, 'Wheat', 1, 'arable', 'OPEN FIELD'),"
            " (8, 'Apples', 2, 'fruits', 'OPEN FIELD');"
            "INSERT INTO GRIDCELLS_10K (ID_10K, NUTS1) VALUES ('a', 'NL1'), ('b', 'NL1'), ('c', 'NL2');",
            "INSERT INTO COMPOUNDS (COMPOUND_ID, COMPOUND_NAME, CHEMICAL_CLASS, CHEMICAL_USE) VALUES"
            " (12, 'Alpha', 'C', 'U');",
            "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, "
            "YEAR,"
            " APPLICATION_DATE) VALUES (1, 'NL1', 7, 12, 2004, '2004-05-01'), (2, 'NL1', 8, 12, 2004, "
            "'2004-06-01'),"
            " (3, 'NL2', 7, 12, 2004, '2004-05-01'), (4, 'NL1', 7, 12, 2005, '2005-05-01');"};
        // Each database gets its schema and then its rows inside one transaction. Synchronous
        // writes are turned off for these temporary files.
        for (int i = 0; i < 3; ++i) {
            SqliteDatabase db(files[i], SqliteDatabase::OpenMode::Create);
            db.Execute("PRAGMA synchronous=OFF; BEGIN;");
            db.Execute(ReadFile((RepoData() / "schema" / schemas[i]).string()));
            db.Execute(rows[i]);
            db.Execute("COMMIT;");
        }
        SetCaseServices(std::make_shared<NoMapServices>());
    }
    void TearDown() override {
        SetCaseServices(nullptr);
        ResetAll();
        ResetIniComponent();
    }
    void ResetAll() {
        ResetProjectFacilitator();
        SetActiveCaseProvider(nullptr);
        ResetDomainManager();
        ResetDataManager();
        ResetDatabaseComponent();
    }

    ScopedConsolePlatform platform;
    TempDir dir;
    // Initialised from dir, so it must be declared after it. The index matches schemas and rows in
    // SetUp.
    std::string files[3] = {dir.File("mivo.sqlite"), dir.File("compound.sqlite"), dir.File("usage.sqlite")};
};

TEST_F(ProjectIntegrationTest, OpenedCaseActivatesAgainstItsDatabasesAndCounts) {
    // A project file as a user would have saved it: placeholders only.
    auto saved = std::make_shared<TProject>();
    saved->SetID(dir.File("p.xml"));
    auto aCase = std::make_shared<TProjectCase>();
    aCase->SetName("run");
    aCase->GetCrops()->Add(std::make_shared<TNameObject>("7", "Wheat"));
    aCase->GetCompounds()->Add(std::make_shared<TNameObject>("12", "Alpha"));
    // Compound 99 exists in no database, so it should stay a placeholder after activation.
    aCase->GetCompounds()->Add(std::make_shared<TNameObject>("99", "Gone"));
    aCase->GetAreas()->Add(std::make_shared<TNameObject>("NUTS1_10K#1", "Noord"));
    aCase->GetCalculationSet()->SetMivoDbFileName(files[0]);
    aCase->GetCalculationSet()->SetCompoundDbFileName(files[1]);
    aCase->GetCalculationSet()->SetUsageDbFileName(files[2]);
    saved->GetCases()->Add(aCase);
    TProjectFile::Write(saved, nullptr);

    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->OpenProject(dir.File("p.xml"));
    auto opened = Supports<IProjectCase>(project->GetCases()->GetItem(1));
    opened->SetActive(true);
    EXPECT_EQ(facilitator->GetActiveCase(), opened);
    EXPECT_TRUE(GetDatabaseComponent().AllDatabasesConnected());
    EXPECT_EQ(opened->GetStatus(), csResolved);
    EXPECT_TRUE(Supports<ICrop>(opened->GetCrops()->GetItem(1))) << "wheat loaded from the main database";
    EXPECT_TRUE(Supports<ICompound>(opened->GetCompounds()->GetItem(1)));
    EXPECT_TRUE(Supports<INameObject>(opened->GetCompounds()->GetItem(2))) << "compound 99 is not in use";

    // Of the four application rows, only row 1 matches NL1, 2004, crop 7 and compound 12. Row 2 is
    // crop 8, row 3 is in NL2, and row 4 is in 2005.
    EXPECT_EQ(opened->CountSelectedApplications(), 1);  // NL1, 2004, wheat, compound 12
    // Grid cells a and b lie in NL1, while c lies in NL2.
    EXPECT_EQ(opened->CountSelectedGridCells(), 2);

    auto selector = std::make_shared<TCropSelector>();
    selector->Load(Supports<IPeriod>(opened));
    // The crop selector lists both crops in the database, 7 and 8, and they fall into two
    // agricultural sector groups.
    EXPECT_EQ(selector->GetItemInfos()->GetCount(), 2);
    EXPECT_EQ(selector->GetGroups("Agricultural sectors")->GetCount(), 2);
}

}  // namespace
}  // namespace mivo
