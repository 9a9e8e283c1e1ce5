#pragma once

#include <string>

#include "core/framework/Interface.h"

namespace mivo {

class IProject;

/// The rules a case must meet before it is stored, with the messages the user sees. The case
/// editor and `mivo case` both ask these, so a case is judged the same on either side.
class TCaseRules {
  public:
    /// "The case name should be filled in." for an empty name; "The project already contains a
    /// case with the name %s!" when another case of the project (identity other than `ownId`) has
    /// the name, letter case ignored; empty otherwise.
    static std::string NameProblem(const Ref<IProject>& project, const std::string& ownId,
                                   const std::string& name);
    /// The warning for an output folder that does not exist.
    static const char* const kOutputFolderMissing;
    /// The output folder a new case gets: the data folder's output folder.
    static std::string SuggestedOutputFolder();
    /// The one file of the databases folder matching the kind's mask ("*USAGE*.sqlite" for kind 2,
    /// letter case ignored); empty when none or several match.
    static std::string SuggestedDatabase(int kind);
    /// The database check's message for a file that is not a usable database of the kind (0 main
    /// reference, 1 compound, 2 usage); empty when it is.
    static std::string DatabaseProblem(int kind, const std::string& fileName);
    /// The warning when another database of the kind replaces the case's: the selections that depended
    /// on the old one are dropped.
    static const char* SelectionsRemoved(int kind);
};

}  // namespace mivo
