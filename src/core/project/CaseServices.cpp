#include "core/project/CaseServices.h"

#include "core/project/GeoDomainCaseServices.h"

namespace mivo {

namespace {
// The installed services are held in a function-local static, which is created on first use.
Ref<ICaseServices>& Installed() {
    static Ref<ICaseServices> services;
    return services;
}
}  // namespace

Ref<ICaseServices> GetCaseServices() {
    auto& installed = Installed();
    // Without installed services, each call makes a new default instance.
    return installed ? installed : std::make_shared<TGeoDomainCaseServices>();
}

void SetCaseServices(Ref<ICaseServices> services) {
    // An empty reference clears the slot, so later calls go back to the default.
    Installed() = std::move(services);
}

}  // namespace mivo
