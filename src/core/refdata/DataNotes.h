#pragma once

#include <set>
#include <string>
#include <vector>

namespace mivo {

class ICrop;
class TGridCell;

/// The issues lines of reference values a run replaces by a prescribed default: a crop's drift group,
/// runoff row or crop system outside their vocabularies, a crop without calendar rows for the region
/// of a cell it is computed in. Each line is given once per run, so a run never falls back silently.
class TDataNotes {
  public:
    void Clear();
    /// The lines not given yet for the crop and the cells it is computed in.
    std::vector<std::string> ForCrop(const ICrop* crop, const std::vector<const TGridCell*>& cells);

  private:
    std::set<std::string> given_;
};

}  // namespace mivo
