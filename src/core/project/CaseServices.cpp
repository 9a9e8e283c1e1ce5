#include "core/project/CaseServices.h"

#include "common/Error.h"

namespace mivo {

namespace {
Ref<ICaseServices>& Installed() {
    static Ref<ICaseServices> services;
    return services;
}
}  // namespace

Ref<ICaseServices> GetCaseServices() {
    auto& installed = Installed();
    if (!installed)
        throw EMivoError("No geometry finder and domain manager are available to resolve the case.");
    return installed;
}

void SetCaseServices(Ref<ICaseServices> services) {
    Installed() = std::move(services);
}

}  // namespace mivo
