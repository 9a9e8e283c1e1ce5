/*
 * Reads and writes project files for the data manager facade, and registers the project and case
 * summary managers with it. Load expects a TQueryProject, reads the file through TProjectFile with
 * this manager's state, and wraps the project and its ID in a one-item collection. Save and SaveAs
 * assert that the object is both persistent and a project before handing it to TProjectFile.
 * Registration runs once per process.
 */
#include "core/project/DataManagerProject.h"

#include <mutex>

#include "core/framework/IntfList.h"
#include "core/framework/PersistentInterface.h"
#include "core/project/DataManagerProjectCase.h"
#include "core/project/ProjectFile.h"

namespace mivo {

namespace {
// The unit name passed to every assertion in this file.
const char* const kUnit = "Controller\\DataManager\\DataManagerProject";
}

Ref<IPersistentIntfCollection> TDataManagerProject::Load(const TQueryObject& query) {
    auto projectQuery = dynamic_cast<const TQueryProject*>(&query);
    MIVO_ASSERT(projectQuery != nullptr, kUnit);
    auto project = TProjectFile::Read(projectQuery->GetFileName(), &State());
    auto items = std::make_shared<TIntfList>();
    items->Add(std::make_shared<TPersistentInterface>(project, Supports<IPersistent>(project)->GetID()));
    return NewCollection(items);
}

void TDataManagerProject::Save(const Ref<IInterface>& object) {
    MIVO_ASSERT(Supports<IPersistent>(object) != nullptr, kUnit);
    auto project = Supports<IProject>(object);
    MIVO_ASSERT(project != nullptr, kUnit);
    TProjectFile::Write(project, &State());
}

void TDataManagerProject::SaveAs(const Ref<IInterface>& object, const std::string& value) {
    MIVO_ASSERT(Supports<IPersistent>(object) != nullptr, kUnit);
    auto project = Supports<IProject>(object);
    MIVO_ASSERT(project != nullptr, kUnit);
    TProjectFile::WriteAs(project, value, &State());
}

// std::call_once keeps repeated or concurrent calls from registering the factories twice.
void RegisterProjectDataManagers() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto projectFactory = [](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<TDataManagerProject>(std::move(state));
        };
        auto caseFactory = [](Ref<IState> state) -> std::unique_ptr<IDataManager> {
            return std::make_unique<TDataManagerProjectCase>(std::move(state));
        };
        auto isProject = [](const Ref<IInterface>& o) { return Supports<IProject>(o) != nullptr; };
        RegisterLoadDataManager<TQueryProject>(projectFactory);
        // Saves of projects are registered with 10 and saves of project cases with 20, each with
        // its own predicate and factory.
        RegisterSaveDataManager(10, isProject, projectFactory);
        RegisterSaveDataManager(
            20, [](const Ref<IInterface>& o) { return Supports<IProjectCase>(o) != nullptr; }, caseFactory);
        RegisterSaveAsDataManager(isProject, projectFactory);
    });
}

}  // namespace mivo
