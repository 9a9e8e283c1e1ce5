#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "core/framework/Interface.h"
#include "core/project/CaseEditor.h"
#include "core/project/CaseSnapshot.h"
#include "core/project/UnresolvedSelections.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace mivo {

class ICalculationSet;
class IProjectCase;
class TAreaSelectionFrame;
class TCaseEditorFrame;
class TListSelectionFrame;
class TPeriodSelectionFrame;

/// The facilitator's view of the case editor page.
class TCaseEditorAdapter : public virtual ICaseEditor {
  public:
    explicit TCaseEditorAdapter(TCaseEditorFrame* frame) : frame_(frame) {}
    void ShowPage() override;
    void SetMode(TEditMode mode) override;
    void LoadCase(const Ref<IProjectCase>& aCase) override;
    void Detach() { frame_ = nullptr; }

  private:
    TCaseEditorFrame* frame_;
};

/// The case editor page: name, owner, description, output folder and the three databases of one
/// case, its period, areas, compounds and crops, in view or edit mode.
class TCaseEditorFrame : public QWidget {
    Q_OBJECT
  public:
    explicit TCaseEditorFrame(QWidget* parent = nullptr);
    ~TCaseEditorFrame() override;

    void SetCase(const Ref<IProjectCase>& aCase);
    /// The held case, with the editor's values written into it first when they changed.
    Ref<IProjectCase> GetCase();
    bool HasUnsavedChanges();
    void SetEditable(bool editable);
    bool IsEditable() const { return editable_; }
    void StoreCase();
    /// The Save button: the period's two lists first, then the store step.
    void Save();
    void ClearChangeFlags();
    void ShowCaseEvaluation();
    bool IsDefinitionComplete();
    /// The name as the editor shows it.
    std::string EditedName() const;
    /// Chooses a database (0 MIVO, 1 COMPOUND, 2 USAGE) as the file button does, with `file` given.
    void ChooseDatabase(int kind, const QString& file);
    /// The output folder button with `folder` given.
    void ChooseOutputFolder(const QString& folder);
    /// "Cancel": puts the case back as it was when editing began (also after Evaluate), then the
    /// home page and an empty editor.
    void Cancel();
    /// The notice above the pages: why selections cannot be made (databases that fail their check)
    /// and which crops and compounds of the case its databases do not know; empty when all is well.
    QString Notice() const;
    /// True when the crop, compound and period frames hold this case's entries (its databases are
    /// valid); otherwise they are empty and disabled.
    bool SelectionsLoaded() const { return selectionsLoaded_; }

    Ref<ICaseEditor> EditorInterface() const { return adapter_; }
    QTabWidget* Pages() const { return pages_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* OwnerEdit() const { return owner_; }
    QLineEdit* OutputFolderEdit() const { return outputFolder_; }
    QLineEdit* DatabaseEdit(int kind) const { return databases_[kind]; }
    /// The what-if scenario of the case: "(none)" or a file of the installation's scenarios folder
    /// (the item's data is the file's path; empty for none).
    QComboBox* ScenarioCombo() const { return scenario_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    TPeriodSelectionFrame* PeriodFrame() const { return period_; }
    TAreaSelectionFrame* AreaFrame() const { return areas_; }
    TListSelectionFrame* CompoundFrame() const { return compounds_; }
    TListSelectionFrame* CropFrame() const { return crops_; }
    QString Title() const;
    QAction* EditAction() const { return edit_; }
    QAction* SaveAction() const { return save_; }
    QAction* EvaluateAction() const { return evaluate_; }

    /// The file dialog of the database buttons and the folder browser; tests replace them.
    std::function<QString(const QString& title, const QString& folder)> ChooseDatabaseFile;
    std::function<QString(const QString& folder)> ChooseFolder;
    /// Save as of the main window, for a store into a project that has no file yet; false when the
    /// user cancelled. Without it such a store writes nothing.
    std::function<bool()> SaveProjectAs;

  signals:
    void ShowPageRequested();
    void CancelRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ClearEditor();
    void ApplyEdits();
    void AutoSuggest();
    void ShowSelectionPages(bool visible);
    void DatabaseButtonClick(int kind);
    /// Empties and disables the crop, compound, output and period frames for a case whose
    /// databases cannot be read, so nothing of an earlier case stays in them.
    void UnloadSelections(const Ref<IProjectCase>& aCase);
    void EnableSelectionFrames();
    void ShowNotice();
    void TakeSnapshot();
    /// Offers "(none)", the scenario files of the installation and `current` (when it lies
    /// elsewhere), and selects `current`.
    void FillScenarios(const std::string& current);

    std::shared_ptr<TCaseEditorAdapter> adapter_;
    Ref<IProjectCase> case_;
    Ref<ICalculationSet> calculationSet_;
    bool editable_ = false;
    bool changed_ = false;
    bool loading_ = false;
    bool selectionsLoaded_ = false;
    /// Another database was chosen: the compounds (and crops) that depended on the old one go.
    bool dropCompounds_ = false;
    bool dropCrops_ = false;
    std::unique_ptr<TCaseSnapshot> snapshot_;
    bool projectModifiedAtSnapshot_ = false;
    TUnresolvedSelections unresolved_;

    QLabel* title_;
    QLabel* notice_;
    QTabWidget* pages_;
    QWidget* settingsPage_;
    QWidget* areaPage_;
    QWidget* listPage_;
    QLineEdit* name_;
    QLineEdit* owner_;
    QLineEdit* creationDate_;
    QLineEdit* outputFolder_;
    QToolButton* outputButton_;
    QLineEdit* databases_[3];
    QToolButton* databaseButtons_[3];
    QComboBox* scenario_;
    QCheckBox* autoSuggest_;
    QPlainTextEdit* description_;
    TPeriodSelectionFrame* period_;
    TAreaSelectionFrame* areas_;
    TListSelectionFrame* compounds_;
    TListSelectionFrame* crops_;
    TListSelectionFrame* outputs_;
    QAction* previous_;
    QAction* next_;
    QAction* edit_;
    QAction* save_;
    QAction* cancel_;
    QAction* evaluate_;
};

}  // namespace mivo
