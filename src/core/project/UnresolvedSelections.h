#pragma once

#include <string>
#include <vector>

#include "core/framework/Interface.h"

namespace mivo {

class IIntfIndexedCollection;
class IProjectCase;
class TIntfList;

/// The crops and compounds of a case that its reference data do not know: after activation they
/// are still placeholders (their codes are not in the case's databases). They are kept in the case
/// and shown to the user rather than dropped when the case is stored.
struct TUnresolvedSelections {
    std::vector<Ref<IInterface>> Crops;
    std::vector<Ref<IInterface>> Compounds;

    bool Empty() const { return Crops.empty() && Compounds.empty(); }
    /// Codes of the crops and of the compounds, in list order.
    std::vector<std::string> CropCodes() const;
    std::vector<std::string> CompoundCodes() const;
    /// For the user: "Crops not in the databases: 99 (Name), ..." and the same for compounds, one
    /// line each; empty when nothing is unresolved.
    std::string Text() const;
};

/// The unresolved crops and compounds of `aCase`. Only an active case whose databases are valid
/// has looked its selections up; for any other case nothing is reported.
TUnresolvedSelections FindUnresolvedSelections(IProjectCase& aCase);

/// `selection` followed by those of `unresolved` it does not hold already (by code), as a new list.
Ref<TIntfList> WithUnresolved(const Ref<IIntfIndexedCollection>& selection,
                              const std::vector<Ref<IInterface>>& unresolved);

}  // namespace mivo
