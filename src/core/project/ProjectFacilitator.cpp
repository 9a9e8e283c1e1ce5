/*
 * Runs the open project's life cycle through one shared facilitator: new, open, save and close go
 * through the data manager, and each change of the active project moves the facilitator's observer
 * adapter from the old project to the new one. The facilitator forwards every notification it
 * receives from its state object, its active project and, while a file is read or written, the
 * data manager. Creating it lazily registers the project data managers and installs a case
 * provider through which the reference data finds the active case.
 */
#include "core/project/ProjectFacilitator.h"

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/SafeFileName.h"
#include "common/TextUtils.h"
#include "core/framework/PersistentInterface.h"
#include "core/project/DataManagerProject.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/QueryObjects.h"
#include "core/refdata/RefDataCase.h"

namespace mivo {

namespace {

// The message texts use "\r" between lines; their "%s" slots take the error text, then the file
// name.
const char* const kOpenError =
    "An error occured while opening project document!\r\rError message:\r- %s\rFile:\r- %s\r\rCheck wether "
    "the "
    "selected file contains a MIVO project with a valid XML-structure.";
const char* const kSaveError =
    "An error occured when saving the project document!\r\rError message:\r- %s\rFile:\r- %s";
const char* const kNewError = "Error while creating a new project!\r\rError message:\r- %s";
/// The identity of a project until it is saved under a file name.
const char* const kNewProjectId = "MivoProject";

/// The reference data's view of the active case: the case activated last while it is still active
/// (it may be a case still being edited outside the project), else the open project's active case.
class TFacilitatorCaseProvider : public virtual IActiveCaseProvider {
  public:
    Ref<IRefDataCase> GetActiveCase() override {
        // The last activated case wins over the project's active case, so a case being edited
        // outside the project can still be resolved against its own databases.
        if (auto last = Supports<IRefDataCase>(GetLastActivatedCase()))
            return last;
        // Calls GetProjectFacilitator on every query, so after ResetProjectFacilitator it
        // recreates the shared instance.
        auto facilitator = GetProjectFacilitator();
        return Supports<IRefDataCase>(facilitator->GetActiveCase());
    }
};

/// Relays the data manager's progress to the facilitator's observers while a file is read or written.
class TProgressRelay {
  public:
    // The lambda holds the facilitator by reference, so a relay may only live inside the
    // facilitator's own methods, as a local.
    explicit TProgressRelay(TProjectFacilitator& facilitator)
        : dataManager_(GetDataManager()),
          adapter_(std::make_shared<TObserverAdapter>(
              [&facilitator](const Ref<IInterface>& subject) { facilitator.Notify(subject); })) {
        dataManager_->Attach(adapter_);
    }
    // Detaching, then disconnecting, stops the relay even if the data manager still holds the
    // adapter. Copying is deleted so that exactly one destructor detaches.
    ~TProgressRelay() {
        dataManager_->Detach(adapter_);
        adapter_->Disconnect();
    }
    TProgressRelay(const TProgressRelay&) = delete;
    TProgressRelay& operator=(const TProgressRelay&) = delete;

  private:
    Ref<TDataManager> dataManager_;
    std::shared_ptr<TObserverAdapter> adapter_;
};

// A function-local static, created empty; GetProjectFacilitator fills it on first use.
Ref<TProjectFacilitator>& Instance() {
    static Ref<TProjectFacilitator> instance;
    return instance;
}

}  // namespace

// The facilitator observes its own state object from the start, so its state changes reach the
// facilitator's observers.
TProjectFacilitator::TProjectFacilitator()
    : state_(std::make_shared<TState>()),
      adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    state_->Attach(adapter_);
}

// Disconnects the adapter first, so no callback can reach a facilitator that is being destroyed.
TProjectFacilitator::~TProjectFacilitator() {
    adapter_->Disconnect();
    state_->Detach(adapter_);
    if (auto observable = Supports<IObservable>(activeProject_))
        observable->Detach(adapter_);
}

Ref<IProjectPropertiesDialog> TProjectFacilitator::GetProjectPropertiesDialog() const {
    if (propertiesDialog_)
        return propertiesDialog_;
    // Without a registered dialog, each call builds a fresh preset dialog from three empty
    // strings.
    return std::make_shared<TPresetProjectPropertiesDialog>("", "", "");
}

void TProjectFacilitator::Update(const Ref<IInterface>& subject) {
    Notify(subject);
}

void TProjectFacilitator::SetModified(bool value) {
    modified_ = value;
    // Only true notifies; clearing the flag is silent.
    if (value)
        NotifySelf();
}

void TProjectFacilitator::SetActiveProject(const Ref<IProject>& project) {
    // Reassigning the same project does nothing: no detach, no notification.
    if (SameObject(project, activeProject_))
        return;
    if (auto old = Supports<IObservable>(activeProject_))
        old->Detach(adapter_);
    // A case of the project that goes away no longer speaks for the reference data.
    if (auto last = GetLastActivatedCase();
        last && activeProject_ && activeProject_->GetCases()->IndexOf(last) > 0)
        ForgetLastActivatedCase();
    // The facilitator is marked modified on every change, including CloseProject, which passes
    // nullptr.
    activeProject_ = project;
    if (auto observable = Supports<IObservable>(activeProject_))
        observable->Attach(adapter_);
    SetModified(true);
}

Ref<IProjectCase> TProjectFacilitator::GetActiveCase() const {
    return activeProject_ ? activeProject_->GetActiveCase() : nullptr;
}

Ref<IProject> TProjectFacilitator::NewProject() {
    try {
        auto project = std::make_shared<TProject>();
        project->SetID(kNewProjectId);
        TProjectProperties properties;
        properties.Load(project);
        properties.SetMode(TEditMode::Edit);
        // On Cancel it returns before SetActiveProject, so the previous project stays active and
        // the new one is dropped.
        if (!GetProjectPropertiesDialog()->Execute(properties))
            return nullptr;
        properties.Store();
        SetActiveProject(project);
        return project;
    } catch (const std::exception& e) {
        // Any failure, properties or dialog, is rewrapped into the new-project message.
        throw EProjectFacilitator(Format(kNewError, {std::string(e.what())}));
    }
}

Ref<IProject> TProjectFacilitator::OpenProject(const std::string& fileName) {
    try {
        // The relay lives for the whole load, so observers see the data manager's progress.
        TProgressRelay relay(*this);
        auto loaded = GetDataManager()->Load(TQueryProject(fileName));
        auto items = loaded ? loaded->GetItems() : nullptr;
        // The collection counts from 1: item 1 is the first loaded object, which must wrap an
        // IProject.
        auto wrapper =
            items && items->GetCount() > 0 ? Supports<IPersistentInterface>(items->GetItem(1)) : nullptr;
        auto project = wrapper ? Supports<IProject>(wrapper->GetWrapped()) : nullptr;
        // This error is caught below and wrapped again with the open message and the file name.
        if (!project)
            throw EProjectFacilitator("The file holds no project.");
        project->SetFileName(fileName);
        // The active project changes only after a successful load, so a failed open leaves the
        // previous project in place.
        SetActiveProject(project);
        return project;
    } catch (const std::exception& e) {
        throw EProjectFacilitator(Format(kOpenError, {std::string(e.what()), fileName}));
    }
}

void TProjectFacilitator::SaveProject(const Ref<IProject>& project, const std::string& fileName) {
    auto target = project ? project : activeProject_;
    if (!target)
        return;
    // Thrown before the try block, so this message is not wrapped a second time.
    if (fileName.empty() && IsNeverSaved(target))
        throw EProjectFacilitator(Format(kSaveError, {"The project has not been saved under a file name yet.",
                                                      std::string(kNewProjectId)}));
    try {
        TProgressRelay relay(*this);
        if (!fileName.empty())
            GetDataManager()->SaveAs(target, fileName);
        else
            GetDataManager()->Save(target);
        // Notifies after writing; if the target is the active project, the facilitator relays this
        // to its own observers.
        if (auto observable = Supports<IObservable>(target))
            observable->Notify(target);
        target->SetFileName(fileName);
    } catch (const std::exception& e) {
        // When the project has no file name yet, its identity stands in for the file in the
        // message.
        std::string file = target->GetFileName();
        if (file.empty())
            if (auto persistent = Supports<IPersistent>(target))
                file = persistent->GetID();
        throw EProjectFacilitator(Format(kSaveError, {std::string(e.what()), file}));
    }
}

void TProjectFacilitator::CloseProject() {
    SetActiveProject(nullptr);
}

bool TProjectFacilitator::ShowProjectProperties(TEditMode mode, const Ref<IProject>& project) {
    auto target = project ? project : activeProject_;
    TProjectProperties properties;
    if (target)
        properties.Load(target);
    properties.SetMode(mode);
    if (!GetProjectPropertiesDialog()->Execute(properties))
        return false;
    if (properties.Store())
        target->SetModified(true);
    return true;
}

Ref<IProjectCase> TProjectFacilitator::NewCase() {
    return std::make_shared<TProjectCase>();
}

void TProjectFacilitator::CopyCase() {
    throw EProjectFacilitator("CopyCase is not implemented yet!");
}

bool TProjectFacilitator::EditCase(TEditMode mode, const Ref<IProjectCase>& aCase) {
    if (!caseEditor_)
        return false;
    caseEditor_->ShowPage();
    caseEditor_->SetMode(mode);
    caseEditor_->LoadCase(aCase);
    return true;
}

Ref<TProjectFacilitator> GetProjectFacilitator() {
    auto& instance = Instance();
    if (!instance) {
        // Registration comes before construction, so the data manager can read projects as soon as
        // the facilitator exists.
        RegisterProjectDataManagers();
        instance = std::make_shared<TProjectFacilitator>();
        // An already installed case provider is kept; only a missing one is replaced.
        if (!GetActiveCaseProvider())
            SetActiveCaseProvider(std::make_shared<TFacilitatorCaseProvider>());
    }
    return instance;
}

void ResetProjectFacilitator() {
    Instance().reset();
}

bool IsNeverSaved(const Ref<IProject>& project) {
    auto persistent = Supports<IPersistent>(project);
    return persistent && persistent->GetID() == kNewProjectId;
}

std::string SuggestedProjectFileName(const Ref<IProject>& project, const std::string& folder) {
    auto descriptive = Supports<IDescriptive>(project);
    const std::string name = descriptive ? Trim(descriptive->GetName()) : std::string();
    // An empty or blank name gives "Project.xml" in the folder; otherwise SafeFileName turns the
    // trimmed name into a file name.
    return IncludeTrailingPathDelimiter(folder) +
           (name.empty() ? std::string("Project") : SafeFileName(name)) + ".xml";
}

}  // namespace mivo
