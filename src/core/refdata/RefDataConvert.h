#pragma once

#include <string>

namespace mivo {

/// A whole number written as text (blanks around it allowed, an optional sign); anything else raises
/// EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& text);

}  // namespace mivo
