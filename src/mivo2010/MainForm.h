#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "core/framework/Interface.h"

class QAction;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTextBrowser;
class QTimer;

namespace mivo {

class IProject;
class IProjectCase;
class TCaseEditorFrame;
class TCaseSelectionFrame;
class TCalculationFrame;
class TDebugForm;
class TProgressForm;
class TObserverAdapter;

/// The main window of the model application: tool bar, left panel with the case selection frame,
/// the pages (home, case editor, calculation screen), status bar with the memory in use, and the
/// actions of the project and case menus.
class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    /// `arguments` are the command-line arguments after the program name (they show in the caption).
    explicit TMainForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    /// The action named like its handler ("ProjectOpenAction", "actViewOutput", ...).
    QAction* Action(const QString& name) const;
    /// The caption as the rule makes it now.
    QString BuildCaption() const;
    /// Recomputes the enabled state of every action (nothing changes while a calculation runs).
    void UpdateActions();

    TCaseEditorFrame* CaseEditor() const { return caseEditor_; }
    TCalculationFrame* Calculation() const { return calculation_; }
    TCaseSelectionFrame* CaseSelection() const { return caseSelection_; }
    QStackedWidget* Pages() const { return pages_; }
    QWidget* LeftPanel() const { return leftPanel_; }
    QString MemoryText() const;
    TDebugForm* DebugWindow() const { return debugForm_; }
    TProgressForm* ProgressWindow() const { return progress_; }

    void ShowHomePage();
    void ShowCaseEditorPage();
    void ShowCalculationPage();

    /// The calculation screen switches the project and case actions off for a run and on after it.
    void SetRunActionsEnabled(bool enabled);

    /// Asks the project-changes question when needed; false when the user cancels.
    bool ConfirmProjectChanges();
    /// Asks about unsaved changes, then closes the open project; false when the user cancelled.
    bool CloseCurrentProject();
    /// Asks the case-changes question when the editor holds unsaved changes; false on Cancel.
    bool ConfirmCaseChanges();
    /// Save as: asks for a file name (suggested from the project name) and saves there; false when
    /// the user cancelled.
    bool SaveProjectAs();

    /// The file dialogs; tests replace them to answer without a window.
    std::function<QString(const QString& title, const QString& folder)> ChooseOpenFile;
    std::function<QString(const QString& title, const QString& folder)> ChooseSaveFile;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QAction* MakeAction(const QString& name, const QString& caption, const QString& hint,
                        void (TMainForm::*handler)());
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildPages();
    void Observe(bool attach);
    void SubjectChanged(const Ref<IInterface>& subject);
    void RefreshCaption();
    /// The progress window ("Bezig ...") of loads started by an action; hidden when the action ends.
    void ShowProgress(int percent, const std::string& message);
    void HideProgress();
    void RefreshMemory();
    void ReopenLastProject();
    Ref<IProjectCase> SelectedCase() const;
    /// Activates the selected case and shows it in view mode; false after the error message.
    bool ActivateAndView(const Ref<IProjectCase>& aCase);
    void DatabaseIncomplete(const Ref<IProjectCase>& aCase);

    void ProjectNewActionExecute();
    void ProjectOpenActionExecute();
    void ProjectSaveActionExecute();
    void ProjectSaveAsActionExecute();
    void ProjectCloseActionExecute();
    void ProjectPropertiesActionExecute();
    void ApplicationExitActionExecute();
    void CaseSelectActionExecute();
    void CaseNewActionExecute();
    void CaseReviewActionExecute();
    void CaseEditActionExecute();
    void CaseSaveActionExecute();
    void CaseRemoveActionExecute();
    void CaseEvaluateActionExecute();
    void CalculationStartActionExecute();
    void actHomeExecute();
    void ToggleProjectViewActionExecute();
    void ToggleCaseDescriptionViewActionExecute();
    void actViewCompoundStatusExecute();
    void actViewOutputExecute();
    void actOpenMivoDataFolderExecute();
    void actViewIniFileExecute();
    void actViewMVRLogFileExecute();
    void actEditParametersExecute();
    void actCheckInstallationExecute();
    void CalculationShowDebugWindowExecute();
    void SoftwareManualActionExecute();
    void DocumentationActionExecute();
    /// Opens a shipped help page, or says which file is missing or could not be opened.
    void OpenHelpPage(const std::string& fileName);
    void AboutActionExecute();
    void NoEffect() {}

    QStringList arguments_;
    std::map<QString, QAction*> actions_;
    QStackedWidget* pages_ = nullptr;
    QTextBrowser* homeBrowser_ = nullptr;
    QWidget* leftPanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TCaseSelectionFrame* caseSelection_ = nullptr;
    TCaseEditorFrame* caseEditor_ = nullptr;
    TCalculationFrame* calculation_ = nullptr;
    TDebugForm* debugForm_ = nullptr;
    TProgressForm* progress_ = nullptr;
    QLabel* memoryPanel_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    QTimer* memoryTimer_ = nullptr;
    QTimer* updateTimer_ = nullptr;
    std::shared_ptr<TObserverAdapter> observer_;
    bool runningOutputViewer_ = false;
};

}  // namespace mivo
