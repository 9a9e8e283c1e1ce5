/*
 * Stands in for the dialog without a window: in edit mode it enters the non-empty preset values
 * through the setters, then lets ConfirmOK decide.
 */
#include "core/project/ProjectPropertiesDialog.h"

namespace mivo {

bool TPresetProjectPropertiesDialog::Execute(TProjectProperties& properties) {
    if (properties.IsEditable()) {
        if (!name_.empty())
            properties.SetName(name_);
        if (!owner_.empty())
            properties.SetOwner(owner_);
        if (!description_.empty())
            properties.SetDescription(description_);
    }
    return properties.ConfirmOK();
}

}  // namespace mivo
