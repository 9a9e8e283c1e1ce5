#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "studio/core/StringList.h"
#include "studio/gui/frmModelView.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace mivo::studio {

class TAggregatorProxy;
class TResultSet;
class TShapeButton;
class TfraBreakDownList;

/// The result explorer's main window: a four-page wizard (area, indicator, break-down,
/// visualization) that builds a result set through the aggregator proxy and shows it in a new
/// view window on every Show.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    enum TPage { pgArea = 0, pgIndicator = 1, pgBreakDown = 2, pgVisualization = 3 };

    TfrmMain(std::unique_ptr<TAggregatorProxy> proxy, bool debug, QWidget* parent = nullptr);
    ~TfrmMain() override;

    /// Fills the drop-downs and the break-down list from the proxy (also after another database).
    void Initialise();
    int Page() const;
    void GoToPage(int page);
    void Back();
    void Next();
    /// Builds the chosen result set and shows it; errors are shown and the wizard stays usable.
    void ShowSelection();
    /// Opens another result database (a file, or a result server's postgresql:// connection text with
    /// the data version to read, "" = the latest); on failure the previous one is restored and the
    /// error shown.
    bool OpenDatabase(const std::string& path, const std::string& dataVersion = "");
    void UpdateActions();

    TAggregatorProxy& Proxy() { return *proxy_; }
    bool DebugMode() const { return debug_; }
    QAction* BackAction() const { return backAction_; }
    QAction* NextAction() const { return nextAction_; }
    QAction* ShowAction() const { return showAction_; }
    TShapeButton* NextButton() const { return nextButton_; }
    QComboBox* AreaCombo() const { return cmbArea_; }
    QComboBox* UnitCombo() const { return cmbUnit_; }
    QComboBox* IndicatorCombo() const { return cmbIndicator_; }
    QComboBox* DetailCombo() const { return cmbDetail_; }
    QRadioButton* MapChoice() const { return rbMap_; }
    QRadioButton* OtherChoice() const { return rbOther_; }
    QRadioButton* VisMap() const { return rbVisMap_; }
    QRadioButton* VisTable() const { return rbTable_; }
    QRadioButton* VisCumulative() const { return rbCumulative_; }
    QRadioButton* VisPie() const { return rbPie_; }
    QRadioButton* VisTimeSeries() const { return rbTimeSeries_; }
    TfraBreakDownList* BreakDown() const { return breakDown_; }
    QPlainTextEdit* SqlLog() const { return sqlLog_; }
    QTableWidget* DataGrid() const { return dataGrid_; }
    QLabel* DataVersionLabel() const { return dataVersion_; }
    /// The data versions of a result server (hidden for a database file).
    QComboBox* DataVersionCombo() const { return cmbDataVersion_; }
    QLabel* VersionLabel() const { return version_; }

    /// Selects an entry of a drop-down by its name (not its caption); false when absent.
    bool SelectArea(const std::string& level);
    bool SelectUnit(const std::string& code);
    bool SelectIndicator(const std::string& name);
    bool SelectDetail(const std::string& level);
    /// The names of the detail drop-down's entries in their order.
    TStrings DetailLevels() const;

    /// What the last Show sent to the proxy and the window it opened.
    const TStrings& LastFilter() const { return lastFilter_; }
    const TStrings& LastGroupBy() const { return lastGroupBy_; }
    TfrmModelView* LastView() const { return lastView_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Runs a step that may read the database; a failure is shown and gives false.
    bool Attempt(const std::function<void()>& step);
    QWidget* BuildAreaPage();
    QWidget* BuildIndicatorPage();
    QWidget* BuildBreakDownPage();
    QWidget* BuildVisualizationPage();
    QWidget* Heading(const QString& title, const QString& text);
    void ConfigureProxy();
    void AreaChange();
    void EnterPage(int page);
    void CloseViews();
    void ChooseDatabase();
    void ChooseServer();
    void FillDataVersions();
    void DataVersionChange();
    void ShowDataGrid(TResultSet& set);
    static void FillCombo(QComboBox* combo, const TStrings& list, bool sorted);
    static bool SelectByName(QComboBox* combo, const TStrings& list, const std::string& name);
    static std::string SelectedName(const QComboBox* combo, const TStrings& list);

    std::unique_ptr<TAggregatorProxy> proxy_;
    bool debug_ = false;
    bool shownOnce_ = false;
    TStrings areaLevels_;
    TStrings areaUnits_;
    TStrings indicators_;
    TStrings detailLevels_;
    TStrings lastFilter_;
    TStrings lastGroupBy_;
    QPointer<TfrmModelView> lastView_;
    std::vector<QPointer<TfrmModelView>> views_;

    QStackedWidget* pages_;
    QLabel* version_;
    QToolButton* logo_;
    QComboBox* cmbArea_;
    QLabel* lblUnit_;
    QComboBox* cmbUnit_;
    QComboBox* cmbIndicator_;
    QRadioButton* rbMap_;
    QRadioButton* rbOther_;
    QLabel* lblDetail_;
    QComboBox* cmbDetail_;
    TfraBreakDownList* breakDown_;
    QRadioButton* rbVisMap_;
    QRadioButton* rbTable_;
    QRadioButton* rbCumulative_;
    QRadioButton* rbPie_;
    QRadioButton* rbTimeSeries_;
    TShapeButton* backButton_;
    TShapeButton* nextButton_;
    TShapeButton* showButton_;
    QLabel* dataVersion_;
    QComboBox* cmbDataVersion_;
    QWidget* debugPanel_;
    QPlainTextEdit* sqlLog_;
    QTableWidget* dataGrid_;
    QAction* backAction_;
    QAction* nextAction_;
    QAction* showAction_;
};

}  // namespace mivo::studio
