#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QGroupBox>

#include "core/framework/Interface.h"

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class IItemInfo;
class IIntfCollection;
class IIntfIndexedCollection;
class IPeriod;
class TGroupSelector;
class TObserverAdapter;

/// One list of a case's selections (crops, compounds or outputs): a check list of the selector's
/// entries or of its groups, with "Select All", "Unselect All" and a grouping menu.
class TListSelectionFrame : public QGroupBox {
    Q_OBJECT
  public:
    /// `load` is the selector's Load for a period.
    TListSelectionFrame(const QString& title, const QString& column, const QStringList& groupings,
                        const QString& hint, Ref<TGroupSelector> selector,
                        std::function<void(const Ref<IPeriod>&)> load, QWidget* parent = nullptr);
    ~TListSelectionFrame() override;

    void LoadItems(const Ref<IPeriod>& period);
    /// Removes every entry (the frame then shows an empty list); Modified is cleared.
    void Unload();
    void SetSelection(const Ref<IIntfCollection>& items);
    Ref<IIntfIndexedCollection> GetSelection();
    bool GetModified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    void SetEditable(bool editable);
    const Ref<TGroupSelector>& Selector() const { return selector_; }

    QTreeWidget* List() const { return list_; }
    QMenu* GroupingMenu() const { return groupingMenu_; }
    /// The grouping checked in the menu.
    QString Grouping() const;
    /// A click on row `row` as the user makes it: checks or unchecks the entry (or the whole group).
    void ClickRow(int row);
    QAction* SelectAllAction() const { return selectAll_; }
    QAction* UnselectAllAction() const { return unselectAll_; }

  private:
    void Update(const Ref<IInterface>& subject);
    void RebuildGroupingMenu();
    void RefreshList();
    void PaintRow(int row);

    Ref<TGroupSelector> selector_;
    std::function<void(const Ref<IPeriod>&)> load_;
    QTreeWidget* list_;
    QMenu* groupingMenu_;
    QActionGroup* groupingGroup_;
    QToolButton* groupingButton_;
    QAction* select_;
    QAction* selectAll_;
    QAction* unselectAll_;
    std::vector<Ref<IItemInfo>> rows_;
    std::shared_ptr<TObserverAdapter> observer_;
    bool editable_ = true;
    bool modified_ = false;
    bool refreshing_ = false;
};

}  // namespace mivo
