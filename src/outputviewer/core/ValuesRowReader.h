#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "outputviewer/core/ValuesRowIndex.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

class SqliteDatabase;
class SqliteStatement;

/// Reads the rows of `Values` that the table view shows, a page at a time, and keeps the last pages
/// read, so that scrolling through a million rows reads only what comes into sight and memory stays
/// bounded. Cells come as display texts: numbers in their shortest exact form with the locale's
/// decimal separator, yes/no values as "True"/"False", NULL as "".
class TValuesRowReader {
  public:
    static constexpr std::int64_t kPageRows = 128;
    static constexpr std::size_t kCachedPages = 48;

    /// Opens its own read-only connection to the temporary database.
    TValuesRowReader(const std::string& dbFileName, char decimalSeparator);
    ~TValuesRowReader();
    TValuesRowReader(const TValuesRowReader&) = delete;
    TValuesRowReader& operator=(const TValuesRowReader&) = delete;

    SqliteDatabase& Database() { return *db_; }
    const std::vector<TValueColumn>& Columns() const { return columns_; }

    /// The row at `position` of `index`'s order. The reference stays valid until the next call.
    const std::vector<std::string>& RowAt(const TValuesRowIndex& index, std::int64_t position);
    /// Forgets the cached pages (after the order changed).
    void Invalidate();
    /// Number of page reads so far (lets tests and benchmarks see what scrolling costs).
    std::int64_t PagesRead() const { return pagesRead_; }

    /// A cell value as the table shows it.
    static std::string CellText(const SqliteStatement& row, int column, TValueColumnKind kind, char decimal);

  private:
    using TPage = std::vector<std::vector<std::string>>;
    TPage& Page(const TValuesRowIndex& index, std::int64_t page);
    void ReadRow(SqliteStatement& row, std::vector<std::string>& cells);

    std::unique_ptr<SqliteDatabase> db_;
    std::vector<TValueColumn> columns_;
    char decimal_;
    std::unique_ptr<SqliteStatement> byRange_;
    std::unique_ptr<SqliteStatement> byRowId_;
    std::list<std::pair<std::int64_t, TPage>> pages_;  // most recently used first
    std::unordered_map<std::int64_t, std::list<std::pair<std::int64_t, TPage>>::iterator> lookup_;
    std::int64_t pagesRead_ = 0;
    std::vector<std::string> empty_;
};

}  // namespace mivo
