#pragma once

#include <string>
#include <string_view>

namespace mivo {

/// A file name (no folder part) made from a name the user typed, such as a project or case name,
/// so that the file always lands in the folder the caller joins it to:
/// - the folder separators '/' and '\' and the characters Windows refuses in file names
///   (':', '*', '?', '"', '<', '>', '|') become '_';
/// - control characters (below 0x20, and 0x7F) become '_';
/// - every ".." becomes '_', so no part of the result can climb out of the folder;
/// - an empty name, or one of only dots and blanks, becomes "_";
/// - a device name Windows reserves (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any letter case
///   and with any extension) gets a leading '_' ("con.txt" -> "_con.txt").
/// Other characters, including non-ASCII letters, are kept, so ordinary names are unchanged:
/// SafeFileName("Case 1 - NL") == "Case 1 - NL" and SafeFileName("../escape/evil") == "__escape_evil".
std::string SafeFileName(std::string_view name);

}  // namespace mivo
