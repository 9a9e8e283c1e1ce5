#pragma once

#include <string>

#include "demo/InstallationLayout.h"

namespace mivo {

/// Creates an installation with everything but the user's data: configuration and session, the
/// folders, the three reference databases made from the schema with the tables the program ships
/// filled (model parameters, application methods, assimilation efficiencies, variable details,
/// operator exposure) and all others empty, the catalogue files, an empty maps folder and the
/// result database. Refuses a folder that is not empty unless `force` is set.
demo::TInstallationLayout CreateNewInstallation(const std::string& folder, bool force);

/// A few lines for the user: what was made and what to fill next.
std::string NewInstallationText(const demo::TInstallationLayout& layout);

}  // namespace mivo
