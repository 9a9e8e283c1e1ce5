#pragma once

#include <string>

namespace mivo {

class IProjectCase;

/// Breaks `text` into lines of at most `maxColumns` characters, breaking only after one of
/// `breakChars` (the character stays at the end of its line) and joining lines with `lineBreak`.
/// A run without a break character longer than the width stays whole. Text inside double quotes
/// is not broken.
std::string WrapText(const std::string& text, const std::string& lineBreak, const std::string& breakChars,
                     int maxColumns);

/// The case evaluation message: year range, regions, compounds and crops with their counts, then
/// the number of grid cells and of application records the selection yields.
std::string CaseEvaluationText(IProjectCase& aCase);

}  // namespace mivo
