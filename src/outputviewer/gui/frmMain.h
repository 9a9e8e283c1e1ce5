#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QMainWindow>

#include "outputviewer/core/ViewerSession.h"
#include "outputviewer/core/ValuesTableQuery.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QToolButton;

namespace mivo {

class TValuesTableModel;
class TReportGridModel;
class TViewerProgressWindow;

/// The output viewer's main window: four pages switched by actions ("Preview", "Report", "Help",
/// "log"), the toolbar and menus. Every decision and text comes from the session; the window shows
/// it, asks through the platform layer and runs long jobs off the interface thread.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    /// Chooses an output file to open; nothing when cancelled.
    using TOpenFileChooser = std::function<std::optional<std::string>()>;

    explicit TfrmMain(std::unique_ptr<TViewerSession> session, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TViewerSession& Session() { return *session_; }
    TValuesTableModel* ValuesModel() const { return model_; }
    TReportGridModel* ReportModel() const { return reportModel_; }
    TViewerProgressWindow* Progress() const { return progress_; }
    QTableView* ValuesView() const { return grdValues_; }

    /// Asks where and as what an export to a result server goes: the server's connection text, the
    /// data version's name, whether a version of that name is replaced. False when cancelled.
    using TServerExportChooser = std::function<bool(std::string& server, std::string& name, bool& replace)>;
    /// Replaces the dialog of an export to a result server (tests, scripted runs).
    void SetServerExportChooser(TServerExportChooser chooser) { serverChooser_ = std::move(chooser); }
    /// Replaces the file dialogs (tests, scripted runs).
    void SetOpenFileChooser(TOpenFileChooser chooser) { openChooser_ = std::move(chooser); }
    void SetSaveFileChooser(TViewerSession::TFileNameChooser chooser) { saveChooser_ = std::move(chooser); }
    /// Tables of at least this many rows are sorted, filtered and exported off the interface thread.
    void SetBackgroundThreshold(std::int64_t rows) { backgroundRows_ = rows; }

    // What the table's controls do.
    void LoadOutputFile(const std::string& fileName);
    void AddFilter(const TFilterCondition& condition);
    void ClearFilter();
    void SetFilterEnabled(bool enabled);
    void SortByColumn(int column, bool ascending);
    void GroupByColumn(int column);
    void SetColumnHidden(int column, bool hidden);
    void JumpToField(const QString& fieldName);
    void SelectCompound(const QString& compound);

  public slots:
    /// Another instance asked this one to come forward.
    void BringToFront();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateActions();
    void CreateMenusAndToolbar();
    QWidget* CreatePreviewPage();
    QWidget* CreateReportPage();
    void AfterLoad();
    void RefreshTexts();
    void SetMetaPanelShown(bool shown);
    void ApplyQuery(const TValuesTableQuery& query, bool filterChanged);
    void UpdateFilterBar();
    void UpdateSpans();
    void RestoreColumns();
    void ShowHeaderMenu(const QPoint& pos);
    void ShowColumnsMenu(QWidget* anchor);
    void AppendLog(const std::string& line);
    /// Runs a job of the session: off the interface thread when `background`, showing errors.
    bool RunJob(const std::function<void()>& job, bool background);
    bool LargeTable() const;

    void OpenLastOutputActionExecute();
    void OpenOutputFileActionExecute();
    void ReportViewActionExecute();
    void StartMivoStudioActionExecute();
    void SaveToMivoStudioActionExecute();
    void SaveToResultServerActionExecute(const std::string& server);
    bool AskServerExport(std::string& server, std::string& name, bool& replace);
    void LoadLastImportedDbActionExecute();
    void AboutActionExecute();
    void SaveReportClick();
    void SaveReportForAllClick();

    std::unique_ptr<TViewerSession> session_;
    TViewerProgressWindow* progress_;
    TOpenFileChooser openChooser_;
    TViewerSession::TFileNameChooser saveChooser_;
    TServerExportChooser serverChooser_;
    std::string lastServer_;
    std::int64_t backgroundRows_ = 50000;

    QTabWidget* pages_ = nullptr;
    QWidget* tabPreview_ = nullptr;
    QWidget* tabReport_ = nullptr;
    QWidget* tabHelp_ = nullptr;
    QWidget* tabLog_ = nullptr;

    QAction* actTableView_ = nullptr;
    QAction* actReportView_ = nullptr;
    QAction* actOpenLastOutput_ = nullptr;
    QAction* actOpenOutputFile_ = nullptr;
    QAction* actStartMivoStudio_ = nullptr;
    QAction* actSaveToMivoStudio_ = nullptr;
    QAction* actSaveToResultServer_ = nullptr;
    QAction* actHelp_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actAbout_ = nullptr;
    QAction* actOpenOutputFolder_ = nullptr;
    QAction* actOpenCsvFile_ = nullptr;
    QAction* actLoadLastImportedDb_ = nullptr;
    QAction* actGetOfficeVersion_ = nullptr;

    QPushButton* btnShowMeta_ = nullptr;
    QComboBox* cmbFieldList_ = nullptr;
    QLabel* lblFileInfo_ = nullptr;
    QPlainTextEdit* memMetaData_ = nullptr;
    QComboBox* cmbGroupBy_ = nullptr;
    QStackedWidget* stkTable_ = nullptr;
    QLabel* lblNoData_ = nullptr;
    QTableView* grdValues_ = nullptr;
    TValuesTableModel* model_ = nullptr;
    QFrame* pnlFilterBar_ = nullptr;
    QCheckBox* chkFilterActive_ = nullptr;
    QLabel* lblFilterText_ = nullptr;
    std::set<std::string> hiddenColumns_;

    QComboBox* cmbCompounds_ = nullptr;
    QTableView* grdReport_ = nullptr;
    TReportGridModel* reportModel_ = nullptr;

    QPlainTextEdit* memLog_ = nullptr;
    QTextBrowser* txtHelp_ = nullptr;
};

}  // namespace mivo
