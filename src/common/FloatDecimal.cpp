#include "common/FloatDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace mivo {

FloatDecimal FloatDecimal::FromDouble(double value) {
    FloatDecimal d;
    d.Negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (magnitude == 0.0 || !std::isfinite(magnitude)) {
        d.Negative = d.Negative && magnitude != 0.0;
        return d;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 16);
    std::string text(buffer, result.ptr);
    // text is "d.dddddddddddddddde+XX"
    size_t ePos = text.find('e');
    d.Digits.reserve(17);
    for (size_t i = 0; i < ePos; ++i) {
        if (text[i] != '.')
            d.Digits.push_back(text[i]);
    }
    d.Exponent = std::atoi(text.c_str() + ePos + 1) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

void FloatDecimal::RoundToDigits(int count) {
    if (Digits.empty() || count >= static_cast<int>(Digits.size()))
        return;
    if (count < 0) {
        Digits.clear();
        return;
    }
    bool up = Digits[count] >= '5';
    Digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && Digits[i] == '9') {
            Digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++Digits[i];
        } else {
            Digits.insert(Digits.begin(), '1');
            ++Exponent;
        }
    }
    while (!Digits.empty() && Digits.back() == '0')
        Digits.pop_back();
}

namespace {

std::string GroupThousands(const std::string& integerPart, char thousands) {
    if (!thousands || integerPart.size() <= 3)
        return integerPart;
    std::string out;
    int lead = static_cast<int>(integerPart.size()) % 3;
    for (size_t i = 0; i < integerPart.size(); ++i) {
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0)
            out.push_back(thousands);
        out.push_back(integerPart[i]);
    }
    return out;
}

std::string IntegerDigits(const FloatDecimal& d) {
    if (d.IsZero() || d.Exponent <= 0)
        return "0";
    std::string out;
    for (int i = 0; i < d.Exponent; ++i)
        out.push_back(d.DigitAt(i));
    return out;
}

}  // namespace

std::string FormatFixed(double value, int decimals, char decimalSeparator, char thousands) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    FloatDecimal d = FloatDecimal::FromDouble(value);
    d.RoundToDecimals(decimals);
    std::string out;
    if (d.Negative && !d.IsZero())
        out.push_back('-');
    out += GroupThousands(IntegerDigits(d), thousands);
    if (decimals > 0) {
        out.push_back(decimalSeparator);
        for (int i = 0; i < decimals; ++i)
            out.push_back(d.IsZero() ? '0' : d.DigitAt(d.Exponent + i));
    }
    return out;
}

namespace {
void AppendExponent(std::string& out, int exponent, int exponentDigits, bool plusSign) {
    out.push_back('E');
    if (exponent < 0) {
        out.push_back('-');
    } else if (plusSign) {
        out.push_back('+');
    }
    std::string digits = std::to_string(std::abs(exponent));
    for (int i = static_cast<int>(digits.size()); i < exponentDigits; ++i)
        out.push_back('0');
    out += digits;
}
}  // namespace

std::string FormatScientific(double value, int decimals, int exponentDigits, bool plusSign,
                             char decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    FloatDecimal d = FloatDecimal::FromDouble(value);
    d.RoundToDigits(decimals + 1);
    std::string out;
    if (d.Negative && !d.IsZero())
        out.push_back('-');
    out.push_back(d.IsZero() ? '0' : d.DigitAt(0));
    if (decimals > 0) {
        out.push_back(decimalSeparator);
        for (int i = 1; i <= decimals; ++i)
            out.push_back(d.DigitAt(i));
    }
    AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, exponentDigits, plusSign);
    return out;
}

std::string FormatGeneral(double value, int precision, int exponentDigits, char decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    FloatDecimal d = FloatDecimal::FromDouble(value);
    d.RoundToDigits(precision);
    if (d.IsZero())
        return "0";
    std::string out;
    if (d.Negative)
        out.push_back('-');
    int digitCount = static_cast<int>(d.Digits.size());
    if (d.Exponent >= -3 && d.Exponent <= precision) {
        out += IntegerDigits(d);
        if (digitCount > d.Exponent) {
            out.push_back(decimalSeparator);
            for (int i = d.Exponent; i < digitCount; ++i)
                out.push_back(d.DigitAt(i));
        }
        return out;
    }
    out.push_back(d.Digits[0]);
    if (digitCount > 1) {
        out.push_back(decimalSeparator);
        out.append(d.Digits, 1, std::string::npos);
    }
    AppendExponent(out, d.Exponent - 1, exponentDigits, false);
    return out;
}

}  // namespace mivo
