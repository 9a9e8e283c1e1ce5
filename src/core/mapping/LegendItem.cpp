/*
 * Makes a legend item observe its symbology, so a change inside the symbology marks the item
 * modified and notifies the item's observers. Replacing the symbology moves the observation from
 * the old object to the new one.
 */
#include "core/mapping/LegendItem.h"

#include "core/mapping/SimpleColorSymbol.h"

namespace mivo {

TLegendItem::TLegendItem()
    : symbology_(std::make_shared<TSimpleColorSymbol>()),
      adapter_(std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); })) {
    Observe(symbology_, true);
}

TLegendItem::~TLegendItem() {
    adapter_->Disconnect();
    Observe(symbology_, false);
}

void TLegendItem::Observe(const Ref<ISymbology>& symbology, bool attach) {
    if (auto observable = Supports<IObservable>(symbology)) {
        if (attach) {
            observable->Attach(adapter_);
        } else {
            observable->Detach(adapter_);
        }
    }
}

void TLegendItem::SetSymbology(const Ref<ISymbology>& value) {
    if (value == symbology_)
        return;
    Observe(symbology_, false);
    symbology_ = value;
    Observe(symbology_, true);
    // A replacement notifies but does not set the modified flag, unlike a change inside the
    // symbology.
    NotifySelf();
}

void TLegendItem::Update(const Ref<IInterface>&) {
    modified_ = true;
    NotifySelf();
}

}  // namespace mivo
