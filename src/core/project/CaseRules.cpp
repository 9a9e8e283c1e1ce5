/*
 * Rules that a case editor and the command line share: the name check, the suggested output folder
 * and database file, the database file check and the warnings. Database kinds are 0 (main), 1
 * (compound) and 2 (usage); they index the word table and the warning table directly.
 */
#include "core/project/CaseRules.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/Project.h"
#include "core/refdata/DatabaseComponent.h"

namespace mivo {

namespace {

// What the kind's file name holds, matched without regard to letter case.
const char* const kDatabaseWords[3] = {"MIVO", "COMPOUND", "USAGE"};

}  // namespace

const char* const TCaseRules::kOutputFolderMissing =
    "The selected Output Folder does not exist. Please correct";

std::string TCaseRules::NameProblem(const Ref<IProject>& project, const std::string& ownId,
                                    const std::string& name) {
    // The empty name is checked first, so even without a project an empty name is refused.
    if (name.empty())
        return "The case name should be filled in.";
    // Without a project there are no other cases to clash with.
    if (!project)
        return {};
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto other = cases->GetItem(i);
        auto persistent = Supports<IPersistent>(other);
        auto descriptive = Supports<IDescriptive>(other);
        // Cases that lack either an identity or a name are never compared. The case's own id is
        // excluded, so keeping its own name, or changing only its letter case, passes.
        if (persistent && descriptive && persistent->GetID() != ownId &&
            SameText(descriptive->GetName(), name))
            return Format("The project already contains a case with the name %s!", {name});
    }
    return {};
}

std::string TCaseRules::SuggestedOutputFolder() {
    return GetProgramFolders().OutputFolder;
}

std::string TCaseRules::SuggestedDatabase(int kind) {
    namespace fs = std::filesystem;
    const std::string folder = GetProgramFolders().DatabasesFolder;
    const std::string word = kDatabaseWords[kind];
    std::vector<std::string> matches;
    // With the error code, a missing or unreadable folder ends the loop quietly and leads to an
    // empty suggestion, not an exception.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string file = it->path().filename().string();
        if (file.empty() || file[0] == '.')  // hidden files are not offered
            continue;
        const std::string upper = UpperCase(file);
        // The word may stand anywhere in the name, and the name must be longer than its ".sqlite"
        // ending, in any letter case. For example "mivo_usage.SQLite" matches both kind 0 and kind
        // 2.
        if (upper.find(word) != std::string::npos && upper.size() > 7 &&
            upper.compare(upper.size() - 7, 7, ".SQLITE") == 0)
            matches.push_back(file);
    }
    // With no match or several matches nothing is suggested, so the user has to choose.
    if (matches.size() != 1)
        return {};
    return folder + matches.front();
}

std::string TCaseRules::DatabaseProblem(int kind, const std::string& fileName) {
    const TDatabaseKind& databaseKind = DatabaseKind(kind);
    std::string message;
    // On any result other than dcsValid, the text that CheckDatabaseFile put in `message` is
    // returned.
    if (CheckDatabaseFile(databaseKind.KindName, fileName, databaseKind.RequiredTable, message) == dcsValid)
        return {};
    return message;
}

const char* TCaseRules::SelectionsRemoved(int kind) {
    static const char* const kRemoved[3] = {
        "Current Compound and Crop selections were removed because of selection of another Mivo database.",
        "Current compound selection was removed because of selection of another Compound database.",
        "Current Compound and Crop selections were removed because of selection of another Usage database."};
    return kRemoved[kind];
}

}  // namespace mivo
