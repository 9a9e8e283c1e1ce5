#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "common/sqlite/SqliteDatabase.h"

namespace mivo::demo {

/// One value of a row: NULL, an integer, a floating-point number or a text.
using TDemoValue = std::variant<std::monostate, std::int64_t, double, std::string>;

inline TDemoValue Int(std::int64_t v) {
    return TDemoValue(v);
}
inline TDemoValue Real(double v) {
    return TDemoValue(v);
}
inline TDemoValue Text(std::string v) {
    return TDemoValue(std::move(v));
}
inline TDemoValue Null() {
    return TDemoValue();
}

/// Inserts rows into one table through one prepared statement with the columns named.
class TDemoTableWriter {
  public:
    TDemoTableWriter(SqliteDatabase& db, const std::string& table, const std::vector<std::string>& columns);
    /// Values in the order of the columns; raises ESqliteError naming the table when the row is refused.
    void Insert(const std::vector<TDemoValue>& values);
    void Insert(std::initializer_list<TDemoValue> values) { Insert(std::vector<TDemoValue>(values)); }

  private:
    SqliteStatement statement_;
    std::size_t columnCount_;
};

/// Creates (or replaces) a database file and runs the schema in it.
std::unique_ptr<SqliteDatabase> CreateDemoDatabase(const std::string& fileName, const char* schemaSql);

/// The names of the columns of a table, in table order.
std::vector<std::string> TableColumns(SqliteDatabase& db, const std::string& table);

}  // namespace mivo::demo
