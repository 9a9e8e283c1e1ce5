/*
 * Holds the installed provider in one function-local static. GetActiveRefDataCase asks that
 * provider for the case on each call and gives an empty reference while none is installed.
 */
#include "core/refdata/RefDataCase.h"

namespace mivo {

namespace {
Ref<IActiveCaseProvider>& Provider() {
    static Ref<IActiveCaseProvider> provider;
    return provider;
}
}  // namespace

Ref<IActiveCaseProvider> GetActiveCaseProvider() {
    return Provider();
}

void SetActiveCaseProvider(Ref<IActiveCaseProvider> provider) {
    Provider() = std::move(provider);
}

Ref<IRefDataCase> GetActiveRefDataCase() {
    auto provider = Provider();
    return provider ? provider->GetActiveCase() : nullptr;
}

}  // namespace mivo
