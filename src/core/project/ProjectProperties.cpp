/*
 * Keeps an editable copy of a project's fields for the properties dialog. Load copies them and
 * clears the changed flag, the setters edit the copy and set it, ConfirmOK checks the name, and
 * Store writes the copy back only when something changed. Store needs a project from an earlier
 * Load.
 */
#include "core/project/ProjectProperties.h"

#include "common/Error.h"
#include "common/Platform.h"
#include "core/framework/AspectIntf.h"
#include "core/project/Project.h"
#include "core/project/ProjectDateText.h"

namespace mivo {

void TProjectProperties::Load(const Ref<IProject>& project) {
    project_ = project;
    auto descriptive = Supports<IDescriptive>(project);
    auto administrative = Supports<IAdministrative>(project);
    auto persistent = Supports<IPersistent>(project);
    // A project lacking an aspect loads empty texts for its fields.
    name_ = descriptive ? descriptive->GetName() : std::string();
    description_ = descriptive ? descriptive->GetDescription() : std::string();
    owner_ = administrative ? administrative->GetOwnerName() : std::string();
    creationDateText_ =
        administrative ? FormatProjectDateTime(administrative->GetCreationDate()) : std::string();
    projectID_ = persistent ? persistent->GetID() : std::string();
    // Filling the fields is not an edit, so the flag is cleared after them.
    changed_ = false;
}

void TProjectProperties::SetMode(TEditMode mode) {
    mode_ = mode;
    changed_ = false;
}

void TProjectProperties::SetName(const std::string& value) {
    name_ = value;
    changed_ = true;
}

void TProjectProperties::SetOwner(const std::string& value) {
    owner_ = value;
    changed_ = true;
}

void TProjectProperties::SetDescription(const std::string& value) {
    description_ = value;
    changed_ = true;
}

bool TProjectProperties::ConfirmOK() {
    if (name_.empty()) {
        GetPlatform().ShowWarning("Project name should be filled in.");
        return false;
    }
    return true;
}

bool TProjectProperties::Store() {
    MIVO_ASSERT_MSG(project_ != nullptr, "No project assigned", "View\\ProjectPropertiesForm");
    // Nothing changed: the project is left untouched and the caller learns no store happened.
    if (!changed_)
        return false;
    auto descriptive = Supports<IDescriptive>(project_);
    auto administrative = Supports<IAdministrative>(project_);
    administrative->SetOwnerName(owner_);
    // Only Load sets the creation date text, so this normally rewrites the loaded date; Now is
    // kept only when that text does not parse.
    TDateTime created = Now();
    try {
        created = ParseProjectDateTime(creationDateText_);
    } catch (const std::exception&) {
        // An unreadable creation date text becomes the current date and time.
    }
    administrative->SetCreationDate(created);
    descriptive->SetName(name_);
    descriptive->SetDescription(description_);
    return true;
}

}  // namespace mivo
