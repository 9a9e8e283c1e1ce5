/*
 * Fills the output selector with every output parameter of the schema manager's workpackages, in
 * workpackage order, and groups the outputs by category.
 */
#include "core/project/OutputSelector.h"

#include "core/project/OutputParameter.h"
#include "core/project/OutputWorkpackage.h"
#include "core/project/SchemaManager.h"

namespace mivo {

std::string TOutputSelector::GroupKey(const Ref<IInterface>& item) const {
    auto output = Supports<IOutputParameter>(item);
    // Anything that is not an output parameter gets an empty key and is grouped as Unassigned.
    return output ? output->GetCategory() : std::string();
}

// The period is ignored, and items that are not workpackages are skipped.
void TOutputSelector::Load(const Ref<IPeriod>&) {
    Reload([&] {
        auto workpackages = GetSchemaManager()->GetWorkpackages();
        for (int i = workpackages->First(); i <= workpackages->Last(); ++i) {
            auto workpackage = Supports<IOutputWorkpackage>(workpackages->GetItem(i));
            if (!workpackage)
                continue;
            auto parameters = workpackage->GetParameters();
            for (int j = parameters->First(); j <= parameters->Last(); ++j)
                AppendEntry(parameters->GetItem(j));
        }
    });
}

}  // namespace mivo
