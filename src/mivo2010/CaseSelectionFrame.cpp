/*
 * Lists the cases of a project, shows the project's name above the list and the selected case's
 * description below it, and follows the project facilitator through an observer that the
 * constructor attaches and the destructor detaches. RefreshCases rebuilds the item selector's
 * entries and the tree rows together, in the same order, so row r stays paired with entry
 * First()+r. PaintRows, SelectionChanged, GetSelectedCase, SelectCase and OpenCase all look cases
 * up through that pairing. Double-clicking a row opens its case in view mode. Double-clicking the
 * name field opens the project properties.
 */
#include "mivo2010/CaseSelectionFrame.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Platform.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ItemInfo.h"
#include "core/framework/ItemSelector.h"
#include "core/framework/ObserverAdapter.h"
#include "core/project/CalculationSet.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"

namespace mivo {

namespace {

// Data role under which each row keeps the index its case has in the project's case collection.
constexpr int kEntryRole = Qt::UserRole + 1;

}  // namespace

TCaseSelectionFrame::TCaseSelectionFrame(QWidget* parent)
    : QWidget(parent), entries_(std::make_shared<TItemSelector>()) {
    setObjectName("CaseSelectionFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* projectBox = new QGroupBox("Project", this);
    auto* projectLayout = new QVBoxLayout(projectBox);
    projectLayout->addWidget(new QLabel("Name:", projectBox));
    name_ = new QLineEdit(projectBox);
    name_->setObjectName("edtProjectName");
    name_->setReadOnly(true);
    // Lets eventFilter catch double clicks on the read-only name field.
    name_->installEventFilter(this);
    projectLayout->addWidget(name_);
    projectLayout->addWidget(new QLabel("Case(s):", projectBox));
    list_ = new QTreeWidget(projectBox);
    list_->setObjectName("lvCases");
    list_->setHeaderLabels({"Name"});
    list_->setRootIsDecorated(false);
    // Several rows may be selected at once, but GetSelectedCase then yields null because it
    // accepts exactly one.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Long case names stay readable: the column is as wide as the longest name, with a scroll bar.
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    projectLayout->addWidget(list_, 1);
    layout->addWidget(projectBox, 2);

    descriptionPanel_ = new QGroupBox("Case", this);
    auto* caseLayout = new QVBoxLayout(descriptionPanel_);
    caseLayout->addWidget(new QLabel("Description:", descriptionPanel_));
    description_ = new QTextEdit(descriptionPanel_);
    description_->setObjectName("reDescription");
    description_->setReadOnly(true);
    caseLayout->addWidget(description_);
    layout->addWidget(descriptionPanel_, 1);

    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) { OpenCase(row); });

    auto facilitator = GetProjectFacilitator();
    // Every notification from the facilitator goes to Update. The lambda captures this, so the
    // destructor disconnects it before detaching.
    observer_ = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); });
    Supports<IObservable>(Ref<IInterface>(facilitator))->Attach(observer_);
    // Fills the list at once, without waiting for the first notification.
    RefreshCases(facilitator->GetActiveProject());
}

TCaseSelectionFrame::~TCaseSelectionFrame() {
    observer_->Disconnect();
    if (auto facilitator = GetProjectFacilitator())
        Supports<IObservable>(Ref<IInterface>(facilitator))->Detach(observer_);
}

void TCaseSelectionFrame::Update(const Ref<IInterface>& subject) {
    // State notifications change nothing that the list shows, so they cause no rebuild.
    if (Supports<IState>(subject))
        return;
    // A notifying project is shown as it is, even when it is not the facilitator's active project.
    if (auto project = Supports<IProject>(subject)) {
        RefreshCases(project);
        return;
    }
    // Anything else (the facilitator, a case of the project): show the active project again, which
    // also repaints the active case's row.
    RefreshCases(GetProjectFacilitator()->GetActiveProject());
}

void TCaseSelectionFrame::RefreshCases(const Ref<IProject>& project) {
    // Stops SelectionChanged while rows are cleared and reselected one by one. It runs once at the
    // end instead.
    refreshing_ = true;
    // Read before the list is cleared, which destroys the current selection.
    auto previous = GetSelectedCase();
    auto active = project ? project->GetActiveCase() : nullptr;
    // A new active case (Select case, View, Edit, a double click) takes the selection, so the case
    // actions act on the case that is shown; otherwise the user's own selection stays.
    const bool activeChanged = active != shownActive_.lock();
    shownActive_ = active;
    // Example: if the active case moves from A to B, B is selected. If A stays active and the user
    // had selected C, C stays selected. If nothing or several rows were selected, previous is null
    // and A is selected.
    const auto selected = activeChanged && active ? active : (previous ? previous : active);
    auto entries = entries_->GetItemInfos();
    auto observable = Supports<IObservable>(entries);
    // The selector's entries are cleared and refilled between BeginUpdate and EndUpdate.
    observable->BeginUpdate();
    entries->Clear();
    list_->clear();
    description_->clear();
    if (project) {
        auto descriptive = Supports<IDescriptive>(project);
        name_->setText(QString::fromStdString(descriptive ? descriptive->GetName() : std::string()));
        auto cases = project->GetCases();
        // First to Last is inclusive. Items that are not cases get neither an entry nor a row,
        // which keeps the rows and the entries paired.
        for (int i = cases->First(); i <= cases->Last(); ++i) {
            auto aCase = Supports<IProjectCase>(cases->GetItem(i));
            if (!aCase)
                continue;
            auto info = entries_->AddItem(aCase);
            auto* row = new QTreeWidgetItem(list_);
            auto caseName = Supports<IDescriptive>(aCase);
            const QString text = QString::fromStdString(caseName ? caseName->GetName() : std::string());
            row->setText(0, text);
            row->setToolTip(0, text);
            row->setData(0, kEntryRole, i);
            // Pointer identity decides which row is selected; at most one row matches.
            if (aCase == selected)
                row->setSelected(true);
            // Copies the row's selection into its entry by hand, because SelectionChanged is
            // suppressed until the loop ends.
            if (info)
                info->SetSelected(row->isSelected());
        }
    } else {
        name_->clear();
    }
    observable->EndUpdate(nullptr);
    refreshing_ = false;
    // PaintRows marks the facilitator's active case, not the active case of the project passed in.
    PaintRows();
    SelectionChanged();
}

void TCaseSelectionFrame::PaintRows() {
    auto project = GetProjectFacilitator()->GetActiveProject();
    auto active = project ? project->GetActiveCase() : nullptr;
    auto entries = entries_->GetItemInfos();
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        auto* row = list_->topLevelItem(r);
        // Row r pairs with entry First()+r, as RefreshCases built them.
        auto info = Supports<IItemInfo>(entries->GetItem(entries->First() + r));
        auto aCase = info ? Supports<IProjectCase>(info->GetItem()) : nullptr;
        const bool isActive = aCase && aCase == active;
        row->setBackground(0, isActive ? QBrush(Qt::red) : QBrush());
        row->setForeground(0, isActive ? QBrush(Qt::white) : QBrush());
        QString marks;
        // The active row is shown in white on red with a leading triangle and a space.
        if (isActive)
            marks += QString::fromUtf8("\u25B6 ");
        // A case with an invalid calculation set gets a warning tooltip and icon. Every other
        // row's tooltip is set empty, replacing the name set in RefreshCases.
        if (aCase && !aCase->IsCalculationSetValid())
            row->setToolTip(0, "The calculation set of this case is not valid");
        else
            row->setToolTip(0, QString());
        row->setIcon(0, aCase && !aCase->IsCalculationSetValid()
                            ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)
                            : QIcon());
        auto text = row->text(0);
        // Strips any earlier two-character mark first, so repeated painting never stacks
        // triangles.
        if (text.startsWith(QString::fromUtf8("\u25B6 ")))
            text = text.mid(2);
        row->setText(0, marks + text);
    }
}

void TCaseSelectionFrame::SelectionChanged() {
    // Skipped during a rebuild, because the rows and entries are only partly filled then.
    if (refreshing_)
        return;
    auto entries = entries_->GetItemInfos();
    // Copies every row's selection state to its entry, so the selector matches the list.
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        auto info = Supports<IItemInfo>(entries->GetItem(entries->First() + r));
        if (info)
            info->SetSelected(list_->topLevelItem(r)->isSelected());
    }
    auto aCase = GetSelectedCase();
    auto descriptive = Supports<IDescriptive>(aCase);
    // Shows the description of the single selected case; with no selection or several, the box is
    // emptied.
    description_->setPlainText(descriptive ? QString::fromStdString(descriptive->GetDescription())
                                           : QString());
}

Ref<IProjectCase> TCaseSelectionFrame::GetSelectedCase() const {
    auto selected = list_->selectedItems();
    // Zero selected rows or more than one give null.
    if (selected.size() != 1)
        return nullptr;
    int index = list_->indexOfTopLevelItem(selected.front());
    auto entries = entries_->GetItemInfos();
    auto info = Supports<IItemInfo>(entries->GetItem(entries->First() + index));
    return info ? Supports<IProjectCase>(info->GetItem()) : nullptr;
}

void TCaseSelectionFrame::SelectCase(const Ref<IProjectCase>& aCase) {
    auto entries = entries_->GetItemInfos();
    // Selects every row whose entry holds aCase. A null or unknown case leaves nothing selected.
    // The change fires itemSelectionChanged, which reaches SelectionChanged.
    list_->clearSelection();
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        auto info = Supports<IItemInfo>(entries->GetItem(entries->First() + r));
        if (info && info->GetItem() == aCase)
            list_->topLevelItem(r)->setSelected(true);
    }
}

void TCaseSelectionFrame::OpenCase(QTreeWidgetItem* row) {
    if (!row)
        return;
    int index = list_->indexOfTopLevelItem(row);
    auto entries = entries_->GetItemInfos();
    auto info = Supports<IItemInfo>(entries->GetItem(entries->First() + index));
    auto aCase = info ? Supports<IProjectCase>(info->GetItem()) : nullptr;
    if (!aCase)
        return;
    auto facilitator = GetProjectFacilitator();
    try {
        // The case is made active before being opened in view mode. If either call throws, the
        // error is shown, CaseOpened is not emitted, and the case may already be active.
        aCase->SetActive(true);
        facilitator->EditCase(TEditMode::View, aCase);
    } catch (const std::exception& e) {
        GetPlatform().MessageDlg(
            std::string("The selected case can't be opened, due to the following reason:\r\r") + e.what(),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort});
        return;
    }
    // Opening a case does not mark the project as changed.
    if (auto project = facilitator->GetActiveProject())
        project->SetModified(false);
    emit CaseOpened();
}

bool TCaseSelectionFrame::eventFilter(QObject* watched, QEvent* event) {
    // Double-clicking the project name opens the project properties in edit mode. Returning true
    // consumes the event, also after an error message.
    if (watched == name_ && event->type() == QEvent::MouseButtonDblClick) {
        try {
            GetProjectFacilitator()->ShowProjectProperties(TEditMode::Edit);
        } catch (const std::exception& e) {
            GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCaseSelectionFrame::SetDescriptionVisible(bool visible) {
    descriptionPanel_->setVisible(visible);
}

QString TCaseSelectionFrame::ProjectName() const {
    return name_->text();
}

// The shown description, empty unless exactly one case is selected.
QString TCaseSelectionFrame::Description() const {
    return description_->toPlainText();
}

}  // namespace mivo
