/*
 * Sets up the shared test environment for reference data: a temporary program folder holding the
 * shipped Mivo2010.ini, and three empty SQLite databases built from the repository's schema
 * scripts. A test case provider that points at those files is made active. The constructor resets
 * the shared ini, database, data and domain instances, and the destructor resets them again, so no
 * test sees another's state. Exec writes straight to a file, outside the database component, and
 * Connect then makes the component reopen the files so it sees those writes. GridCellInsert builds
 * an INSERT for one complete grid cell.
 */
#include "core/refdata/RefDataFixture.h"

#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"

namespace mivo::test {

std::filesystem::path RepoDataFolder() {
    // Four parent_path calls climb from this source file to refdata, core, tests and then the
    // repository root. This depends on __FILE__ naming the source as it lies in the tree.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data";
}

std::string GridCellInsert(const std::string& id, const std::string& nuts1,
                           std::map<std::string, std::string> values) {
    // Values are pasted into VALUES as they are, so text values carry their own quotes here.
    std::map<std::string, std::string> row = {{"ID_10K", "'" + id + "'"},
                                              {"NUTS1", "'" + nuts1 + "'"},
                                              {"X_MAP", "0"},
                                              {"Y_MAP", "0"},
                                              {"OC_TOPSOIL_PCT", "2"},
                                              {"OC_TOPM_SOIL_PCT", "1"},
                                              {"SOIL_PH", "6.5"},
                                              {"HYDROSOILGROUP", "2"},
                                              {"SOILTEXTURECLASS", "1"},
                                              {"SLOPE_PCT", "1"},
                                              {"TEMP_ANN_C", "10"},
                                              {"PRECIP_ANN_mm", "800"},
                                              {"CROP_CALENDAR_REGION_ID", "1"}};
    // Adds 24 monthly columns, for example TEMP_JAN_C = 10 and PRECIP_JAN_mm = 60.
    for (const char* month :
         {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}) {
        row[std::string("TEMP_") + month + "_C"] = "10";
        row[std::string("PRECIP_") + month + "_mm"] = "60";
    }
    // Map keys compare case-sensitively, so a differently cased name becomes an extra column
    // rather than replacing a default.
    for (auto& [column, value] : values)
        row[column] = value;
    std::string columns, literals;
    // std::map iterates in sorted key order, and both lists grow in the same pass so they stay
    // aligned. For example, {A: 1, B: 'x'} gives "(A, B) VALUES (1, 'x')".
    for (const auto& [column, value] : row) {
        columns += (columns.empty() ? "" : ", ") + column;
        literals += (literals.empty() ? "" : ", ") + value;
    }
    return "INSERT INTO GRIDCELLS_10K (" + columns + ") VALUES (" + literals + ");";
}

RefDataFixture::RefDataFixture() {
    const auto data = RepoDataFolder();
    std::filesystem::copy_file(data / "install" / "Mivo2010.ini", dir_.Path() / "Mivo2010.ini");
    // The folder is given as a string with a trailing separator.
    SetProgramFolder(dir_.Path().string() + "/");
    ResetIniComponent();
    ResetDatabaseComponent();
    ResetDataManager();
    ResetDomainManager();
    // The order of schemas must match the file names in File: 0 main, 1 compound, 2 usage.
    const char* schemas[3] = {"mivo_reference.sql", "compound.sql", "usage.sql"};
    for (int i = 0; i < 3; ++i) {
        SqliteDatabase db(File(i), SqliteDatabase::OpenMode::Create);
        // Turning synchronous off and running one transaction speeds up creating the schema. The
        // connection closes at the end of each loop pass.
        db.Execute("PRAGMA synchronous=OFF; BEGIN;");
        db.Execute(ReadFile((data / "schema" / schemas[i]).string()));
        db.Execute("COMMIT;");
    }
    case_->MivoDb = File(0);
    case_->CompoundDb = File(1);
    case_->UsageDb = File(2);
    provider_->Case = case_;
    SetActiveCaseProvider(provider_);
}

// Resets in roughly reverse order and clears the active provider before the ini component.
RefDataFixture::~RefDataFixture() {
    ResetDomainManager();
    ResetDataManager();
    ResetDatabaseComponent();
    SetActiveCaseProvider(nullptr);
    ResetIniComponent();
}

std::string RefDataFixture::File(int db) const {
    static const char* names[3] = {"mivo.sqlite", "compound.sqlite", "usage.sqlite"};
    // db must be 0, 1 or 2, because it indexes names directly.
    return dir_.File(names[db]);
}

void RefDataFixture::Exec(int db, const std::string& sql) {
    // Each call opens its own connection and closes it on return, so the change is on disk before
    // the component reads it.
    SqliteDatabase database(File(db), SqliteDatabase::OpenMode::ReadWrite);
    database.Execute("PRAGMA synchronous=OFF;");
    database.Execute(sql);
}

void RefDataFixture::Connect() {
    GetDatabaseComponent().ReopenDatabases();
    // ASSERT_TRUE in a void helper returns only from Connect, not from the calling test.
    ASSERT_TRUE(GetDatabaseComponent().AllDatabasesConnected());
}

}  // namespace mivo::test
