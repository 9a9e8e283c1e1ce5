#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractTableModel>

#include "outputviewer/core/ValuesRowIndex.h"
#include "outputviewer/core/ValuesRowReader.h"
#include "outputviewer/core/ValuesTableQuery.h"

namespace mivo {

/// The preview table over the `Values` table of the temporary database. Rows are read from the
/// database as the view asks for them (a page at a time, recent pages kept); sorting, filtering and
/// grouping are SQL run by BuildIndex, which may run on a worker thread. Read-only.
class TValuesTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    /// Data role telling whether a line is a group header.
    static constexpr int GroupHeaderRole = Qt::UserRole + 1;

    explicit TValuesTableModel(QObject* parent = nullptr);
    ~TValuesTableModel() override;

    /// Opens the database (its own read-only connection) in table order, unfiltered.
    void Open(const std::string& dbFileName, char decimalSeparator, std::int64_t totalRows);
    /// Closes the connection (before the database file is recreated) and empties the table.
    void Close();
    bool IsOpen() const { return reader_ != nullptr; }

    const TValuesTableQuery& Query() const { return query_; }
    std::int64_t TotalRows() const { return total_; }
    /// Rows the filter shows.
    std::int64_t MatchCount() const { return index_ ? index_->MatchCount() : 0; }
    const TValuesRowIndex* Index() const { return index_.get(); }

    /// Builds the order of `query` on a connection of its own (safe on a worker thread).
    std::shared_ptr<TValuesRowIndex> BuildIndex(const TValuesTableQuery& query,
                                                const std::function<bool()>& cancelled) const;
    /// Shows the rows in the order of a built index.
    void Apply(const TValuesTableQuery& query, std::shared_ptr<TValuesRowIndex> index);

    /// The column that "jump to field" reached (-1: none); shown with a sky-blue background.
    void SetHighlightedColumn(int column);
    int HighlightedColumn() const { return highlighted_; }

    /// Collapses or expands a group header line.
    void ToggleGroup(int viewRow);
    void SetAllGroupsCollapsed(bool collapsed);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Page reads so far (what scrolling has cost).
    std::int64_t PagesRead() const { return reader_ ? reader_->PagesRead() : 0; }

  private:
    std::string dbFileName_;
    std::unique_ptr<TValuesRowReader> reader_;
    std::shared_ptr<TValuesRowIndex> index_;
    TValuesTableQuery query_;
    std::int64_t total_ = 0;
    int highlighted_ = -1;
};

}  // namespace mivo
