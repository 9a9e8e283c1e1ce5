/*
 * A check list that mirrors a group selector. The frame observes the selector: a change to one
 * entry repaints only that row and the group rows, and any other change rebuilds the grouping menu
 * and the whole list. User clicks on check boxes go back to the selector through ClickRow. rows_
 * holds the entries in the same order as the tree's top-level items. The refreshing_ flag keeps
 * the frame's own check-state writes from being taken as clicks. modified_ records that the
 * selector reported a change since the selection was last set or read.
 */
#include "mivo2010/ListSelectionFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/framework/AspectIntf.h"
#include "core/framework/GroupInfo.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/IntfList.h"
#include "core/framework/ItemInfo.h"
#include "core/framework/ObserverAdapter.h"
#include "core/project/GroupSelector.h"

namespace mivo {

namespace {

// Picks a display name in this order. A group that is IDescriptive uses its own name. Otherwise
// the entry's item gives its IDescriptive name, or failing that its IPersistent ID. The last
// fallback is the entry's text, or an empty string for a null entry.
QString EntryName(const Ref<IItemInfo>& entry) {
    if (auto descriptive = Supports<IDescriptive>(entry))  // a group names itself
        if (Supports<IGroupInfo>(entry))
            return QString::fromStdString(descriptive->GetName());
    auto item = entry ? entry->GetItem() : nullptr;
    if (auto descriptive = Supports<IDescriptive>(item))
        return QString::fromStdString(descriptive->GetName());
    if (auto persistent = Supports<IPersistent>(item))
        return QString::fromStdString(persistent->GetID());
    return entry ? QString::fromStdString(entry->GetText()) : QString();
}

}  // namespace

TListSelectionFrame::TListSelectionFrame(const QString& title, const QString& column,
                                         const QStringList& groupings, const QString& hint,
                                         Ref<TGroupSelector> selector,
                                         std::function<void(const Ref<IPeriod>&)> load, QWidget* parent)
    : QGroupBox(title, parent), selector_(std::move(selector)), load_(std::move(load)) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A hidden, always-checked action; ClickRow acts only while it is checked.
    select_ = bar->addAction("Select");
    select_->setCheckable(true);
    select_->setChecked(true);
    select_->setVisible(false);
    selectAll_ = bar->addAction("Select All");
    selectAll_->setObjectName("actSelectAll");
    unselectAll_ = bar->addAction("Unselect All");
    unselectAll_->setObjectName("actUnselectAll");
    groupingMenu_ = new QMenu(this);
    groupingGroup_ = new QActionGroup(this);
    for (const auto& name : groupings) {
        auto* entry = groupingMenu_->addAction(name);
        entry->setCheckable(true);
        groupingGroup_->addAction(entry);
    }
    // The first grouping starts checked, so Grouping names a grouping whenever the menu has any.
    if (!groupingMenu_->actions().isEmpty())
        groupingMenu_->actions().front()->setChecked(true);
    groupingButton_ = new QToolButton(bar);
    groupingButton_->setText("Grouping");
    groupingButton_->setMenu(groupingMenu_);
    groupingButton_->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(groupingButton_);
    layout->addWidget(bar);

    list_ = new QTreeWidget(this);
    list_->setHeaderLabels({column});
    list_->setRootIsDecorated(false);
    list_->setToolTip(hint);
    layout->addWidget(list_, 1);

    // Clears the selection before selecting all, so the selector goes through a full change from
    // nothing.
    connect(selectAll_, &QAction::triggered, this, [this] {
        selector_->SelectNone();
        selector_->SelectAll();
    });
    connect(unselectAll_, &QAction::triggered, this, [this] { selector_->SelectNone(); });
    connect(groupingMenu_, &QMenu::triggered, this, [this] { RefreshList(); });
    // Ignores check changes made while painting. It toggles the entry only when the box and the
    // entry disagree, so a repaint that sets the same state does not flip it back.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (refreshing_)
            return;
        int row = list_->indexOfTopLevelItem(item);
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (rows_[row]->GetSelected() != checked)
            ClickRow(row);
    });

    // The adapter forwards the selector's notifications to Update. The destructor disconnects and
    // detaches it, so nothing reaches a destroyed frame.
    observer_ = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); });
    Supports<IObservable>(Ref<IInterface>(selector_))->Attach(observer_);
}

TListSelectionFrame::~TListSelectionFrame() {
    observer_->Disconnect();
    Supports<IObservable>(Ref<IInterface>(selector_))->Detach(observer_);
}

void TListSelectionFrame::LoadItems(const Ref<IPeriod>& period) {
    load_(period);
}

void TListSelectionFrame::Unload() {
    selector_->Clear();
    modified_ = false;
}

void TListSelectionFrame::SetSelection(const Ref<IIntfCollection>& items) {
    selector_->Select(items);
    modified_ = false;
}

// Reading the selection counts as taking the changes, so Modified is cleared. Without a selector,
// the result is an empty list.
Ref<IIntfIndexedCollection> TListSelectionFrame::GetSelection() {
    modified_ = false;
    if (!selector_)
        return std::make_shared<TIntfList>();
    return selector_->GetSelectedItems();
}

void TListSelectionFrame::SetEditable(bool editable) {
    editable_ = editable;
    select_->setEnabled(editable);
    selectAll_->setEnabled(editable);
    unselectAll_->setEnabled(editable);
    // Repaints each row so the check boxes become checkable or not according to the new state.
    for (int r = 0; r < list_->topLevelItemCount(); ++r)
        PaintRow(r);
}

QString TListSelectionFrame::Grouping() const {
    auto* checked = groupingGroup_->checkedAction();
    return checked ? checked->text() : QString();
}

void TListSelectionFrame::Update(const Ref<IInterface>& subject) {
    modified_ = true;
    // A change to a single entry repaints the rows that hold it without rebuilding the list.
    if (auto entry = Supports<IItemInfo>(subject)) {
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
            if (rows_[r] == entry)
                PaintRow(r);
        // A member's change may change its group's row too.
        if (!Supports<IGroupInfo>(subject))
            for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
                if (Supports<IGroupInfo>(rows_[r]))
                    PaintRow(r);
        return;
    }
    // Any other change may alter the groupings or the entries, so both the menu and the list are
    // rebuilt.
    RebuildGroupingMenu();
    RefreshList();
}

void TListSelectionFrame::RebuildGroupingMenu() {
    auto names = selector_->GetGroupNames();
    // An empty name list keeps the current menu, which includes the groupings passed to the
    // constructor.
    if (names.empty())
        return;
    for (auto* action : groupingMenu_->actions()) {
        groupingGroup_->removeAction(action);
        groupingMenu_->removeAction(action);
        // The old actions are removed from the group and the menu at once, but their deletion
        // waits for the event loop.
        action->deleteLater();
    }
    for (const auto& name : names) {
        auto* entry = groupingMenu_->addAction(QString::fromStdString(name));
        entry->setCheckable(true);
        groupingGroup_->addAction(entry);
    }
    // The menu is rebuilt from scratch, so the checked grouping resets to the first name.
    groupingMenu_->actions().front()->setChecked(true);
}

void TListSelectionFrame::RefreshList() {
    refreshing_ = true;
    list_->setUpdatesEnabled(false);
    list_->clear();
    rows_.clear();
    Ref<IIntfIndexedCollection> source = selector_->GetGroups(Grouping().toStdString());
    // With no groups for the checked grouping, the list falls back to the plain entries.
    if (!source || source->GetCount() == 0)
        source = selector_->GetItemInfos();
    for (int i = source->First(); i <= source->Last(); ++i) {
        auto entry = Supports<IItemInfo>(source->GetItem(i));
        // Items without IItemInfo get no row, so rows_ and the tree rows stay index for index.
        if (!entry)
            continue;
        rows_.push_back(entry);
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, EntryName(entry));
        PaintRow(list_->topLevelItemCount() - 1);
    }
    list_->setUpdatesEnabled(true);
    refreshing_ = false;
}

void TListSelectionFrame::PaintRow(int r) {
    if (r < 0 || r >= list_->topLevelItemCount() || r >= static_cast<int>(rows_.size()))
        return;
    // The saved flag is restored rather than cleared, so a repaint inside RefreshList keeps the
    // list's guard set.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    auto* row = list_->topLevelItem(r);
    const auto& entry = rows_[r];
    const bool enabled = entry->GetEnabled();
    const bool selected = entry->GetSelected();
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The check box is offered only for enabled entries in an editable frame. Disabled entries are
    // shown greyed and, when selected, without the highlight.
    if (enabled && editable_)
        flags |= Qt::ItemIsUserCheckable;
    row->setFlags(flags);
    row->setCheckState(0, selected ? Qt::Checked : Qt::Unchecked);
    row->setBackground(0, enabled && selected ? QBrush(QColor(255, 203, 179)) : QBrush());
    row->setForeground(0, enabled ? QBrush() : QBrush(QColor(192, 192, 192)));
    refreshing_ = wasRefreshing;
}

void TListSelectionFrame::ClickRow(int r) {
    if (!editable_ || !select_->isChecked() || r < 0 || r >= static_cast<int>(rows_.size()))
        return;
    auto entry = rows_[r];
    // A disabled entry keeps its state; the repaint undoes any box the user has changed.
    if (!entry->GetEnabled()) {
        PaintRow(r);
        return;
    }
    const bool state = !entry->GetSelected();
    if (auto group = Supports<IGroupInfo>(entry)) {
        // The group's own flag and its enabled members are changed inside one
        // BeginUpdate/EndUpdate of the entry list.
        auto entries = Supports<IObservable>(selector_->GetItemInfos());
        entries->BeginUpdate();
        entry->SetSelected(state);
        group->SelectEnabled(state);
        entries->EndUpdate(nullptr);
    } else {
        entry->SetSelected(state);
    }
    PaintRow(r);
}

}  // namespace mivo
