#pragma once

#include <memory>

#include <QWidget>

#include "core/framework/Interface.h"

class QLineEdit;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class IProject;
class IProjectCase;
class TItemSelector;
class TObserverAdapter;

/// The left panel of the main window: the open project's name, its cases (the active one on red),
/// and the description of the selected case. It follows the project facilitator.
class TCaseSelectionFrame : public QWidget {
    Q_OBJECT
  public:
    explicit TCaseSelectionFrame(QWidget* parent = nullptr);
    ~TCaseSelectionFrame() override;

    void RefreshCases(const Ref<IProject>& project);
    /// The case of the only selected row; empty when none or several rows are selected.
    Ref<IProjectCase> GetSelectedCase() const;
    /// Selects the row of a case (tests, and the case selection dialog's start).
    void SelectCase(const Ref<IProjectCase>& aCase);
    void SetDescriptionVisible(bool visible);
    QTreeWidget* CaseList() const { return list_; }
    QWidget* DescriptionPanel() const { return descriptionPanel_; }
    QString ProjectName() const;
    QString Description() const;
    /// Double-click: the case is opened in the editor in view mode.
    void OpenCase(QTreeWidgetItem* row);

  signals:
    /// A case was opened by double-click (the main window clears the editor's change flags).
    void CaseOpened();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Update(const Ref<IInterface>& subject);
    void SelectionChanged();
    void PaintRows();

    QLineEdit* name_;
    QTreeWidget* list_;
    QWidget* descriptionPanel_;
    QTextEdit* description_;
    Ref<TItemSelector> entries_;
    std::shared_ptr<TObserverAdapter> observer_;
    bool refreshing_ = false;
    std::weak_ptr<IProjectCase> shownActive_;  ///< the active case at the last refresh
};

}  // namespace mivo
