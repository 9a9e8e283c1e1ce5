/*
 * Tests the selectors behind the case editor. Crop, compound and output selectors group their
 * entries, and each Load rejects a missing period. The area selector loads geo datasets and
 * legends, records what changed last and relays notifications. Counter records every subject an
 * observable reports, and CropIn and View build and flatten test data. AreaSelectorTest swaps the
 * registered loaders for FakeGeoLoader in SetUp and registers the program's own loaders again in
 * TearDown.
 */
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "core/framework/GroupInfo.h"
#include "core/framework/NameObject.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/DataManagerGeoDatasets.h"
#include "core/mapping/DataManagerLegends.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/Legend.h"
#include "core/mapping/LegendItem.h"
#include "core/project/AreaSelector.h"
#include "core/project/CompoundSelector.h"
#include "core/project/CropSelector.h"
#include "core/project/OutputParameter.h"
#include "core/project/OutputSelector.h"
#include "core/project/ProjectCase.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {
namespace {

// Attaches on construction and detaches on destruction. The observer's lambda captures this, so a
// Counter must stay where it was built while it is attached.
struct Counter {
    explicit Counter(const Ref<IInterface>& target)
        : observable(Supports<IObservable>(target)),
          adapter(std::make_shared<TObserverAdapter>(
              [this](const Ref<IInterface>& s) { subjects.push_back(s); })) {
        observable->Attach(adapter);
    }
    ~Counter() { observable->Detach(adapter); }
    Ref<IObservable> observable;
    std::shared_ptr<TObserverAdapter> adapter;
    std::vector<Ref<IInterface>> subjects;
};

Ref<TCrop> CropIn(const std::string& id, const std::string& sector) {
    auto crop = std::make_shared<TCrop>(id);
    // An empty sector puts the crop in the Unassigned group.
    crop->LoadFocusDriftCropGroup(sector);
    return crop;
}

struct GroupView {
    std::string name;
    int members;
    bool selected;
    // Defaulted equality lets a whole vector of views be compared with EXPECT_EQ.
    bool operator==(const GroupView&) const = default;
};

std::vector<GroupView> View(const Ref<TIntfList>& groups) {
    std::vector<GroupView> result;
    for (const auto& element : groups->Elements()) {
        // Every element of a group list is taken to be a TGroupInfo.
        auto group = std::dynamic_pointer_cast<TGroupInfo>(element);
        result.push_back({group->GetName(), group->GetItems()->GetCount(), group->GetSelected()});
    }
    return result;
}

TEST(GroupSelectors, CropsGroupBySectorInOrderOfFirstMember) {
    auto selector = std::make_shared<TCropSelector>();
    EXPECT_EQ(selector->GetGroupNames(), (std::vector<std::string>{"All crops", "Agricultural sectors"}));
    auto wheat = selector->AddItem(CropIn("11", "arable"));
    auto apples = selector->AddItem(CropIn("27", "fruits"));
    auto unknown = selector->AddItem(CropIn("40", ""));
    auto barley = selector->AddItem(CropIn("13", "arable"));
    wheat->SetSelected(true);
    barley->SetSelected(true);
    apples->SetSelected(true);

    // Groups follow the order in which their first member was added: wheat opens arable before
    // apples open fruits, and barley joins arable later. Arable and fruits, whose members are all
    // selected, show as selected, while Unassigned, holding only the unselected crop 40, does not.
    const std::vector<GroupView> expected = {
        {"arable", 2, true}, {"fruits", 1, true}, {"Unassigned", 1, false}};
    // Group names match regardless of case.
    EXPECT_EQ(View(selector->GetGroups("AGRICULTURAL SECTORS")), expected);
    barley->SetSelected(false);
    auto groups = selector->GetGroups("Agricultural sectors");
    EXPECT_FALSE(std::dynamic_pointer_cast<TGroupInfo>(groups->GetItem(1))->GetSelected())
        << "one member unselected";
    // Groups hold the selector's own entries.
    auto arable = std::dynamic_pointer_cast<TGroupInfo>(groups->GetItem(1));
    EXPECT_EQ(arable->GetItems()->GetItem(2), barley);
    // Both the All crops view and an unknown name give no groups.
    EXPECT_EQ(selector->GetGroups("All crops")->GetCount(), 0);
    EXPECT_EQ(selector->GetGroups("Sectors")->GetCount(), 0);
    EXPECT_EQ(TCropSelector::SectorText(CropIn("1", "vines")), "vines");
}

TEST(GroupSelectors, CompoundsFallIntoOneClassAndOutputsGroupByCategory) {
    auto compounds = std::make_shared<TCompoundSelector>();
    compounds->AddItem(std::make_shared<TCompound>("7"));
    compounds->AddItem(std::make_shared<TCompound>("8"));
    // Both compounds land in the same single group.
    EXPECT_EQ(View(compounds->GetGroups("Chemical class")), (std::vector<GroupView>{{"-9999", 2, false}}));
    EXPECT_EQ(compounds->GetGroupNames().front(), "All compounds");

    auto outputs = std::make_shared<TOutputSelector>();
    for (auto [code, category] : {std::pair{"bees", "Terrestrial"}, std::pair{"fish", "Aquatic"},
                                  std::pair{"birds", "Terrestrial"}, std::pair{"x", ""}}) {
        auto output = std::make_shared<TOutputParameter>(code);
        output->SetCategory(category);
        outputs->AddItem(output);
    }
    // Outputs group by category in order of first use. Terrestrial comes before Aquatic and holds
    // bees and birds, and the empty category goes to Unassigned.
    EXPECT_EQ(
        View(outputs->GetGroups("indicators groups")),
        (std::vector<GroupView>{{"Terrestrial", 2, false}, {"Aquatic", 1, false}, {"Unassigned", 1, false}}));
}

TEST(GroupSelectors, LoadWithoutPeriodIsAProgrammingError) {
    // A null period fails an assertion instead of being loaded.
    EXPECT_THROW(std::make_shared<TCropSelector>()->Load(nullptr), EAssertionFailed);
    EXPECT_THROW(std::make_shared<TCompoundSelector>()->Load(nullptr), EAssertionFailed);
    EXPECT_THROW(std::make_shared<TAreaSelector>()->Load(nullptr), EAssertionFailed);
}

/// Stands in for the geo dataset and legend files.
struct FakeGeoLoader : TEntityDataManager {
    using TEntityDataManager::TEntityDataManager;
    // These are static, so the loaders the factories create share whatever each test sets here.
    static inline std::vector<Ref<IInterface>> datasets, legends;
    static inline std::string error;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override {
        if (!error.empty())
            throw EMivoError(error);
        auto items = std::make_shared<TIntfList>();
        // A legends query gets the legends, and any other query gets the datasets.
        for (const auto& item : dynamic_cast<const TQueryLegends*>(&query) ? legends : datasets)
            items->Add(item);
        return NewCollection(items);
    }
};

class AreaSelectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both query kinds build a FakeGeoLoader from the state they are given.
        auto factory = [](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<FakeGeoLoader>(std::move(state));
        };
        RegisterLoadDataManager<TQueryGeoDatasets>(factory);
        RegisterLoadDataManager<TQueryLegends>(factory);
        dataset = std::make_shared<TGeoDataset>("NUTS1_10K");
        legend = std::make_shared<TLegend>();
        legend->SetName("Regions");
        item = std::make_shared<TLegendItem>();
        legend->GetItems()->Add(item);
        // The finder legend comes first in the loaded list; the load test expects the selector to
        // leave it out and keep only Regions.
        auto finder = std::make_shared<TLegend>();
        finder->SetName(".FinderLegend");
        FakeGeoLoader::datasets = {dataset};
        FakeGeoLoader::legends = {finder, legend};
        FakeGeoLoader::error.clear();
    }
    void TearDown() override {
        // Clearing the static lists drops this test's objects before the next test runs.
        FakeGeoLoader::datasets.clear();
        FakeGeoLoader::legends.clear();
        // Give the program's own loaders back to the tests that follow.
        RegisterLoadDataManager<TQueryGeoDatasets>([](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<TDataManagerGeoDatasets>(std::move(state));
        });
        RegisterLoadDataManager<TQueryLegends>([](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<TDataManagerLegends>(std::move(state));
        });
    }

    Ref<TGeoDataset> dataset;
    Ref<TLegend> legend;
    Ref<TLegendItem> item;
    Ref<TAreaSelector> selector = std::make_shared<TAreaSelector>();
    Ref<TProjectCase> period = std::make_shared<TProjectCase>();
};

TEST_F(AreaSelectorTest, LoadNotifiesOnceAndLeavesInternalLegendsOut) {
    Counter counter(selector);
    // Load notifies exactly once, with the selector itself as subject, and marks the selector
    // modified.
    selector->Load(period);
    ASSERT_EQ(counter.subjects.size(), 1u);
    EXPECT_TRUE(SameObject(counter.subjects[0], selector));
    EXPECT_TRUE(selector->GetModified());
    EXPECT_EQ(selector->GetLastChange(), ascLegends) << "Load leaves LastChange alone";
    ASSERT_EQ(selector->GetLegends()->GetCount(), 1);
    EXPECT_EQ(selector->GetLegends()->GetItem(1), legend);
    EXPECT_EQ(selector->GetGeoDatasets()->GetItem(1), dataset);

    // A loader failure comes back wrapped in the selector's own message, with the loader's text
    // after "Error message:".
    FakeGeoLoader::error = "The following file was not found.";
    EXPECT_THROW_MSG(
        selector->Load(period), EMivoError,
        "An error occured while retrieving required information!\r\rError message:\r- The following "
        "file was not found.");
}

TEST_F(AreaSelectorTest, LastChangeCodesAndRelayedSubjects) {
    selector->Load(period);
    // The Counter is attached after Load, so the load notification is not counted.
    Counter counter(selector);
    struct Row {
        std::function<void()> change;
        std::uint8_t code;
        Ref<IInterface> subject;
    };
    auto entry = selector->AddItem(std::make_shared<TNameObject>("NUTS1_10K#1", "Noord"));
    EXPECT_EQ(selector->GetLastChange(), ascAreas);
    // Each row makes one change, then expects its last-change code and, as the last subject
    // relayed, the changed object. Deletions from the legend or dataset lists report the selector
    // itself.
    const std::vector<Row> rows = {
        {[&] { legend->SetName("Renamed"); }, ascLegend, legend},
        {[&] { item->SetVisible(false); }, ascLegendItem, item},
        {[&] { dataset->SetNameField("NAME"); }, ascGeoDataset, dataset},
        {[&] { entry->SetSelected(true); }, ascArea, entry},
        {[&] { selector->GetLegends()->Delete(1); }, ascLegends, selector},
        {[&] { selector->GetGeoDatasets()->Delete(1); }, ascGeoDatasets, selector},
    };
    for (const auto& row : rows) {
        counter.subjects.clear();
        row.change();
        EXPECT_EQ(selector->GetLastChange(), row.code);
        ASSERT_FALSE(counter.subjects.empty());
        EXPECT_TRUE(SameObject(counter.subjects.back(), row.subject)) << int(row.code);
    }
    // Only the area entry selected in the rows counts as a selected item.
    EXPECT_EQ(selector->GetSelectedItems()->GetCount(), 1);
}

TEST_F(AreaSelectorTest, ExtentIsCopiedOutAndStoredByReference) {
    Counter counter(selector);
    // The selector keeps the rectangle it is given. Setting the same object again neither notifies
    // nor marks it modified, while GetExtent hands out a copy whose changes do not reach the
    // stored one.
    auto extent = std::make_shared<TMapRectangle>(0, 10, 20, 0);
    selector->SetExtent(extent);
    EXPECT_EQ(selector->GetLastChange(), ascExtent);
    EXPECT_EQ(counter.subjects.size(), 1u);
    selector->SetModified(false);
    selector->SetExtent(extent);
    EXPECT_EQ(counter.subjects.size(), 1u) << "the stored rectangle again: nothing";
    EXPECT_FALSE(selector->GetModified());
    auto copy = selector->GetExtent();
    EXPECT_EQ(*copy, *extent);
    copy->SetLeft(-5);
    // Moving the copy's left edge to -5 leaves the stored left edge at 0.
    EXPECT_EQ(selector->GetExtent()->Left(), 0);
}

}  // namespace
}  // namespace mivo
