#include "core/project/CasePredicates.h"

#include "core/framework/AspectIntf.h"
#include "core/framework/ObservableIntf.h"
#include "core/mapping/Geometry.h"
#include "core/project/OutputParameter.h"
#include "core/project/ProjectCase.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {

namespace {
bool IsObservablePlaceholder(const Ref<IInterface>& item) {
    return Supports<IObservable>(item) && Supports<INameObject>(item) != nullptr;
}
}  // namespace

// Loaded crops and compounds are read-only after loading and carry no observable part, so they are
// accepted on their own interface; a placeholder must be observable so the case hears of renames.
bool TValidCropPredicate::Evaluate(const Ref<IInterface>& item) const {
    return Supports<ICrop>(item) != nullptr || IsObservablePlaceholder(item);
}

bool TValidcompoundPredicate::Evaluate(const Ref<IInterface>& item) const {
    return Supports<ICompound>(item) != nullptr || IsObservablePlaceholder(item);
}

bool TValidOutputPredicate::Evaluate(const Ref<IInterface>& item) const {
    return Supports<IObservable>(item) && (Supports<IOutputParameter>(item) || Supports<INameObject>(item));
}

bool TValidAreaPredicate::Evaluate(const Ref<IInterface>& item) const {
    return Supports<IGeometry>(item) || Supports<INameObject>(item);
}

bool TValidProjectCasePredicate::Evaluate(const Ref<IInterface>& item) const {
    return Supports<IObservable>(item) && Supports<IProjectCase>(item);
}

}  // namespace mivo
