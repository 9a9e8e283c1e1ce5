#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "core/framework/Interface.h"

namespace mivo {

class IProjectCase;

/// Everything the case editor can change in a case, taken when editing begins, so that Cancel puts
/// the case back exactly as it was, also after Evaluate applied the edits to it.
class TCaseSnapshot {
  public:
    explicit TCaseSnapshot(const Ref<IProjectCase>& aCase);

    const Ref<IProjectCase>& Case() const { return case_; }
    /// Writes the taken values back into the case; its Modified flag as it was.
    void Restore() const;

  private:
    Ref<IProjectCase> case_;
    std::string name_, description_, owner_;
    TDateTime created_ = 0, modified_ = 0;
    std::int32_t startYear_ = 0, endYear_ = 0, startMonth_ = 1, endMonth_ = 12;
    std::array<std::vector<Ref<IInterface>>, 4> lists_;  ///< crops, compounds, areas, outputs
    bool writeResults_ = true;
    std::string resultDirectory_;
    std::array<std::string, 3> databases_;  ///< MIVO, compound, usage
    std::string scenario_;                  ///< the scenario file, empty for none
    bool caseModified_ = false;
};

}  // namespace mivo
