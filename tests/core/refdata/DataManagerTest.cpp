/*
 * Tests the data manager facade, which sends each query class to the manager that loads it. A
 * ProgressLog observer records the state messages and percentages the facade passes on. Fixture
 * databases supply POEM, grid cell, application and crop rows. Marker managers registered for
 * three query classes report the class name they were given. Other tests check missing-column
 * errors, queries with no manager, and codes holding quotes, which must load as plain literals.
 */
#include <typeinfo>
#include <vector>

#include "core/framework/ObserverAdapter.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RefDataFixture.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"
#include "core/refdata/entities/POEMrecord.h"

namespace mivo::test {
namespace {

/// Records every state change the facade relays to its observers.
struct ProgressLog {
    std::vector<std::pair<std::string, int>> changes;  // message, percentage
    // Only subjects that support IState are logged, each with its message and percentage.
    Ref<TObserverAdapter> observer =
        std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) {
            if (auto state = Supports<IState>(subject))
                changes.emplace_back(state->GetMessage(), state->GetPercentage());
        });
    // Skips empty messages, since an empty message marks a reset of the state.
    std::string FirstMessage() const {
        for (const auto& change : changes)
            if (!change.first.empty())
                return change.first;
        return "";
    }
};

// Collection items are numbered from 1, as the loops in this file show.
template <class T>
Ref<T> Item(const Ref<IPersistentIntfCollection>& collection, int index) {
    return Supports<T>(collection->GetItems()->GetItem(index));
}

class DataManagerTest : public RefDataFixture {
  protected:
    void SetUp() override { Connect(); }
};

TEST_F(DataManagerTest, LoadReportsProgressThroughTheFacade) {
    // The lower-case row loads as a third record of its own. The ID and name join method and
    // formulation, as in "LVM-WP", and the last column is read as the dermal value.
    Exec(0,
         "INSERT INTO POEM VALUES ('LVM', 'WP', 1, 2, 3, 4, 5), ('GS', 'EC', 1, 1, 1, 1, 1), "
         "('lvm', 'wp', 9, 9, 9, 9, 9);");
    ProgressLog log;
    auto facade = GetDataManager();
    facade->Attach(log.observer);
    auto result = facade->Load(TQueryPOEMrecords());
    ASSERT_EQ(result->GetItems()->GetCount(), 3);
    auto first = Item<TPOEMrecord>(result, 1);
    EXPECT_EQ(first->GetID(), "LVM-WP");
    EXPECT_EQ(first->GetName(), "LVM-WP");
    EXPECT_EQ(first->GetApplicDermal(), 5.0);

    EXPECT_EQ(log.FirstMessage(), "Initialisation: retrieving POEM table(s) ...");
    std::vector<int> percentages;
    for (const auto& change : log.changes)
        if (!change.first.empty())
            percentages.push_back(change.second);
    // Three rows give four non-empty steps: 0, 33, 66 and 100.
    EXPECT_EQ(percentages, (std::vector<int>{0, 33, 66, 100}));
    ASSERT_FALSE(log.changes.empty());
    EXPECT_EQ(log.changes.back().first, "");  // reset at the end
}

TEST_F(DataManagerTest, MissingColumnIsReportedWithTheDataTypeLabel) {
    // The table is rebuilt without APPLIC_DERMAL, so the load fails. The error names the "POEM
    // table" label and the missing field, with the parts separated by \r.
    Exec(0,
         "DROP TABLE POEM; CREATE TABLE POEM (METHOD_OF_APPLICATION TEXT, FORMULATION TEXT, MIX_LOAD_INHAL "
         "REAL,"
         " MIX_LOAD_HAND REAL, APPLIC_INHAL REAL, APPLIC_HAND REAL); INSERT INTO POEM VALUES "
         "('LVM','WP',1,2,3,4);");
    EXPECT_THROW_MSG(
        GetDataManager()->Load(TQueryPOEMrecords()), EDataManager,
        "Problem when reading from the database (DataType: POEM table)\r\rReason: Field 'APPLIC_DERMAL' "
        "not found");
}

// Reports "marker" plus its query's class name as the first message and returns an empty
// collection, which shows which manager a query reached.
class TMarkerManager final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override {
        State().Start(0, "marker " + query.ClassName());
        return NewCollection(std::make_shared<TIntfList>());
    }
};

TEST_F(DataManagerTest, EveryQueryClassReachesItsDataManager) {
    // Projects, geo datasets and legends belong to other areas, which register their managers.
    for (auto type : {std::type_index(typeid(TQueryProject)), std::type_index(typeid(TQueryGeoDatasets)),
                      std::type_index(typeid(TQueryLegends))})
        RegisterLoadDataManager(type,
                                [](Ref<IState> state) { return std::make_unique<TMarkerManager>(state); });

    struct Case {
        std::unique_ptr<TQueryObject> query;
        std::string firstMessage;
    };
    // Each case pairs a query with the first message its manager should send. The built-in
    // managers send "Initialisation: retrieving <label>(s) ..." even when their tables are empty.
    std::vector<Case> cases;
    auto add = [&](TQueryObject* query, std::string label) {
        cases.push_back(
            {std::unique_ptr<TQueryObject>(query), "Initialisation: retrieving " + label + "(s) ..."});
    };
    add(new TQueryCrops(2003, 2004), "crops");
    add(new TQueryApplicationMethods(2003, 2004), "application methods");
    add(new TQueryCompounds(2003, 2004), "compounds");
    add(new TQueryCompoundApplications(case_->Period), "application");
    add(new TQueryGridCells(2003, "NL1", "10K"), "gridcells");
    add(new TQueryParameters(2003, 2004), "parameters");
    add(new TQueryTerrestrialParameters(2003, 2004), "terrestrial parameters");
    add(new TQueryVariableDetails(), "variable details");
    add(new TQueryPOEMrecords(), "POEM table");
    cases.push_back({std::make_unique<TQueryProject>("x.xml"), "marker TQueryProject"});
    cases.push_back({std::make_unique<TQueryGeoDatasets>(2003, 2004), "marker TQueryGeoDatasets"});
    cases.push_back({std::make_unique<TQueryLegends>(2003, 2004), "marker TQueryLegends"});

    for (const auto& c : cases) {
        ProgressLog log;
        ResetDataManager();
        GetDataManager()->Attach(log.observer);
        auto result = GetDataManager()->Load(*c.query);
        ASSERT_NE(result, nullptr) << c.query->ClassName();
        EXPECT_EQ(result->GetItems()->GetCount(), 0) << c.query->ClassName();
        EXPECT_EQ(log.FirstMessage(), c.firstMessage) << c.query->ClassName();
    }
}

TEST_F(DataManagerTest, UndefinedQueryShowsItsClassAndRaises) {
    // A query class with no manager shows one platform message naming the class, then throws
    // EDataManager.
    EXPECT_THROW_MSG(GetDataManager()->Load(TQueryYearBased(2003, 2004)), EDataManager,
                     "Object: DataManager is not assigned or has no valid value.");
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_EQ(platform_->Messages()[0].Text, "Trying to load undefined query name: TQueryYearBased");

    platform_->ClearMessages();
    // LoadDefault fails the same way, and its message is just the class name.
    EXPECT_THROW_MSG(GetDataManager()->LoadDefault(TQueryParameters(2003, 2004)), EDataManager,
                     "Object: DataManager is not assigned or has no valid value.");
    ASSERT_EQ(platform_->Messages().size(), 1u);
    EXPECT_EQ(platform_->Messages()[0].Text, "TQueryParameters");

    EXPECT_THROW_MSG(GetDataManager()->Save(std::make_shared<TCrop>("1")), EDataManager,
                     "Object: DataManager is not assigned or has no valid value.");
}

TEST_F(DataManagerTest, QuotesInCodesNeitherBreakNorWidenAStatement) {
    // O''B is the SQL spelling of the code O'B, so cell B belongs to O'B.
    Exec(0, GridCellInsert("A", "NL1") + GridCellInsert("B", "O''B") + GridCellInsert("C", "NL2"));
    struct Case {
        std::string region;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases = {
        {"O'B", {"B"}},
        {"NL1' OR '1'='1", {}},
        {"NUTS1", {}},  // a double-quoted "NUTS1" would have named the column and matched every row
        {"NL1", {"A"}},
    };
    // Each region code is passed as a quoted literal. O'B finds cell B, the code carrying OR and
    // quotes finds nothing, and NUTS1 finds nothing.
    for (const auto& c : cases) {
        auto result = GetDataManager()->Load(TQueryGridCells(2003, c.region, "10K"));
        std::vector<std::string> ids;
        for (int i = 1; i <= result->GetItems()->GetCount(); ++i)
            ids.push_back(Item<TGridCell>(result, i)->GetID());
        EXPECT_EQ(ids, c.ids) << c.region;
    }

    // A crop code in use holding a quote is one literal of the list, not SQL.
    Exec(2,
         "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR, "
         "APPLICATION_DATE) VALUES (1, 'NL1', 1, 1, 2004, '2004-05-01'), (2, 'NL1', '2) OR (1=1', 1, 2004, "
         "'2004-05-01');");
    // Crop 1 is the only crop code used in APPLICATIONS. The code "2) OR (1=1" matches no crop,
    // and crops 3 and 4 are not used, so exactly one crop loads, named with its ID in brackets.
    Exec(0,
         "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, FOCUS_INTERCEPTION_CROP_ID) VALUES "
         "(1, "
         "'Wheat', 1), (3, 'Barley', 1), (4, 'O''Neill''s crop', 1);");
    auto crops = GetDataManager()->Load(TQueryCrops(2003, 2004));
    ASSERT_EQ(crops->GetItems()->GetCount(), 1);
    EXPECT_EQ(Item<TCrop>(crops, 1)->GetName(), "Wheat [1]");
}

}  // namespace
}  // namespace mivo::test
