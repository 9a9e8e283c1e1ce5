/*
 * Lets the user pick areas on a map at a country or region scale chosen from the selector's
 * legends. A TAreaSelector holds the datasets, legends and picked items. The frame builds map
 * layers from the selected legend, translates clicks, shift-drags and "Select all" into picks on
 * the region dataset, and mirrors the picks in a list and as a painted fill. Picks are batched
 * between BeginUpdate and EndUpdate on the selector's item list. The selector notifies the frame
 * through an observer, which refreshes the list and map and sets the modified flag.
 */
#include "mivo2010/AreaSelectionFrame.h"

#include <type_traits>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Error.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ItemInfo.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/Geometry.h"
#include "core/mapping/Legend.h"
#include "core/mapping/LegendItem.h"
#include "core/mapping/PolygonGeometry.h"
#include "core/mapping/SimpleTextSymbol.h"
#include "core/mapping/Symbology.h"
#include "core/project/AreaSelector.h"
#include "map/LabelPlacer.h"
#include "map/MapLayer.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"
#include "map/MapRecordset.h"
#include "map/MapSpatialTest.h"
#include "map/MapSymbol.h"
#include "map/MapTextSymbol.h"
#include "map/widget/MapPainter.h"
#include "map/widget/MapWidget.h"

namespace mivo {

namespace {

// Unit name passed to the assertions, so failures report where they came from.
const char* const kUnit = "View\\AreaSelectionFrame";
// ID of the region dataset. It is used for dataset lookups and as the prefix of picked area IDs,
// in the form "NUTS1_10K#<FeatureID>".
const char* const kRegionDataset = "NUTS1_10K";
const int kLabelPointSize = 8;
/// "Entire Map" shows the full extent and this much more, so the outer areas keep a margin.
const double kEntireMapMargin = 1.08;
// Format template whose %s receives the dataset location that could not be opened.
const char* const kUnreadable =
    "Required geographical information cannot be read!\r\rLocation:\r- %s\r\rInformation is probably missing "
    "or "
    "corrupt.";

// The values are also indexes into modeActions_ and match the order of the action names in the
// constructor.
enum TMode { mdSelect = 0, mdZoomIn = 1, mdZoomOut = 2, mdPan = 3 };

// Scans First to Last and returns the first item whose persistent ID matches the given ID,
// ignoring case. Items without IPersistent are skipped, and nullptr is returned if nothing
// matches.
Ref<IGeoDataset> FindDataset(const Ref<IIntfIndexedCollection>& datasets, const std::string& id) {
    for (int i = datasets->First(); i <= datasets->Last(); ++i) {
        auto persistent = Supports<IPersistent>(datasets->GetItem(i));
        if (persistent && SameText(persistent->GetID(), id))
            return Supports<IGeoDataset>(datasets->GetItem(i));
    }
    return nullptr;
}

// Unlike FindDataset, the name comparison here is exact and case-sensitive. Returns nullptr if no
// legend has the name.
Ref<ILegend> FindLegend(const Ref<IIntfIndexedCollection>& legends, const std::string& name) {
    for (int i = legends->First(); i <= legends->Last(); ++i) {
        auto descriptive = Supports<IDescriptive>(legends->GetItem(i));
        if (descriptive && descriptive->GetName() == name)
            return Supports<ILegend>(legends->GetItem(i));
    }
    return nullptr;
}

}  // namespace

TAreaSelectionFrame::TAreaSelectionFrame(QWidget* parent)
    : QGroupBox("Areas ", parent), selector_(std::make_shared<TAreaSelector>()) {
    setObjectName("AreaSelectionFrame");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    scaleLabel_ = new QLabel("Selected scale level: ", this);
    top->addWidget(scaleLabel_);
    scale_ = new QComboBox(this);
    scale_->setObjectName("cbScale");
    // These two entries only last until RebuildGroupsMenu replaces them with the legend names.
    scale_->addItems({"Country", "Region"});
    top->addWidget(scale_);
    top->addStretch(1);
    layout->addLayout(top);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* modes = new QActionGroup(this);
    const char* names[] = {"Select", "Zoom in", "Zoom out", "Pan"};
    // The four checkable actions share one action group, so only one mode is checked at a time.
    // Select starts checked. Each lambda captures its mode index by value.
    for (int mode = 0; mode < 4; ++mode) {
        auto* action = bar->addAction(names[mode]);
        action->setCheckable(true);
        action->setChecked(mode == mdSelect);
        modes->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { SetMode(mode); });
        modeActions_[mode] = action;
    }
    bar->addSeparator();
    auto* entire = bar->addAction("Entire Map");
    unselect_ = bar->addAction("Unselect");
    unselect_->setObjectName("actUnselect");
    selectAll_ = bar->addAction("Select all");
    selectAll_->setObjectName("actSelectAll");
    layout->addWidget(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    map_ = new TMapWidget(split);
    // A click of the zoom tools scales the extent by 0.75 or 1.25 around the clicked point.
    map_->SetClickZoom(0.75, 1.25, true);
    map_->setObjectName("Map");
    map_->setMinimumSize(300, 250);
    map_->Map().SetBackColor(clWhite);
    picked_ = new QListWidget(split);
    picked_->setObjectName("lbPicked");
    split->addWidget(map_);
    split->addWidget(picked_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    nameLabel_ = new QLabel(".. select area to see its name ..", this);
    nameLabel_->setObjectName("lblName");
    layout->addWidget(nameLabel_);

    // Wraps a slot so a std::exception it throws is shown as an error dialog instead of leaving
    // the Qt slot. The wrapped function gets the signal's arguments if it accepts them, and is
    // called with none otherwise. For example, triggered(bool) still runs [this]{ Unselect(); }.
    auto guarded = [](auto&& f) {
        return [f](auto&&... args) {
            try {
                if constexpr (std::is_invocable_v<decltype(f), decltype(args)...>)
                    f(args...);
                else
                    f();
            } catch (const std::exception& e) {
                GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            }
        };
    };
    connect(entire, &QAction::triggered, this, [this] { ShowEntireMap(); });
    map_->setMouseTracking(true);
    connect(map_, &TMapWidget::MapMouseMove, this, [this](double x, double y) { ShowAreaAt(x, y); });
    connect(unselect_, &QAction::triggered, this, guarded([this] { Unselect(); }));
    connect(selectAll_, &QAction::triggered, this, guarded([this] { SelectAllInExtent(); }));
    connect(scale_, &QComboBox::activated, this, guarded([this](int index) { ChooseScale(index); }));
    // The widget emits this before it reads its tool. Switching to TrackRectangle on a shift-press
    // therefore makes the same press begin a rubber-band drag. Even a shift-click without movement
    // ends in RectangleTracked.
    connect(map_, &TMapWidget::MapMouseDown, this,
            guarded([this](double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                if (mode_ != mdSelect || button != Qt::LeftButton || !editable_)
                    return;
                if (modifiers & Qt::ShiftModifier) {
                    // The press starts a rectangle; the release picks what it covers.
                    map_->SetTool(TMapWidget::TTool::TrackRectangle);
                    return;
                }
                SelectAt(x, y, modifiers);
            }));
    // Resetting the tool makes the next press without shift pick at a point again. SelectRectangle
    // ignores the modifier it is given.
    connect(map_, &TMapWidget::RectangleTracked, this, guarded([this](const TMapRectangle& rectangle) {
                map_->SetTool(TMapWidget::TTool::None);
                SelectRectangle(rectangle, Qt::ShiftModifier);
            }));
    // Each zoom or pan hands the selector a fresh copy of the shown extent.
    connect(map_, &TMapWidget::ExtentChanged, this,
            [this] { selector_->SetExtent(std::make_shared<TMapRectangle>(map_->Extent())); });
    // Fills every selected polygon in one fixed colour, over the shapes and under the labels.
    // Items without a geometry or a polygon shape are skipped. The hook also runs for rendered
    // images, which then show the picks too.
    map_->SetAfterLayerDraw([this](QPainter& painter, const TMap& map) {
        auto symbol = std::make_shared<TMapSymbol>();
        symbol->SetColor(RGBToColor(255, 182, 147));
        auto selected = selector_->GetSelectedItems();
        for (int i = selected->First(); i <= selected->Last(); ++i) {
            auto geometry = Supports<IGeometry>(selected->GetItem(i));
            auto shape = geometry ? std::dynamic_pointer_cast<TMapPolygon>(geometry->GetShape()) : nullptr;
            if (shape)
                TMapPainter::PaintFeature(painter, map, {shape, symbol});
        }
    });
    // Choosing a row shows its text in the name label. An empty text, as when the list is cleared,
    // leaves the label as it is.
    connect(picked_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            nameLabel_->setText(text);
    });

    // Each selector change is routed to Update. The destructor disconnects the adapter and then
    // detaches it.
    observer_ = std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); });
    selector_->Attach(observer_);
}

TAreaSelectionFrame::~TAreaSelectionFrame() {
    observer_->Disconnect();
    selector_->Detach(observer_);
}

// Select maps to no widget tool, because point picking is done in the MapMouseDown slot instead.
void TAreaSelectionFrame::SetMode(int mode) {
    mode_ = mode;
    switch (mode) {
        case mdZoomIn:
            map_->SetTool(TMapWidget::TTool::ZoomIn);
            break;
        case mdZoomOut:
            map_->SetTool(TMapWidget::TTool::ZoomOut);
            break;
        case mdPan:
            map_->SetTool(TMapWidget::TTool::Pan);
            break;
        default:
            map_->SetTool(TMapWidget::TTool::None);
            break;
    }
}

// The full extent is grown by 8% about its centre. For example, a width of 100 becomes 108,
// leaving 4 on each side.
void TAreaSelectionFrame::ShowEntireMap() {
    map_->ZoomToFullExtent();
    map_->ZoomBy(kEntireMapMargin);
}

// On the first call with an empty cache, reads every region record into a map from
// "NUTS1_10K#<FeatureID>" to its NUTS1 code. These keys have the same form as the IDs
// PickRecordsOf gives. If the dataset is missing or unreadable, the cache stays empty, so the next
// call tries again. Unknown IDs give an empty string.
std::string TAreaSelectionFrame::RegionCodeOf(const std::string& id) const {
    if (regionCodes_.empty()) {
        // Read quietly: a missing region map is reported where areas are picked.
        auto dataset = FindDataset(selector_->GetGeoDatasets(), kRegionDataset);
        if (!dataset)
            return {};
        TMapLayer layer(dataset->GetDatasetLocation());
        if (!layer.IsValid())
            return {};
        auto records = layer.Records();
        for (records.MoveFirst(); !records.IsEOF(); records.MoveNext())
            regionCodes_[std::string(kRegionDataset) + "#" + records.Value("FeatureID").AsString()] =
                records.Value("NUTS1").AsString();
    }
    auto found = regionCodes_.find(id);
    return found == regionCodes_.end() ? std::string() : found->second;
}

// Shows the code and name of the first record in the selection layer that contains the point. If
// nothing is under the point, the label keeps its last text.
void TAreaSelectionFrame::ShowAreaAt(double x, double y) {
    auto layer = SelectionLayer();
    if (!layer)
        return;
    auto records = layer->SearchShape(TMapPoint(x, y), TSearchMode::Containing);
    records.MoveFirst();
    if (records.IsEOF())
        return;
    const std::string field = StartsWithText(layer->Name(), "NUTS0") ? "NUTS0" : "NUTS1";
    nameLabel_->setText(
        QString::fromStdString(records.Value(field).AsString() + ": " + records.Value("NAME").AsString()));
}

// A new period can bring other datasets, so the cached region layer and codes are dropped before
// loading.
void TAreaSelectionFrame::LoadAreas(const Ref<IPeriod>& period) {
    MIVO_ASSERT_MSG(selector_ != nullptr, "AreaSelector not assigned!", kUnit);
    regionLayer_.reset();
    regionCodes_.clear();
    selector_->Load(period);
    RebuildGroupsMenu();
}

// Notifications are held back until EndUpdate. modified_ is reset after EndUpdate, because Update
// may set it while the batch is reported. Areas for which AddItem returns nothing are skipped.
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
    // The label belongs to the areas shown: a new case starts without the last case's area.
    nameLabel_->setText(".. select area to see its name ..");
}

// Reading the selection counts as saving it: the modified flag is cleared.
Ref<IIntfIndexedCollection> TAreaSelectionFrame::GetSelection() {
    modified_ = false;
    return selector_->GetSelectedItems();
}

// Zoom, pan and "Entire Map" stay enabled, so a read-only frame can still be navigated.
void TAreaSelectionFrame::SetEditable(bool editable) {
    editable_ = editable;
    unselect_->setEnabled(editable);
    selectAll_->setEnabled(editable);
    modeActions_[mdSelect]->setEnabled(editable);
    scale_->setEnabled(editable);
}

// The selector is only cleared when it holds entries, but the list is refreshed either way.
void TAreaSelectionFrame::Unselect() {
    if (selector_->GetItemInfos()->GetCount() > 0)
        selector_->Clear();
    RefreshPicked();
}

// Indexes outside the legend names are ignored. Switching scale clears the current picks.
void TAreaSelectionFrame::ChooseScale(int index) {
    if (index < 0 || index >= legends_.size())
        return;
    scale_->setCurrentIndex(index);
    ShowLegend(legends_[index]);
    Unselect();
}

// If no legend has a name, the combo box and the map keep what they show.
void TAreaSelectionFrame::RebuildGroupsMenu() {
    MIVO_ASSERT_MSG(selector_ != nullptr, "AreaSelector not assigned!", kUnit);
    auto legends = selector_->GetLegends();
    QStringList names;
    for (int i = legends->First(); i <= legends->Last(); ++i)
        if (auto descriptive = Supports<IDescriptive>(legends->GetItem(i)))
            names << QString::fromStdString(descriptive->GetName());
    if (names.isEmpty())
        return;
    legends_ = names;
    scale_->clear();
    scale_->addItems(legends_);
    scale_->setCurrentIndex(0);
    ShowLegend(legends_.front());
}

// firstMap is read before the layers are cleared, so the map zooms to its entire extent only the
// first time layers appear. Later scale switches keep the current extent.
void TAreaSelectionFrame::ShowLegend(const QString& name) {
    MIVO_ASSERT_MSG(selector_ != nullptr, "AreaSelector not assigned!", kUnit);
    auto& map = map_->Map();
    const bool firstMap = map.LayerCount() == 0;
    map.ClearLayers();
    auto legend = FindLegend(selector_->GetLegends(), name.toStdString());
    auto datasets = selector_->GetGeoDatasets();
    if (legend) {
        auto items = legend->GetItems();
        for (int i = items->First(); i <= items->Last(); ++i) {
            auto item = Supports<ILegendItem>(items->GetItem(i));
            if (!item)
                continue;
            auto dataset = FindDataset(datasets, item->GetGeoDatasetID());
            // Without a matching dataset, the item's dataset ID itself is tried as the location.
            const std::string location = dataset ? dataset->GetDatasetLocation() : item->GetGeoDatasetID();
            auto layer = std::make_shared<TMapLayer>(location);
            layer->SetName(item->GetName());
            layer->SetVisible(item->GetVisible());
            // An unreadable layer is reported and left out, while the other items are still added.
            if (!layer->IsValid()) {
                GetPlatform().MessageDlg(Format(kUnreadable, {location}), TMsgDlgType::mtError,
                                         {TMsgDlgBtn::mbOK});
                continue;
            }
            auto symbology = item->GetSymbology();
            // Simple-colour symbology styles the layer's own symbol. Text symbology turns the
            // layer into labels with a transparent fill, so it does not cover the layers under it.
            if (item->GetSymbologyType() == stSimpleColor && symbology) {
                symbology->ApplyTo(layer->Symbol());
            } else if (auto text = Supports<ISimpleTextSymbol>(symbology)) {
                auto placer = std::make_shared<TLabelPlacer>();
                placer->SetField(text->GetField());
                placer->SetAllowDuplicates(text->GetAllowDuplicates());
                placer->SetDrawBackground(text->GetDrawBackground());
                symbology->ApplyTo(placer->DefaultSymbol());
                // Names are drawn at a fixed, legible type size: a height relative to the map
                // extent gave text a few pixels high at the map's default extent.
                placer->DefaultSymbol()->SetHeight(0.0);
                placer->DefaultSymbol()->Font().Size = kLabelPointSize;
                placer->DefaultSymbol()->SetColor(RGBToColor(0, 100, 159));
                layer->SetLabelPlacer(placer);
                layer->Symbol()->SetStyle(moTransparentFill);
            }
            map.AddLayer(layer);
        }
    }
    if (firstMap && map.LayerCount() > 0)
        ShowEntireMap();
    map_->Refresh();
    scaleLabel_->setText(name.isEmpty() ? QString("No map available") : "Scale: " + name);
}

QString TAreaSelectionFrame::ScaleText() const {
    return scaleLabel_->text();
}

QString TAreaSelectionFrame::NameText() const {
    return nameLabel_->text();
}

// Returns the map layer named after the first selectable item of the legend chosen in the combo
// box. It returns nullptr if there are no legends, the legend is unknown, or that layer is not on
// the map.
std::shared_ptr<TMapLayer> TAreaSelectionFrame::SelectionLayer() const {
    if (legends_.isEmpty())
        return nullptr;
    auto legend = FindLegend(selector_->GetLegends(), scale_->currentText().toStdString());
    if (!legend)
        return nullptr;
    auto items = legend->GetItems();
    for (int i = items->First(); i <= items->Last(); ++i) {
        auto item = Supports<ILegendItem>(items->GetItem(i));
        if (item && item->GetSelectable())
            return std::dynamic_pointer_cast<TMapLayer>(map_->Map().FindLayer(item->GetName()));
    }
    return nullptr;
}

// The region layer is opened apart from the map and never added to it. Only a valid layer is
// cached, so a failure is reported again on every call.
std::shared_ptr<TMapLayer> TAreaSelectionFrame::RegionLayer() const {
    if (regionLayer_)
        return regionLayer_;
    auto dataset = FindDataset(selector_->GetGeoDatasets(), kRegionDataset);
    const std::string location = dataset ? dataset->GetDatasetLocation() : std::string(kRegionDataset);
    auto layer = std::make_shared<TMapLayer>(location);
    if (!dataset || !layer->IsValid()) {
        GetPlatform().MessageDlg(Format(kUnreadable, {location}), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return nullptr;
    }
    layer->SetName(kRegionDataset);
    regionLayer_ = layer;
    return regionLayer_;
}

// Region-scale records are picked directly. A country record picks every region whose NUTS1 code
// starts with its NUTS0 code, so code AB picks AB1 and AB2. An empty code picks nothing. The name
// label ends with the last record handled.
void TAreaSelectionFrame::PickRecordsOf(TMapLayer& layer, TMapRecordset records) {
    auto regionDataset = FindDataset(selector_->GetGeoDatasets(), kRegionDataset);
    // Names come from the region dataset's name field. An empty field or "NULL" means picked areas
    // get no name.
    const std::string nameField = regionDataset ? regionDataset->GetNameField() : std::string("NAME");
    const bool country = StartsWithText(layer.Name(), "NUTS0");
    const bool region = StartsWithText(layer.Name(), "NUTS1");
    if (!country && !region) {
        GetPlatform().MessageDlg(
            Format("TAreaSelectionFrame.SelectRegion: Unknown Map scale \"%s\".", {layer.Name()}),
            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    auto regions = RegionLayer();
    if (!regions)
        return;
    auto addRegion = [&](const TMapRecordset& record) {
        auto polygon = std::dynamic_pointer_cast<TMapPolygon>(record.Shape());
        auto geometry = std::make_shared<TPolygonGeometry>(polygon);
        geometry->SetID(std::string(kRegionDataset) + "#" + record.Value("FeatureID").AsString());
        if (!nameField.empty() && nameField != "NULL")
            geometry->SetName(record.Value(nameField).AsString());
        // An area picked already stays picked once.
        auto picked = selector_->GetItemInfos();
        for (int i = picked->First(); i <= picked->Last(); ++i) {
            auto info = Supports<IItemInfo>(picked->GetItem(i));
            auto persistent = info ? Supports<IPersistent>(info->GetItem()) : nullptr;
            if (persistent && persistent->GetID() == geometry->GetID()) {
                info->SetSelected(true);
                return;
            }
        }
        if (auto info = selector_->AddItem(geometry))
            info->SetSelected(true);
    };
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
        if (region) {
            addRegion(records);
            nameLabel_->setText(QString::fromStdString(records.Value("NUTS1").AsString() + ": " +
                                                       records.Value("NAME").AsString()));
            continue;
        }
        const std::string code = records.Value("NUTS0").AsString();
        auto all = regions->Records();
        for (all.MoveFirst(); !all.IsEOF(); all.MoveNext())
            if (!code.empty() && StartsWithText(all.Value("NUTS1").AsString(), code))
                addRegion(all);
        nameLabel_->setText(QString::fromStdString(code + ": " + records.Value("NAME").AsString()));
    }
}

// A plain click replaces the picks, and shift adds to them. With ctrl, a click inside an already
// picked polygon removes the first such pick and adds nothing; otherwise the records under the
// point are added.
void TAreaSelectionFrame::SelectAt(double x, double y, Qt::KeyboardModifiers modifiers) {
    if (!editable_)
        return;
    auto layer = SelectionLayer();
    if (!layer)
        return;
    auto entries = Supports<IObservable>(selector_->GetItemInfos());
    entries->BeginUpdate();
    try {
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool ctrl = modifiers & Qt::ControlModifier;
        if (!shift && !ctrl)
            selector_->Clear();
        bool removed = false;
        const TMapPoint point(x, y);
        if (ctrl) {
            auto picked = selector_->GetItemInfos();
            for (int i = picked->First(); i <= picked->Last() && !removed; ++i) {
                auto info = Supports<IItemInfo>(picked->GetItem(i));
                auto geometry = info ? Supports<IGeometry>(info->GetItem()) : nullptr;
                auto polygon =
                    geometry ? std::dynamic_pointer_cast<TMapPolygon>(geometry->GetShape()) : nullptr;
                if (polygon && polygon->ContainsPoint({x, y})) {
                    selector_->RemoveItem(info);
                    removed = true;
                }
            }
        }
        if (!removed)
            PickRecordsOf(*layer, layer->SearchShape(point, TSearchMode::Containing));
    } catch (...) {
        entries->EndUpdate(selector_);
        throw;
    }
    entries->EndUpdate(selector_);
    RefreshPicked();
    map_->Refresh();
}

// Adds every record that intersects the rectangle to the current picks, without clearing them
// first.
void TAreaSelectionFrame::SelectRectangle(const TMapRectangle& rectangle, Qt::KeyboardModifiers) {
    if (!editable_)
        return;
    auto layer = SelectionLayer();
    if (!layer)
        return;
    auto entries = Supports<IObservable>(selector_->GetItemInfos());
    entries->BeginUpdate();
    try {
        PickRecordsOf(*layer, layer->SearchRectangle(rectangle, TSearchMode::Intersects));
    } catch (...) {
        entries->EndUpdate(selector_);
        throw;
    }
    entries->EndUpdate(selector_);
    RefreshPicked();
    map_->Refresh();
}

// Replaces the picks with every region intersecting the shown extent. It searches the region layer
// directly, so regions are picked at either scale.
void TAreaSelectionFrame::SelectAllInExtent() {
    if (!editable_)
        return;
    auto regions = RegionLayer();
    if (!regions)
        return;
    auto entries = Supports<IObservable>(selector_->GetItemInfos());
    entries->BeginUpdate();
    try {
        selector_->Clear();
        PickRecordsOf(*regions, regions->SearchRectangle(map_->Extent(), TSearchMode::Intersects));
    } catch (...) {
        entries->EndUpdate(selector_);
        throw;
    }
    entries->EndUpdate(selector_);
    RefreshPicked();
    map_->Refresh();
}

void TAreaSelectionFrame::Update(const Ref<IInterface>&) {
    // Changes 5 and 6 mark the selection as modified, 0 rebuilds the scale menu, and 7 is ignored.
    // Any other change just refreshes the list and the map.
    switch (selector_->GetLastChange()) {
        case 5:
        case 6:
            modified_ = true;
            RefreshPicked();
            map_->Refresh();
            break;
        case 0:
            RebuildGroupsMenu();
            break;
        case 7:
            break;
        default:
            RefreshPicked();
            map_->Refresh();
            break;
    }
}

void TAreaSelectionFrame::RefreshPicked() {
    picked_->clear();
    auto selected = selector_->GetSelectedItems();
    for (int i = selected->First(); i <= selected->Last(); ++i) {
        auto item = selected->GetItem(i);
        // The user reads region codes and names, not the map's internal identities.
        const std::string id =
            Supports<IPersistent>(item) ? Supports<IPersistent>(item)->GetID() : std::string();
        const std::string code = RegionCodeOf(id);
        // If no region code is known for an ID, the ID itself is shown. The name, when present, is
        // appended after a colon.
        QString text = QString::fromStdString(code.empty() ? id : code);
        if (auto descriptive = Supports<IDescriptive>(item); descriptive && !descriptive->GetName().empty())
            text += ": " + QString::fromStdString(descriptive->GetName());
        auto* row = new QListWidgetItem(text, picked_);
        row->setToolTip(text);
    }
}

}  // namespace mivo
