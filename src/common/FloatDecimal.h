#pragma once

#include <string>

namespace mivo {

/// A finite double as decimal digits: value = 0.d1d2d3... x 10^Exponent, with 17 significant digits
/// read from the binary value and trailing zeros removed. Rounding on these digits is half away from
/// zero, as the system's number formats round (0.125 with two decimals gives 0.13).
struct FloatDecimal {
    bool Negative = false;
    std::string Digits;  ///< empty for zero
    int Exponent = 0;

    static FloatDecimal FromDouble(double value);
    bool IsZero() const { return Digits.empty(); }
    /// Keeps `count` significant digits (count <= 0 rounds to zero or to one unit of the next place).
    void RoundToDigits(int count);
    /// Keeps `decimals` digits after the decimal point.
    void RoundToDecimals(int decimals) { RoundToDigits(Exponent + decimals); }
    /// Digit at position i (0-based from the first significant digit); '0' outside the stored digits.
    char DigitAt(int i) const { return i >= 0 && i < static_cast<int>(Digits.size()) ? Digits[i] : '0'; }
};

/// Fixed notation with exactly `decimals` decimals; `thousands` 0 for no grouping.
std::string FormatFixed(double value, int decimals, char decimalSeparator, char thousands);
/// Scientific notation: one digit, `decimals` decimals, "E", the exponent's sign ("+" only when
/// `plusSign`), at least `exponentDigits` exponent digits.
std::string FormatScientific(double value, int decimals, int exponentDigits, bool plusSign,
                             char decimalSeparator);
/// FormatScientific appended to `out` (the hot path of the output rows: no temporary string).
void AppendScientific(std::string& out, double value, int decimals, int exponentDigits, bool plusSign,
                      char decimalSeparator);
/// General notation: at most `precision` significant digits, trailing zeros dropped; fixed when the
/// rounded value is 0 or its decimal exponent lies in [-3, precision], else scientific with "E", a minus
/// sign for a negative exponent only, and at least `exponentDigits` exponent digits.
std::string FormatGeneral(double value, int precision, int exponentDigits, char decimalSeparator);
/// FormatGeneral appended to `out` (whole numbers without a temporary string).
void AppendGeneral(std::string& out, double value, int precision, int exponentDigits, char decimalSeparator);

}  // namespace mivo
