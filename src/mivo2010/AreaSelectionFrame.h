#pragma once

#include <map>
#include <string>

#include <cstdint>
#include <memory>
#include <vector>

#include <QGroupBox>

#include "core/framework/Interface.h"

class QComboBox;
class QLabel;
class QListWidget;
class QToolBar;
class QAction;

namespace mivo {

class IIntfCollection;
class IIntfIndexedCollection;
class IPeriod;
class TAreaSelector;
class TMapLayer;
class TMapRecordset;
class TMapRectangle;
class TMapWidget;
class TObserverAdapter;

/// "Areas ": the areas a case covers, picked on a map. The frame owns the area selector (legends,
/// datasets, picked areas, extent); the map shows the legend of the chosen scale, and a click picks
/// the region under the pointer (Ctrl adds or removes, Shift drags a rectangle; a country picks all
/// its regions). The picked areas are listed by name as well.
class TAreaSelectionFrame : public QGroupBox {
    Q_OBJECT
  public:
    explicit TAreaSelectionFrame(QWidget* parent = nullptr);
    ~TAreaSelectionFrame() override;

    void LoadAreas(const Ref<IPeriod>& period);
    void SetSelection(const Ref<IIntfCollection>& areas);
    Ref<IIntfIndexedCollection> GetSelection();
    bool GetModified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    void SetEditable(bool editable);
    void ShowLegend(const QString& name);
    /// Empties the picked areas.
    void Unselect();
    /// Picks every region of the map extent.
    void SelectAllInExtent();
    /// A press on the map at a map point, as the mouse gives it in the select mode.
    void SelectAt(double x, double y, Qt::KeyboardModifiers modifiers);
    /// A Shift-rectangle in the select mode.
    void SelectRectangle(const TMapRectangle& rectangle, Qt::KeyboardModifiers modifiers);
    /// The scale list's choice, as the user makes it ("Country" or "Region").
    void ChooseScale(int index);
    TMapWidget* MapWidget() const { return map_; }
    QString NameText() const;

    const Ref<TAreaSelector>& Selector() const { return selector_; }
    QComboBox* ScaleList() const { return scale_; }
    QListWidget* PickedList() const { return picked_; }
    QString ScaleText() const;

  private:
    /// The full extent with a margin, so the outermost areas do not touch the frame.
    void ShowEntireMap();
    /// The region code (NUTS1) of a picked area's identity "NUTS1_10K#<FeatureID>", read once from
    /// the region map; empty when unknown.
    std::string RegionCodeOf(const std::string& id) const;
    /// The label under the map follows the mouse: code and name of the area under the pointer.
    void ShowAreaAt(double x, double y);
    void Update(const Ref<IInterface>& subject);
    void RebuildGroupsMenu();
    void RefreshPicked();
    std::shared_ptr<TMapLayer> SelectionLayer() const;
    std::shared_ptr<TMapLayer> RegionLayer() const;
    /// Adds the regions of the records to the picked areas (a country: all its regions).
    void PickRecordsOf(TMapLayer& layer, TMapRecordset records);
    void SetMode(int mode);

    Ref<TAreaSelector> selector_;
    QComboBox* scale_;
    QLabel* scaleLabel_;
    QLabel* nameLabel_;
    QListWidget* picked_;
    TMapWidget* map_ = nullptr;
    int mode_ = 0;  // 0 select, 1 zoom in, 2 zoom out, 3 pan
    bool shiftTracking_ = false;
    QAction* unselect_;
    QAction* selectAll_;
    QAction* modeActions_[4] = {};
    mutable std::shared_ptr<TMapLayer> regionLayer_;
    mutable std::map<std::string, std::string> regionCodes_;  ///< identity -> NUTS1 code
    QStringList legends_;
    std::shared_ptr<TObserverAdapter> observer_;
    bool editable_ = true;
    bool modified_ = false;
};

}  // namespace mivo
