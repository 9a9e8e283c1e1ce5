#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "core/framework/Interface.h"

namespace mivo {

class IProject;
class IProjectCase;

/// A case setting the case editor would refuse, with the editor's message.
class ECaseDefinition : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// What the case editor sets, each optional: a value left unset keeps the case's own (for a new
/// case: the editor's suggestion). Lists of crops, compounds and outputs hold codes or names, or
/// the single word "all".
struct TCaseSettings {
    std::optional<std::string> Name, Owner, Description;
    std::optional<int> StartYear, EndYear;
    std::optional<std::vector<std::string>> Regions;    ///< region codes (NUTS1), in the order given
    std::optional<std::vector<std::string>> Countries;  ///< every region of these countries
    std::optional<std::vector<std::string>> Crops, Compounds, Outputs;
    std::optional<std::string> OutputFolder, MivoDb, CompoundDb, UsageDb;
    std::optional<std::string> Scenario;  ///< a scenario file; empty for none
    std::optional<bool> WriteResults;
};

/// Makes and changes cases of a project from settings, as the case editor stores them: the same
/// rules and messages (name, output folder, databases), the same suggestions for a new case
/// (the data folder's output folder, the one database of each kind in the databases folder), the
/// selections resolved against the same selectors, and the case left active as the editor leaves
/// it. Nothing is written; the caller saves the project.
class TCaseDefinition {
  public:
    /// A new case added to the project. Raises ECaseDefinition.
    static Ref<IProjectCase> Add(const Ref<IProject>& project, const TCaseSettings& settings,
                                 std::vector<std::string>& warnings);
    /// Changes a case of the project. Raises ECaseDefinition.
    static void Change(const Ref<IProject>& project, const Ref<IProjectCase>& aCase,
                       const TCaseSettings& settings, std::vector<std::string>& warnings);
    /// Name, period, calculation set and the four lists of a case, one line each, for people.
    static std::string Describe(const Ref<IProjectCase>& aCase);
    /// "A,B, C" split at commas, blanks trimmed, empty parts left out.
    static std::vector<std::string> SplitList(const std::string& text);
};

}  // namespace mivo
