#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "studio/core/StringList.h"

namespace mivo::studio {

/// Display names of area codes, one table code -> name per area level.
class TGeoTranslator {
  public:
    /// Stores the entries code=name of a level (replacing what the level had).
    void SetLevel(const std::string& level, const TStrings& attributes);
    /// The name of `code` on `level` (level ignoring case); the code itself when not listed.
    std::string Translate(const std::string& level, const std::string& code) const;
    bool HasLevel(const std::string& level) const;

  private:
    std::map<std::string, std::unordered_map<std::string, std::string>> levels_;  // upper-case level
};

}  // namespace mivo::studio
