#pragma once

#include <string>

namespace mivo {

/// A whole number written as text (blanks around it allowed, an optional sign); anything else raises
/// EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& text);
/// The same without raising: false (and `value` unchanged) for anything but a whole number.
bool TryStrToInt(const std::string& text, int& value);

}  // namespace mivo
