#pragma once

#include <string>
#include <vector>

#include "common/Error.h"
#include "core/framework/Interface.h"

namespace mivo {

class IProject;
class IProjectCase;
class TRegionCatalogue;

/// A case's area that no longer is the region it was saved as.
class ECaseRegions : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// One stored area of a case that the region map no longer holds, or holds as another region.
struct TAreaChange {
    std::string CaseName;
    std::string AreaID;            ///< "NUTS1_10K#4"
    std::string StoredName;        ///< the name the case was saved with
    bool Removed = false;          ///< no region has the feature id any more
    std::string NowCode, NowName;  ///< the region the id names now (when not removed)

    /// "Case "X": the area "Danmark" (NUTS1_10K#4) ..." with what happened, without the remedy.
    std::string Text() const;
};

/// Compares the areas a case was saved with (name and feature id) with the installation's region
/// map, so a case never runs on other regions than it was made for after the regions were
/// imported again. Only areas of an inactive case are compared: after activation they hold the
/// map's own names.
class TCaseRegionCheck {
  public:
    /// The changed areas of one case; an area saved without a name cannot be compared and is left.
    static std::vector<TAreaChange> Changes(const IProjectCase& aCase, const TRegionCatalogue& regions);
    /// The changed areas of every case of the project.
    static std::vector<TAreaChange> Changes(const IProject& project, const TRegionCatalogue& regions);
    /// What to do about changed areas of a case of `projectFile`.
    static std::string Remedy(const std::string& projectFile, const std::string& caseName);
    /// Raises ECaseRegions naming the case, every changed area and the remedy when the case's areas
    /// are not the regions they were saved as. Reads the region map valid for the case's period.
    static void Check(const std::string& projectFile, const Ref<IProjectCase>& aCase);
};

}  // namespace mivo
