#pragma once

#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "studio/core/AttributeTree.h"
#include "studio/core/ResultSet.h"

class QAction;
class QLabel;
class QPrinter;
class QStackedWidget;
class QToolBar;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace mivo::studio {

/// The frame every result view shares: the title, a toolbar with copy, save, print and close, and
/// a collapsible tree of the result set's group values with which the user narrows the view to one
/// group. Selecting a node filters the result table while the view redraws. Views that have nothing
/// to draw for a selection show a short notice in place of their content.
class TfraAbstractView : public QWidget {
    Q_OBJECT
  public:
    explicit TfraAbstractView(QWidget* parent = nullptr);
    ~TfraAbstractView() override;

    /// Hands the view its result set (not owned) and builds the attribute tree, which selects the
    /// root and so draws the view.
    void ShowResultSet(TResultSet& set);

    virtual void SelectionChanged(const TAttributeNode& node);
    /// Redraws from the result set; errors are raised to the caller.
    virtual void Refresh() {}
    /// A picture of the view (copy, print, save as bitmap).
    virtual QImage GetImage();
    virtual void CopyToClipboard();
    virtual void Print(QPrinter& printer);
    /// ".bmp": the picture; ".csv": the result table as delimited text; other names: nothing.
    virtual void SaveToFile(const QString& fileName);
    virtual void SetResultSet(TResultSet* set) { resultSet_ = set; }
    /// The save dialog's filter in the "description|patterns|..." form and its default extension.
    virtual std::string SaveFilter() const {
        return "bitmap (*.bmp)|*.bmp|comma separated files (*.csv)|*.csv";
    }
    virtual QString DefaultExtension() const { return "csv"; }

    TResultSet* ResultSet() const { return resultSet_; }
    const TAttributeTree& Tree() const { return attributeTree_; }
    QTreeWidget* TreeWidget() const { return tree_; }
    /// Selects the tree node reached by the values given, from the root down ({} = the root).
    bool SelectPath(const std::vector<std::string>& values);
    QString TitleText() const;
    QString SelectionText() const;
    /// The caption of the selected tree node.
    QString SelectedCaption() const { return selectedCaption_; }
    /// The notice shown instead of the view's content, or "" while the content is shown.
    QString EmptyText() const;

    QAction* CopyAction() const { return copyAction_; }
    QAction* SaveAction() const { return saveAction_; }
    QAction* PrintAction() const { return printAction_; }
    QAction* CloseAction() const { return closeAction_; }

    /// The floating message centred on the window (created on first use), and hiding it.
    void ShowMessageWindow(const QString& text);
    void HideMessageWindow();
    QString MessageWindowText() const;

    /// Converts "description|patterns|description|patterns" into a Qt file dialog filter.
    static QString QtFilter(const std::string& delphiFilter);

  protected:
    /// Width of the selection tree beside the content, in pixels.
    void SetTreeWidth(int pixels);
    /// Where a view puts its content (below the title, right of the tree).
    void SetContent(QWidget* content);
    void ShowContent();
    void ShowEmptyState(const QString& text);
    void SetTitleText(const QString& text);

  private:
    void OnSave();
    void OnPrint();
    void OnTreeSelection();
    void FillTree(QTreeWidgetItem* item, const TAttributeNode& node);
    void MarkPath(QTreeWidgetItem* selected);

    TResultSet* resultSet_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TAttributeTree attributeTree_;
    std::map<QTreeWidgetItem*, const TAttributeNode*> nodes_;
    QString selectedCaption_;
    QLabel* title_;
    QLabel* selection_;
    QTreeWidget* tree_;
    QToolBar* toolbar_;
    QStackedWidget* stack_;
    QLabel* empty_;
    QWidget* content_ = nullptr;
    QAction* copyAction_;
    QAction* saveAction_;
    QAction* printAction_;
    QAction* closeAction_;
    QPointer<QWidget> messageWindow_;
    QLabel* messagePanel_ = nullptr;
    bool building_ = false;
    bool selectionHandled_ = false;
};

}  // namespace mivo::studio
