// From a case run to the result explorer: the viewer opens the last output through the session
// file, exports it into the installation's result database, and the explorer's stored queries
// aggregate it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numeric>

#include "E2EFixture.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/OutputLoader.h"
#include "outputviewer/core/ResultDatabaseExporter.h"
#include "outputviewer/core/ViewerSession.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ResultDatabase.h"
#include "studio/core/ResultSet.h"
#include "support/TestSupport.h"

namespace mivo::e2e {
namespace {

class OutputToResultTest : public E2ETest {};

TEST_F(OutputToResultTest, RunLoadExportAndQuery) {
    mivo::test::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);  // no close request leaves the test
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

/// A small output file loaded by the viewer and exported into a fresh result database, so the
/// explorer reads a VALUES table exactly as the exporter writes it (text columns that compare
/// without regard to case), not the template's.
class ExportedResults {
  public:
    explicit ExportedResults(const std::string& csv) {
        platform_->SetQuiet(true);
        ::setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);  // no close request leaves the test
        const std::string output = dir_.Write("p_c_2000_2000.csv", csv);
        ResultDb = dir_.File("results.sqlite");
        studio::CreateResultDatabase(ResultDb);
        TProgressUpdater progress(nullptr);
        TOutputLoader loader(dir_.File("tmp.sqlite"), ',', '.');
        const TLoadResult loaded = loader.Load(output, tmpDb_, progress);
        EXPECT_EQ(loaded.Outcome, TLoadOutcome::Loaded) << loaded.Message;
        TResultDatabaseExporter exporter(*tmpDb_, ResultDb);
        EXPECT_TRUE(exporter.Export("p : c", progress));
    }
    /// Class counts of every group, counted in one pass or with one query per group.
    std::vector<std::string> Counts(const studio::TStrings& groupBy, bool onePass) {
        if (!onePass) {
            SqliteDatabase db(ResultDb, SqliteDatabase::OpenMode::ReadWrite);
            db.Execute("DELETE FROM [SYS$CLIENTQUERIES] WHERE Identifier = 'GetDistrib_ClassAll';");
        }
        studio::TAggregatorProxy proxy(ResultDb);
        studio::TResultSet& set = proxy.GetResultSet("groundwater", groupBy, 4, studio::TStrings{});
        std::vector<std::string> lines;
        studio::TMemTable& table = set.GetTable();
        for (table.First(); !table.Eof(); table.Next()) {
            std::int64_t classes = 0;
            for (int c = 0; c < set.GetClassCount(); ++c)
                classes += set.GetClassFrequency(c);
            // Which spelling names a group of mixed spellings is the database's choice.
            lines.push_back(LowerCase(set.GetAttributeText()) + ": " + std::to_string(classes) + " of " +
                            std::to_string(set.GetTotalCount()));
        }
        return lines;
    }
    std::string ResultDb;

  private:
    mivo::test::TempDir dir_;
    mivo::test::ScopedConsolePlatform platform_;
    std::unique_ptr<SqliteDatabase> tmpDb_;
};

TEST(ExportedResultsTest, MixedLetterCaseCountsTheSameInOnePassAndPerGroup) {
    const std::string csv =
        "GridCell,X_map,Y_map,NUTS0,NUTS1,Year,Compound,ApplicationCrop,groundwater\r\n"
        "1,5000,5000,\"XA\",\"XA1\",\"2000\",\"A\",\"Maize\",1\r\n"
        "2,15000,5000,\"XA\",\"XA1\",\"2000\",\"A\",\"maize\",2\r\n"
        "3,25000,5000,\"XA\",\"XA1\",\"2000\",\"A\",\"MAIZE\",3\r\n"
        "4,35000,5000,\"XA\",\"xa1\",\"2000\",\"A\",\"Wheat\",4\r\n";
    const std::vector<std::string> expected = {"maize: 3 of 3", "wheat: 1 of 1"};
    ExportedResults onePass(csv);
    EXPECT_EQ(onePass.Counts({"ApplicationCrop=crop"}, true), expected);
    ExportedResults perGroup(csv);
    EXPECT_EQ(perGroup.Counts({"ApplicationCrop=crop"}, false), expected);
    EXPECT_EQ(onePass.Counts({"NUTS1=region", "ApplicationCrop=crop"}, true),
              perGroup.Counts({"NUTS1=region", "ApplicationCrop=crop"}, false));
}

TEST(ExportedResultsTest, GridLevelGroupsCountTheirValuesPerGroup) {
    // Numeric grid cells and codes: each cell is a group of its own, found by its own query.
    ExportedResults results(
        "GridCell,X_map,Y_map,NUTS0,NUTS1,Year,Compound,groundwater\r\n"
        "17,5000,5000,\"XA\",\"XA1\",\"2000\",\"A\",1\r\n"
        "17,5000,5000,\"XA\",\"XA1\",\"2000\",\"B\",3\r\n"
        "10kmE429N318,15000,5000,\"XA\",\"XA1\",\"2000\",\"A\",2\r\n");
    const std::vector<std::string> expected = {"10kme429n318: 1 of 1", "17: 2 of 2"};
    EXPECT_EQ(results.Counts({"GridID=grid cell"}, false), expected);
    EXPECT_EQ(results.Counts({"GridID=grid cell", "X=X", "Y=Y"}, false),
              (std::vector<std::string>{"10kme429n318 / 15000 / 5000: 1 of 1", "17 / 5000 / 5000: 2 of 2"}));
}

}  // namespace
}  // namespace mivo::e2e
