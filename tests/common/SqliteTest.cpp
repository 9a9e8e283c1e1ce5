/*
 * Tests the SQLite wrapper on in-memory databases and on a file that is not a database. Prepared
 * statements bind numbered parameters and read typed columns by name without regard to case.
 * Errors carry the engine's message together with the file name or the statement text.
 * SqliteTransaction rolls back when its scope ends without Commit.
 */
#include "common/sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace mivo {
namespace {

TEST(SqliteTest, TypedColumnsByNameAndBoundParameters) {
    auto db = SqliteDatabase::InMemory();
    db->Execute("CREATE TABLE T (Name TEXT, N INTEGER, X REAL, Flag INTEGER, D TEXT, Empty TEXT)");
    auto insert = db->Prepare("INSERT INTO T VALUES (?1, ?2, ?3, ?4, ?5, NULL)");
    // Each Bind returns the statement so the calls chain; indices start at 1 to match ?1 to ?5.
    insert.Bind(1, "it's").Bind(2, 7).Bind(3, 2.5).Bind(4, 1).Bind(5, "2004-02-29").Execute();
    auto select = db->Prepare("SELECT * FROM T WHERE Name = ?1");
    select.Bind(1, "it's");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.GetText("name"), "it's");
    EXPECT_EQ(select.GetInt("N"), 7);
    EXPECT_EQ(select.GetDouble("x"), 2.5);
    EXPECT_TRUE(select.GetBool("FLAG"));
    // Text in the form "2004-02-29" reads back as the same date serial that EncodeDate gives.
    EXPECT_EQ(select.GetDateTime("D"), EncodeDate(2004, 2, 29));
    EXPECT_TRUE(select.IsNull("Empty"));
    // A NULL column reads as empty text.
    EXPECT_EQ(select.GetText("Empty"), "");
    EXPECT_THROW_MSG(select.GetText("Missing"), ESqliteError, "Field 'Missing' not found");
    // The table holds one row, so a second Step reports that no row is left.
    EXPECT_FALSE(select.Step());
    // Table names are matched without regard to case.
    EXPECT_TRUE(db->HasTableOrView("t"));
}

TEST(SqliteTest, ErrorsNameTheFileAndStatement) {
    test::TempDir dir;
    // 2048 bytes of 'x' make a file that SQLite refuses to open as a database.
    std::string notADatabase = dir.Write("x.sqlite", std::string(2048, 'x'));
    try {
        SqliteDatabase db(notADatabase, SqliteDatabase::OpenMode::ReadOnly);
        FAIL() << "opened a file that is no database";
    } catch (const ESqliteError& e) {
        // EngineMessage holds SQLite's own text, while what() adds the file path.
        EXPECT_EQ(e.EngineMessage(), "file is not a database");
        EXPECT_NE(std::string(e.what()).find(notADatabase), std::string::npos);
    }
    auto db = SqliteDatabase::InMemory();
    try {
        db->Prepare("SELECT nothing FROM nowhere");
        FAIL();
    } catch (const ESqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("SELECT nothing FROM nowhere"), std::string::npos);
    }
}

TEST(SqliteTest, TransactionRollsBackUnlessCommitted) {
    auto db = SqliteDatabase::InMemory();
    db->Execute("CREATE TABLE T (N INTEGER)");
    {
        // The scope ends without Commit, so the insert is rolled back and the count stays 0.
        SqliteTransaction t(*db);
        db->Execute("INSERT INTO T VALUES (1)");
    }
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM T"), 0);
    {
        SqliteTransaction t(*db);
        db->Execute("INSERT INTO T VALUES (1)");
        t.Commit();
    }
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM T"), 1);
}

}  // namespace
}  // namespace mivo
