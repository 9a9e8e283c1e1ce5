/*
 * Builds the custom filter dialog in which the user picks one field, one condition and a value,
 * read back by Condition as a TFilterCondition once the dialog is accepted. The field list follows
 * the query's column order, and each condition item carries its operator as item data.
 */
#include "outputviewer/gui/frmFilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mivo {

namespace {
// The order of this array is the order of the condition list; its first entry, Equal, is selected
// when the dialog opens.
const TFilterOperator kOperators[] = {TFilterOperator::Equal,    TFilterOperator::NotEqual,
                                      TFilterOperator::Less,     TFilterOperator::LessOrEqual,
                                      TFilterOperator::Greater,  TFilterOperator::GreaterOrEqual,
                                      TFilterOperator::Contains, TFilterOperator::StartsWith,
                                      TFilterOperator::IsBlank,  TFilterOperator::IsNotBlank};
}

TfrmFilter::TfrmFilter(const TValuesTableQuery& query, int initialColumn, QWidget* parent)
    : QDialog(parent),
      cmbField_(new QComboBox(this)),
      cmbOperator_(new QComboBox(this)),
      edtValue_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Custom Filter"));
    setObjectName(QStringLiteral("frmFilter"));
    cmbField_->setObjectName(QStringLiteral("cmbFilterField"));
    cmbOperator_->setObjectName(QStringLiteral("cmbFilterOperator"));
    edtValue_->setObjectName(QStringLiteral("edtFilterValue"));
    for (const auto& column : query.Columns())
        cmbField_->addItem(QString::fromStdString(column.Name));
    cmbField_->setMaxVisibleItems(20);
    // A negative initialColumn keeps the first field selected.
    if (initialColumn >= 0)
        cmbField_->setCurrentIndex(initialColumn);
    for (TFilterOperator op : kOperators)
        cmbOperator_->addItem(QString::fromLatin1(TValuesTableQuery::OperatorText(op)), static_cast<int>(op));
    // The value box is disabled for the two blank tests, which take no value; the handler runs
    // only on changes, and the initially selected Equal needs a value.
    connect(cmbOperator_, &QComboBox::currentIndexChanged, this, [this] {
        const auto op = static_cast<TFilterOperator>(cmbOperator_->currentData().toInt());
        edtValue_->setEnabled(op != TFilterOperator::IsBlank && op != TFilterOperator::IsNotBlank);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Show rows where:"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Field:"), cmbField_);
    form->addRow(QStringLiteral("Condition:"), cmbOperator_);
    form->addRow(QStringLiteral("Value:"), edtValue_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

TFilterCondition TfrmFilter::Condition() const {
    TFilterCondition condition;
    // The field is stored by its column name, not by its position in the list.
    condition.Field = cmbField_->currentText().toStdString();
    // The operator comes from the item data, so the text OperatorText shows has no effect on the
    // result.
    condition.Operator = static_cast<TFilterOperator>(cmbOperator_->currentData().toInt());
    condition.Value = edtValue_->text().toStdString();
    return condition;
}

}  // namespace mivo
