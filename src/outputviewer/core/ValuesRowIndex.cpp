#include "outputviewer/core/ValuesRowIndex.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

namespace {
constexpr int kRowsPerCancelCheck = 4096;
}

bool TValuesRowIndex::Build(SqliteDatabase& db, const TValuesTableQuery& query, std::int64_t totalRows,
                            const std::function<bool()>& cancelled) {
    rowIds_.clear();
    groups_.clear();
    viewStart_.clear();
    grouped_ = query.GroupColumn() >= 0;
    total_ = totalRows;
    natural_ = false;
    if (query.IsNaturalOrder()) {
        // A freshly imported table numbers its rows 1..N; then position p is rowid first + p and
        // nothing needs to be read. Anything else falls back to the list of rowids.
        // MIN and MAX of the rowid are read from the ends of the table, each in a query of its own (a
        // query holding both scans the whole table); COUNT(*) would read it all too.
        const std::int64_t first = db.QueryInt("SELECT MIN(rowid) FROM [Values];").value_or(0);
        const std::int64_t last = db.QueryInt("SELECT MAX(rowid) FROM [Values];").value_or(0);
        const std::int64_t count =
            totalRows >= 0 ? totalRows : db.QueryInt("SELECT COUNT(*) FROM [Values];").value_or(0);
        if (count == 0 || last - first + 1 == count) {
            natural_ = true;
            firstRowId_ = count == 0 ? 1 : first;
            total_ = count;
            return true;
        }
    }

    auto select = db.Prepare(query.RowIdStatement());
    query.BindFilter(select);
    const bool textKey = grouped_ && query.Columns()[static_cast<std::size_t>(query.GroupColumn())].Kind ==
                                         TValueColumnKind::Text;
    rowIds_.reserve(
        static_cast<std::size_t>(query.FilterApplied() ? 1024 : std::max<std::int64_t>(totalRows, 0)));
    std::int64_t n = 0;
    while (select.Step()) {
        if (cancelled && ++n % kRowsPerCancelCheck == 0 && cancelled()) {
            rowIds_.clear();
            groups_.clear();
            natural_ = true;
            total_ = 0;
            return false;
        }
        rowIds_.push_back(select.GetInt64(0));
        if (!grouped_)
            continue;
        std::string key = select.GetText(1);
        // Text columns compare without regard to case, so "abc" and "ABC" sort as one group.
        const bool same =
            !groups_.empty() && (textKey ? SameText(groups_.back().Key, key) : groups_.back().Key == key);
        if (same) {
            ++groups_.back().Count;
        } else {
            TRowGroup group;
            group.Key = std::move(key);
            group.First = static_cast<std::int64_t>(rowIds_.size()) - 1;
            group.Count = 1;
            groups_.push_back(std::move(group));
        }
    }
    rowIds_.shrink_to_fit();
    Relayout();
    return true;
}

void TValuesRowIndex::Relayout() {
    viewStart_.resize(groups_.size());
    std::int64_t line = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        viewStart_[g] = line;
        line += 1 + (groups_[g].Collapsed ? 0 : groups_[g].Count);
    }
    viewCount_ = line;
}

std::int64_t TValuesRowIndex::ViewRowCount() const {
    return grouped_ ? viewCount_ : MatchCount();
}

TValuesRowIndex::TViewRow TValuesRowIndex::Locate(std::int64_t viewRow) const {
    TViewRow row;
    if (!grouped_) {
        row.Position = viewRow;
        return row;
    }
    auto it = std::upper_bound(viewStart_.begin(), viewStart_.end(), viewRow);
    const int group = static_cast<int>(it - viewStart_.begin()) - 1;
    row.Group = std::max(group, 0);
    const std::int64_t offset = viewRow - viewStart_[static_cast<std::size_t>(row.Group)];
    row.Header = offset == 0;
    row.Position = groups_[static_cast<std::size_t>(row.Group)].First + (row.Header ? 0 : offset - 1);
    return row;
}

void TValuesRowIndex::SetCollapsed(int group, bool collapsed) {
    if (group < 0 || group >= static_cast<int>(groups_.size()))
        return;
    groups_[static_cast<std::size_t>(group)].Collapsed = collapsed;
    Relayout();
}

void TValuesRowIndex::SetAllCollapsed(bool collapsed) {
    for (auto& group : groups_)
        group.Collapsed = collapsed;
    Relayout();
}

}  // namespace mivo
