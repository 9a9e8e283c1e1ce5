#pragma once

#include "core/framework/Interface.h"

namespace mivo {

class IProjectCase;

/// How a dialog or the case editor shows its object: editable, or read-only.
enum class TEditMode { Edit, View };

/// The case editor page of the main window, as the project facilitator drives it. The desktop
/// implements it with its case editor frame and registers it with the facilitator.
class ICaseEditor : public virtual IInterface {
  public:
    /// Brings the editor's page to the front.
    virtual void ShowPage() = 0;
    virtual void SetMode(TEditMode mode) = 0;
    /// Shows `aCase` in the editor (the editor activates it and observes it).
    virtual void LoadCase(const Ref<IProjectCase>& aCase) = 0;
};

}  // namespace mivo
