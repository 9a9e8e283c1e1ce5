#include "core/dataimport/KeyRegister.h"

#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

TKeyRegister::TKeyRegister() = default;

TKeyRegister::~TKeyRegister() {
    // Statements go before their connection.
    insert_.reset();
    find_.reset();
    update_.reset();
}

// Opened on first use: most tables are small and many validators never meet a key.
void TKeyRegister::Open() {
    if (db_)
        return;
    // An empty name is a private database in a temporary file, deleted when closed.
    db_ = std::make_unique<SqliteDatabase>("", SqliteDatabase::OpenMode::Create);
    db_->Execute(
        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -32768;"
        "CREATE TABLE KEYS (KEY TEXT PRIMARY KEY, LINE INTEGER) WITHOUT ROWID;"
        // One transaction for the register's life: a commit per key would walk the whole page
        // cache each time, and its cost would grow with the cache.
        "BEGIN;");
    insert_ =
        std::make_unique<SqliteStatement>(*db_, "INSERT INTO KEYS VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    find_ = std::make_unique<SqliteStatement>(*db_, "SELECT LINE FROM KEYS WHERE KEY = ?1");
    update_ = std::make_unique<SqliteStatement>(*db_, "UPDATE KEYS SET LINE = ?2 WHERE KEY = ?1");
}

std::optional<int> TKeyRegister::Add(const std::string& key, int line) {
    Open();
    insert_->Bind(1, key).Bind(2, line);
    insert_->Execute();
    insert_->Reset();
    if (db_->Changes() > 0)
        return std::nullopt;
    return Find(key);
}

std::optional<int> TKeyRegister::Find(const std::string& key) {
    Open();
    find_->Bind(1, key);
    std::optional<int> line;
    if (find_->Step())
        line = find_->GetInt(0);
    find_->Reset();
    return line;
}

void TKeyRegister::SetLine(const std::string& key, int line) {
    Open();
    update_->Bind(1, key).Bind(2, line);
    update_->Execute();
    update_->Reset();
}

void TKeyRegister::Clear() {
    if (db_)
        db_->Execute("DELETE FROM KEYS");
}

}  // namespace mivo
