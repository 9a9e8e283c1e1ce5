/*
 * Shows the loaded reference parameters in an editable grid and writes edits straight into the
 * domain manager's parameter objects. Fill builds one row per parameter, the value cell's
 * cellChanged signal feeds SetValueText, and ShowValue writes the stored value back into the cell.
 * The filling_ flag stops those programmatic cell writes from being read back as user edits.
 * modified_ is set by real value changes and by LoadDefaults, cleared only by a successful Save,
 * and checked by reject before the dialog closes.
 */
#include "mivo2010/ParameterForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/entities/Parameter.h"

namespace mivo {

namespace {

// Every column except the value column is built this way: without Qt::ItemIsEditable the user can
// select the cell but cannot type into it.
QTableWidgetItem* ReadOnlyCell(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TParameterForm::TParameterForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ParameterForm");
    setWindowTitle("Model parameters");
    resize(860, 520);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(this);
    grid_->setObjectName("grdParameters");
    grid_->setColumnCount(6);
    grid_->setHorizontalHeaderLabels({"ID", "Name", "Value", "Unit", "Workpackage", "Definition"});
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 50);
    grid_->setColumnWidth(1, 240);
    grid_->setColumnWidth(2, 100);
    grid_->setColumnWidth(3, 80);
    grid_->setColumnWidth(4, 90);
    layout->addWidget(grid_, 1);
    status_ = new QLabel(this);
    layout->addWidget(status_);
    auto* buttons = new QHBoxLayout();
    auto* defaults = new QPushButton("Load defaults", this);
    defaults->setObjectName("btnDefaults");
    save_ = new QPushButton("Save", this);
    save_->setObjectName("btnSave");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    buttons->addWidget(defaults);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, [this] { LoadDefaults(); });
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Setting a cell's text in code also fires cellChanged, so the filling_ check keeps Fill and
    // ShowValue from calling SetValueText on their own writes.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_ && column == kValueColumn)
            SetValueText(row, grid_->item(row, column)->text());
    });
}

void TParameterForm::Fill() {
    auto domain = GetDomainManager();
    try {
        // Parameters are loaded only when none are there yet. A load failure is reported, and the
        // grid then shows whatever the list holds, possibly nothing.
        if (domain->GetParameters().empty())
            domain->LoadCaseObjects();
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
    const auto& parameters = domain->GetParameters();
    filling_ = true;
    grid_->setRowCount(static_cast<int>(parameters.size()));
    for (int r = 0; r < static_cast<int>(parameters.size()); ++r) {
        const auto& parameter = parameters[r];
        auto persistent = Supports<IPersistent>(parameter);
        auto descriptive = Supports<IDescriptive>(parameter);
        grid_->setItem(r, 0, ReadOnlyCell(persistent ? persistent->GetID() : std::string()));
        grid_->setItem(r, 1, ReadOnlyCell(descriptive ? descriptive->GetName() : std::string()));
        // The value cell starts empty and editable; ShowValue puts the text in right away.
        grid_->setItem(r, kValueColumn, new QTableWidgetItem());
        grid_->setItem(r, 3, ReadOnlyCell(parameter->GetUnit()));
        grid_->setItem(r, 4, ReadOnlyCell(parameter->GetWorkpackage()));
        grid_->setItem(r, 5, ReadOnlyCell(parameter->GetDefinition()));
        ShowValue(r);
    }
    filling_ = false;
    status_->setText(parameters.empty() ? "No parameters loaded: open (view/edit) a case first."
                                        : QString("%1 parameters").arg(parameters.size()));
    // With no parameters there is nothing to write, so Save stays disabled.
    save_->setEnabled(!parameters.empty());
}

void TParameterForm::ShowValue(int row) {
    const auto& parameters = GetDomainManager()->GetParameters();
    if (row < 0 || row >= static_cast<int>(parameters.size()))
        return;
    // The flag is saved and restored rather than cleared, because Fill calls this while filling_
    // is already true and must keep it true for the remaining rows.
    const bool wasFilling = filling_;
    filling_ = true;
    grid_->item(row, kValueColumn)
        ->setText(QString::fromStdString(Format("%g", {parameters[row]->GetValue()})));
    filling_ = wasFilling;
}

bool TParameterForm::SetValueText(int row, const QString& text) {
    const auto& parameters = GetDomainManager()->GetParameters();
    if (row < 0 || row >= static_cast<int>(parameters.size()))
        return false;
    bool ok = false;
    // A comma is accepted as the decimal separator: " 3,5 " trims to "3,5", becomes "3.5" and
    // parses to 3.5.
    const double value = QString(text).trimmed().replace(',', '.').toDouble(&ok);
    if (!ok) {
        GetPlatform().MessageDlg(Format("'%s' is not a valid number.", {text.toStdString()}),
                                 TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        // After bad input the cell goes back to the stored value, so the grid never shows text the
        // parameter does not hold.
        ShowValue(row);
        return false;
    }
    // Typing the same number again leaves modified_ unchanged, so it causes no close warning.
    if (value != parameters[row]->GetValue()) {
        parameters[row]->SetValue(value);
        modified_ = true;
    }
    // The cell is rewritten in %g form: typing "2.50" shows "2.5".
    ShowValue(row);
    return true;
}

bool TParameterForm::Save() {
    try {
        GetDomainManager()->SaveParameters();
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    modified_ = false;
    status_->setText("Parameters saved.");
    return true;
}

void TParameterForm::LoadDefaults() {
    if (GetPlatform().MessageDlg("Replace the values shown by the default values?",
                                 TMsgDlgType::mtConfirmation,
                                 {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
        return;
    try {
        GetDomainManager()->LoadDefaultParameters();
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    Fill();
    // Fill does not touch modified_, so it is set here: the defaults are only shown until Save
    // writes them.
    modified_ = true;
    status_->setText("Default values shown; press Save to keep them.");
}

// The Close button, Escape and the window's close box all come here. While there are unsaved
// changes the dialog stays open unless the user confirms with OK.
void TParameterForm::reject() {
    if (modified_ && GetPlatform().MessageDlg("The changed parameter values are not saved. Close anyway?",
                                              TMsgDlgType::mtConfirmation,
                                              {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
        return;
    QDialog::reject();
}

}  // namespace mivo
