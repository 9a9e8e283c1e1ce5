/*
 * Tests area handling in a project case against the small shape files of GeoFixture. Area
 * placeholders resolve to region codes, become geometries on activation, and an unknown area
 * produces a user message. Other tests check what the area and output selectors load. The fixture
 * resets the ini component and clears case services before each test, then gives the case two area
 * placeholders.
 */
#include <filesystem>
#include <string>

#include "core/mapping/GeoFixture.h"
#include "support/TestSupport.h"
#include "common/IniComponent.h"
#include "core/framework/GroupInfo.h"
#include "core/framework/NameObject.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/Geometry.h"
#include "core/project/AreaSelector.h"
#include "core/project/OutputSelector.h"
#include "core/project/SchemaManager.h"
#include "core/project/CaseServices.h"
#include "core/project/ProjectCase.h"
#include "core/refdata/DataManager.h"

namespace mivo {
namespace {

/// The program's own case services on small shape files: areas become geometries on activation and
/// resolve to region codes.
class ProjectGeoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetIniComponent();
        SetCaseServices(nullptr);
        aCase->GetAreas()->Add(std::make_shared<TNameObject>("NUTS1_10K#11", "Noord"));
        aCase->GetAreas()->Add(std::make_shared<TNameObject>("NUTS1_10K#12", "West"));
    }
    void TearDown() override { ResetIniComponent(); }

    test::ScopedConsolePlatform platform;
    test::GeoFixture geo;
    // A fresh case per test. SetUp adds the areas NUTS1_10K#11 and #12 to it.
    Ref<TProjectCase> aCase = std::make_shared<TProjectCase>();
};

TEST_F(ProjectGeoTest, AreaCodesBeforeAndAfterActivation) {
    EXPECT_EQ(aCase->GetAreaCodes(), "\"NL1\",\"NL3\"") << "placeholders are looked up on the map first";
    // No databases: activation finds the geometries and stops before loading.
    aCase->SetActive(true);
    EXPECT_EQ(aCase->GetStatus(), csNothingSelected);
    auto first = aCase->GetAreas()->GetItem(1);
    ASSERT_TRUE(Supports<IGeometry>(first));
    EXPECT_EQ(Supports<IDescriptive>(first)->GetName(), "Noord");
    // After activation the geometries resolve to the same region codes, and no message is shown.
    EXPECT_EQ(aCase->GetAreaCodes(), "\"NL1\",\"NL3\"");
    EXPECT_TRUE(platform->Messages().empty());

    // Two areas in one region give its code once.
    aCase->GetAreas()->Add(std::make_shared<TNameObject>("NUTS1_10K#11", "Noord again"));
    EXPECT_EQ(aCase->GetAreaCodes(), "\"NL1\",\"NL3\"");
}

TEST_F(ProjectGeoTest, UnknownAreaShowsTheAreaMessage) {
    // An area code not found on the map gives an empty code string and exactly one message.
    aCase->GetAreas()->Add(std::make_shared<TNameObject>("NOWHERE#1", "?"));
    EXPECT_EQ(aCase->GetAreaCodes(), "");
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(
        platform->Messages()[0].Text.rfind("Error in the definition of the selected Areas for this case.", 0),
        0u);
}

TEST_F(ProjectGeoTest, AreaSelectorLoadsTheDatasetsAndLegendsOfThePeriod) {
    auto selector = std::make_shared<TAreaSelector>();
    selector->Load(aCase);
    // Loading for this case's period yields four geo datasets and a single legend named "Region".
    EXPECT_EQ(selector->GetGeoDatasets()->GetCount(), 4);
    ASSERT_EQ(selector->GetLegends()->GetCount(), 1);
    EXPECT_EQ(Supports<IDescriptive>(selector->GetLegends()->GetItem(1))->GetName(), "Region");
}

TEST_F(ProjectGeoTest, OutputSelectorListsTheShippedSchemeByWorkpackage) {
    // The repository's Workpackages.xml is copied into the fixture's data folder, and the schema
    // manager is reset so it reads that copy.
    const auto scheme =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data" /
        "install" / "data" / "xml" / "Workpackages.xml";
    std::filesystem::copy_file(scheme, geo.dir.Path() / "data" / "xml" / "Workpackages.xml");
    ResetSchemaManager();
    auto selector = std::make_shared<TOutputSelector>();
    std::vector<Ref<IInterface>> subjects;
    auto observer =
        std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& s) { subjects.push_back(s); });
    selector->Attach(observer);
    selector->Load(nullptr);
    selector->Detach(observer);
    // Load notifies observers exactly once.
    EXPECT_EQ(subjects.size(), 1u);
    EXPECT_EQ(selector->GetItemInfos()->GetCount(), 29);
    auto groups = selector->GetGroups("Indicators Groups");
    EXPECT_GE(groups->GetCount(), 2);
    int members = 0;
    for (int i = groups->First(); i <= groups->Last(); ++i)
        members += Supports<IGroupInfo>(groups->GetItem(i))->GetItems()->GetCount();
    // The group members add up to the 29 item infos.
    EXPECT_EQ(members, 29);
    // Resetting again keeps later tests from seeing the copied scheme.
    ResetSchemaManager();
}

}  // namespace
}  // namespace mivo
