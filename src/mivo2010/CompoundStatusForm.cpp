/*
 * Shows, for each compound from the domain manager, two read-only grids of statuses as coloured
 * cells, with an explanation page and an HTML export of the grid in view. Fill builds the property
 * grid and then the indicator grid. Both grids get their columns from the static PropertyColumns
 * and IndicatorColumns tables and their colours from StatusColor. Clicking an indicator cell looks
 * the compound up again by the ID in column 0 and shows that cell's status text below the grid.
 * Tab index 1 selects the indicator grid for both the proposed file name and the export; the other
 * tabs use the property grid.
 */
#include "mivo2010/CompoundStatusForm.h"

#include <algorithm>
#include <fstream>

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/entities/Compound.h"

namespace mivo {

namespace {

// Narrow columns cut their header; the full name shows as the header's tooltip.
// Narrow columns cut their header; the column widens to its header up to a limit, the rest is
// elided in the middle (keeping the unit at the end), and the full name shows as the tooltip.
void HeaderToolTip(QTableWidget* grid, int column, const std::string& text) {
    // Columns without a header item are left as they are, with no tooltip and no width change.
    auto* item = grid->horizontalHeaderItem(column);
    if (!item)
        return;
    item->setToolTip(QString::fromStdString(text));
    // The header is measured line by line because indicator headers hold two lines; the widest
    // line plus 16 pixels of margin is the width wanted.
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    int wanted = 0;
    for (const QString& line : item->text().split('\n'))
        wanted = std::max(wanted, metrics.horizontalAdvance(line) + 16);
    // The clamp never narrows a column and never widens it past 170. For example, a 100-pixel
    // column with a 60-pixel header stays at 100, and a 200-pixel header asks for 216 and gets
    // 170. The rest is elided by the header's ElideMiddle mode.
    grid->setColumnWidth(column, std::clamp(wanted, grid->columnWidth(column), 170));
}

std::string CompoundName(const Ref<ICompound>& compound) {
    // A compound without the descriptive aspect gives an empty name instead of failing.
    auto descriptive = Supports<IDescriptive>(compound);
    return descriptive ? descriptive->GetName() : std::string();
}

std::string CompoundID(const Ref<ICompound>& compound) {
    // A compound without the persistent aspect gives an empty ID. SelectIndicatorCell then finds
    // no compound for that row.
    auto persistent = Supports<IPersistent>(compound);
    return persistent ? persistent->GetID() : std::string();
}

QTableWidgetItem* Cell(const QString& text, const QColor& color = QColor()) {
    auto* item = new QTableWidgetItem(text);
    // Cells are enabled and selectable but not editable.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // With the default invalid colour no brush is set, and SaveAsHtml then writes no bgcolor for
    // that cell.
    if (color.isValid())
        item->setBackground(color);
    return item;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& TCompoundStatusForm::PropertyColumns() {
    // Each pair holds the header shown in the grid and the key passed to GetPropertyValue and
    // GetPropertyStatus. The 25 entries follow the 4 fixed columns, so the grid has 29 columns.
    static const std::vector<std::pair<std::string, std::string>> columns = {
        {"DegT50_soil_d", "DEGT50_soil_d"},
        {"DT50_water_sediment_d", "DEGT50_water_sediment_d"},
        {"pH_dependent_sorption", "pH_dependent_sorption_bool"},
        {"Kom_base_L_kg", "Kom_base_L_kg"},
        {"Kom_acid_L_kg", "Kom_acid_L_kg"},
        {"Kom", "Kom_L_kg"},
        {"LogKow", "LogKow__"},
        {"MolMass_g_mol", "MolMass_g_mol"},
        {"pKa", "pKa__"},
        {"Pvap", "Pvap_mPa"},
        {"Solubility", "Solubility_mg_L"},
        {"AOEL", "AOEL_mgai_kgbw"},
        {"LC50_algae_mgai_L", "LC50_algae_mgai_L"},
        {"LC50_daphnia_mgai_L", "LC50_daphnia_mgai_L"},
        {"LC50_earthworm_mgai_kgdw", "LC50_earthworm_mgai_kgdw"},
        {"LC50_fish_mgai_L", "LC50_fish_mgai_L"},
        {"LD50_bee_ugai_bee", "LD50_bee_ugai_bee"},
        {"LD50_bird_acute_mgai_kgbw", "LD50_bird_acute_mgai_kgbw"},
        {"LD50_mammal_acute_mgai_kgbw", "LD50_mammal_acute_mgai_kgbw"},
        {"NOEC_algae_mgai_L", "NOEC_algae_mgai_L"},
        {"NOEC_daphnia_mgai_L", "NOEC_daphnia_mgai_L"},
        {"NOEC_earthworm_mgai_kgdw", "NOEC_earthworm_mgai_kgdw"},
        {"NOEC_fish_mgai_L", "NOEC_fish_mgai_L"},
        {"NOED_bird_chronic_mgai_kgbw", "NOED_bird_chronic_mgai_kgbw"},
        {"NOED_mammal_chronic_mgai_kgbw", "NOED_mammal_chronic_mgai_kgbw"},
    };
    return columns;
}

const std::vector<std::pair<std::string, std::string>>& TCompoundStatusForm::IndicatorColumns() {
    // The list is built once by a lambda that is called at once. Group and name are kept for each
    // column: 7 terrestrial, 12 aquatic, 1 groundwater and 9 occupational, 29 in all, after the
    // two fixed columns.
    static const std::vector<std::pair<std::string, std::string>> columns = [] {
        std::vector<std::pair<std::string, std::string>> list;
        auto add = [&](const char* group, std::initializer_list<const char*> names) {
            for (auto* name : names)
                list.emplace_back(group, name);
        };
        add("Terrestrial", {"bees_acute_hazard", "earthworms_acute", "earthworms_chronic", "birds_rwc_acute",
                            "birds_rwc_chronic", "mammals_rwc_acute", "mammals_rwc_chronic"});
        add("Aquatic", {"algae_acute_standing", "daphnia_acute_standing", "fish_acute_standing",
                        "algae_chronic_standing", "daphnia_chronic_standing", "fish_chronic_standing",
                        "algae_acute_flowing", "daphnia_acute_flowing", "fish_acute_flowing",
                        "algae_chronic_flowing", "daphnia_chronic_flowing", "fish_chronic_flowing"});
        add("Groundwater", {"groundwater"});
        add("Occupational",
            {"operators_acute", "operators_chronic", "reentry_workers_acute", "reentry_workers_chronic",
             "greenhouse_workers_acute", "greenhouse_workers_chronic", "bystander_acute",
             "child_bystander_acute", "resident_chronic"});
        return list;
    }();
    return columns;
}

QColor TCompoundStatusForm::StatusColor(int status, bool indicatorGrid) {
    // Statuses 0 to 3 and -1 have fixed colours in both grids. Any other value is red in the
    // indicator grid and white in the property grid.
    switch (status) {
        case 0:
            return QColor(153, 255, 0);
        case 1:
            return QColor(153, 255, 255);
        case 2:
            return QColor(38, 168, 255);
        case 3:
            return QColor(255, 72, 72);
        case -1:
            return QColor(255, 98, 0);
        default:
            return indicatorGrid ? QColor(255, 0, 0) : QColor(Qt::white);
    }
}

TCompoundStatusForm::TCompoundStatusForm(QWidget* parent) : QDialog(parent) {
    setObjectName("CompoundStatusForm");
    setWindowTitle("Compound status");
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    // The tab order matters: index 1 is the indicator page that DefaultHtmlName and SaveAsHtml
    // test for.
    pages_ = new QTabWidget(this);
    properties_ = new QTableWidget(pages_);
    properties_->setObjectName("grdProperties");
    pages_->addTab(properties_, "Compound (Property) Status");
    auto* indicatorPage = new QWidget(pages_);
    auto* indicatorLayout = new QVBoxLayout(indicatorPage);
    indicators_ = new QTableWidget(indicatorPage);
    indicators_->setObjectName("grdIndicators");
    indicatorLayout->addWidget(indicators_, 1);
    indicatorLayout->addWidget(
        new QLabel("Select cell to see the status and missing properties for the selected Indicator - "
                   "Compound combination",
                   indicatorPage));
    heading_ = new QLabel(indicatorPage);
    heading_->setObjectName("lblHeading");
    heading_->setStyleSheet("font-weight:bold;");
    indicatorLayout->addWidget(heading_);
    detail_ = new QLineEdit(indicatorPage);
    detail_->setObjectName("edtDetail");
    detail_->setReadOnly(true);
    indicatorLayout->addWidget(detail_);
    pages_->addTab(indicatorPage, "Compound x Indicator Status");
    explanation_ = new QTextBrowser(pages_);
    explanation_->setObjectName("WebBrowser");
    pages_->addTab(explanation_, "Explanation");
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout();
    openAfterExport_ = new QCheckBox("Open file after export", this);
    openAfterExport_->setObjectName("cbOpenAfterExport");
    buttons->addWidget(openAfterExport_);
    buttons->addStretch(1);
    auto* save = new QPushButton("Save as HTML", this);
    save->setObjectName("btnSaveAsHtml");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    for (auto* grid : {properties_, indicators_}) {
        grid->verticalHeader()->setVisible(false);
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->setWordWrap(false);
        // Middle eliding works with HeaderToolTip: a header cut at the 170-pixel limit keeps its
        // end, and the full text stays in the tooltip.
        grid->horizontalHeader()->setTextElideMode(Qt::ElideMiddle);
    }
    // Close accepts the dialog; there is no separate cancel path.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(save, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(indicators_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { SelectIndicatorCell(row, column); });
}

void TCompoundStatusForm::Fill() {
    // One catch covers both grids, so an exception in FillProperties also skips FillIndicators.
    // The help page below is loaded in either case.
    try {
        FillProperties();
        FillIndicators();
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(
            Format("An error occured while retrieving required information!\r\rError message:\r- %s",
                   {std::string(e.what())}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
    // When the help file is absent, the explanation tab shows the path it looked for as plain
    // text.
    const std::string help = GetProgramFolders().ProgramFolder + "data/html/compound_status_help.htm";
    if (FileExists(help))
        explanation_->setSource(QUrl::fromLocalFile(QString::fromStdString(help)));
    else
        explanation_->setPlainText(QString::fromStdString("The explanation page is missing: " + help));
}

void TCompoundStatusForm::FillProperties() {
    const auto& columns = PropertyColumns();
    const auto& compounds = GetDomainManager()->GetCompounds();
    // clear() removes the items and the header labels, so calling Fill again rebuilds both grids.
    properties_->clear();
    properties_->setColumnCount(4 + static_cast<int>(columns.size()));
    properties_->setRowCount(static_cast<int>(compounds.size()));
    QStringList headers = {"ID", "Name", "Chem Class", "Chem Use"};
    for (const auto& column : columns)
        headers << QString::fromStdString(column.first);
    properties_->setHorizontalHeaderLabels(headers);
    for (size_t c = 0; c < columns.size(); ++c)
        HeaderToolTip(properties_, 4 + static_cast<int>(c),
                      columns[c].first + " (" + columns[c].second + ")");
    // The fixed columns get set widths. The property columns were widened by HeaderToolTip above.
    properties_->setColumnWidth(0, 40);
    properties_->setColumnWidth(1, 200);
    properties_->setColumnWidth(2, 100);
    properties_->setColumnWidth(3, 100);
    for (int r = 0; r < static_cast<int>(compounds.size()); ++r) {
        const auto& compound = compounds[r];
        properties_->setItem(r, 0, Cell(QString::fromStdString(CompoundID(compound))));
        properties_->setItem(r, 1, Cell(QString::fromStdString(CompoundName(compound))));
        properties_->setItem(r, 2, Cell(QString::fromStdString(compound->GetChemicalClass())));
        properties_->setItem(r, 3, Cell(QString::fromStdString(compound->GetChemicalUse())));
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto& key = columns[c].second;
            auto value = compound->GetPropertyValue(key);
            // An int value prints as a whole number; any other value is read as a double and
            // printed with %g.
            std::string text = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                                  : Format("%g", {std::get<double>(value)});
            // The cell colour comes from the property's status, not from its value, with the
            // property-grid colours for unknown statuses.
            properties_->setItem(
                r, 4 + static_cast<int>(c),
                Cell(QString::fromStdString(text), StatusColor(compound->GetPropertyStatus(key), false)));
        }
    }
}

void TCompoundStatusForm::FillIndicators() {
    const auto& columns = IndicatorColumns();
    const auto& compounds = GetDomainManager()->GetCompounds();
    indicators_->clear();
    indicators_->setColumnCount(2 + static_cast<int>(columns.size()));
    indicators_->setRowCount(static_cast<int>(compounds.size()));
    // Two header rows: the model group above the indicator name.
    QStringList headers = {"\nID", "\nName"};
    for (const auto& column : columns)
        headers << QString::fromStdString(column.first + "\n" + column.second);
    indicators_->setHorizontalHeaderLabels(headers);
    for (size_t c = 0; c < columns.size(); ++c)
        HeaderToolTip(indicators_, 2 + static_cast<int>(c), columns[c].first + ": " + columns[c].second);
    indicators_->setColumnWidth(0, 40);
    indicators_->setColumnWidth(1, 200);
    for (int r = 0; r < static_cast<int>(compounds.size()); ++r) {
        const auto& compound = compounds[r];
        indicators_->setItem(r, 0, Cell(QString::fromStdString(CompoundID(compound))));
        indicators_->setItem(r, 1, Cell(QString::fromStdString(CompoundName(compound))));
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto& indicator = columns[c].second;
            // An empty indicator name gets a warning and leaves the cell without an item.
            // SaveAsHtml exports such a cell as an empty td.
            if (indicator.empty()) {
                GetPlatform().MessageDlg(
                    Format("DEBUG: undefined col name in grid, col %d", {static_cast<int>(c) + 2}),
                    TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
                continue;
            }
            std::string text;
            // Only the status number is shown here. The text filled in by GetIndicatorStatus is
            // fetched again when the cell is clicked.
            int status = GetDomainManager()->GetIndicatorStatus(compound, indicator, text);
            indicators_->setItem(r, 2 + static_cast<int>(c),
                                 Cell(QString::number(status), StatusColor(status, true)));
        }
    }
}

void TCompoundStatusForm::SelectIndicatorCell(int row, int column) {
    const auto& columns = IndicatorColumns();
    // Clicks on the ID and Name columns, or outside the grid, leave the detail unchanged.
    if (row < 0 || row >= indicators_->rowCount() || column < 2 ||
        column >= 2 + static_cast<int>(columns.size()))
        return;
    auto* idCell = indicators_->item(row, 0);
    // The compound is found again through the ID text in column 0, so a row whose ID is empty or
    // unknown does nothing.
    auto compound = idCell ? GetDomainManager()->GetCompound(idCell->text().toStdString()) : nullptr;
    if (!compound)
        return;
    const auto& indicator = columns[column - 2].second;
    std::string text;
    GetDomainManager()->GetIndicatorStatus(compound, indicator, text);
    // Quotes are removed first and then semicolons become ", ". For example, "a";"b" becomes a, b.
    text = ReplaceAll(ReplaceAll(text, "\"", ""), ";", ", ");
    detail_->setText(QString::fromStdString(text));
    // The heading is the indicator in upper case followed by the quoted compound name, for example
    // GROUNDWATER - "name".
    heading_->setText(
        QString::fromStdString(Format("%s - \"%s\"", {UpperCase(indicator), CompoundName(compound)})));
}

QString TCompoundStatusForm::DetailHeading() const {
    return heading_->text();
}

QString TCompoundStatusForm::DetailText() const {
    return detail_->text();
}

QString TCompoundStatusForm::DefaultHtmlName() const {
    // Only the indicator tab (index 1) gets its own name. The property tab and the explanation tab
    // both propose the property file.
    return pages_->currentIndex() == 1 ? "CompoundIndicatorStatus.html" : "CompoundPropertyStatus.html";
}

void TCompoundStatusForm::SaveButtonClick() {
    QString start = QString::fromStdString(GetProgramFolders().OutputFolder) + DefaultHtmlName();
    // A cancelled dialog returns an empty string, and nothing is written.
    QString file = QFileDialog::getSaveFileName(this, "Save as HTML", start, "HTML files (*.html)");
    if (file.isEmpty())
        return;
    // The file is opened only when the export succeeded and the box is checked.
    if (SaveAsHtml(file) && openAfterExport_->isChecked())
        GetPlatform().OpenDocument(file.toStdString());
}

bool TCompoundStatusForm::SaveAsHtml(const QString& file) {
    // The explanation tab exports the property grid, as DefaultHtmlName already assumes.
    QTableWidget* grid = pages_->currentIndex() == 1 ? indicators_ : properties_;
    try {
        std::string html =
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
            EscapeMarkup(DefaultHtmlName().toStdString()) +
            "</title></head><body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
        const bool twoRows = grid == indicators_;
        // The indicator grid's headers hold "group\nname", so they are written as two header rows.
        // parts.value gives an empty cell when a header has no second line, as with ID and Name.
        for (int headerRow = 0; headerRow < (twoRows ? 2 : 1); ++headerRow) {
            html += "<tr>";
            for (int c = 0; c < grid->columnCount(); ++c) {
                auto text = grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString();
                auto parts = text.split('\n');
                QString part = twoRows ? parts.value(headerRow) : text;
                html += "<th>" + EscapeMarkup(part.toStdString()) + "</th>";
            }
            html += "</tr>\n";
        }
        for (int r = 0; r < grid->rowCount(); ++r) {
            html += "<tr>";
            for (int c = 0; c < grid->columnCount(); ++c) {
                auto* item = grid->item(r, c);
                std::string style;
                // Only cells given a colour by Cell carry a brush; the others get no bgcolor
                // attribute.
                if (item && item->background().style() != Qt::NoBrush)
                    style = " bgcolor=\"" + item->background().color().name().toStdString() + "\"";
                html += "<td" + style + ">" +
                        EscapeMarkup(item ? item->text().toStdString() : std::string()) + "</td>";
            }
            html += "</tr>\n";
        }
        html += "</table>\n</body></html>\n";
        // Errors from building the text or from writing the file go to the catch below, which
        // reports them and returns false.
        WriteFileAtomic(file.toStdString(), html);
        return true;
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(
            std::string("There was an error exporting the table to HTML.\r\n") + e.what(),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
}

}  // namespace mivo
