#include "mivo2010/AreaSelectionFrame.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Error.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ItemInfo.h"
#include "core/framework/ObserverAdapter.h"
#include "core/project/AreaSelector.h"

namespace mivo {

TAreaSelectionFrame::TAreaSelectionFrame(QWidget* parent)
    : QGroupBox("Areas ", parent), selector_(std::make_shared<TAreaSelector>()) {
    setObjectName("AreaSelectionFrame");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    scaleLabel_ = new QLabel("Selected scale level: ", this);
    top->addWidget(scaleLabel_);
    scale_ = new QComboBox(this);
    scale_->setObjectName("cbScale");
    scale_->addItems({"Country", "Region"});
    top->addWidget(scale_);
    top->addStretch(1);
    layout->addLayout(top);
    auto* bar = new QToolBar(this);
    unselect_ = bar->addAction("Unselect");
    unselect_->setObjectName("actUnselect");
    layout->addWidget(bar);
    picked_ = new QListWidget(this);
    picked_->setObjectName("lbPicked");
    layout->addWidget(picked_, 1);
    nameLabel_ = new QLabel(".. select area to see its name ..", this);
    nameLabel_->setObjectName("lblName");
    layout->addWidget(nameLabel_);

    connect(unselect_, &QAction::triggered, this, [this] { Unselect(); });
    connect(scale_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < legends_.size())
            ShowLegend(legends_[index]);
        Unselect();
    });
    connect(picked_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            nameLabel_->setText(text);
    });

    observer_ = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); });
    selector_->Attach(observer_);
}

TAreaSelectionFrame::~TAreaSelectionFrame() {
    observer_->Disconnect();
    selector_->Detach(observer_);
}

void TAreaSelectionFrame::LoadAreas(const Ref<IPeriod>& period) {
    MIVO_ASSERT_MSG(selector_ != nullptr, "AreaSelector not assigned!", "View\\AreaSelectionFrame");
    selector_->Load(period);
    RebuildGroupsMenu();
}

void TAreaSelectionFrame::SetSelection(const Ref<IIntfCollection>& areas) {
    auto entries = Supports<IObservable>(selector_->GetItemInfos());
    entries->BeginUpdate();
    selector_->Clear();
    if (areas) {
        auto iterator = areas->GetIterator();
        while (!iterator->IsDone()) {
            auto area = iterator->NextItem();
            if (auto info = selector_->AddItem(area))
                info->SetSelected(true);
        }
    }
    entries->EndUpdate(selector_);
    modified_ = false;
    RefreshPicked();
}

Ref<IIntfIndexedCollection> TAreaSelectionFrame::GetSelection() {
    modified_ = false;
    return selector_->GetSelectedItems();
}

void TAreaSelectionFrame::SetEditable(bool editable) {
    editable_ = editable;
    unselect_->setEnabled(editable);
    scale_->setEnabled(editable);
}

void TAreaSelectionFrame::Unselect() {
    if (selector_->GetItemInfos()->GetCount() > 0)
        selector_->Clear();
    RefreshPicked();
}

void TAreaSelectionFrame::RebuildGroupsMenu() {
    MIVO_ASSERT_MSG(selector_ != nullptr, "AreaSelector not assigned!", "View\\AreaSelectionFrame");
    auto legends = selector_->GetLegends();
    legends_.clear();
    for (int i = legends->First(); i <= legends->Last(); ++i)
        if (auto descriptive = Supports<IDescriptive>(legends->GetItem(i)))
            legends_ << QString::fromStdString(descriptive->GetName());
    if (!legends_.isEmpty()) {
        scale_->setCurrentIndex(0);
        ShowLegend(legends_.front());
    }
}

void TAreaSelectionFrame::ShowLegend(const QString& name) {
    MIVO_ASSERT_MSG(selector_ != nullptr, "AreaSelector not assigned!", "View\\AreaSelectionFrame");
    scaleLabel_->setText(name.isEmpty() ? QString("No map available") : "Scale: " + name);
}

QString TAreaSelectionFrame::ScaleText() const {
    return scaleLabel_->text();
}

void TAreaSelectionFrame::Update(const Ref<IInterface>&) {
    switch (selector_->GetLastChange()) {
        case 5:
        case 6:
            modified_ = true;
            RefreshPicked();
            break;
        case 0:
            RebuildGroupsMenu();
            break;
        default:
            RefreshPicked();
            break;
    }
}

void TAreaSelectionFrame::RefreshPicked() {
    picked_->clear();
    auto selected = selector_->GetSelectedItems();
    for (int i = selected->First(); i <= selected->Last(); ++i) {
        auto item = selected->GetItem(i);
        QString text;
        if (auto persistent = Supports<IPersistent>(item))
            text = QString::fromStdString(persistent->GetID());
        if (auto descriptive = Supports<IDescriptive>(item); descriptive && !descriptive->GetName().empty())
            text += ": " + QString::fromStdString(descriptive->GetName());
        picked_->addItem(text);
    }
}

}  // namespace mivo
