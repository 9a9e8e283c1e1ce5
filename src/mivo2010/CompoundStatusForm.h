#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTextBrowser;

namespace mivo {

/// "Compound status": for every loaded compound which properties are present, averaged or missing,
/// and which indicators can therefore be computed, coloured by status.
class TCompoundStatusForm : public QDialog {
    Q_OBJECT
  public:
    explicit TCompoundStatusForm(QWidget* parent = nullptr);

    /// Fills both grids from the domain manager; errors show their message.
    void Fill();
    /// The cell detail of the indicator grid (row and column of the table, 0-based).
    void SelectIndicatorCell(int row, int column);
    /// Writes the grid of the shown page to `file` as an HTML table; false after the error message.
    bool SaveAsHtml(const QString& file);
    /// The file name the save dialog proposes for the shown page.
    QString DefaultHtmlName() const;

    /// The colour of a status (both grids; `indicatorGrid` for the colour of unknown statuses).
    static QColor StatusColor(int status, bool indicatorGrid);
    /// The indicator columns: model group and indicator name, in grid order.
    static const std::vector<std::pair<std::string, std::string>>& IndicatorColumns();
    /// The property columns: header and property key.
    static const std::vector<std::pair<std::string, std::string>>& PropertyColumns();

    QTabWidget* Pages() const { return pages_; }
    QTableWidget* PropertyGrid() const { return properties_; }
    QTableWidget* IndicatorGrid() const { return indicators_; }
    QString DetailHeading() const;
    QString DetailText() const;

  private:
    void FillProperties();
    void FillIndicators();
    void SaveButtonClick();

    QTabWidget* pages_;
    QTableWidget* properties_;
    QTableWidget* indicators_;
    QLabel* heading_;
    QLineEdit* detail_;
    QTextBrowser* explanation_;
    QCheckBox* openAfterExport_;
};

}  // namespace mivo
