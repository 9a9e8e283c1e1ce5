#pragma once

#include <memory>
#include <string>

namespace mivo::studio {

class TAggregatorProxy;

/// Whether the command line asks for debug mode: a first argument "debug" (any letter case).
bool IsDebugArgument(int argc, char** argv);

/// The proxy for the configured result database (or `databaseName` when given). When it cannot be
/// made, the start-up screen is closed, the error is shown with an "Abort" button and nothing is
/// returned: the program ends.
std::unique_ptr<TAggregatorProxy> CreateStartupProxy(const std::string& databaseName = "");

}  // namespace mivo::studio
