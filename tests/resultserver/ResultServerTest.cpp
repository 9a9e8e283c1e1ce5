// The result database on a PostgreSQL server against the SQLite file: data versions side by side,
// the same numbers for the same output, and failed exports that leave the server as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "PgTestServer.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/postgres/PgConnection.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/OutputFileText.h"
#include "outputviewer/core/OutputLoader.h"
#include "outputviewer/core/ResultDatabaseExporter.h"
#include "outputviewer/core/ServerResultExporter.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ReportDocument.h"
#include "studio/core/ResultDatabase.h"
#include "studio/core/ResultSet.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using studio::LinesText;
using studio::TStrings;

/// An output file of `rows` rows drawn from a fixed seed: two countries, five regions, two years,
/// numeric grid cells and coded ones, values with all their digits, missing values (-9999 and
/// empty), and one compound spelled in two letter cases.
std::string GeneratedOutput(unsigned seed, int rows, bool withChanges = false) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    std::lognormal_distribution<double> value(0.0, 2.0);
    const char* const regions[] = {"XA1", "XA2", "XA3", "XB1", "XB2"};
    const char* const compounds[] = {"Alpha", "Beta", "Gamma", "alpha"};
    // A comparison's export adds the change of an indicator, which goes either way.
    const std::string headerLine =
        test::OutputHeader(',') + (withChanges ? ",change_groundwater,reduction_pct_groundwater" : "");
    const auto header = SplitString(headerLine, ',');
    std::uniform_real_distribution<double> change(-5.0, 3.0);
    std::string text = headerLine + "\r\n";
    for (int r = 0; r < rows; ++r) {
        const int cell = pick(random) % 60;
        const std::string region = regions[cell % 5];
        std::vector<std::string> fields;
        for (const auto& column : header) {
            if (column == "GridCell") {
                fields.push_back(cell % 7 == 0 ? "10kmE" + std::to_string(400 + cell) + "N300"
                                               : std::to_string(1000 + cell));
            } else if (column == "X_map" || column == "Y_map") {
                fields.push_back(std::to_string(4000000 + cell * 10000) + ".5");
            } else if (column == "NUTS0") {
                fields.push_back("\"" + region.substr(0, 2) + "\"");
            } else if (column == "NUTS1") {
                fields.push_back("\"" + region + "\"");
            } else if (column == "Year") {
                fields.push_back(pick(random) % 2 ? "\"2010\"" : "\"2011\"");
            } else if (column == "Compound") {
                fields.push_back(std::string("\"") + compounds[pick(random) % 4] + "\"");
            } else if (column == "FloweringWeedsInCrop") {
                fields.push_back(pick(random) % 2 ? "True" : "False");
            } else if (StartsWithText(column, "change_") || StartsWithText(column, "reduction_pct_")) {
                fields.push_back(Format("%.17g", {change(random)}));
            } else if (StartsWithText(column, "STATUS_")) {
                fields.push_back(std::to_string(pick(random) % 4));
            } else if (column == "Month" || column == "ChemicalClass" || column == "ChemicalUse" ||
                       column == "ApplicationCrop" || column == "MivoCrop" ||
                       column == "MethodOfApplication" || column == "Formulation") {
                fields.push_back("\"x\"");
            } else {
                const int kind = pick(random) % 10;
                if (kind == 0)
                    fields.push_back("-9999");
                else if (kind == 1)
                    fields.push_back("");
                else if (kind == 2)
                    fields.push_back("0");
                else
                    fields.push_back(Format("%.17g", {value(random)}));
            }
        }
        text += JoinStrings(fields, ",") + "\r\n";
    }
    return text;
}

/// An output file loaded into its temporary database, as the viewer holds it before an export.
class LoadedOutput {
  public:
    LoadedOutput(const test::TempDir& dir, const std::string& name, const std::string& csv) {
        const std::string file = dir.Write(name + ".csv", csv);
        TProgressUpdater progress(nullptr);
        TOutputLoader loader(dir.File(name + "-tmp.sqlite"), ',', '.');
        const TLoadResult loaded = loader.Load(file, db_, progress);
        EXPECT_EQ(loaded.Outcome, TLoadOutcome::Loaded) << loaded.Message;
    }
    SqliteDatabase& Db() { return *db_; }
    std::int64_t Rows() { return db_->QueryInt("SELECT COUNT(*) FROM [Values]").value_or(-1); }
    /// Values of an indicator that the explorer counts (not missing).
    std::int64_t Counted(const std::string& indicator) {
        return db_->QueryInt("SELECT COUNT(*) FROM [Values] WHERE [" + indicator + "] <> -9999").value_or(-1);
    }

  private:
    std::unique_ptr<SqliteDatabase> db_;
};

/// A server with a fresh result database on it.
class ResultServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform->SetQuiet(true);
        ASSERT_TRUE(server.Start()) << "The throw-away PostgreSQL server did not start.\n" << server.Log();
        server.CreateDatabase("results");
        Server = server.ConnectionText("results");
        studio::CreateServerResultDatabase(Server);
    }
    std::int64_t Export(LoadedOutput& output, const std::string& name, bool replace = false) {
        TProgressUpdater progress(nullptr);
        TServerResultExporter exporter(output.Db(), Server);
        return exporter.Export(name, "p : " + name, replace, progress);
    }
    std::vector<std::string> VersionNames() {
        std::vector<std::string> names;
        studio::TdmMivoSplitter dataModule(Server);
        for (const auto& info : dataModule.GetDataVersions())
            names.push_back(info.Name);
        return names;
    }

    test::PgTestServer server;
    test::ScopedConsolePlatform platform;
    test::TempDir dir;
    std::string Server;
};

std::int64_t TotalCount(studio::TAggregatorProxy& proxy, const std::string& indicator) {
    return proxy.GetResultSet(indicator, TStrings{}, 240, TStrings{}).GetTotalCount();
}

TEST_F(ResultServerTest, TwoVersionsLiveSideBySideAndEachIsQueried) {
    LoadedOutput first(dir, "first", GeneratedOutput(1, 300));
    LoadedOutput second(dir, "second", GeneratedOutput(2, 500));
    EXPECT_EQ(Export(first, "2010"), 300);
    EXPECT_EQ(Export(second, "2011"), 500);
    EXPECT_EQ(VersionNames(), (std::vector<std::string>{"2010", "2011"}));

    LoadedOutput comparison(dir, "comparison", GeneratedOutput(8, 50, true));
    Export(comparison, "change");
    studio::TAggregatorProxy of2010(Server, "2010");
    studio::TAggregatorProxy of2011(Server, "2011");
    studio::TAggregatorProxy ofChange(Server, "change");
    TStrings indicators;
    of2010.GetIndicators(indicators);
    EXPECT_EQ(indicators.size(), 29u);  // a comparison's change columns belong to its version only
    ofChange.GetIndicators(indicators);
    EXPECT_EQ(indicators.size(), 31u);
    studio::TAggregatorProxy latest(Server);
    EXPECT_EQ(TotalCount(of2010, "groundwater"), first.Counted("groundwater"));
    EXPECT_EQ(TotalCount(of2011, "groundwater"), second.Counted("groundwater"));
    EXPECT_EQ(TotalCount(latest, "groundwater"), comparison.Counted("groundwater"));
    TStrings info;
    of2010.GetConnectionInfo(info);
    EXPECT_EQ(info, (TStrings{"connection=" + Server, "dataversion=2010: p : 2010"}));

    // The same name again is refused unless replacing is asked for; replacing touches no other version.
    EXPECT_THROW_MSG(
        Export(second, "2010"), EMivoError,
        "The result server holds a data version \"2010\" already; nothing was exported. Give the "
        "export another name, or replace that version.");
    EXPECT_EQ(TotalCount(*std::make_unique<studio::TAggregatorProxy>(Server, "2010"), "groundwater"),
              first.Counted("groundwater"));
    EXPECT_EQ(Export(second, "2010", true), 500);
    EXPECT_EQ(VersionNames(), (std::vector<std::string>{"2011", "change", "2010"}));
    studio::TAggregatorProxy replaced(Server, "2010");
    EXPECT_EQ(TotalCount(replaced, "groundwater"), second.Counted("groundwater"));
    PgConnection connection(Server);
    EXPECT_EQ(connection.QueryText("SELECT COUNT(*) FROM \"VALUES\""), "1050");

    EXPECT_THROW_MSG(studio::TAggregatorProxy(Server, "2012"), EMivoError,
                     "The result server " + Server +
                         " holds no data version \"2012\"; it holds: \"2011\", \"change\", \"2010\".");
    EXPECT_THROW_MSG(
        studio::CreateServerResultDatabase(Server), EMivoError,
        "The result server \"" + Server +
            "\" holds a result database already (table SYS$CLIENTQUERIES); nothing was changed.");
}

/// Everything a view reads from a result set, with every digit: group, statistics, class counts.
std::vector<std::string> Contents(studio::TResultSet& set) {
    std::vector<std::string> lines;
    studio::TMemTable& table = set.GetTable();
    for (table.First(); !table.Eof(); table.Next()) {
        // Which spelling names a group of mixed spellings is each database's own choice.
        std::string line = LowerCase(set.GetAttributeText());
        for (int i = 0; i < 4; ++i)
            line += Format(" %.17g", {set.GetStatistic(i)});
        for (int c = 0; c < set.GetClassCount(); ++c)
            line += " " + std::to_string(set.GetClassFrequency(c));
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ResultServerTest, SameNumbersAsTheSqliteResultDatabase) {
    LoadedOutput output(dir, "output", GeneratedOutput(3, 4000, true));
    Export(output, "v");
    const std::string file = dir.File("results.sqlite");
    studio::CreateResultDatabase(file);
    {
        TProgressUpdater progress(nullptr);
        ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);  // no close request leaves the test
        ASSERT_TRUE(TResultDatabaseExporter(output.Db(), file).Export("p : v", progress));
    }
    studio::TAggregatorProxy sqlite(file);
    studio::TAggregatorProxy postgres(Server);
    ASSERT_EQ(postgres.AreaLevels(), sqlite.AreaLevels());
    std::vector<TStrings> breakDowns = {{}, {"Year=year", "Compound=compound"}};
    for (const auto& level : sqlite.AreaLevels())
        breakDowns.push_back({level + "=" + level});
    TStrings expectedIndicators;
    TStrings actualIndicators;
    sqlite.GetIndicators(expectedIndicators);
    postgres.GetIndicators(actualIndicators);
    EXPECT_EQ(actualIndicators, expectedIndicators);
    EXPECT_EQ(studio::ValueOfName(actualIndicators, "change_groundwater"),
              "Change of Groundwater: leaching to groundwater (pairs assessed in both)");
    for (const std::string indicator :
         {"groundwater", "bees_acute_hazard", "fish_chronic_flowing", "change_groundwater"}) {
        for (const auto& groupBy : breakDowns) {
            for (const TStrings& filter : {TStrings{}, TStrings{"NUTS0=xb"}}) {
                SCOPED_TRACE(indicator + " by " + LinesText(groupBy) + " where " + LinesText(filter));
                studio::TResultSet& expected = sqlite.GetResultSet(indicator, groupBy, 240, filter);
                studio::TResultSet& actual = postgres.GetResultSet(indicator, groupBy, 240, filter);
                ASSERT_GT(expected.GetTable().RecordCount(), 0);
                EXPECT_EQ(Contents(actual), Contents(expected));
                EXPECT_EQ(LowerCase(studio::TReportDocument(actual).Text('\t')),
                          LowerCase(studio::TReportDocument(expected).Text('\t')));
            }
        }
    }
    // The map's grid: one class per cell with its coordinates.
    studio::TResultSet& expectedMap =
        sqlite.GetMapResultSet("groundwater", "GridID=GridID\r\nX=X\r\nY=Y", "");
    studio::TResultSet& actualMap =
        postgres.GetMapResultSet("groundwater", "GridID=GridID\r\nX=X\r\nY=Y", "");
    EXPECT_EQ(Contents(actualMap), Contents(expectedMap));
    for (const auto& level : sqlite.AreaLevels()) {
        TStrings expectedUnits;
        TStrings actualUnits;
        sqlite.GetLevelAttributes(level, expectedUnits);
        postgres.GetLevelAttributes(level, actualUnits);
        EXPECT_EQ(actualUnits, expectedUnits) << level;
    }
}

/// Ends the exporter's server process after its first piece of rows, as a dropped network would.
class DroppingProgress : public IViewerProgress {
  public:
    explicit DroppingProgress(std::string server) : server_(std::move(server)) {}
    void Show(const TProgressInfo& info) override {
        if (dropped_ || !StartsWithText(info.SubText, "Inserting new values.. ("))
            return;
        PgConnection other(server_);
        other.Query(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE 'COPY%' AND pid <> "
            "pg_backend_pid()");
        dropped_ = true;
    }
    void Hide() override {}
    bool Dropped() const { return dropped_; }

  private:
    std::string server_;
    bool dropped_ = false;
};

TEST_F(ResultServerTest, ConnectionDroppedHalfWayLeavesEarlierVersionsIntact) {
    LoadedOutput first(dir, "first", GeneratedOutput(4, 200));
    LoadedOutput second(dir, "second", GeneratedOutput(5, 3000));
    Export(first, "2010");
    studio::TAggregatorProxy before(Server, "2010");
    const auto expected = Contents(before.GetResultSet("groundwater", TStrings{"NUTS1=r"}, 240, TStrings{}));

    DroppingProgress dropping(Server);
    TProgressUpdater progress(&dropping);
    TServerResultExporter exporter(second.Db(), Server);
    exporter.SetRowsPerPiece(100);
    try {
        exporter.Export("2011", "p : 2011", false, progress);
        ADD_FAILURE() << "An export whose connection was dropped reported success";
    } catch (const EPostgresError& e) {
        EXPECT_TRUE(ContainsText(e.what(), "connection")) << e.what();
    }
    ASSERT_TRUE(dropping.Dropped());

    EXPECT_EQ(VersionNames(), std::vector<std::string>{"2010"});
    PgConnection connection(Server);
    EXPECT_EQ(connection.QueryText("SELECT COUNT(*) FROM \"VALUES\""), "200");
    EXPECT_EQ(connection.QueryText("SELECT to_regclass('\"VALUES_2\"')::text"), std::nullopt);
    studio::TAggregatorProxy after(Server, "2010");
    EXPECT_EQ(Contents(after.GetResultSet("groundwater", TStrings{"NUTS1=r"}, 240, TStrings{})), expected);
    // The server takes the next export as if nothing had happened.
    EXPECT_EQ(Export(second, "2011"), 3000);
}

TEST_F(ResultServerTest, ExplorerConnectsAgainAfterALostConnection) {
    LoadedOutput output(dir, "output", GeneratedOutput(6, 100));
    LoadedOutput later(dir, "later", GeneratedOutput(7, 150));
    Export(output, "2010");
    Export(later, "2011");
    studio::TAggregatorProxy proxy(Server, "2010");
    const auto expected = Contents(proxy.GetResultSet("groundwater", TStrings{"NUTS1=r"}, 240, TStrings{}));
    PgConnection other(Server);
    other.Query(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = 'results' AND pid <> "
        "pg_backend_pid()");
    // The lost connection fails the next request as any failing query does; the one after reads the
    // chosen version again.
    try {
        proxy.GetResultSet("groundwater", TStrings{"Year=y"}, 240, TStrings{});
        ADD_FAILURE() << "a request on a terminated connection succeeded";
    } catch (const studio::EDataConnector& e) {
        EXPECT_TRUE(StartsWithText(e.what(), "error in query \"")) << e.what();
    }
    EXPECT_EQ(Contents(proxy.GetResultSet("groundwater", TStrings{"NUTS1=r2"}, 240, TStrings{})), expected);
    EXPECT_EQ(proxy.DataModule().DataVersion(), "2010");
}

TEST(ResultServerConnectionTextTest, PasswordsAreRefusedWhereverTheyAreWritten) {
    const std::string refused =
        "The connection text of the result server holds a password. Passwords are not taken from connection "
        "texts, settings or command lines: put it in the PostgreSQL password file (~/.pgpass, or the file "
        "named by PGPASSFILE) or use a service file (PGSERVICEFILE).";
    for (const std::string text :
         {"postgresql://ana:secret@db.example/results", "postgresql://db.example/results?password=secret",
          "host=db.example dbname=results password=secret"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW_MSG(PgConnection::CheckConnectionText(text), EPostgresError, refused);
        // The programs take a server by its URI; the same check guards the key=value form.
        if (PgConnection::IsConnectionText(text))
            EXPECT_THROW_MSG(studio::TAggregatorProxy{text}, EPostgresError, refused);
    }
    EXPECT_NO_THROW(PgConnection::CheckConnectionText("postgresql://ana@db.example/results?sslmode=require"));
    EXPECT_NO_THROW(PgConnection::CheckConnectionText("postgresql:///?service=mivo"));
}

TEST(ResultServerConnectionTextTest, UnreachableServerIsReportedAsAFailingQueryIs) {
    test::TempDir nowhere;
    const std::string text = "postgresql:///results?host=" + nowhere.Path().string() + "&port=5";
    try {
        studio::TAggregatorProxy proxy(text);
        ADD_FAILURE() << "connected to nothing";
    } catch (const EPostgresError& e) {
        EXPECT_TRUE(StartsWithText(e.what(), "Cannot connect to the result server \"" + text + "\": "))
            << e.what();
    }
}

}  // namespace
}  // namespace mivo
