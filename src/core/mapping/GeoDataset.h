#pragma once

#include <memory>
#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/Descriptive.h"
#include "core/framework/ObserverAdapter.h"
#include "core/framework/Persistent.h"

namespace mivo {

/// One map of the geo dataset list: which file holds it, for which years, which field names its
/// features. The identity is the dataset id ("NUTS1_10K"; the part after the first "_" is its scale).
class IGeoDataset : public virtual IInterface {
  public:
    virtual int GetValidPeriodBeginYear() const = 0;
    virtual int GetValidPeriodEndYear() const = 0;
    virtual std::string GetDatasetLocation() const = 0;
    virtual std::string GetSpatialReference() const = 0;
    /// Attribute field of the feature names, "NULL" for none.
    virtual std::string GetNameField() const = 0;
    /// A further text kept with the dataset; the list loader sets "empty".
    virtual std::string GetDatasetInfo() const = 0;
    virtual void SetValidPeriodBeginYear(int value) = 0;
    virtual void SetValidPeriodEndYear(int value) = 0;
    virtual void SetDatasetLocation(const std::string& value) = 0;
    virtual void SetSpatialReference(const std::string& value) = 0;
    virtual void SetNameField(const std::string& value) = 0;
    virtual void SetDatasetInfo(const std::string& value) = 0;
    virtual bool GetModified() const = 0;
    /// Stores; notifies when true.
    virtual void SetModified(bool value) = 0;
};

/// The geo dataset. Setters notify its observers when a value changes; a change of its name marks
/// it modified and notifies. SetID only stores.
class TGeoDataset : public TAggregatedObservable,
                    public virtual IObserver,
                    public virtual IGeoDataset,
                    public virtual IPersistent,
                    public virtual IDescriptive {
  public:
    explicit TGeoDataset(const std::string& id);
    ~TGeoDataset() override;

    int GetValidPeriodBeginYear() const override { return beginYear_; }
    int GetValidPeriodEndYear() const override { return endYear_; }
    std::string GetDatasetLocation() const override { return location_; }
    std::string GetSpatialReference() const override { return spatialReference_; }
    std::string GetNameField() const override { return nameField_; }
    std::string GetDatasetInfo() const override { return info_; }
    void SetValidPeriodBeginYear(int value) override {
        SetIntegerAndNotify(beginYear_, value, SelfSubject());
    }
    void SetValidPeriodEndYear(int value) override { SetIntegerAndNotify(endYear_, value, SelfSubject()); }
    void SetDatasetLocation(const std::string& value) override {
        SetStringAndNotify(location_, value, SelfSubject());
    }
    void SetSpatialReference(const std::string& value) override {
        SetStringAndNotify(spatialReference_, value, SelfSubject());
    }
    void SetNameField(const std::string& value) override {
        SetStringAndNotify(nameField_, value, SelfSubject());
    }
    void SetDatasetInfo(const std::string& value) override {
        SetStringAndNotify(info_, value, SelfSubject());
    }
    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override;

    std::string GetID() const override { return persistent_->GetID(); }
    void SetID(const std::string& value) override { persistent_->SetID(value); }
    void SetName(const std::string& value) override { descriptive_->SetName(value); }
    std::string GetName() const override { return descriptive_->GetName(); }
    void SetDescription(const std::string& value) override { descriptive_->SetDescription(value); }
    std::string GetDescription() const override { return descriptive_->GetDescription(); }

    /// The name part changed: modified, and the dataset's observers are told.
    void Update(const Ref<IInterface>& subject) override;

  private:
    Ref<TPersistent> persistent_;
    Ref<TDescriptive> descriptive_;
    std::shared_ptr<TObserverAdapter> adapter_;
    std::int32_t beginYear_ = 0;
    std::int32_t endYear_ = 0;
    std::string location_;
    std::string spatialReference_;
    std::string nameField_;
    std::string info_;
    bool modified_ = false;
};

}  // namespace mivo
