/*
 * Checks the case-count helpers against a small fixture database. SetUp writes grid cells into
 * database 0 and applications into database 2. The first test then counts cells per region code
 * and applications per year range, region, compound and crop, and expects each code to match only
 * as a quoted literal. The second test puts crop, compound and parameter entities into one
 * observable list and checks the name an admin region falls back to.
 */
#include "core/framework/ObservableIntfList.h"
#include "core/refdata/CaseCounts.h"
#include "core/refdata/RefDataFixture.h"
#include "core/refdata/entities/AdminRegion.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/Parameter.h"

namespace mivo::test {
namespace {

class CaseCountsTest : public RefDataFixture {
  protected:
    void SetUp() override {
        // Connect must come before Exec. The first Exec argument picks the database: grid cells go
        // to 0 and applications to 2.
        Connect();
        // 'O''B' is the SQL spelling of the code O'B. NL1 owns cells a and b; NL2 and O'B own one
        // cell each.
        Exec(0,
             "INSERT INTO GRIDCELLS_10K (ID_10K, NUTS1) VALUES ('a', 'NL1'), ('b', 'NL1'), ('c', 'NL2'), "
             "('d', 'O''B');");
        Exec(2,
             "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, "
             "YEAR, "
             "APPLICATION_DATE) VALUES (1, 'NL1', 7, 12, 2004, '2004-05-01'), (2, 'NL1', 8, 12, 2004, "
             "'2004-05-01'),"
             " (3, 'NL2', 7, 13, 2005, '2005-05-01'), (4, 'NL1', 7, 12, 2006, '2006-05-01');");
    }
};

TEST_F(CaseCountsTest, CountsOfACaseTakeCodesAsLiterals) {
    EXPECT_EQ(SqlLiteralList({"NL1", "O'B"}), "'NL1','O''B'");
    // NL1 gives cells a and b and O'B gives d, so the count is 3.
    EXPECT_EQ(CountCaseGridCells({"NL1", "O'B"}), 3);
    EXPECT_EQ(CountCaseGridCells({"NUTS1"}), 0);  // a code, not the column
    EXPECT_EQ(CountCaseGridCells({}), 0);
    for (const auto& [region, cells] : std::vector<std::pair<std::string, int>>{
             {"NL1", 2}, {"O'B", 1}, {"NUTS1", 0}, {"NL1' OR '1'='1", 0}, {"", 0}})
        EXPECT_EQ(CountRegionGridCells(region), cells) << region;
    // The year range includes both ends. Application 1 (NL1, 12, 7) and application 3 (NL2, 13, 7)
    // match. Application 2 has crop 8 and application 4 has year 2006, so the count is 2.
    EXPECT_EQ(CountCaseApplications(2004, 2005, {"NL1", "NL2"}, {"12", "13"}, {"7"}), 2);
    EXPECT_EQ(CountCaseApplications(2004, 2004, {"NL1"}, {"12"}, {"7", "8"}), 2);
    EXPECT_EQ(CountCaseApplications(2004, 2006, {"NL1') OR ('1'='1"}, {"12"}, {"7"}), 0);
    // An empty compound list matches no application rather than all of them.
    EXPECT_EQ(CountCaseApplications(2004, 2006, {"NL1"}, {}, {"7"}), 0);
}

TEST(RefDataEntities, ObservableEntitiesFitObservableListsAndAdminRegionsGetAName) {
    auto list = std::make_shared<TObservableIntfList>();
    list->Add(std::make_shared<TCrop>("7"));
    list->Add(std::make_shared<TCompound>("12"));
    list->Add(std::make_shared<TParameter>("P1", "AB_INHAL", 1, "", "", ""));
    EXPECT_EQ(list->GetCount(), 3);

    // A name made only of blanks counts as no name.
    EXPECT_EQ(TAdminRegion("NL1", "  ").GetName(), "Unnamed NUTS area");
    EXPECT_EQ(TAdminRegion("NL1", "Noord-Nederland").GetName(), "Noord-Nederland");
}

}  // namespace
}  // namespace mivo::test
