#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/sqlite/SqliteDatabase.h"
#include "studio/core/ResultDatabase.h"
#include "support/TestSupport.h"

namespace mivo::studio::test {

/// A result database made from the shipped SQL in a temporary folder, with a writable connection
/// for the rows and catalogue changes a test needs.
class ResultDbFixture {
  public:
    explicit ResultDbFixture(const std::vector<TAreaAttribute>& areas = {})
        : path_(dir_.File("results.sqlite")) {
        CreateResultDatabase(path_, areas);
        db_ = std::make_unique<SqliteDatabase>(path_, SqliteDatabase::OpenMode::ReadWrite);
    }
    const std::string& Path() const { return path_; }
    SqliteDatabase& Db() { return *db_; }
    const mivo::test::TempDir& Dir() const { return dir_; }

    /// One row of VALUES; columns not named stay NULL. Texts are bound as texts, everything that
    /// reads as a number as a number.
    void AddRow(const std::map<std::string, std::string>& values) {
        std::string columns, marks;
        for (const auto& [name, value] : values) {
            columns += (columns.empty() ? "[" : ", [") + name + "]";
            marks += marks.empty() ? "?" : ", ?";
        }
        auto insert = db_->Prepare("INSERT INTO [VALUES] (" + columns + ") VALUES (" + marks + ")");
        int i = 1;
        for (const auto& [name, value] : values) {
            if (value == "NULL") {
                insert.BindNull(i++);
            } else {
                insert.Bind(i++, value);
            }
        }
        insert.Execute();
    }
    void SetQuery(const std::string& identifier, int paramCount, const std::string& sql) {
        auto stmt = db_->Prepare(
            "INSERT OR REPLACE INTO [SYS$CLIENTQUERIES] (Identifier, ParamCount, SQL_Text) VALUES (?, ?, ?)");
        stmt.Bind(1, identifier).Bind(2, paramCount).Bind(3, sql);
        stmt.Execute();
    }
    void DeleteQuery(const std::string& identifier) {
        auto stmt = db_->Prepare("DELETE FROM [SYS$CLIENTQUERIES] WHERE Identifier = ?");
        stmt.Bind(1, identifier);
        stmt.Execute();
    }

  private:
    mivo::test::TempDir dir_;
    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
};

}  // namespace mivo::studio::test
