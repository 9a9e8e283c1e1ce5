#pragma once

#include <string>

#include "core/project/CaseEditor.h"

namespace mivo {

class IProject;

/// The logic of the project properties dialog ("Project properties"): the fields Name, Owner,
/// Creation date (read-only text), Description and the hidden Project ID, the changed flag, the mode,
/// the check on OK and the store step. A window shows these fields and calls the setters as the user
/// types.
class TProjectProperties {
  public:
    /// Fills the fields from the project and clears the changed flag.
    void Load(const Ref<IProject>& project);
    /// Edit: Name, Owner and Description editable and Cancel shown; View: read-only, no Cancel.
    /// Clears the changed flag.
    void SetMode(TEditMode mode);
    TEditMode GetMode() const { return mode_; }
    bool IsEditable() const { return mode_ == TEditMode::Edit; }
    bool IsCancelVisible() const { return mode_ == TEditMode::Edit; }

    const std::string& GetName() const { return name_; }
    const std::string& GetOwner() const { return owner_; }
    const std::string& GetCreationDateText() const { return creationDateText_; }
    const std::string& GetDescription() const { return description_; }
    const std::string& GetProjectID() const { return projectID_; }
    /// Typing in a field: stores the text and sets the changed flag.
    void SetName(const std::string& value);
    void SetOwner(const std::string& value);
    void SetDescription(const std::string& value);
    bool GetChanged() const { return changed_; }

    /// OK pressed: false, after the warning "Project name should be filled in.", when the name is
    /// empty (the dialog stays open); true otherwise.
    bool ConfirmOK();
    /// Writes the fields back into the project when they were changed; returns whether it did.
    /// Asserts "No project assigned" without a loaded project.
    bool Store();

  private:
    Ref<IProject> project_;
    TEditMode mode_ = TEditMode::View;
    std::string name_;
    std::string owner_;
    std::string creationDateText_;
    std::string description_;
    std::string projectID_;
    bool changed_ = false;
};

}  // namespace mivo
