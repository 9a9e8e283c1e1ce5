#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "common/Error.h"

namespace mivo {

/// Separators used when formatting numbers. The model application's own texts use "." and ",";
/// the output file and the explorer's exports use the locale's separators (see Locale.h).
struct FormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
};

/// The program-wide settings for the system's own texts ("." decimal, "," thousands).
const FormatSettings& DefaultFormatSettings();

/// One argument of Format: an integer, a floating-point number or a text.
class FormatArg {
  public:
    FormatArg(int v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(static_cast<double>(v)) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(char v) : value_(std::string(1, v)) {}
    FormatArg(bool) = delete;  // Delphi's Format has no Boolean conversion

    const std::variant<std::int64_t, double, std::string>& Value() const { return value_; }

  private:
    std::variant<std::int64_t, double, std::string> value_;
};

/// Delphi-style Format: "%" [index ":"] ["-"] [width] ["." precision] type, with type one of
/// d u x s f g e n m p; "*" takes width or precision from the arguments; "%%" is a percent sign.
///  - %d: integer, precision = minimum digits.        - %s: text, precision = maximum characters.
///  - %f: fixed, 2 decimals by default.                - %n: like %f with thousands separators.
///  - %e: scientific with `precision` decimals (default 15), exponent sign and at least 3 digits
///        (1500 with "%8.3e" gives "1.500E+003").
///  - %g: general, at most `precision` (default 15) significant digits, fixed or scientific,
///        whichever the value calls for ("0.5", "1E20", "1.5E-7").
/// A wrong type or a missing argument raises EConvertError with Delphi's message.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args,
                   const FormatSettings& settings = DefaultFormatSettings());

/// Delphi's FormatFloat patterns: sections "positive;negative;zero", digit placeholders "0" and "#",
/// "." decimal point, "," thousands grouping, "E+"/"E-"/"e+"/"e-" exponents, quoted literals.
/// FormatFloat("#.##", 1.5) is "1.5"; FormatFloat("#.##", 0) is "".
std::string FormatFloat(std::string_view pattern, double value,
                        const FormatSettings& settings = DefaultFormatSettings());

/// Raised for a format string that does not match its arguments.
class EConvertError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

}  // namespace mivo
