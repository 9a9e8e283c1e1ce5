/*
 * Serves the preview table to Qt views by combining a reader that fetches row texts from the
 * temporary database, a query that lists the columns and the sort, filter and grouping, and a row
 * index that maps each view row to a group header or a row position. Open builds all three for the
 * unfiltered table. Later orders are built by BuildIndex on a separate connection, possibly off
 * the interface thread, and handed to Apply. Each structural change is wrapped in a model reset so
 * views re-read the counts.
 */
#include "outputviewer/gui/ValuesTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

namespace {
const QColor kSkyBlue(166, 202, 240);
const QColor kGroupBackground(225, 225, 225);
}  // namespace

TValuesTableModel::TValuesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TValuesTableModel::~TValuesTableModel() = default;

// On failure the model is left closed and empty, the reset is still ended so views stay
// consistent, and the exception goes on to the caller; dbFileName_ stays set.
void TValuesTableModel::Open(const std::string& dbFileName, char decimalSeparator, std::int64_t totalRows) {
    beginResetModel();
    index_.reset();
    reader_.reset();
    dbFileName_ = dbFileName;
    highlighted_ = -1;
    try {
        reader_ = std::make_unique<TValuesRowReader>(dbFileName, decimalSeparator);
        query_ = TValuesTableQuery(reader_->Columns());
        auto index = std::make_shared<TValuesRowIndex>();
        index->Build(reader_->Database(), query_, totalRows);
        // The unfiltered index's match count is the table's total row count, which later
        // BuildIndex calls pass on to Build.
        total_ = index->MatchCount();
        index_ = std::move(index);
    } catch (...) {
        reader_.reset();
        query_ = TValuesTableQuery();
        total_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void TValuesTableModel::Close() {
    beginResetModel();
    index_.reset();
    reader_.reset();
    query_ = TValuesTableQuery();
    total_ = 0;
    highlighted_ = -1;
    endResetModel();
}

// Reads only dbFileName_ and total_ and opens a read-only connection per call, never touching
// reader_; returns nullptr when Build returns false, so the caller keeps the shown index.
std::shared_ptr<TValuesRowIndex> TValuesTableModel::BuildIndex(const TValuesTableQuery& query,
                                                               const std::function<bool()>& cancelled) const {
    SqliteDatabase db(dbFileName_, SqliteDatabase::OpenMode::ReadOnly);
    auto index = std::make_shared<TValuesRowIndex>();
    if (!index->Build(db, query, total_, cancelled))
        return nullptr;
    return index;
}

void TValuesTableModel::Apply(const TValuesTableQuery& query, std::shared_ptr<TValuesRowIndex> index) {
    beginResetModel();
    query_ = query;
    index_ = std::move(index);
    if (reader_)
        reader_->Invalidate();
    endResetModel();
}

void TValuesTableModel::SetHighlightedColumn(int column) {
    if (column == highlighted_)
        return;
    const int old = highlighted_;
    highlighted_ = column;
    // Repaints only the old and new columns' backgrounds; -1 and out-of-range columns are skipped,
    // so moving from 3 to 5 signals columns 3 and 5, and clearing from 3 signals just 3.
    for (int c : {old, column}) {
        if (c >= 0 && c < columnCount() && rowCount() > 0)
            emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::BackgroundRole});
    }
}

void TValuesTableModel::ToggleGroup(int viewRow) {
    if (!index_ || !index_->Grouped())
        return;
    const auto line = index_->Locate(viewRow);
    if (!line.Header)
        return;
    // Collapsing or expanding changes how many view rows exist, so a reset is used rather than
    // dataChanged.
    beginResetModel();
    index_->SetCollapsed(line.Group, !index_->Groups()[static_cast<std::size_t>(line.Group)].Collapsed);
    endResetModel();
}

void TValuesTableModel::SetAllGroupsCollapsed(bool collapsed) {
    if (!index_ || !index_->Grouped())
        return;
    beginResetModel();
    index_->SetAllCollapsed(collapsed);
    endResetModel();
}

int TValuesTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !index_)
        return 0;
    return static_cast<int>(index_->ViewRowCount());
}

int TValuesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(query_.Columns().size());
}

QVariant TValuesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !index_ || !reader_)
        return {};
    // Locate turns the view row into either a group header with its group number or a data line
    // with its position in the index.
    const auto line = index_->Locate(index.row());
    const auto& column = query_.Columns()[static_cast<std::size_t>(index.column())];
    if (line.Header) {
        const auto& group = index_->Groups()[static_cast<std::size_t>(line.Group)];
        switch (role) {
            case Qt::DisplayRole:
                // Header text goes only in the first column: an expanded group with key "Cd" and
                // 12 rows shows "- <group column name>: Cd (12 records)", a collapsed one starts
                // with "+", and an empty key shows "(blank)".
                if (index.column() != 0)
                    return {};
                return QString::fromStdString(
                    Format("%s %s: %s (%d records)",
                           {group.Collapsed ? "+" : "-",
                            query_.Columns()[static_cast<std::size_t>(query_.GroupColumn())].Name,
                            group.Key.empty() ? "(blank)" : group.Key, group.Count}));
            case Qt::FontRole: {
                QFont font;
                font.setBold(true);
                return font;
            }
            case Qt::BackgroundRole:
                return QBrush(kGroupBackground);
            case GroupHeaderRole:
                return true;
            default:
                return {};
        }
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            const auto& row = reader_->RowAt(*index_, line.Position);
            // A row with fewer values than columns shows the missing cells as empty.
            if (index.column() >= static_cast<int>(row.size()))
                return {};
            return QString::fromStdString(row[static_cast<std::size_t>(index.column())]);
        }
        case Qt::TextAlignmentRole:
            return column.Kind == TValueColumnKind::Float ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (index.column() == highlighted_)
                return QBrush(kSkyBlue);
            return {};
        case GroupHeaderRole:
            return false;
        default:
            return {};
    }
}

QVariant TValuesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(query_.Columns()[static_cast<std::size_t>(section)].Name);
    if (role == Qt::BackgroundRole && section == highlighted_)
        return QBrush(kSkyBlue);
    return {};
}

Qt::ItemFlags TValuesTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace mivo
