// From a case run to the result explorer: the viewer opens the last output through the session
// file, exports it into the installation's result database, and the explorer's stored queries
// aggregate it.
#include <gtest/gtest.h>

#include "E2EFixture.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ViewerSession.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ResultSet.h"

namespace mivo::e2e {
namespace {

class OutputToResultTest : public E2ETest {};

TEST_F(OutputToResultTest, RunLoadExportAndQuery) {
    ASSERT_TRUE(OpenRegionCase(2));
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    ASSERT_GT(result.Pairs, 0);

    // The viewer finds the run's output through the session file and loads every row.
    auto session = TViewerSession::Start(Installation(), {});
    ASSERT_TRUE(session->LastOutputFound());
    EXPECT_EQ(session->CurrentOutputFile(), result.OutputFile);
    ASSERT_TRUE(session->OpenLastOutput());
    EXPECT_EQ(session->RecordCount(), result.Pairs);
    EXPECT_EQ(session->FieldCount(), 93);
    EXPECT_EQ(session->MetaData().Project, "Demo project");
    ASSERT_FALSE(session->CompoundList().empty());

    // Export into the installation's result database, then ask the explorer.
    ASSERT_TRUE(session->SaveToMivoStudio());
    const std::string resultDb = session->Paths().MivoStudioDatabaseFileName;
    {
        SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
        EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [VALUES]"), result.Pairs);
        EXPECT_EQ(db.QueryText("SELECT version FROM [Sys$DataVersion] ORDER BY sequenceno DESC LIMIT 1"),
                  session->VersionStamp());
    }
    studio::TAggregatorProxy proxy(resultDb);
    studio::TResultSet& all = proxy.GetResultSet("groundwater", studio::TStrings{}, 240, studio::TStrings{});
    EXPECT_EQ(all.GetClassCount(), 240);
    EXPECT_GT(all.GetTotalCount(), 0);
    EXPECT_LE(all.GetTotalCount(), result.Pairs);
    // Broken down by grid cell: each cell of the region is a group of its own.
    studio::TResultSet& cells =
        proxy.GetMapResultSet("groundwater", "GridID=GridID\r\nX=X\r\nY=Y", "NUTS1=XB1");
    cells.BuildGeoTable();
    SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
    auto distinct = db.QueryInt("SELECT COUNT(DISTINCT GridCell) FROM [VALUES] WHERE groundwater <> -9999");
    EXPECT_EQ(static_cast<std::int64_t>(cells.GetGeoTable().RecordCount()), distinct.value_or(0));
}

}  // namespace
}  // namespace mivo::e2e
