#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mivo::studio {

/// Turns a class bound into its label text: (decimals, format, value) -> text.
using TLabelHook = std::function<std::string(int decimals, const std::string& format, double value)>;

/// The label texts of a legend's class bounds, in the order given. One number of decimals serves
/// the whole legend, the smallest that keeps every pair of neighbouring bounds apart ("%.*n" up to
/// 5 decimals, then "%.*e" from 3), so the bounds of one legend read alike. Each text goes through
/// the hook when there is one; zeros that end a fixed-notation fraction are blanked (the text keeps
/// its length).
std::vector<std::string> BoundLabels(const std::vector<double>& bounds, const TLabelHook& hook);

}  // namespace mivo::studio
