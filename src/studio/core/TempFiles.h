#pragma once

#include <string>

namespace mivo::studio {

/// A new file name with extension `ext` (with its dot) in the system's temporary folder, made from
/// a fresh temporary file with prefix "_". The file exists (empty) when the call returns; it is
/// remembered and deleted when the program ends.
std::string NewTempFileName(const std::string& ext);
/// Deletes every remembered temporary file now.
void RemoveTempFiles();

}  // namespace mivo::studio
