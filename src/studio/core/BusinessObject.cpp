/*
 * Base objects with caption, name and identifier that record changes and report them through one
 * change handler, and lists that own such objects and make new ones through a factory. The
 * changing list hooks each added item's handler to its own Notify, so an item change, an add, a
 * remove or a clear marks the list changed and fires the list's handler; extracted items are
 * unhooked.
 */
#include "studio/core/BusinessObject.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo::studio {

namespace {

// Makes a random GUID text in braces from two 64-bit draws, with the version digit forced to 4 and
// the two top variant bits to binary 10, as in "{xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx}"; the
// generator is seeded once per process.
std::string NewGuidText() {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t a = generator(), b = generator();
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>((a & 0x0FFF) | 0x4000),
                  static_cast<unsigned>(((b >> 48) & 0x3FFF) | 0x8000),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

}  // namespace

TBusinessObject::TBusinessObject() : identifier_(SafeIdentifier(NewGuidText())) {}

std::string TBusinessObject::SafeIdentifier(const std::string& text) {
    std::string result = text;
    for (char& ch : result) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes above 127 are replaced one at a time, so each byte of a multi-byte character
        // becomes its own "_".
        if (c < 32 || c == 127 || c > 127 ||
            std::string_view("*,./:?\\|").find(ch) != std::string_view::npos) {
            ch = '_';
        }
    }
    return result.empty() ? std::string("no_name") : result;
}

void TBusinessObject::SetCaption(const std::string& caption) {
    // A change of case only, such as "Roads" to "roads", is ignored and fires no event.
    if (SameText(caption, caption_))
        return;
    caption_ = caption;
    MarkChanged();
}

void TBusinessObject::SetName(const std::string& name) {
    if (SameText(name, name_))
        return;
    name_ = name;
    MarkChanged();
}

void TBusinessObject::SetIdentifier(const std::string& identifier) {
    // The identifier is compared in its safe form, so setting "a.b" when it already is "a_b"
    // changes nothing.
    const std::string safe = SafeIdentifier(identifier);
    if (SameText(safe, identifier_))
        return;
    identifier_ = safe;
    MarkChanged();
}

void TBusinessObject::MarkChanged() {
    changed_ = true;
    if (onChange_)
        onChange_(*this);
}

void TBusinessObject::Assign(const TBusinessObject& source) {
    // The identifier is not copied, so the target keeps its own.
    SetCaption(source.Caption());
    SetName(source.Name());
}

TBusinessObjects::TBusinessObjects(ItemClass itemClass) : itemClass_(std::move(itemClass)) {
    if (!itemClass_)
        throw EAssertionFailed("List must be created with an Itemclass", "BusinessObject.cpp", __LINE__);
}

TBusinessObject& TBusinessObjects::Add(std::unique_ptr<TBusinessObject> item) {
    items_.push_back(std::move(item));
    return *items_.back();
}

void TBusinessObjects::Remove(TBusinessObject& item) {
    // Calls this class's Extract directly, so an overriding Extract is not run here; an item not
    // in the list gives nullptr and nothing is freed.
    TBusinessObjects::Extract(item).reset();
}

std::unique_ptr<TBusinessObject> TBusinessObjects::Extract(TBusinessObject& item) {
    // Items are found by address, not by equal content.
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == items_.end())
        return nullptr;
    std::unique_ptr<TBusinessObject> result = std::move(*it);
    items_.erase(it);
    return result;
}

void TBusinessObjects::Clear() {
    items_.clear();
}

TBusinessObject& TBusinessObjects::Item(std::size_t index) const {
    if (index >= items_.size())
        throw EListError(Format("List index out of bounds (%d)", {static_cast<int>(index)}));
    return *items_[index];
}

int TBusinessObjects::IndexOf(const TBusinessObject& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item)
            return static_cast<int>(i);
    }
    return -1;
}

TBusinessObject& TBusinessObjects::NewItem() {
    return Add(itemClass_());
}

bool TBusinessObjects::AnyChanged() const {
    return std::any_of(items_.begin(), items_.end(), [](const auto& p) { return p->Changed(); });
}

void TChangingBusinessObjects::Notify() {
    changed_ = true;
    if (onChange_)
        onChange_(*this);
}

TBusinessObject& TChangingBusinessObjects::Add(std::unique_ptr<TBusinessObject> item) {
    // Replaces any handler the item had; the new one captures this list, which is why Extract
    // clears it when the item leaves.
    item->SetOnChange([this](TBusinessObject&) { Notify(); });
    TBusinessObject& added = TBusinessObjects::Add(std::move(item));
    Notify();
    return added;
}

void TChangingBusinessObjects::Remove(TBusinessObject& item) {
    TBusinessObjects::Remove(item);
    Notify();
}

std::unique_ptr<TBusinessObject> TChangingBusinessObjects::Extract(TBusinessObject& item) {
    auto result = TBusinessObjects::Extract(item);
    if (result) {
        // The handler is cleared only when the item was found, so nothing is notified for an item
        // of another list.
        result->SetOnChange(nullptr);
        Notify();
    }
    return result;
}

void TChangingBusinessObjects::Clear() {
    TBusinessObjects::Clear();
    Notify();
}

}  // namespace mivo::studio
