#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mivo::studio {

/// A list of text lines, most of them entries "name=value" (names, captions, codes).
using TStrings = std::vector<std::string>;

/// Part before the first "=", or the whole line when it has none (a bare name).
std::string NameOf(std::string_view line);
/// Part after the first "=", or "" when the line has none.
std::string ValueOf(std::string_view line);
/// The caption of an entry "name=caption"; a bare name is its own caption.
std::string CaptionOf(std::string_view line);
/// Index of the first entry whose name equals `name` (ignoring case); -1 when absent.
int IndexOfName(const TStrings& list, std::string_view name);
/// Value of the entry named `name` (ignoring case), "" when absent.
std::string ValueOfName(const TStrings& list, std::string_view name);
/// Every line followed by CR LF, as a list's text reads.
std::string LinesText(const TStrings& list);
/// Splits a text at CR LF, LF or CR; a final line end gives no empty last line.
TStrings SplitLines(std::string_view text);

}  // namespace mivo::studio
