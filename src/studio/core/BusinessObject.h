#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Error.h"

namespace mivo::studio {

/// Base of the explorer's objects: caption, name, identifier, a changed flag and a change event.
class TBusinessObject {
  public:
    using ChangeEvent = std::function<void(TBusinessObject& sender)>;

    /// The identifier starts as a fresh GUID text made safe for use as a name.
    TBusinessObject();
    virtual ~TBusinessObject() = default;
    TBusinessObject(const TBusinessObject&) = delete;
    TBusinessObject& operator=(const TBusinessObject&) = delete;

    const std::string& Caption() const { return caption_; }
    const std::string& Name() const { return name_; }
    const std::string& Identifier() const { return identifier_; }
    /// Each setter stores a value that differs case-insensitively, marks the object changed and fires
    /// the change event.
    virtual void SetCaption(const std::string& caption);
    virtual void SetName(const std::string& name);
    /// Control characters, "*", ",", ".", "/", ":", "?", "\\", "|", DEL and bytes above 127 become
    /// "_"; an empty result becomes "no_name".
    virtual void SetIdentifier(const std::string& identifier);
    virtual bool Changed() const { return changed_; }
    virtual void SetChanged(bool changed) { changed_ = changed; }
    /// Sets the changed flag and fires the change event.
    virtual void MarkChanged();
    /// Copies caption and name.
    virtual void Assign(const TBusinessObject& source);

    void SetOnChange(ChangeEvent handler) { onChange_ = std::move(handler); }

    static std::string SafeIdentifier(const std::string& text);

  private:
    std::string caption_;
    std::string name_;
    std::string identifier_;
    bool changed_ = false;
    ChangeEvent onChange_;
};

/// An ordered list that owns its items, made for one item class (a factory of new items).
class TBusinessObjects {
  public:
    using ItemClass = std::function<std::unique_ptr<TBusinessObject>()>;

    /// A list without item class is a programming error: "List must be created with an Itemclass".
    explicit TBusinessObjects(ItemClass itemClass);
    virtual ~TBusinessObjects() = default;
    TBusinessObjects(const TBusinessObjects&) = delete;
    TBusinessObjects& operator=(const TBusinessObjects&) = delete;

    virtual TBusinessObject& Add(std::unique_ptr<TBusinessObject> item);
    /// Removes and frees the item.
    virtual void Remove(TBusinessObject& item);
    /// Removes the item from the list and hands it over.
    virtual std::unique_ptr<TBusinessObject> Extract(TBusinessObject& item);
    virtual void Clear();
    std::size_t Count() const { return items_.size(); }
    TBusinessObject& Item(std::size_t index) const;
    /// -1 when the item is not in the list.
    int IndexOf(const TBusinessObject& item) const;
    /// Creates an item of the item class and adds it.
    TBusinessObject& NewItem();
    /// Whether any item is marked changed.
    bool AnyChanged() const;

  protected:
    std::vector<std::unique_ptr<TBusinessObject>> items_;
    ItemClass itemClass_;
};

/// A list that marks itself changed and fires its own event whenever an item is added, removed or
/// cleared, or one of its items changes.
class TChangingBusinessObjects : public TBusinessObjects {
  public:
    using ChangeEvent = std::function<void(TChangingBusinessObjects& sender)>;
    using TBusinessObjects::TBusinessObjects;

    TBusinessObject& Add(std::unique_ptr<TBusinessObject> item) override;
    void Remove(TBusinessObject& item) override;
    std::unique_ptr<TBusinessObject> Extract(TBusinessObject& item) override;
    void Clear() override;

    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    void SetOnChange(ChangeEvent handler) { onChange_ = std::move(handler); }

  private:
    void Notify();
    bool changed_ = false;
    ChangeEvent onChange_;
};

}  // namespace mivo::studio
