#pragma once

#include <memory>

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
class TObserverAdapter;

/// "Areas ": the areas a case covers. The frame owns the area selector (legends, datasets, picked
/// areas, extent) and shows the picked areas by name with the scale they were picked at.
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

    const Ref<TAreaSelector>& Selector() const { return selector_; }
    QComboBox* ScaleList() const { return scale_; }
    QListWidget* PickedList() const { return picked_; }
    QString ScaleText() const;

  private:
    void Update(const Ref<IInterface>& subject);
    void RebuildGroupsMenu();
    void RefreshPicked();

    Ref<TAreaSelector> selector_;
    QComboBox* scale_;
    QLabel* scaleLabel_;
    QLabel* nameLabel_;
    QListWidget* picked_;
    QAction* unselect_;
    QStringList legends_;
    std::shared_ptr<TObserverAdapter> observer_;
    bool editable_ = true;
    bool modified_ = false;
};

}  // namespace mivo
