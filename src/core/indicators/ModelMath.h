#pragma once

#include <cmath>
#include <string>

#include "common/Error.h"

namespace mivo {

/// Raised by a model computation that hits a floating-point fault. The models raise instead of
/// carrying infinities or NaNs into the output, so a broken input ends the pair's model sequence.
class EMathError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};
/// "Floating point division by zero"
class EZeroDivide : public EMathError {
  public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
/// "Invalid floating point operation"
class EInvalidOp : public EMathError {
  public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
/// "Floating point overflow"
class EOverflow : public EMathError {
  public:
    EOverflow() : EMathError("Floating point overflow") {}
};
/// "Range check error": a table index or array position outside its bounds.
class ERangeError : public EMivoError {
  public:
    ERangeError() : EMivoError("Range check error") {}
};

/// A failure of the model functions with a text of their own (for instance an invalid argument).
class EModelError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

namespace modelmath {

/// Raises the floating-point fault a non-finite result stands for.
inline double Checked(double value) {
    if (std::isnan(value))
        throw EInvalidOp();
    if (std::isinf(value))
        throw EOverflow();
    return value;
}

/// a / b raising on a zero divisor (0 / 0 is an invalid operation, x / 0 a division by zero).
inline double Div(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return Checked(a / b);
}

/// x raised to y: 1 for y = 0, 0 for x = 0 and y > 0; x = 0 with y < 0 divides by zero; a negative
/// base needs a whole exponent.
inline double Power(double x, double y) {
    if (y == 0.0)
        return 1.0;
    if (x == 0.0) {
        if (y > 0.0)
            return 0.0;
        throw EZeroDivide();
    }
    if (x < 0.0 && std::floor(y) != y)
        throw EInvalidOp();
    return Checked(std::pow(x, y));
}

/// Natural logarithm; x <= 0 is an invalid operation.
inline double Ln(double x) {
    if (!(x > 0.0))
        throw EInvalidOp();
    return std::log(x);
}

inline double Exp(double x) {
    return Checked(std::exp(x));
}

/// Rounds to the nearest integer with halves going to the even neighbour (banker's rounding).
inline int RoundHalfEven(double x) {
    double f = std::floor(x);
    double diff = x - f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return static_cast<int>(f);
}

}  // namespace modelmath
}  // namespace mivo
