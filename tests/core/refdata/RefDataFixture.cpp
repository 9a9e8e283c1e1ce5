#include "core/refdata/RefDataFixture.h"

#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"

namespace mivo::test {

std::filesystem::path RepoDataFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data";
}

RefDataFixture::RefDataFixture() {
    const auto data = RepoDataFolder();
    std::filesystem::copy_file(data / "install" / "Mivo2010.ini", dir_.Path() / "Mivo2010.ini");
    SetProgramFolder(dir_.Path().string() + "/");
    ResetIniComponent();
    ResetDatabaseComponent();
    ResetDataManager();
    ResetDomainManager();
    const char* schemas[3] = {"mivo_reference.sql", "compound.sql", "usage.sql"};
    for (int i = 0; i < 3; ++i) {
        SqliteDatabase db(File(i), SqliteDatabase::OpenMode::Create);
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

RefDataFixture::~RefDataFixture() {
    ResetDomainManager();
    ResetDataManager();
    ResetDatabaseComponent();
    SetActiveCaseProvider(nullptr);
    ResetIniComponent();
}

std::string RefDataFixture::File(int db) const {
    static const char* names[3] = {"mivo.sqlite", "compound.sqlite", "usage.sqlite"};
    return dir_.File(names[db]);
}

void RefDataFixture::Exec(int db, const std::string& sql) {
    SqliteDatabase database(File(db), SqliteDatabase::OpenMode::ReadWrite);
    database.Execute("PRAGMA synchronous=OFF;");
    database.Execute(sql);
}

void RefDataFixture::Connect() {
    GetDatabaseComponent().ReopenDatabases();
    ASSERT_TRUE(GetDatabaseComponent().AllDatabasesConnected());
}

}  // namespace mivo::test
