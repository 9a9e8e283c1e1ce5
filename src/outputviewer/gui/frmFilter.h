#pragma once

#include <QDialog>

#include "outputviewer/core/ValuesTableQuery.h"

class QComboBox;
class QLineEdit;

namespace mivo {

/// The custom filter dialog: one condition of field, comparison and value, added to the table's
/// filter with "and".
class TfrmFilter : public QDialog {
    Q_OBJECT
  public:
    TfrmFilter(const TValuesTableQuery& query, int initialColumn, QWidget* parent = nullptr);
    TFilterCondition Condition() const;

  private:
    QComboBox* cmbField_;
    QComboBox* cmbOperator_;
    QLineEdit* edtValue_;
};

}  // namespace mivo
