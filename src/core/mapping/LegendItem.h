#pragma once

#include <memory>
#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/Symbology.h"

namespace mivo {

/// Symbology kinds of a legend item.
enum TSymbologyType : int { stSimpleColor = 0, stSimpleText = 1 };

/// One map layer of a legend: the dataset drawn, its name, visibility, whether areas can be picked
/// on it, and how it is drawn.
class ILegendItem : public virtual IInterface {
  public:
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& value) = 0;
    virtual std::string GetWhere() const = 0;
    virtual void SetWhere(const std::string& value) = 0;
    virtual bool GetVisible() const = 0;
    virtual void SetVisible(bool value) = 0;
    virtual bool GetSelectable() const = 0;
    virtual void SetSelectable(bool value) = 0;
    virtual Ref<ISymbology> GetSymbology() const = 0;
    virtual void SetSymbology(const Ref<ISymbology>& value) = 0;
    virtual std::string GetGeoDatasetID() const = 0;
    virtual void SetGeoDatasetID(const std::string& value) = 0;
    /// 0 colour, 1 text.
    virtual int GetSymbologyType() const = 0;
    virtual void SetSymbologyType(int value) = 0;
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool value) = 0;
};

/// The legend item: visible, not selectable, colour symbology (a new random grey) at creation. Its
/// setters notify its observers on a change; a change of its symbology marks it modified and
/// notifies.
class TLegendItem : public TAggregatedObservable,
                    public TAggregatedPersistent,
                    public virtual IObserver,
                    public virtual ILegendItem {
  public:
    TLegendItem();
    ~TLegendItem() override;

    std::string GetName() const override { return name_; }
    void SetName(const std::string& value) override { SetStringAndNotify(name_, value, SelfSubject()); }
    std::string GetWhere() const override { return where_; }
    void SetWhere(const std::string& value) override { SetStringAndNotify(where_, value, SelfSubject()); }
    bool GetVisible() const override { return visible_; }
    void SetVisible(bool value) override { SetBooleanAndNotify(visible_, value, SelfSubject()); }
    bool GetSelectable() const override { return selectable_; }
    void SetSelectable(bool value) override { SetBooleanAndNotify(selectable_, value, SelfSubject()); }
    Ref<ISymbology> GetSymbology() const override { return symbology_; }
    void SetSymbology(const Ref<ISymbology>& value) override;
    std::string GetGeoDatasetID() const override { return geoDatasetID_; }
    void SetGeoDatasetID(const std::string& value) override {
        SetStringAndNotify(geoDatasetID_, value, SelfSubject());
    }
    int GetSymbologyType() const override { return symbologyType_; }
    void SetSymbologyType(int value) override { SetIntegerAndNotify(symbologyType_, value, SelfSubject()); }
    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override { SetBooleanAndNotify(modified_, value, SelfSubject()); }

    void Update(const Ref<IInterface>& subject) override;

  private:
    void Observe(const Ref<ISymbology>& symbology, bool attach);

    std::string name_;
    std::string where_;
    std::string geoDatasetID_;
    bool visible_ = true;
    bool selectable_ = false;
    std::int32_t symbologyType_ = stSimpleColor;
    Ref<ISymbology> symbology_;
    bool modified_ = false;
    std::shared_ptr<TObserverAdapter> adapter_;
};

}  // namespace mivo
