/*
 * Serves the table view's rows of `Values` as display texts by position in a `TValuesRowIndex`
 * order. It reads 128-row pages and keeps up to 48 of them in a most-recently-used list. `RowAt`
 * maps a position to a page and an offset. `Page` either moves a cached page to the front or reads
 * it, with one rowid range when the index is natural and one lookup per row otherwise, then drops
 * the least recently used page. Cached pages are keyed by page number alone, so `Invalidate` must
 * follow any change of the index's order.
 */
#include "outputviewer/core/ValuesRowReader.h"

#include <charconv>

#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ValuesTableQuery.h"

namespace mivo {

TValuesRowReader::TValuesRowReader(const std::string& dbFileName, char decimalSeparator)
    : db_(std::make_unique<SqliteDatabase>(dbFileName, SqliteDatabase::OpenMode::ReadOnly)),
      decimal_(decimalSeparator) {
    // Columns are read from the table itself, so each column's kind matches its declared type, and
    // column c of a result row is cell c.
    columns_ = TValuesTableQuery::ReadColumns(*db_);
    byRange_ = std::make_unique<SqliteStatement>(
        db_->Prepare("SELECT * FROM [Values] WHERE rowid BETWEEN ? AND ? ORDER BY rowid;"));
    byRowId_ = std::make_unique<SqliteStatement>(db_->Prepare("SELECT * FROM [Values] WHERE rowid = ?;"));
}

// `db_` is declared first and so would be destroyed last anyway; the resets make that order
// explicit here.
TValuesRowReader::~TValuesRowReader() {
    // Statements go before their connection.
    byRange_.reset();
    byRowId_.reset();
}

std::string TValuesRowReader::CellText(const SqliteStatement& row, int column, TValueColumnKind kind,
                                       char decimal) {
    // NULL gives "" for every kind, before the kind is looked at.
    if (row.IsNull(column))
        return "";
    switch (kind) {
        case TValueColumnKind::Boolean:
            // A text value in a yes/no column is shown as stored rather than forced to true or
            // false.
            if (row.ValueType(column) == SqliteValueType::Text)
                return row.GetText(column);
            return row.GetBool(column) ? "True" : "False";
        case TValueColumnKind::Float: {
            // Grid cell codes such as "10kmE429N318" are kept as text in a number column; reading
            // them as numbers would show their leading digits.
            if (row.ValueType(column) == SqliteValueType::Text)
                return row.GetText(column);
            const double value = row.GetDouble(column);
            char buffer[40];
            // Plain `to_chars` gives the shortest text that reads back to the same double, e.g.
            // 2.5 gives "2.5", and with ',' as separator the loop below makes it "2,5". On failure
            // the text is empty.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
            std::string text(buffer, ec == std::errc() ? end : buffer);
            if (decimal != '.') {
                for (auto& c : text) {
                    if (c == '.')
                        c = decimal;
                }
            }
            return text;
        }
        case TValueColumnKind::Text:
            break;
    }
    return row.GetText(column);
}

void TValuesRowReader::ReadRow(SqliteStatement& row, std::vector<std::string>& cells) {
    // The vector is reused and always ends with one cell per column.
    cells.resize(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c)
        cells[c] = CellText(row, static_cast<int>(c), columns_[c].Kind, decimal_);
}

TValuesRowReader::TPage& TValuesRowReader::Page(const TValuesRowIndex& index, std::int64_t page) {
    auto found = lookup_.find(page);
    if (found != lookup_.end()) {
        // `splice` relinks the node without invalidating iterators, so the `lookup_` entry for
        // this page stays correct.
        pages_.splice(pages_.begin(), pages_, found->second);
        return found->second->second;
    }
    // Page 3 with 400 matches gives first = 384 and count = 16. A page past the end gives a count
    // of zero or less and an empty page.
    const std::int64_t first = page * kPageRows;
    const std::int64_t count = std::min(kPageRows, index.MatchCount() - first);
    TPage rows(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    if (count > 0 && index.Natural()) {
        // Consecutive rowids: one range read.
        byRange_->Reset();
        byRange_->Bind(1, index.RowIdAt(first)).Bind(2, index.RowIdAt(first + count - 1));
        std::size_t i = 0;
        // Stops at the page size. If the range yields fewer rows, the remaining rows stay empty
        // vectors.
        while (i < rows.size() && byRange_->Step())
            ReadRow(*byRange_, rows[i++]);
        // Resetting after the read leaves the statement idle until the next page.
        byRange_->Reset();
    } else {
        for (std::int64_t i = 0; i < count; ++i) {
            byRowId_->Reset();
            byRowId_->Bind(1, index.RowIdAt(first + i));
            // A rowid that no longer finds a row leaves that row empty.
            if (byRowId_->Step())
                ReadRow(*byRowId_, rows[static_cast<std::size_t>(i)]);
        }
        byRowId_->Reset();
    }
    ++pagesRead_;
    pages_.emplace_front(page, std::move(rows));
    lookup_[page] = pages_.begin();
    // Reading the 49th distinct page drops the page at the back, which is the one used longest
    // ago.
    if (pages_.size() > kCachedPages) {
        lookup_.erase(pages_.back().first);
        pages_.pop_back();
    }
    return pages_.front().second;
}

const std::vector<std::string>& TValuesRowReader::RowAt(const TValuesRowIndex& index, std::int64_t position) {
    // Out-of-range positions give the shared empty row without touching the database.
    if (position < 0 || position >= index.MatchCount())
        return empty_;
    auto& page = Page(index, position / kPageRows);
    // Position 300 gives page 2 and offset 44.
    const auto offset = static_cast<std::size_t>(position % kPageRows);
    return offset < page.size() ? page[offset] : empty_;
}

// `pagesRead_` is kept, so the count covers the reader's whole life.
void TValuesRowReader::Invalidate() {
    pages_.clear();
    lookup_.clear();
}

}  // namespace mivo
