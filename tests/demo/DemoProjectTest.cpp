// The demo project as a user meets it: opened through the facilitator with the installation's own
// configuration, each case activated on the real maps and databases, the reference and case data
// loaded by the domain manager, and the two counts of the confirmation non-zero.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/project/CaseServices.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/SchemaManager.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/QueryObjects.h"
#include "core/refdata/RefDataCase.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo::demo {
namespace {

using test::ScopedConsolePlatform;
using test::TempDir;

/// Points every shared instance at a fresh demo installation, as `mivo` does with `--install`.
class DemoProjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TDemoOptions options;
        options.Folder = dir.File("demo");
        summary = CreateDemoInstallation(options);
        ResetAll();
        SetProgramFolder(summary.Folder);
    }
    void TearDown() override {
        ResetAll();
        SetProgramFolder("");
    }
    static void ResetAll() {
        ResetProjectFacilitator();
        SetActiveCaseProvider(nullptr);
        SetCaseServices(nullptr);
        ResetDomainManager();
        ResetDatabaseComponent();
        ResetSchemaManager();
        ResetIniComponent();
        ResetProgramFolders();
    }
    /// Every message shown so far, one per line.
    std::string Shown() {
        std::string all;
        for (const auto& m : platform->Messages())
            all += m.Text + "\n";
        return all;
    }

    ScopedConsolePlatform platform;
    TempDir dir;
    TDemoSummary summary;
};

TEST_F(DemoProjectTest, CasesOpenActivateAndHaveWorkToDo) {
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->OpenProject(summary.ProjectFile);
    ASSERT_TRUE(project);
    auto cases = project->GetCases();
    ASSERT_EQ(cases->GetCount(), 2);
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = Supports<TProjectCase>(cases->GetItem(i));
        ASSERT_TRUE(aCase);
        EXPECT_TRUE(aCase->IsCalculationSetValid()) << i;
        aCase->SetActive(true);
        EXPECT_TRUE(aCase->GetActive());
        EXPECT_EQ(aCase->GetStatus(), csResolved) << i;
        EXPECT_TRUE(aCase->GetUnresolvedSelections().empty());
        EXPECT_GT(aCase->CountSelectedGridCells(), 0) << i;
        EXPECT_GT(aCase->CountSelectedApplications(), 0) << i;
        EXPECT_FALSE(aCase->GetAreaCodes().empty());
    }
    EXPECT_EQ(Shown(), "");
}

TEST_F(DemoProjectTest, DomainManagerLoadsEverythingWithoutWarnings) {
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->OpenProject(summary.ProjectFile);
    ASSERT_TRUE(project);
    auto aCase = Supports<TProjectCase>(project->GetCases()->GetItem(project->GetCases()->Last()));
    aCase->SetActive(true);
    auto dm = GetDomainManager();
    dm->LoadCaseObjects();
    EXPECT_EQ(Shown(), "");
    EXPECT_GE(dm->GetCrops().size(), 20u);
    EXPECT_GE(dm->GetCompounds().size(), 40u);
    EXPECT_GT(dm->GetApplicationCount(), 0);
    EXPECT_EQ(dm->GetApplicationMethods().size(), 11u);
    EXPECT_EQ(dm->GetVariableDetails().size(), 35u);
    EXPECT_EQ(dm->GetYearList(";"),
              std::to_string(summary.Years[0]) + ";" + std::to_string(summary.Years[1]));

    // Some applications are rejected on purpose; most are fine.
    int rejected = 0;
    for (const auto& application : dm->GetApplications())
        rejected += application->GetHasErrors() ? 1 : 0;
    EXPECT_GT(rejected, 0);
    EXPECT_LT(rejected * 50, dm->GetApplicationCount());

    // Class averages, use averages and missing values all occur among the compounds in use.
    std::map<int, int> statuses;
    for (const auto& compound : dm->GetCompounds())
        for (const auto& detail : dm->GetVariableDetails())
            if (detail->GetTopic() == "COMPOUND")
                ++statuses[compound->GetPropertyStatus(detail->GetVarName())];
    EXPECT_GT(statuses[1], 0);
    EXPECT_GT(statuses[2], 0);
    EXPECT_GT(statuses[3], 0);
    std::string text;
    EXPECT_EQ(dm->GetIndicatorStatus(dm->GetCompound("999"), "groundwater", text), 3);
    EXPECT_EQ(dm->GetIndicatorStatus(dm->GetCompound("101"), "groundwater", text), 0);
    EXPECT_EQ(text, "\"no missing data\"");

    // The grid cells of every region load with their region totals (no warning about the totals).
    std::vector<std::string> regions;
    {
        SqliteDatabase db(summary.MivoDatabase, SqliteDatabase::OpenMode::ReadOnly);
        for (auto st = db.Prepare("SELECT DISTINCT NUTS1 FROM GRIDCELLS_10K ORDER BY NUTS1"); st.Step();)
            regions.push_back(st.GetText(0));
    }
    int cells = 0;
    for (const std::string& code : regions) {
        auto loaded = GetDataManager()->Load(TQueryGridCells(summary.Years[0], code, "10K"));
        cells += loaded->GetItems()->GetCount();
    }
    EXPECT_EQ(cells, summary.GridCells);
    EXPECT_EQ(Shown(), "");
    // Every parameter the models read is there.
    for (const char* name : {"STANDARD_WATER_DEPTH_m", "DRINKING_WATER_CRITERION_ug_L", "GANZ_X", "HRV"})
        EXPECT_NO_THROW(dm->GetParameter(name)) << name;
    EXPECT_GT(dm->GetNumberOfSpecies("BIRDS", 1), 0);
    bool found = false;
    dm->GetPOEMrecord("GS", "EC", found);
    EXPECT_TRUE(found);
    found = true;
    dm->GetPOEMrecord("MANUAL", "WP", found);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace mivo::demo
