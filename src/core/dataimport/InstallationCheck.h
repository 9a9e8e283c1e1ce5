#pragma once

#include <string>

#include "core/dataimport/ValidationReport.h"

namespace mivo {

/// Checks a whole installation: the configuration and the tables it names, the catalogue files,
/// the maps they list, the three reference databases, every row of every reference table by the
/// validation rules, unique keys and the references between the databases. A table without rows
/// is an error: the installation cannot run before it is filled.
TValidationReport CheckInstallation(const std::string& folder);

}  // namespace mivo
