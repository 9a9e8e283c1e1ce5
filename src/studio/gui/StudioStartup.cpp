/*
 * Start-up helpers: reading the debug switch from the command line, and creating the aggregator
 * proxy so that a failed creation becomes an error dialog and a null result instead of an
 * exception.
 */
#include "studio/gui/StudioStartup.h"

#include <exception>

#include "common/Platform.h"
#include "common/TextUtils.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/gui/frmSplash.h"

namespace mivo::studio {

bool IsDebugArgument(int argc, char** argv) {
    // argv[1] is checked for null before it is compared.
    return argc > 1 && argv[1] && SameText(argv[1], "debug");
}

std::unique_ptr<TAggregatorProxy> CreateStartupProxy(const std::string& databaseName) {
    try {
        // An empty name uses the proxy's default constructor; any other name is passed on to the
        // proxy.
        return databaseName.empty() ? std::make_unique<TAggregatorProxy>()
                                    : std::make_unique<TAggregatorProxy>(databaseName);
    } catch (const std::exception& e) {
        TfrmSplash::HideSplash(0);
        GetPlatform().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort});
        return nullptr;
    }
}

}  // namespace mivo::studio
