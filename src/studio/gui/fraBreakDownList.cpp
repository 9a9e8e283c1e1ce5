/*
 * Builds the break-down tree from the proxy: one node per dimension, each holding a "none" choice
 * followed by the dimension's levels. Every item shows its caption and stores its name under
 * kNameRole. Check marks are drawn as radio buttons, and OnItemChanged keeps exactly one choice
 * checked per dimension. The updating_ flag keeps the code's own check changes from re-entering
 * that handler. GroupBy reads the selected choices back for aggregation.
 */
#include "studio/gui/fraBreakDownList.h"

#include <QBrush>
#include <QApplication>
#include <QColor>
#include <QProxyStyle>
#include <QStyleOption>

#include "common/TextUtils.h"
#include "studio/core/AggregatorProxy.h"

namespace mivo::studio {

namespace {
// A role of its own keeps the level name apart from the caption that is displayed.
constexpr int kNameRole = Qt::UserRole + 1;

/// Draws the choices' check marks as radio buttons: one level per dimension is chosen, and the
/// marks say so.
class TRadioMarkStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Only the item-view check indicator is swapped for the radio-button indicator; every
        // other primitive is drawn as usual.
        QProxyStyle::drawPrimitive(
            element == PE_IndicatorItemViewItemCheck ? PE_IndicatorRadioButton : element, option, painter,
            widget);
    }
};
}  // namespace

TfraBreakDownList::TfraBreakDownList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    // The proxy style is based on the application's current style, so only the check marks look
    // different. It is parented to the list because setStyle does not take ownership.
    auto* radioStyle = new TRadioMarkStyle(QApplication::style()->name());
    radioStyle->setParent(this);
    setStyle(radioStyle);
    connect(this, &QTreeWidget::itemChanged, this, &TfraBreakDownList::OnItemChanged);
}

void TfraBreakDownList::Build(TAggregatorProxy& proxy) {
    // Without this flag, the setCheckState calls below would emit itemChanged and run
    // OnItemChanged while the tree is half built.
    updating_ = true;
    clear();
    const TStrings& dimensions = proxy.Dimensions();
    for (int d = 0; d < static_cast<int>(dimensions.size()); ++d) {
        auto* node = new QTreeWidgetItem(this);
        node->setText(0, QString::fromStdString(CaptionOf(dimensions[static_cast<std::size_t>(d)])));
        node->setData(0, kNameRole, QString::fromStdString(NameOf(dimensions[static_cast<std::size_t>(d)])));
        // A dimension node can be neither checked nor selected; only its choices can.
        node->setFlags(Qt::ItemIsEnabled);
        TStrings levels;
        proxy.GetDimensionLevels(d, levels);
        // "none" is always child 0. ShowLevelsAfter skips it and always shows it, and
        // VisibleLevels lists it first. It is written as kNone=caption, in the same form as the
        // proxy's entries.
        levels.insert(levels.begin(), std::string(kNone) + "=none (lump all together)");
        for (const auto& level : levels) {
            auto* choice = new QTreeWidgetItem(node);
            choice->setText(0, QString::fromStdString(CaptionOf(level)));
            choice->setData(0, kNameRole, QString::fromStdString(NameOf(level)));
            choice->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            choice->setCheckState(0, NameOf(level) == kNone ? Qt::Checked : Qt::Unchecked);
            choice->setBackground(0, QBrush(QColor(0xCE, 0xEB, 0xF7)));
        }
        node->setExpanded(true);
    }
    updating_ = false;
}

std::string TfraBreakDownList::DimensionName(int dimension) const {
    const QTreeWidgetItem* node = topLevelItem(dimension);
    return node ? node->data(0, kNameRole).toString().toStdString() : std::string();
}

void TfraBreakDownList::SetDimensionHidden(int dimension, bool hidden) {
    if (QTreeWidgetItem* node = topLevelItem(dimension))
        node->setHidden(hidden);
}

bool TfraBreakDownList::DimensionHidden(int dimension) const {
    const QTreeWidgetItem* node = topLevelItem(dimension);
    // An index outside the dimensions counts as hidden.
    return !node || node->isHidden();
}

void TfraBreakDownList::ShowLevelsAfter(int dimension, const std::string& level) {
    QTreeWidgetItem* node = topLevelItem(dimension);
    if (!node)
        return;
    updating_ = true;
    bool after = false;
    bool selectedHidden = false;
    // A choice is shown only after an earlier choice has matched `level`, so the matching level
    // itself is hidden. For example, with levels country, region and town, "country" leaves none,
    // region and town shown. A level that is not found hides every level and leaves only "none".
    for (int i = 1; i < node->childCount(); ++i) {
        QTreeWidgetItem* choice = node->child(i);
        const bool show = after;
        choice->setHidden(!show);
        // updating_ blocks OnItemChanged, so this loop must restore the one-checked rule by
        // itself: a hidden checked choice is unchecked here and "none" is checked below.
        if (!show && choice->checkState(0) == Qt::Checked) {
            choice->setCheckState(0, Qt::Unchecked);
            selectedHidden = true;
        }
        if (SameText(choice->data(0, kNameRole).toString().toStdString(), level))
            after = true;
    }
    if (node->childCount() > 0) {
        node->child(0)->setHidden(false);
        if (selectedHidden)
            node->child(0)->setCheckState(0, Qt::Checked);
    }
    updating_ = false;
}

TStrings TfraBreakDownList::VisibleLevels(int dimension) const {
    TStrings levels;
    const QTreeWidgetItem* node = topLevelItem(dimension);
    for (int i = 0; node && i < node->childCount(); ++i) {
        if (!node->child(i)->isHidden())
            levels.push_back(node->child(i)->data(0, kNameRole).toString().toStdString());
    }
    return levels;
}

std::string TfraBreakDownList::SelectedLevel(int dimension) const {
    const QTreeWidgetItem* node = topLevelItem(dimension);
    for (int i = 0; node && i < node->childCount(); ++i) {
        // The first checked choice wins. An index outside the dimensions, or a dimension with
        // nothing checked, gives kNone.
        if (node->child(i)->checkState(0) == Qt::Checked)
            return node->child(i)->data(0, kNameRole).toString().toStdString();
    }
    return kNone;
}

std::string TfraBreakDownList::SelectedCaption(int dimension) const {
    const QTreeWidgetItem* node = topLevelItem(dimension);
    for (int i = 0; node && i < node->childCount(); ++i) {
        if (node->child(i)->checkState(0) == Qt::Checked)
            return node->child(i)->text(0).toStdString();
    }
    return std::string();
}

bool TfraBreakDownList::Select(int dimension, const std::string& level) {
    QTreeWidgetItem* node = topLevelItem(dimension);
    for (int i = 0; node && i < node->childCount(); ++i) {
        QTreeWidgetItem* choice = node->child(i);
        // Hidden choices cannot be selected, and names match regardless of letter case.
        if (!choice->isHidden() && SameText(choice->data(0, kNameRole).toString().toStdString(), level)) {
            choice->setCheckState(0, Qt::Checked);  // OnItemChanged clears the others
            return true;
        }
    }
    return false;
}

TStrings TfraBreakDownList::GroupBy() const {
    TStrings groupBy;
    for (int d = 0; d < DimensionCount(); ++d) {
        // Hidden dimensions and dimensions set to "none" add no entry. A level named "region" with
        // caption "Region" adds "region=Region".
        if (DimensionHidden(d))
            continue;
        const std::string level = SelectedLevel(d);
        if (level != kNone)
            groupBy.push_back(level + "=" + SelectedCaption(d));
    }
    return groupBy;
}

void TfraBreakDownList::OnItemChanged(QTreeWidgetItem* item, int) {
    // Updates made by the code itself, and changes to dimension nodes (which have no parent), are
    // ignored.
    if (updating_ || !item->parent())
        return;
    QTreeWidgetItem* node = item->parent();
    // Unchecking the siblings emits itemChanged again, so the flag stops the handler from
    // re-entering.
    updating_ = true;
    if (item->checkState(0) == Qt::Checked) {
        for (int i = 0; i < node->childCount(); ++i) {
            if (node->child(i) != item)
                node->child(i)->setCheckState(0, Qt::Unchecked);
        }
    } else {
        // A radio choice cannot be switched off by itself: one choice stays selected.
        bool any = false;
        for (int i = 0; i < node->childCount(); ++i)
            any = any || node->child(i)->checkState(0) == Qt::Checked;
        if (!any)
            item->setCheckState(0, Qt::Checked);
    }
    updating_ = false;
}

}  // namespace mivo::studio
