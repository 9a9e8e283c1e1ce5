#pragma once

#include <string>

#include "core/project/ProjectProperties.h"

namespace mivo {

/// Shows the project properties dialog for the given logic (already loaded and in its mode) and
/// returns true when it was closed with OK (after TProjectProperties::ConfirmOK accepted it). The
/// desktop implements it with a window.
class IProjectPropertiesDialog : public virtual IInterface {
  public:
    virtual bool Execute(TProjectProperties& properties) = 0;
};

/// The dialog of a console context: in edit mode it enters the values it was given (an empty
/// value leaves the field as it is), then presses OK; OK refused (no name) counts as Cancel.
class TPresetProjectPropertiesDialog : public virtual IProjectPropertiesDialog {
  public:
    TPresetProjectPropertiesDialog(std::string name, std::string owner, std::string description)
        : name_(std::move(name)), owner_(std::move(owner)), description_(std::move(description)) {}

    bool Execute(TProjectProperties& properties) override;

  private:
    std::string name_;
    std::string owner_;
    std::string description_;
};

}  // namespace mivo
