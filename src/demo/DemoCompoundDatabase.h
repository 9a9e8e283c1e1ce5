#pragma once

#include <string>

namespace mivo::demo {

/// Writes the compound database: one row per active ingredient with its properties.
class TDemoCompoundDatabase {
  public:
    /// Returns the number of compounds written.
    static int Write(const std::string& fileName);
};

}  // namespace mivo::demo
