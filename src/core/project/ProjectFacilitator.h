#pragma once

#include <memory>
#include <string>

#include "common/Error.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/ObserverAdapter.h"
#include "core/framework/State.h"
#include "core/project/CaseEditor.h"
#include "core/project/CaseSelectionDialog.h"
#include "core/project/Project.h"
#include "core/project/ProjectPropertiesDialog.h"

namespace mivo {

/// A failure of the facilitator, with its documented message.
class EProjectFacilitator : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// The single owner of the open project: creates, opens, saves and closes projects, creates cases,
/// shows a case in the case editor, and relays every notification of the open project (progress
/// included) to its own observers.
class IProjectFacilitator : public virtual IInterface {
  public:
    /// A new project (identity "MivoProject") whose properties the dialog fills in edit mode; on OK
    /// it becomes the active project, on Cancel it is dropped and the result is empty.
    virtual Ref<IProject> NewProject() = 0;
    /// Reads the project file and makes it the active project. The previous project stays active
    /// when reading fails.
    virtual Ref<IProject> OpenProject(const std::string& fileName) = 0;
    /// Writes `project` (none: the active project; nothing without one) to its own file, or under
    /// `fileName` when given (which then becomes its identity and file name). A project that was
    /// never saved has no file of its own: without `fileName` it raises an error and writes nothing.
    virtual void SaveProject(const Ref<IProject>& project = nullptr, const std::string& fileName = {}) = 0;
    virtual void CloseProject() = 0;
    /// The properties dialog for `project` (none: the active project); true when closed with OK.
    virtual bool ShowProjectProperties(TEditMode mode, const Ref<IProject>& project = nullptr) = 0;
    /// A new case, not part of any project.
    virtual Ref<IProjectCase> NewCase() = 0;
    /// Always fails: "CopyCase is not implemented yet!".
    virtual void CopyCase() = 0;
    /// Shows the case in the registered case editor; false without one.
    virtual bool EditCase(TEditMode mode, const Ref<IProjectCase>& aCase) = 0;
    virtual bool GetModified() const = 0;
    /// Stores it; notifies (Subject: the facilitator) when true.
    virtual void SetModified(bool value) = 0;
    virtual Ref<ICaseEditor> GetCaseEditor() const = 0;
    virtual void SetCaseEditor(const Ref<ICaseEditor>& editor) = 0;
    virtual Ref<IProject> GetActiveProject() const = 0;
    /// The active project's active case, or empty.
    virtual Ref<IProjectCase> GetActiveCase() const = 0;
};

class TProjectFacilitator : public TAggregatedObservable,
                            public virtual IProjectFacilitator,
                            public virtual IObserver {
  public:
    TProjectFacilitator();
    ~TProjectFacilitator() override;

    Ref<IProject> NewProject() override;
    Ref<IProject> OpenProject(const std::string& fileName) override;
    void SaveProject(const Ref<IProject>& project = nullptr, const std::string& fileName = {}) override;
    void CloseProject() override;
    bool ShowProjectProperties(TEditMode mode, const Ref<IProject>& project = nullptr) override;
    Ref<IProjectCase> NewCase() override;
    void CopyCase() override;
    bool EditCase(TEditMode mode, const Ref<IProjectCase>& aCase) override;
    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override;
    Ref<ICaseEditor> GetCaseEditor() const override { return caseEditor_; }
    void SetCaseEditor(const Ref<ICaseEditor>& editor) override { caseEditor_ = editor; }
    Ref<IProject> GetActiveProject() const override { return activeProject_; }
    Ref<IProjectCase> GetActiveCase() const override;

    /// Relays the open project's notifications.
    void Update(const Ref<IInterface>& subject) override;

    /// The window (or console stand-in) of the project properties dialog. Without one, a console
    /// dialog that only presses OK.
    void SetProjectPropertiesDialog(Ref<IProjectPropertiesDialog> dialog) {
        propertiesDialog_ = std::move(dialog);
    }
    Ref<IProjectPropertiesDialog> GetProjectPropertiesDialog() const;
    void SetCaseSelectionDialog(Ref<ICaseSelectionDialog> dialog) {
        caseSelectionDialog_ = std::move(dialog);
    }
    Ref<ICaseSelectionDialog> GetCaseSelectionDialog() const { return caseSelectionDialog_; }
    const Ref<TState>& GetState() const { return state_; }

  private:
    void SetActiveProject(const Ref<IProject>& project);

    Ref<IProject> activeProject_;
    Ref<ICaseEditor> caseEditor_;
    Ref<TState> state_;
    bool modified_ = false;
    std::shared_ptr<TObserverAdapter> adapter_;
    Ref<IProjectPropertiesDialog> propertiesDialog_;
    Ref<ICaseSelectionDialog> caseSelectionDialog_;
};

/// The shared facilitator, created on first use. Creating it registers the project data managers
/// with the data manager facade and installs it as the reference data's source of the active case.
Ref<TProjectFacilitator> GetProjectFacilitator();
/// Drops the shared facilitator (tests, program end).
void ResetProjectFacilitator();

/// True for a project that was never saved (its identity is still the placeholder "MivoProject").
bool IsNeverSaved(const Ref<IProject>& project);
/// The file name the save dialog suggests for `project`: `folder` + its name made safe as a file
/// name + ".xml" ("Project.xml" for a project without a name).
std::string SuggestedProjectFileName(const Ref<IProject>& project, const std::string& folder);

}  // namespace mivo
