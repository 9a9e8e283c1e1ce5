#pragma once

#include <string>

#include "common/DateTime.h"

namespace mivo {

/// The date-time text of project files and case summaries: "yyyy-mm-dd", followed by a blank and
/// "hh:nn:ss" when the time of day is not midnight.
std::string FormatProjectDateTime(TDateTime value);
/// Reads such a text back; raises EConvertError "'%s' is not a valid date and time" otherwise.
TDateTime ParseProjectDateTime(const std::string& text);

}  // namespace mivo
