/*
 * Builds the frame that every result view shares: a toolbar, the title and selection labels, and a
 * splitter with the attribute tree on the left and a stack on the right that shows either the
 * empty-state label or the subclass's content. ShowResultSet turns the result set's attribute tree
 * into tree items and records each item's node in nodes_. A selection goes through OnTreeSelection
 * to the virtual SelectionChanged, which filters the result set only while Refresh redraws. Copy,
 * print and save reach the overridable GetImage, Print and SaveToFile, and their errors are shown
 * in a dialog instead of being raised.
 */
#include "studio/gui/fraAbstractView.h"

#include <algorithm>
#include <exception>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "common/TextUtils.h"

namespace mivo::studio {

TfraAbstractView::TfraAbstractView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QToolBar(this);
    copyAction_ = new QAction("&copy", this);
    copyAction_->setToolTip("copy current output");
    copyAction_->setShortcut(QKeySequence("Ctrl+C"));
    saveAction_ = new QAction("&save", this);
    saveAction_->setToolTip("save current output");
    saveAction_->setShortcut(QKeySequence("Ctrl+S"));
    printAction_ = new QAction("&print", this);
    printAction_->setToolTip("print current output");
    printAction_->setShortcut(QKeySequence("Ctrl+P"));
    closeAction_ = new QAction("c&lose", this);
    closeAction_->setToolTip("close this window");
    closeAction_->setShortcuts({QKeySequence("Ctrl+F4"), QKeySequence(Qt::Key_Escape)});
    // WidgetWithChildrenShortcut makes each view answer its shortcuts only while focus is inside
    // it. Adding the actions to the widget itself is what makes the shortcuts work; the toolbar
    // only shows them.
    for (QAction* a : {copyAction_, saveAction_, printAction_, closeAction_}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // Icons of the desktop theme (the style's own where the theme has none), the caption and
    // shortcut in the tooltip, as the desktop's other toolbars show them.
    const struct {
        QAction* action;
        const char* theme;
        QStyle::StandardPixmap fallback;
    } icons[] = {{copyAction_, "edit-copy", QStyle::SP_FileDialogDetailedView},
                 {saveAction_, "document-save", QStyle::SP_DialogSaveButton},
                 {printAction_, "document-print", QStyle::SP_FileDialogContentsView},
                 {closeAction_, "window-close", QStyle::SP_DialogCloseButton}};
    for (const auto& icon : icons) {
        icon.action->setIcon(
            QIcon::fromTheme(QString::fromLatin1(icon.theme), style()->standardIcon(icon.fallback)));
        // shortcut() returns the first key only, so the close tooltip reads "close this window
        // (Ctrl+F4)" and does not mention Escape.
        icon.action->setToolTip(icon.action->toolTip() + " (" +
                                icon.action->shortcut().toString(QKeySequence::NativeText) + ")");
    }
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->addAction(copyAction_);
    toolbar_->addAction(saveAction_);
    toolbar_->addAction(printAction_);
    toolbar_->addSeparator();
    toolbar_->addAction(closeAction_);
    // Save and print catch their own errors inside their slots; copy has none, so the lambda
    // catches here.
    connect(copyAction_, &QAction::triggered, this, [this] {
        try {
            CopyToClipboard();
        } catch (const std::exception& e) {
            GetPlatform().ShowError(e.what());
        }
    });
    connect(saveAction_, &QAction::triggered, this, &TfraAbstractView::OnSave);
    connect(printAction_, &QAction::triggered, this, &TfraAbstractView::OnPrint);
    // This closes the whole top-level window, not just this frame.
    connect(closeAction_, &QAction::triggered, this, [this] { window()->close(); });
    layout->addWidget(toolbar_);

    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title_->setFont(bold);
    title_->setContentsMargins(6, 4, 6, 2);
    layout->addWidget(title_);
    selection_ = new QLabel(this);
    selection_->setContentsMargins(6, 0, 6, 4);
    layout->addWidget(selection_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter_ = splitter;
    tree_ = new QTreeWidget(splitter);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    stack_ = new QStackedWidget(splitter);
    empty_ = new QLabel(stack_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    stack_->addWidget(empty_);
    splitter->addWidget(tree_);
    splitter->addWidget(stack_);
    // With stretch on the stack, extra width goes to the content while the tree keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    layout->addWidget(splitter, 1);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &TfraAbstractView::OnTreeSelection);
}

TfraAbstractView::~TfraAbstractView() {
    // The message window's parent is the top-level window, not this view, so it would outlive the
    // view if it were not deleted here.
    HideMessageWindow();
}

void TfraAbstractView::SetTreeWidth(int pixels) {
    const QList<int> sizes = splitter_->sizes();
    // Before layout, or without exactly two panes, a total of 1000 is assumed. For example, sizes
    // {200, 800} with pixels 300 give {300, 700}, and pixels 1200 give {1200, 1}.
    const int total = sizes.size() == 2 && sizes[0] + sizes[1] > 0 ? sizes[0] + sizes[1] : 1000;
    splitter_->setSizes({pixels, std::max(1, total - pixels)});
}

void TfraAbstractView::SetContent(QWidget* content) {
    // Each call adds another page to the stack; content_ is the latest page, and ShowContent
    // returns to it.
    content_ = content;
    stack_->addWidget(content);
    stack_->setCurrentWidget(content);
}

void TfraAbstractView::ShowContent() {
    if (content_)
        stack_->setCurrentWidget(content_);
}

void TfraAbstractView::ShowEmptyState(const QString& text) {
    empty_->setText(text);
    stack_->setCurrentWidget(empty_);
}

QString TfraAbstractView::EmptyText() const {
    return stack_->currentWidget() == empty_ ? empty_->text() : QString();
}

void TfraAbstractView::SetTitleText(const QString& text) {
    title_->setText(text);
}

QString TfraAbstractView::TitleText() const {
    return title_->text();
}

QString TfraAbstractView::SelectionText() const {
    return selection_->text();
}

void TfraAbstractView::ShowResultSet(TResultSet& set) {
    SetResultSet(&set);
    // While building_ is set, the selection signals from clear() and from filling the tree are
    // ignored, so no lookup runs on a half-built nodes_.
    building_ = true;
    tree_->clear();
    nodes_.clear();
    // nodes_ holds pointers into attributeTree_, so it is emptied before Build replaces the nodes
    // and is refilled by FillTree.
    attributeTree_.Build(set);
    auto* root = new QTreeWidgetItem(tree_);
    FillTree(root, attributeTree_.Root());
    building_ = false;
    root->setExpanded(true);
    // Either way, SelectionChanged runs once for the new root: through the signal, or through the
    // direct call below.
    selectionHandled_ = false;
    tree_->setCurrentItem(root);
    if (!selectionHandled_)  // the root was selected already: no signal came
        OnTreeSelection();
}

// Recursion gives one tree item per attribute node at every depth. Each mapping stays valid until
// the next ShowResultSet.
void TfraAbstractView::FillTree(QTreeWidgetItem* item, const TAttributeNode& node) {
    item->setText(0, QString::fromStdString(node.Caption));
    nodes_[item] = &node;
    for (const auto& child : node.Children)
        FillTree(new QTreeWidgetItem(item), *child);
}

// Each value is matched against the children's Value or Caption, ignoring letter case, and the
// first match wins. For example, {"north", "2020"} goes from the root to its child "north" and
// then to that child's "2020". A step with no match returns false without changing the selection.
bool TfraAbstractView::SelectPath(const std::vector<std::string>& values) {
    QTreeWidgetItem* item = tree_->topLevelItem(0);
    for (const auto& value : values) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; item && i < item->childCount(); ++i) {
            const TAttributeNode* node = nodes_[item->child(i)];
            if (node && (SameText(node->Value, value) || SameText(node->Caption, value))) {
                next = item->child(i);
                break;
            }
        }
        if (!next)
            return false;
        item = next;
    }
    // An empty tree combined with an empty path leaves nothing to select.
    if (!item)
        return false;
    tree_->setCurrentItem(item);
    return true;
}

void TfraAbstractView::OnTreeSelection() {
    if (building_)
        return;
    const auto items = tree_->selectedItems();
    if (items.isEmpty())
        return;
    // Only the first selected item is used, and items without a recorded node are ignored.
    const auto it = nodes_.find(items.first());
    if (it == nodes_.end())
        return;
    // The flag tells ShowResultSet that the signal arrived, so it does not handle the root a
    // second time.
    selectionHandled_ = true;
    MarkPath(items.first());
    try {
        SelectionChanged(*it->second);
    } catch (const std::exception& e) {
        // A message window opened by a subclass during the redraw would otherwise stay up over the
        // error dialog.
        HideMessageWindow();
        GetPlatform().ShowError(e.what());
    }
}

void TfraAbstractView::MarkPath(QTreeWidgetItem* selected) {
    // All bold marks are cleared first, then the selected item and each of its ancestors are set
    // bold, so the path from the root stands out.
    for (auto& [item, node] : nodes_) {
        QFont font = item->font(0);
        font.setBold(false);
        item->setFont(0, font);
    }
    for (QTreeWidgetItem* item = selected; item; item = item->parent()) {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
}

void TfraAbstractView::SelectionChanged(const TAttributeNode& node) {
    if (!resultSet_)
        return;
    selectedCaption_ = QString::fromStdString(node.Caption);
    // SaveState and RestoreState bracket the filter, so the filter only applies while Refresh
    // draws. On any exception the state is restored before rethrowing, so the result set is never
    // left filtered.
    resultSet_->SaveState();
    try {
        TAttributeTree::ApplyFilter(*resultSet_, node);
        SetTitleText(QString::fromStdString(resultSet_->Request().IndicatorCaption));
        selection_->setText(QString::fromStdString("current selection: " + TAttributeTree::PathText(node)));
        Refresh();
    } catch (...) {
        resultSet_->RestoreState();
        throw;
    }
    resultSet_->RestoreState();
}

QImage TfraAbstractView::GetImage() {
    // The base view draws only a 200 x 100 white image with a notice; views that can draw their
    // own picture override GetImage.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawText(QPointF(0, 20), "this option is not yet available");
    return image;
}

void TfraAbstractView::CopyToClipboard() {
    QApplication::clipboard()->setImage(GetImage());
}

void TfraAbstractView::Print(QPrinter& printer) {
    QPainter painter(&printer);
    painter.drawImage(QPoint(0, 0), GetImage());
}

void TfraAbstractView::SaveToFile(const QString& fileName) {
    const std::string name = fileName.toStdString();
    // The extension is lowercased, so "Map.CSV" is written as CSV. CSV is only written when a
    // result set is present, and any other extension writes nothing and raises nothing.
    const std::string ext = LowerCase(ExtractFileExt(name));
    if (ext == ".bmp") {
        if (!GetImage().save(fileName, "BMP"))
            throw EMivoError("Cannot write the file " + name);
    } else if (ext == ".csv" && resultSet_) {
        const auto& separators = GetLocaleSeparators();
        // The list separator and the decimal separator both follow the locale, so the file matches
        // the user's regional settings.
        WriteFileAtomic(name, resultSet_->GetTable().DelimitedText(separators.List, separators.Decimal));
    }
}

// Pairs are read as description then patterns, and an unpaired trailing part is dropped. For
// example, "bitmap (*.bmp)|*.bmp|comma separated files (*.csv)|*.csv" becomes "bitmap
// (*.bmp);;comma separated files (*.csv)". A ';' between patterns becomes a space: "*.jpg;*.jpeg"
// becomes "*.jpg *.jpeg".
QString TfraAbstractView::QtFilter(const std::string& delphiFilter) {
    const QStringList parts = QString::fromStdString(delphiFilter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        QString description = parts[i];
        // The description may already show its patterns; Qt reads the last parentheses.
        const int open = description.lastIndexOf('(');
        // For "bitmap (*.bmp)", open is 7 and the description becomes "bitmap". A description that
        // starts with '(' has open 0 and is kept whole.
        if (open > 0)
            description = description.left(open).trimmed();
        filters << QString("%1 (%2)").arg(description, patterns);
    }
    return filters.join(";;");
}

void TfraAbstractView::OnSave() {
    QFileDialog dialog(window(), "Save as...");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(SaveFilter()));
    dialog.setDefaultSuffix(DefaultExtension());
    // The dialog asks before overwriting an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        SaveToFile(dialog.selectedFiles().first());
    } catch (const std::exception& e) {
        GetPlatform().ShowError(e.what());
    }
}

void TfraAbstractView::OnPrint() {
    QPrinter printer;
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        Print(printer);
    } catch (const std::exception& e) {
        GetPlatform().ShowError(e.what());
    }
}

void TfraAbstractView::ShowMessageWindow(const QString& text) {
    // The window is created once, frameless and on top, as a child of the top-level window, and is
    // reused for later messages.
    if (!messageWindow_) {
        messageWindow_ = new QWidget(window(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto* layout = new QVBoxLayout(messageWindow_);
        layout->setContentsMargins(0, 0, 0, 0);
        messagePanel_ = new QLabel(messageWindow_);
        messagePanel_->setAlignment(Qt::AlignCenter);
        messagePanel_->setFrameShape(QFrame::Panel);
        messagePanel_->setAutoFillBackground(true);
        layout->addWidget(messagePanel_);
    }
    messagePanel_->setText(text);
    QWidget* owner = window();
    // The width is at least 300, otherwise the text's width plus 40, and the height is fixed at
    // 40, centred on the owner window. For example, a text hint of 400 gives a width of 440,
    // placed 220 pixels left of the window's centre.
    const int width = std::max(300, messagePanel_->sizeHint().width() + 40);
    messageWindow_->resize(width, 40);
    const QPoint centre = owner->mapToGlobal(owner->rect().center());
    messageWindow_->move(centre.x() - width / 2, centre.y() - 20);
    messageWindow_->show();
    GetPlatform().ProcessMessages();
}

void TfraAbstractView::HideMessageWindow() {
    if (messageWindow_) {
        // The QPointer clears itself when the window is deleted, and the label is deleted with its
        // parent. messagePanel_ is a raw pointer, so it is reset by hand.
        delete messageWindow_.data();
        messagePanel_ = nullptr;
    }
}

QString TfraAbstractView::MessageWindowText() const {
    return messageWindow_ && messagePanel_ ? messagePanel_->text() : QString();
}

}  // namespace mivo::studio
