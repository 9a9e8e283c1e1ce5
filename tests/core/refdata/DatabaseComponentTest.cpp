/*
 * Tests TDatabaseComponent, which opens the MIVO, compound and usage databases named by the active
 * case. CheckDatabaseFile sorts a file into valid, not found, cannot open or wrong type by probing
 * for a table, and fills a message for the user. OpenDatabases tries the databases in turn and
 * stops at the first failure with a single warning. The year list and created queries depend on
 * the connections being open.
 */
#include <fstream>

#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RefDataFixture.h"

namespace mivo::test {
namespace {

class DatabaseComponentTest : public RefDataFixture {};

TEST_F(DatabaseComponentTest, CheckDatabaseFileGivesItsFourStatuses) {
    std::string message;
    EXPECT_EQ(CheckDatabaseFile("MIVO", File(0), "PARAMETERS", message), dcsValid);
    EXPECT_EQ(message, "");
    // The probe table in other letter case passes.
    EXPECT_EQ(CheckDatabaseFile("USAGE", File(2), "applications", message), dcsValid);

    const auto missing = dir_.File("none.sqlite");
    EXPECT_EQ(CheckDatabaseFile("USAGE", missing, "APPLICATIONS", message), dcsNotFound);
    // The message parts, here the text and the path, are separated by \r.
    EXPECT_EQ(message, "Unable to find USAGE database file: \r" + missing);

    // A file that is no database at all: the engine's own text is shown.
    const auto text = dir_.Write(
        "notes.sqlite", "These are plain notes, not a database, but long enough to look like one.\n");
    EXPECT_EQ(CheckDatabaseFile("COMPOUND", text, "COMPOUNDS", message), dcsCannotOpen);
    // When opening fails, the database engine's own error text follows the path.
    EXPECT_EQ(message, "Unable to open COMPOUND database: \r" + text + "\rfile is not a database.");

    // A valid database without the probe table.
    EXPECT_EQ(CheckDatabaseFile("COMPOUND", File(0), "COMPOUNDS", message), dcsWrongType);
    EXPECT_EQ(message, "The selected database file is of the wrong type: \r" + File(0) +
                           "\rPlease select a valid >> COMPOUND << database.");
}

TEST_F(DatabaseComponentTest, OpensAllThreeOnlyForAValidActiveCase) {
    auto& component = GetDatabaseComponent();  // opens at creation
    EXPECT_TRUE(component.AllDatabasesConnected());
    component.CloseDatabases();
    EXPECT_FALSE(component.AllDatabasesConnected());

    // An invalid case makes ReopenDatabases open nothing and show no message.
    case_->AllValid = false;
    component.ReopenDatabases();
    EXPECT_FALSE(component.Connected(dbMivo));
    EXPECT_TRUE(platform_->Messages().empty());

    case_->AllValid = true;
    provider_->Case = nullptr;  // no active case: nothing opened, nothing raised
    component.ReopenDatabases();
    EXPECT_FALSE(component.Connected(dbMivo));
}

TEST_F(DatabaseComponentTest, StopsAtTheFirstDatabaseThatFails) {
    case_->CompoundDb = File(2);  // a usage database where the compound database belongs
    case_->UsageDb = dir_.File("missing-usage.sqlite");
    TDatabaseComponent component;
    EXPECT_THROW_MSG(component.OpenDatabases(), EDatabaseError,
                     "There is a problem selecting databases. Edit the Case.");
    // One warning, for the compound database; the usage database was never tried.
    ASSERT_EQ(platform_->Messages().size(), 1u);
    // The warning names the failing database between ">>" and "<<".
    EXPECT_EQ(platform_->Messages()[0].Type, TMsgDlgType::mtWarning);
    EXPECT_NE(platform_->Messages()[0].Text.find(">> COMPOUND <<"), std::string::npos);
    EXPECT_TRUE(component.Connected(dbMivo));
    EXPECT_FALSE(component.Connected(dbCompound));
    EXPECT_FALSE(component.Connected(dbUsage));
    EXPECT_FALSE(component.AllDatabasesConnected());
}

TEST_F(DatabaseComponentTest, YearListJoinsTheYearsInTableOrder) {
    Connect();
    EXPECT_EQ(GetDatabaseComponent().GetYearList(";"), "");  // no applications, no years
    Exec(2,
         "INSERT INTO APPLICATIONS (APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, COMPOUND_ID, YEAR, "
         "APPLICATION_DATE) VALUES (1, 'NL1', 1, 1, 2004, '2004-05-01'), (2, 'NL1', 1, 1, 2003, "
         "'2003-05-01'), "
         "(3, 'NL1', 1, 1, 2004, '2004-06-01');");
    // The duplicated year 2004 appears only once, and 2003 comes first although it was inserted
    // second.
    EXPECT_EQ(GetDatabaseComponent().GetYearList(";"), "2003;2004");
    GetDatabaseComponent().CloseDatabases();
    // With the databases closed, the list is empty again and no error is raised.
    EXPECT_EQ(GetDatabaseComponent().GetYearList(";"), "");
}

TEST_F(DatabaseComponentTest, QueryOfAClosedConnectionHasNoSqlAndCannotOpen) {
    GetDatabaseComponent().CloseDatabases();
    // Creating the query still succeeds. It holds no SQL, and only Open fails.
    auto query = GetDatabaseComponent().CreateQuery(dbUsage, " SELECT * FROM [YEARS];");
    EXPECT_EQ(query->GetSql(), "");
    EXPECT_THROW(query->Open(), EDatabaseError);
}

}  // namespace
}  // namespace mivo::test
