#pragma once

#include <string>

#include "core/framework/AggregatedObservable.h"

namespace mivo {

/// One selectable entry wrapping a domain object.
class IItemInfo : public virtual IInterface {
  public:
    virtual Ref<IInterface> GetItem() const = 0;
    virtual bool GetSelected() const = 0;
    virtual bool GetEnabled() const = 0;
    virtual std::string GetText() const = 0;
    /// When Item is a different reference: store it and notify with the item info as Subject.
    virtual void SetItem(const Ref<IInterface>& item) = 0;
    /// The setters notify with the item info as Subject when the value changes.
    virtual void SetSelected(bool value) = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual void SetText(const std::string& value) = 0;
};

/// The item info: Selected false, Enabled true, Text empty at creation; observable itself.
class TItemInfo : public TAggregatedObservable, public virtual IItemInfo {
  public:
    explicit TItemInfo(Ref<IInterface> item = nullptr) : item_(std::move(item)) {}

    Ref<IInterface> GetItem() const override { return item_; }
    bool GetSelected() const override { return selected_; }
    bool GetEnabled() const override { return enabled_; }
    std::string GetText() const override { return text_; }
    void SetItem(const Ref<IInterface>& item) override;
    void SetSelected(bool value) override;
    void SetEnabled(bool value) override;
    void SetText(const std::string& value) override;

  private:
    Ref<IInterface> item_;
    bool selected_ = false;
    bool enabled_ = true;
    std::string text_;
};

}  // namespace mivo
