#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "outputviewer/core/ValuesTableQuery.h"

namespace mivo {

class SqliteDatabase;

/// A run of rows that share the group column's value.
struct TRowGroup {
    std::string Key;         ///< the group column's value as text ("" for none)
    std::int64_t First = 0;  ///< position of its first row in the order
    std::int64_t Count = 0;
    bool Collapsed = false;
};

/// The order in which the table view shows the rows of `Values`: the rowids that a query selects,
/// in its order, and, when grouped, the groups with a header row each. Only rowids are held (8 bytes
/// a row), never the rows; in table order without a filter not even those.
class TValuesRowIndex {
  public:
    /// One line of the view: a group header or a data row.
    struct TViewRow {
        bool Header = false;
        int Group = -1;             ///< the group of the line, -1 when not grouped
        std::int64_t Position = 0;  ///< position in the order (data rows)
    };

    TValuesRowIndex() = default;
    /// Runs the query on `db`. `totalRows` is the row count of the table (-1: count it). `cancelled` is
    /// polled between rows; the build then stops and returns false. Raises ESqliteError on a failing query.
    bool Build(SqliteDatabase& db, const TValuesTableQuery& query, std::int64_t totalRows,
               const std::function<bool()>& cancelled = {});

    /// Number of rows the query selects.
    std::int64_t MatchCount() const { return natural_ ? total_ : static_cast<std::int64_t>(rowIds_.size()); }
    /// Rowid of the row at `position` of the order.
    std::int64_t RowIdAt(std::int64_t position) const {
        return natural_ ? firstRowId_ + position : rowIds_[static_cast<std::size_t>(position)];
    }
    /// True when the order is the table's, with consecutive rowids.
    bool Natural() const { return natural_; }

    bool Grouped() const { return grouped_; }
    const std::vector<TRowGroup>& Groups() const { return groups_; }
    /// Lines of the view: rows plus a header per group, without the rows of collapsed groups.
    std::int64_t ViewRowCount() const;
    TViewRow Locate(std::int64_t viewRow) const;
    /// The view line of a group's header.
    std::int64_t HeaderViewRow(int group) const { return viewStart_[static_cast<std::size_t>(group)]; }
    void SetCollapsed(int group, bool collapsed);
    void SetAllCollapsed(bool collapsed);

  private:
    void Relayout();
    bool natural_ = true;
    std::int64_t total_ = 0;
    std::int64_t firstRowId_ = 1;
    std::vector<std::int64_t> rowIds_;
    bool grouped_ = false;
    std::vector<TRowGroup> groups_;
    std::vector<std::int64_t> viewStart_;  // view line of each group's header
    std::int64_t viewCount_ = 0;
};

}  // namespace mivo
