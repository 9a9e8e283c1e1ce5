// Exporting a comparison offers its change columns as indicators; the next export of an ordinary
// output takes them away again and leaves the model's own indicators as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ComparisonIndicators.h"

namespace mivo {
namespace {

// Gives each row as "NAME=CAPTION" in IND_ORDER order, so one comparison checks names, captions
// and their order together.
std::vector<std::string> Indicators(SqliteDatabase& db) {
    std::vector<std::string> rows;
    auto query = db.Prepare("SELECT NAME || '=' || CAPTION FROM [INDICATORS] ORDER BY IND_ORDER;");
    while (query.Step())
        rows.push_back(query.GetText(0));
    return rows;
}

TEST(ComparisonIndicatorsTest, ChangeColumnsBecomeIndicatorsUntilTheNextExport) {
    SqliteDatabase db(":memory:", SqliteDatabase::OpenMode::Create);
    // Only change_ and reduction_pct_ columns are registered. base_, alternative_,
    // relative_change_ and STATUS_ columns are not.
    db.Execute(
        "CREATE TABLE [INDICATORS] (IND_ORDER INTEGER, NAME TEXT COLLATE NOCASE, CAPTION TEXT);"
        "INSERT INTO [INDICATORS] VALUES (1, 'groundwater', 'Groundwater: leaching'), "
        "(2, 'bees', 'Bees: acute hazard'), (40, 'change_old', 'Change of old');"
        "CREATE TABLE [VALUES] (GridCell FLOAT, base_groundwater FLOAT, alternative_groundwater FLOAT, "
        "change_groundwater FLOAT, relative_change_groundwater FLOAT, reduction_pct_groundwater FLOAT, "
        "STATUS_base_groundwater FLOAT, change_Load_drift_aqua_kg FLOAT);");
    // A change column whose suffix names an indicator takes over that indicator's caption with
    // "(pairs assessed in both)". One with no such indicator uses its own suffix. The earlier row
    // 'change_old' no longer appears.
    RegisterComparisonIndicators(db, "main");
    EXPECT_EQ(Indicators(db),
              (std::vector<std::string>{
                  "groundwater=Groundwater: leaching", "bees=Bees: acute hazard",
                  "change_groundwater=Change of Groundwater: leaching (pairs assessed in both)",
                  "reduction_pct_groundwater=Reduction (%) of Groundwater: "
                  "leaching (pairs assessed in both)",
                  "change_Load_drift_aqua_kg=Change of Load_drift_aqua_kg (pairs assessed in both)"}));
    // Exporting the same comparison again gives the same list, not a second copy.
    RegisterComparisonIndicators(db, "main");
    // A second run on the same columns leaves the same 5 rows, not 7.
    EXPECT_EQ(Indicators(db).size(), 5u);

    // An ordinary output table has no change columns, so registering removes the change rows and
    // keeps the model's own indicators unchanged.
    db.Execute("DROP TABLE [VALUES]; CREATE TABLE [VALUES] (GridCell FLOAT, groundwater FLOAT, bees FLOAT);");
    RegisterComparisonIndicators(db, "main");
    EXPECT_EQ(Indicators(db),
              (std::vector<std::string>{"groundwater=Groundwater: leaching", "bees=Bees: acute hazard"}));
}

// Without an INDICATORS table, the call must not create one.
TEST(ComparisonIndicatorsTest, ADatabaseWithoutIndicatorsIsLeftAlone) {
    SqliteDatabase db(":memory:", SqliteDatabase::OpenMode::Create);
    db.Execute("CREATE TABLE [VALUES] (change_groundwater FLOAT);");
    RegisterComparisonIndicators(db, "main");
    EXPECT_FALSE(db.HasTableOrView("INDICATORS"));
}

}  // namespace
}  // namespace mivo
