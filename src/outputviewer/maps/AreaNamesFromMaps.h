#pragma once

#include <string>
#include <vector>

#include "outputviewer/core/AreaNames.h"
#include "outputviewer/core/ViewerPaths.h"

namespace mivo {

/// The names of the countries and regions of the installation's maps: the polygon shape files that
/// the result explorer draws ([ShapeFiles] of MivoStudio.ini next to the explorer program, codes in
/// the [NUTS-Columns] column of each), with the name column [GeoRegionFields] Field_Name of
/// Mivo2010.ini (default "NAME"). The grid level has no names. Maps that are missing or lack a
/// column give no names; nothing is raised.
std::vector<TAreaName> ReadAreaNamesFromMaps(const TViewerPaths& paths);

}  // namespace mivo
