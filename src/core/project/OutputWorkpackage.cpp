/*
 * Creates a workpackage's empty parameter list and looks up parameters by identity.
 */
#include "core/project/OutputWorkpackage.h"

namespace mivo {

TOutputWorkpackage::TOutputWorkpackage(const std::string& id)
    : TAggregatedPersistent(id), parameters_(std::make_shared<TIntfList>()) {}

Ref<IOutputParameter> TOutputWorkpackage::FindParameter(const std::string& code) const {
    for (const auto& element : parameters_->Elements()) {
        auto persistent = Supports<IPersistent>(element);
        // Returns the first exact ID match; an element that matches by ID but lacks
        // IOutputParameter gives null.
        if (persistent && persistent->GetID() == code)
            return Supports<IOutputParameter>(element);
    }
    return nullptr;
}

}  // namespace mivo
