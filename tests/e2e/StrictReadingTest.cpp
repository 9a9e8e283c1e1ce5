#include <algorithm>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "common/sqlite/SqliteDatabase.h"
#include "e2e/E2EFixture.h"

namespace mivo::e2e {
namespace {

class StrictReadingRunTest : public E2ETest {};

TEST_F(StrictReadingRunTest, DamagedApplicationsAreRejectedInTheIssuesFileAndTheRestRuns) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    auto aCase = OpenRegionCase(1, own.ProjectFile);
    ASSERT_TRUE(aCase);
    // Two applications of the case's compound in its region: one with an absurd event count, one
    // with a rate written with a decimal comma.
    std::vector<int> ids;
    {
        SqliteDatabase usage(own.UsageDatabase, SqliteDatabase::OpenMode::ReadOnly);
        auto first = usage.Prepare(
            "SELECT APPLICATION_ID FROM APPLICATIONS WHERE REGION_NUTS1_ID = 'XB1' AND COMPOUND_ID = ?1 AND "
            "APPLICATION_TAG NOT LIKE '%(unchecked)' ORDER BY APPLICATION_ID LIMIT 3");
        first.Bind(1, std::stoi(aCase->GetCompoundIDs()));
        while (first.Step())
            ids.push_back(first.GetInt(0));
    }
    ASSERT_EQ(ids.size(), 3u);
    {
        SqliteDatabase usage(own.UsageDatabase, SqliteDatabase::OpenMode::ReadWrite);
        usage.Execute(
            Format("UPDATE APPLICATIONS SET NR_OF_APPLICATION_EVENTS = 1000000000 WHERE APPLICATION_ID = %d;"
                   "UPDATE APPLICATIONS SET APPLICATION_RATE_kgai_ha = '1,5' WHERE APPLICATION_ID = %d;"
                   "UPDATE APPLICATIONS SET REGION_NUTS1_ID = '' WHERE APPLICATION_ID = %d;",
                   {ids[0], ids[1], ids[2]}));
    }
    // Open the case again so that its applications come from the changed database.
    ResetAll();
    SetProgramFolder(own.Folder);
    ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    const std::vector<std::string> expected = {
        Format("Application id=%d is rejected; errors reported in field(s): \"NrOfApplicationEvents "
               "(1000000000; at "
               "most 100)\".",
               {ids[0]}),
        Format("Application id=%d is rejected; errors reported in field(s): \"APPLICATION_RATE_kgai_ha "
               "('1,5' is not "
               "a number)\".",
               {ids[1]}),
    };
    for (const auto& line : expected)
        EXPECT_NE(std::find(result.IssueLines.begin(), result.IssueLines.end(), line),
                  result.IssueLines.end())
            << line << "\n"
            << test::ReadFile(result.IssuesFile);
    // Without a region the application belongs to no region pass; it is reported all the same.
    const std::string noRegion =
        Format("Application id=%d is rejected; errors reported in field(s): ", {ids[2]});
    EXPECT_TRUE(std::any_of(result.IssueLines.begin(), result.IssueLines.end(), [&](const std::string& line) {
        return line.rfind(noRegion, 0) == 0 && line.find("RegionId") != std::string::npos;
    })) << test::ReadFile(result.IssuesFile);
    EXPECT_GT(result.Pairs, 0);
}

}  // namespace
}  // namespace mivo::e2e
