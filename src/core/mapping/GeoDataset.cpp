/*
 * Keeps a geo dataset's fields and links its name part to it. An adapter observing the descriptive
 * part calls Update, which marks the dataset modified and notifies observers. The destructor
 * disconnects and detaches the adapter.
 */
#include "core/mapping/GeoDataset.h"

namespace mivo {

TGeoDataset::TGeoDataset(const std::string& id)
    : persistent_(std::make_shared<TPersistent>(id)),
      descriptive_(std::make_shared<TDescriptive>()),
      adapter_(std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); })) {
    descriptive_->Attach(adapter_);
}

TGeoDataset::~TGeoDataset() {
    adapter_->Disconnect();
    descriptive_->Detach(adapter_);
}

void TGeoDataset::SetModified(bool value) {
    modified_ = value;
    if (value)
        NotifySelf();
}

void TGeoDataset::Update(const Ref<IInterface>&) {
    modified_ = true;
    NotifySelf();
}

}  // namespace mivo
