/*
 * Checks TSqliteConnector, which runs the queries stored in the fixture's catalogue by id and
 * fills their %s placeholders with the arguments. The tests cover its error texts, what it leaves
 * on the clipboard, when it rereads the catalogue, its debug log and its data-version info. Also
 * checks the static TdmMivoSplitter helpers that build WHERE and GROUP BY clauses, resolve
 * database paths and read dimensions, levels and indicators.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ProgramFolders.h"
#include "studio/StudioFixture.h"
#include "studio/core/MivoSplitter.h"
#include "studio/core/SqliteConnector.h"

namespace mivo::studio::test {
namespace {

using mivo::test::ScopedConsolePlatform;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Runs a query and returns the message of the failure it raises ("" when it does not fail).
std::string FailureOf(TDataConnector& connector, const std::string& id, const TStrings& args) {
    try {
        connector.OpenQuery(id, args);
    } catch (const EDataConnector& e) {
        // Returns the full message text, which the tests match against.
        return e.what();
    }
    return std::string();
}

TEST(DataConnector, MissingQueryFailsWithAssertionTextWrappedAndCopiedToClipboard) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    TSqliteConnector connector(fx.Path());
    // The message names the query twice, as context and in the cause, and ends with the SQL
    // section.
    const std::string message = FailureOf(connector, "NoSuchQuery", {});
    EXPECT_TRUE(StartsWith(message,
                           "error in query \"NoSuchQuery\":\r\nQuery \"NoSuchQuery\" not defined "
                           "(DataConnector.cpp, line "))
        << message;
    EXPECT_TRUE(EndsWith(message, ")\r\nSQL: \r\n(--> SQL has been copied to the Clipboard)")) << message;
    // The SQL is empty here, and the clipboard is left empty.
    EXPECT_EQ(platform->GetClipboardText(), "");
}

TEST(DataConnector, WrongArgumentCountNamesBothCounts) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    TSqliteConnector connector(fx.Path());
    // The id is lowercase here yet resolves to GetDimensionLvls, which takes one argument; two are
    // refused.
    const std::string message = FailureOf(connector, "getdimensionlvls", {"area", "one too many"});
    EXPECT_TRUE(StartsWith(message,
                           "error in query \"getdimensionlvls\":\r\nQuery \"getdimensionlvls\" should "
                           "have 1 parameters instead of 2 (DataConnector.cpp, line "))
        << message;
}

TEST(DataConnector, EngineErrorCarriesTheFilledSqlAndLeavesItOnTheClipboard) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    // A stored query with one %s placeholder, filled from the single argument.
    fx.SetQuery("Broken", 1, "SELECT [%s] FROM [VALUES]");
    TSqliteConnector connector(fx.Path());
    const std::string message = FailureOf(connector, "Broken", {"no_such_column"});
    EXPECT_NE(message.find("SQL: SELECT [no_such_column] FROM [VALUES]\r\n(--> SQL has been copied"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("no_such_column"), std::string::npos);
    // The clipboard gets the SQL after the argument was filled in.
    EXPECT_EQ(platform->GetClipboardText(), "SELECT [no_such_column] FROM [VALUES]");
}

TEST(DataConnector, CatalogueIsReadOnceAndAgainAfterAFailure) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    fx.SetQuery("Answer", 0, "SELECT 1");
    TSqliteConnector connector(fx.Path());
    EXPECT_EQ(connector.OpenQuery("Answer", {})->AsInteger(0), 1);

    // A corrected catalogue is not seen while queries succeed...
    fx.SetQuery("Answer", 0, "SELECT 2");
    // The catalogue is read once, so the changed text is not seen and the old result 1 comes back.
    EXPECT_EQ(connector.OpenQuery("Answer", {})->AsInteger(0), 1);
    EXPECT_FALSE(connector.ReloadPending());

    // ...but the query after a failed one reads the catalogue again.
    EXPECT_FALSE(FailureOf(connector, "Missing", {}).empty());
    EXPECT_TRUE(connector.ReloadPending());
    // The next query rereads the catalogue and sees the new text.
    EXPECT_EQ(connector.OpenQuery("Answer", {})->AsInteger(0), 2);
}

TEST(DataConnector, NulCharactersInAStoredQueryAreIgnored) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    // With the NUL characters dropped the stored text reads SELECT 'a' || 'b' AS x once filled in.
    fx.SetQuery("WithNul", 1, std::string("SELECT '%s' ||") + '\0' + " 'b' AS" + '\0' + " x");
    TSqliteConnector connector(fx.Path());
    auto ds = connector.OpenQuery("WithNul", {"a"});
    EXPECT_EQ(ds->AsString(0), "ab");
}

TEST(DataConnector, DebugModeLogsTheQueryAndCopiesItsSql) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    TSqliteConnector connector(fx.Path());
    std::string logged;
    connector.SetDebugMode(true);
    // In debug mode every query is passed to the log callback with its id and filled SQL.
    connector.SetQueryLog([&](const std::string& id, const std::string& sql) { logged = id + ": " + sql; });
    connector.OpenQuery("GetDimensionLvls", {"time"});
    // The filled SQL is also copied to the clipboard.
    EXPECT_EQ(
        platform->GetClipboardText(),
        "SELECT LEVEL_NAME, CAPTION FROM [DIMENSION_LEVELS] WHERE DIM_NAME = 'time' ORDER BY LEVEL_ORDER");
    EXPECT_EQ(logged, "GetDimensionLvls: " + platform->GetClipboardText());
}

TEST(DataConnector, DataVersionAndConnectionInfo) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    // The data version text holds a %s, which the connector fills with the connection path.
    fx.Db().Execute("INSERT INTO [Sys$DataVersion] VALUES (2, 'p : c1 (2026-01-02 10:00) from %s');");
    TSqliteConnector connector(fx.Path());
    TStrings info;
    connector.GetConnectionInfo(info);
    EXPECT_EQ(info, (TStrings{"connection=" + fx.Path(),
                              "dataversion=p : c1 (2026-01-02 10:00) from " + fx.Path()}));

    // Without the GetDataVersion query the data version reads as empty rather than failing.
    fx.DeleteQuery("GetDataVersion");
    TSqliteConnector withoutVersion(fx.Path());
    EXPECT_EQ(withoutVersion.ReadDataVersion(), "");
}

TEST(DataConnector, MissingDatabaseFileIsReportedByName) {
    mivo::test::TempDir dir;
    const std::string path = dir.File("absent.sqlite");
    try {
        TSqliteConnector connector(path);
        // Reached only if opening a file that does not exist succeeds.
        FAIL() << "expected a failure";
    } catch (const EMivoError& e) {
        // The error names the path that was tried.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(MivoSplitter, WhereGroupByAndGroupClauses) {
    EXPECT_EQ(TdmMivoSplitter::BuildWhereClause({}), "");
    // Each condition becomes " (level = 'value')" after WHERE or AND, and the clause ends with a
    // space.
    EXPECT_EQ(TdmMivoSplitter::BuildWhereClause({"NUTS1=DE1", "Year=2005"}),
              "WHERE  (NUTS1 = 'DE1') AND  (Year = '2005') ");
    // A quote inside a value stays inside its literal.
    EXPECT_EQ(TdmMivoSplitter::BuildWhereClause({"Compound=it's"}), "WHERE  (Compound = 'it''s') ");

    EXPECT_EQ(TdmMivoSplitter::BuildSelectPrefix({"ALL=*"}), "");
    // ALL, in any case and with or without "=*", adds no select columns.
    EXPECT_EQ(TdmMivoSplitter::BuildSelectPrefix({"all"}), "");
    // Each level contributes the text before its '=' and a comma; GROUP BY then drops the last
    // comma.
    EXPECT_EQ(TdmMivoSplitter::BuildSelectPrefix({"Year=year", "NUTS1"}), "Year,NUTS1,");
    EXPECT_EQ(TdmMivoSplitter::BuildGroupByClause("Year,NUTS1,"), "GROUP BY Year,NUTS1");
    EXPECT_EQ(TdmMivoSplitter::BuildGroupByClause(""), "");

    // The ALL group is matched by a condition that is always true.
    EXPECT_EQ(TdmMivoSplitter::BuildGroupWhereClause("", {"ALL"}, {"*"}), "WHERE (1 > 0)");
    // Each group condition is appended to the given clause, with the value trimmed: " 2005 "
    // becomes '2005'.
    EXPECT_EQ(TdmMivoSplitter::BuildGroupWhereClause("WHERE  (NUTS0 = 'NL') ", {"Year", "NUTS1"},
                                                     {" 2005 ", "NL1"}),
              "WHERE  (NUTS0 = 'NL')  AND (Year='2005') AND (NUTS1='NL1')");
}

TEST(MivoSplitter, DatabasePathResolution) {
    const std::string program = ProgramFolder();
    // A bare name resolves into the program's data folder with the .sqlite extension.
    EXPECT_EQ(TdmMivoSplitter::ResolveDatabasePath("results"), program + "data/results.sqlite");
    EXPECT_EQ(TdmMivoSplitter::ResolveDatabasePath("results.mdb"), program + "data/results.sqlite");
    // A .mdb extension in any case is replaced by .sqlite; an absolute path keeps its folder.
    EXPECT_EQ(TdmMivoSplitter::ResolveDatabasePath("/srv/mivo/results.MDB"), "/srv/mivo/results.sqlite");
    // Backslashes become slashes, and a relative path with a folder resolves from the program
    // folder, not from data.
    EXPECT_EQ(TdmMivoSplitter::ResolveDatabasePath("mivostudio\\mivostudio.sqlite"),
              program + "mivostudio/mivostudio.sqlite");
}

TEST(MivoSplitter, DimensionsLevelsAttributesAndIndicatorsOfTheShippedDatabase) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx({{"NUTS0", "NL", "Netherlands"}, {"NUTS1", "NL1", "Noord-Nederland"}});
    fx.AddRow({{"NUTS0", "BE"}, {"NUTS1", "NL1"}, {"groundwater", "0.5"}});
    TdmMivoSplitter dm(fx.Path());

    TStrings dimensions;
    // Starts at -2 so the check shows the call sets it: area is dimension 0.
    int areaIndex = -2;
    dm.GetDimensions(dimensions, areaIndex);
    EXPECT_EQ(dimensions, (TStrings{"area=area", "time=time", "crop=crop", "compound=compound",
                                    "method=application method"}));
    EXPECT_EQ(areaIndex, 0);

    TStrings levels;
    dm.GetDimensionLevels("time", levels);
    EXPECT_EQ(levels, (TStrings{"Year=year", "Month=month"}));
    EXPECT_TRUE(dm.IsDimensionArea("NUTS1"));
    EXPECT_FALSE(dm.IsDimensionArea("Year"));
    // GridID is a level but not an area level.
    EXPECT_FALSE(dm.IsDimensionArea("GridID"));

    // Named units first come from the attribute table; codes found only in the data list themselves.
    TStrings units;
    dm.GetLevelAttributes("NUTS0", units);
    EXPECT_EQ(units, (TStrings{"BE=BE", "NL=Netherlands"}));
    // The same list is reused, and Year has no attributes, so it comes back empty.
    dm.GetLevelAttributes("Year", units);
    EXPECT_TRUE(units.empty());

    TStrings indicators;
    dm.GetIndicators(indicators);
    // The shipped database lists 29 indicators, first groundwater and last fish_chronic_flowing.
    ASSERT_EQ(indicators.size(), 29u);
    EXPECT_EQ(NameOf(indicators.front()), "groundwater");
    EXPECT_EQ(NameOf(indicators.back()), "fish_chronic_flowing");
}

}  // namespace
}  // namespace mivo::studio::test
