// Regions imported again under existing cases: every region keeps its feature id by its code, the
// import names the cases whose areas changed, and neither a run nor an activation goes ahead on an
// area that is gone or now another region.
#include <gtest/gtest.h>

#include <cstdlib>

#include "E2EFixture.h"
#include "common/ProgramFolders.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/NameObject.h"
#include "core/project/CaseRegionCheck.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFile.h"
#include "core/project/RegionCatalogue.h"

namespace mivo::e2e {
namespace {

class RegionReferenceTest : public E2ETest {};

int Shell(const std::string& command, const std::string& log) {
    return std::system((command + " >>'" + log + "' 2>&1").c_str());
}

Ref<IProjectCase> CaseOf(const TRegionCatalogue& regions, const std::string& name,
                         const std::vector<std::string>& codes) {
    auto aCase = std::make_shared<TProjectCase>();
    aCase->SetName(name);
    for (const std::string& code : codes) {
        const TRegionEntry* region = regions.FindCode(code);
        EXPECT_NE(region, nullptr) << code;
        if (region)
            aCase->GetAreas()->Add(std::make_shared<TNameObject>(region->AreaID(), region->Name));
    }
    return aCase;
}

TEST_F(RegionReferenceTest, ImportedAgainInAnotherOrderCasesKeepTheirRegionsAndChangedOnesRefuse) {
    test::TempDir dir;
    const std::string log = dir.File("mivo.log");
    const std::string own = dir.File("own");
    ASSERT_EQ(RunMivoProcess({"new", own}, log).ExitCode, 0);
    const std::string first = std::string(MIVO_TUTORIAL_DATA) + "regions.geojson";
    ASSERT_EQ(RunMivoProcess({"import", "regions", own, first}, log).ExitCode, 0);
    ASSERT_EQ(RunMivoProcess({"import", "grid", own}, log).ExitCode, 0);
    const std::string map = own + "/maps/NUTS1_10K.shp";
    const TRegionCatalogue before(map, "NAME");

    const std::string projectFile = own + "/projects and cases/Regions.xml";
    auto project = std::make_shared<TProject>();
    project->SetID(projectFile);
    project->GetCases()->Add(CaseOf(before, "Kept", {"XB4", "XB1"}));
    project->GetCases()->Add(CaseOf(before, "Changed", {"XB2", "XB3"}));
    TProjectFile::Write(project, nullptr);

    // The same file in reverse order, without XB3, with XB2 renamed and a new region XB5.
    const std::string second = dir.File("second.geojson");
    ASSERT_EQ(
        Shell("ogr2ogr -f GeoJSON '" + second + "' '" + first +
                  "' -dialect sqlite -sql \"SELECT NUTS_ID, LEVL_CODE, CNTR_CODE, CASE WHEN NUTS_ID = 'XB2' "
                  "THEN 'Kelora Nord' ELSE NAME_LATN END AS NAME_LATN, geometry FROM regions WHERE NUTS_ID "
                  "<> 'XB3' UNION ALL SELECT 'XB5', 1, 'XB', 'Nova', geometry FROM regions WHERE NUTS_ID = "
                  "'XB4' ORDER BY 1 DESC\"",
              log),
        0)
        << test::ReadFile(log);
    const TProcessOutcome again = RunMivoProcess({"import", "regions", own, second}, log);
    ASSERT_EQ(again.ExitCode, 0) << again.Text;
    const TRegionCatalogue after(map, "NAME");
    for (const char* code : {"XB1", "XB2", "XB4"}) {
        SCOPED_TRACE(code);
        ASSERT_NE(after.FindCode(code), nullptr);
        EXPECT_EQ(after.FindCode(code)->FeatureID, before.FindCode(code)->FeatureID);
    }
    ASSERT_NE(after.FindCode("XB5"), nullptr);
    for (const TRegionEntry& old : before.Regions())
        EXPECT_NE(after.FindCode("XB5")->FeatureID, old.FeatureID) << "a new code gets an id of its own";

    // The import names the changed case and its areas, and leaves the other one alone.
    const std::string xb2 = before.FindCode("XB2")->AreaID(), xb3 = before.FindCode("XB3")->AreaID();
    EXPECT_NE(again.Text.find("Case \"Changed\": the area \"Kelora\" (" + xb2 +
                              ") is now the region XB2 \"Kelora Nord\""),
              std::string::npos)
        << again.Text;
    EXPECT_NE(again.Text.find("Case \"Changed\": the area \"Bernora\" (" + xb3 + ") is no longer on"),
              std::string::npos)
        << again.Text;
    EXPECT_NE(again.Text.find("mivo case set \"" + projectFile + "\" \"Changed\" --regions"),
              std::string::npos);
    EXPECT_EQ(again.Text.find("Case \"Kept\""), std::string::npos) << again.Text;

    // The run refuses the changed case before it writes anything; the kept case passes the check.
    const TProcessOutcome run = RunMivoProcess({"run", projectFile, "--case", "Changed"}, log);
    EXPECT_EQ(run.ExitCode, 3) << run.Text;
    EXPECT_NE(run.Text.find("Case \"Changed\": the area \"Bernora\""), std::string::npos) << run.Text;
    EXPECT_NE(run.Text.find("Select the case's regions again"), std::string::npos) << run.Text;
    ResetAll();
    SetProgramFolder(own);
    auto reread = TProjectFile::Read(projectFile, nullptr);
    auto kept = Supports<IProjectCase>(reread->GetCases()->GetItem(1));
    EXPECT_NO_THROW(TCaseRegionCheck::Check(projectFile, kept));

    // An activation that meets the removed area names the case, the area and what to do.
    auto changed = Supports<IProjectCase>(reread->GetCases()->GetItem(2));
    try {
        changed->SetActive(true);
        ADD_FAILURE() << "activated with a removed area";
    } catch (const EProjectCase& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Case \"Changed\": the area \"Bernora\" (" + xb3 + ") cannot be found"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("mivo case set"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace mivo::e2e
