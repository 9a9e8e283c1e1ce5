/*
 * Declares the model through which views show a report grid; the grid is held by value in grid_
 * and replaced as a whole by SetGrid, and Grid lets callers read back exactly what is shown.
 */
#pragma once

#include <QAbstractTableModel>

#include "outputviewer/core/ReportGrid.h"

namespace mivo {

/// The on-screen report grid: 7 columns and 50 rows of texts, not editable.
class TReportGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TReportGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetGrid(const TReportGrid& grid);
    const TReportGrid& Grid() const { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    TReportGrid grid_;
};

}  // namespace mivo
