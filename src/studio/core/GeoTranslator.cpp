/*
 * Keeps one code-to-name table per area level, keyed by the upper-cased level name, so level
 * lookups ignore case while codes must match exactly.
 */
#include "studio/core/GeoTranslator.h"

#include "common/TextUtils.h"

namespace mivo::studio {

void TGeoTranslator::SetLevel(const std::string& level, const TStrings& attributes) {
    // operator[] creates the level on first use. Clearing drops any earlier table, and because
    // emplace is used, a repeated code keeps its first name.
    auto& table = levels_[UpperCase(level)];
    table.clear();
    for (const auto& entry : attributes)
        table.emplace(NameOf(entry), ValueOf(entry));
}

std::string TGeoTranslator::Translate(const std::string& level, const std::string& code) const {
    const auto level_it = levels_.find(UpperCase(level));
    if (level_it == levels_.end())
        return code;
    const auto it = level_it->second.find(code);
    return it == level_it->second.end() ? code : it->second;
}

bool TGeoTranslator::HasLevel(const std::string& level) const {
    return levels_.count(UpperCase(level)) > 0;
}

}  // namespace mivo::studio
