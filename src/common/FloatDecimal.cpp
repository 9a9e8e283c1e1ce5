#include "common/FloatDecimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace mivo {

namespace {

// The digits of FloatDecimal in a fixed buffer: the output writes millions of numbers, and a digit
// string of 17 characters would cost a heap allocation each time. Same digits, same rounding.
struct DigitBuffer {
    bool Negative = false;
    char Digits[18] = {};
    int Count = 0;  // 0 for zero
    int Exponent = 0;

    bool IsZero() const { return Count == 0; }
    char At(int i) const { return i >= 0 && i < Count ? Digits[i] : '0'; }

    void DropTrailingZeros() {
        while (Count > 0 && Digits[Count - 1] == '0')
            --Count;
    }

    static DigitBuffer FromDouble(double value) {
        DigitBuffer d;
        d.SetDigitsOf(value, false);
        return d;
    }

    // The buffers are filled in place, not returned: copying one out byte by byte and back in whole
    // stalled the processor's store forwarding, and the output writes millions of numbers.

    /// The 17 significant digits of the value, or with `shortest` the fewest that read back as it.
    void SetDigitsOf(double value, bool shortest) {
        Negative = std::signbit(value);
        Count = 0;
        Exponent = 0;
        double magnitude = std::fabs(value);
        if (magnitude == 0.0 || !std::isfinite(magnitude)) {
            Negative = Negative && magnitude != 0.0;
            return;
        }
        char buffer[64];
        char* const end = buffer + sizeof buffer;
        auto result = shortest ? std::to_chars(buffer, end, magnitude, std::chars_format::scientific)
                               : std::to_chars(buffer, end, magnitude, std::chars_format::scientific, 16);
        ParseScientific(buffer, result.ptr);
    }

    // The 17 significant digits rounded to `count` digits, as FromDouble then RoundToDigits give
    // them, but from the shortest digits that read back as the value where that is safe: those are
    // about twice as cheap to make, and the output writes millions of numbers.
    //
    // The 17-digit form T and the shortest form S of a value x both lie within 12 units of the 17th
    // digit of x (T by half a unit, S by half a step between doubles, under 11.2 units). Rounding
    // to `count` digits decides at the midpoints between `count`-digit numbers, so T and S round
    // alike unless one of those midpoints lies that close to S; then the 17 digits are made.
    void SetRounded(double value, int count) {
        constexpr int kMaxShortcutDigits = 15;
        constexpr long long kMidpointMargin = 20;  // units of the 17th digit
        // Subnormal values are excluded: their step between doubles is not bounded by their size.
        if (count < 1 || count > kMaxShortcutDigits || std::fabs(value) < DBL_MIN) {
            SetDigitsOf(value, false);
        } else if (count <= kMaxScaledDigits && ScaledRound(value, count)) {
            return;
        } else {
            SetDigitsOf(value, true);
            if (!IsZero() && Count > count && NearMidpoint(*this, count, kMidpointMargin))
                SetDigitsOf(value, false);
        }
        RoundToDigits(count);
    }

    static constexpr int kMaxScaledDigits = 12;

    // The value rounded to `count` significant digits by scaling it with a power of ten, much cheaper
    // than making its decimal digits. The 17 digits move the value by at most 5e-6 units of the last
    // of 12 digits, so a fraction clear of one half by a margin above that rounds as they do. Closer
    // than the margin, or where the scaling cannot be trusted, it gives up (returns false) and the
    // digits are made.
    bool ScaledRound(double value, int count) {
        unsigned long long digits = 0;
        int exponent = 0;
        if (!ScaledDigits(value, count, digits, exponent))
            return false;
        Negative = std::signbit(value);
        Exponent = exponent;
        Count = count;
        WriteDigits(Digits, digits, count);
        DropTrailingZeros();
        return true;
    }

    // The `count` digits of the rounded value as one integer, and the exponent of a DigitBuffer.
    static bool ScaledDigits(double value, int count, unsigned long long& digits, int& exponent) {
        static_assert(kMaxScaledDigits <= 12, "the margins below hold for up to 12 digits");
        const double magnitude = std::fabs(value);
        if (count < 1 || count > kMaxScaledDigits || !std::isfinite(magnitude) || magnitude < DBL_MIN)
            return false;
        // magnitude = 1.f x 2^binaryExponent (a normal double: read from its bits, not with frexp).
        std::uint64_t bits = 0;
        std::memcpy(&bits, &magnitude, sizeof bits);
        const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
        // floor(log10(magnitude)), or one less: corrected below.
        int decimalExponent = static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int power = count - 1 - decimalExponent;
            Scaled scaled;
            const Fit fit = power >= 0 && power <= kMaxExactPower
                                ? ScaleExactly(magnitude, bits, power, count, scaled)
                                : ScaleExtended(magnitude, power, count, scaled);
            if (fit == Fit::TooLarge) {
                ++decimalExponent;
                continue;
            }
            if (fit == Fit::GiveUp)
                return false;
            digits = scaled.Whole + (scaled.RoundUp ? 1 : 0);
            exponent = decimalExponent + 1;
            if (digits >= kIntegerPowers[count]) {  // 9.99..95 and up: one more digit place
                digits /= 10;
                ++exponent;
            }
            return true;
        }
        return false;
    }

    // A scaled value: its whole part, and whether its fraction is above one half.
    struct Scaled {
        unsigned long long Whole = 0;
        bool RoundUp = false;
    };
    // Fits: `count` digits in the whole part and a fraction clear of one half; TooLarge: more digits.
    enum class Fit { Fits, TooLarge, GiveUp };

    // 10^0 to 10^19, the powers of ten an unsigned 64-bit integer holds.
    static constexpr std::array<unsigned long long, 20> kIntegerPowers = [] {
        std::array<unsigned long long, 20> powers{};
        unsigned long long power = 1;
        for (auto& p : powers) {
            p = power;
            power *= 10;  // wraps after the last one, which is not kept
        }
        return powers;
    }();
    static constexpr int kMaxExactPower = static_cast<int>(kIntegerPowers.size()) - 1;

    // magnitude x 10^power without any rounding: the 53-bit significand times 10^power fits in 128
    // bits, and the binary point is a shift. Most values of the output are scaled up by at most 10^19,
    // which this covers; the x87 unit is several times slower at it.
    static Fit ScaleExactly(double magnitude, std::uint64_t bits, int power, int count, Scaled& scaled) {
        __extension__ typedef unsigned __int128 Wide;
        const int shift = 1075 - static_cast<int>(bits >> 52);  // magnitude = significand / 2^shift
        if (shift < 11 || shift > 127)
            return ScaleExtended(magnitude, power, count, scaled);
        const Wide significand = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
        const Wide product = significand * kIntegerPowers[power];
        const Wide whole = product >> shift;
        if (whole >= kIntegerPowers[count])
            return Fit::TooLarge;
        if (whole < kIntegerPowers[count - 1])
            return Fit::GiveUp;
        const Wide fraction = product - (whole << shift);
        const Wide half = Wide{1} << (shift - 1);
        // 2^-10 of a unit: far more than the 5e-6 units by which the 17 digits may move the value.
        const Wide margin = Wide{1} << (shift - 10);
        if ((fraction > half ? fraction - half : half - fraction) <= margin)
            return Fit::GiveUp;
        scaled.Whole = static_cast<unsigned long long>(whole);
        scaled.RoundUp = fraction > half;
        return Fit::Fits;
    }

    // magnitude x 10^power in extended precision, for the powers the exact product cannot hold: off
    // by at most 2^-64 of itself (one rounding; the powers up to 10^27 are exact), under 1e-7 units
    // of the last of 12 digits. Without a 64-bit long double it gives up.
    static Fit ScaleExtended(double magnitude, int power, int count, Scaled& scaled) {
        if (std::numeric_limits<long double>::digits < 64)
            return Fit::GiveUp;
        static constexpr long double kPowers[] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
            1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
        constexpr int kMaxPower = 27;
        constexpr long double kMargin = 1e-3L;
        if (power > kMaxPower || power < -kMaxPower)
            return Fit::GiveUp;
        const long double value = power >= 0 ? static_cast<long double>(magnitude) * kPowers[power]
                                             : static_cast<long double>(magnitude) / kPowers[-power];
        if (value >= kPowers[count])
            return Fit::TooLarge;
        if (value < kPowers[count - 1])
            return Fit::GiveUp;
        // The whole part without changing the x87 rounding mode: std::floor and a cast to an
        // integer each set and restore it, two microcoded loads of the control word that cost
        // more than the rest of the number. Adding and taking away 2^63 rounds to an integer in
        // the current mode (the units are then the last place); one step down when that went
        // up makes it the floor in any mode. Rounding that whole number to an integer type is
        // exact (inline, as this file is built without math errno).
        constexpr long double kUnitsLast = 9223372036854775808.0L;  // 2^63
        long double whole = (value + kUnitsLast) - kUnitsLast;
        if (whole > value)
            whole -= 1.0L;
        const long double fraction = value - whole;
        if (std::fabs(fraction - 0.5L) <= kMargin)
            return Fit::GiveUp;
        scaled.Whole = static_cast<unsigned long long>(std::llrint(whole));
        scaled.RoundUp = fraction > 0.5L;
        return Fit::Fits;
    }

    // The `count` decimal digits of `digits`, two at a time from the end (half the dependent divisions).
    static void WriteDigits(char* out, unsigned long long digits, int count) {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324"
            "25262728293031323334353637383940414243444546474849"
            "50515253545556575859606162636465666768697071727374"
            "75767778798081828384858687888990919293949596979899";
        int i = count;
        while (i >= 2) {
            const auto pair = static_cast<unsigned>(digits % 100) * 2;
            digits /= 100;
            i -= 2;
            out[i] = kPairs[pair];
            out[i + 1] = kPairs[pair + 1];
        }
        if (i == 1)
            out[0] = static_cast<char>('0' + digits % 10);
    }

    // True when the digits after the first `count` lie within `margin` units of the 17th digit of
    // the midpoint 5000...0.
    static bool NearMidpoint(const DigitBuffer& d, int count, long long margin) {
        long long tail = 0;
        long long midpoint = 5;
        for (int i = count; i < 17; ++i) {
            tail = tail * 10 + (d.At(i) - '0');
            if (i > count)
                midpoint *= 10;
        }
        return std::llabs(tail - midpoint) <= margin;
    }

    // Takes the digits and exponent of "d.ddde+XX" as to_chars writes it.
    void ParseScientific(const char* begin, const char* end) {
        const char* e = std::find(begin, end, 'e');
        // One digit, then the decimals after the point, if any.
        Digits[0] = *begin;
        const char* decimals = begin + 1 < e && begin[1] == '.' ? begin + 2 : e;
        const auto decimalCount = std::min<std::ptrdiff_t>(e - decimals, 16);
        std::memcpy(Digits + 1, decimals, static_cast<size_t>(decimalCount));
        Count = 1 + static_cast<int>(decimalCount);
        const char* exponent = e + 1;
        if (exponent < end && *exponent == '+')
            ++exponent;
        int power = 0;
        std::from_chars(exponent, end, power);
        Exponent = power + 1;
        DropTrailingZeros();
    }

    void RoundToDigits(int count) {
        if (Count == 0 || count >= Count)
            return;
        if (count < 0) {
            Count = 0;
            return;
        }
        bool up = Digits[count] >= '5';
        Count = count;
        if (up) {
            int i = count - 1;
            while (i >= 0 && Digits[i] == '9') {
                Digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++Digits[i];
            } else {
                // All nines: 0.999.. becomes 0.1 x 10 (the zeros after the one are dropped below).
                Digits[0] = '1';
                Count = 1;
                ++Exponent;
            }
        }
        DropTrailingZeros();
    }
};

}  // namespace

FloatDecimal FloatDecimal::FromDouble(double value) {
    const DigitBuffer buffer = DigitBuffer::FromDouble(value);
    FloatDecimal d;
    d.Negative = buffer.Negative;
    d.Digits.assign(buffer.Digits, static_cast<size_t>(buffer.Count));
    d.Exponent = buffer.Exponent;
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
// Writes "E", the sign and at least `exponentDigits` digits at `out`; returns the end.
char* WriteExponent(char* out, int exponent, int exponentDigits, bool plusSign) {
    *out++ = 'E';
    if (exponent < 0) {
        *out++ = '-';
    } else if (plusSign) {
        *out++ = '+';
    }
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, std::abs(exponent)).ptr;
    for (int i = static_cast<int>(end - digits); i < exponentDigits; ++i)
        *out++ = '0';
    return std::copy(digits, end, out);
}

// Whole numbers of at most `precision` digits need no rounding and are written as they are (the
// status columns of every output row hold such numbers): the end of the text, or null for any other value.
constexpr size_t kWholeNumberChars = 24;
const char* WriteWholeNumber(char* buffer, double value, int precision) {
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (precision >= 1 && precision <= 15 && std::fabs(value) < kPowersOfTen[precision] &&
        value == std::trunc(value))
        return std::to_chars(buffer, buffer + kWholeNumberChars, static_cast<long long>(value)).ptr;
    return nullptr;
}

void AppendExponent(std::string& out, int exponent, int exponentDigits, bool plusSign) {
    char buffer[16];
    const char* end = WriteExponent(buffer, exponent, exponentDigits, plusSign);
    out.append(buffer, static_cast<size_t>(end - buffer));
}
}  // namespace

void AppendScientific(std::string& out, double value, int decimals, int exponentDigits, bool plusSign,
                      char decimalSeparator) {
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "INF" : "-INF";
        return;
    }
    // Most numbers of the output take the scaled path: written straight from the rounded digits, the
    // same characters as through the digit buffer below.
    unsigned long long digits = 0;
    int exponent = 0;
    constexpr int kMaxFastExponentDigits = 8;
    if (exponentDigits <= kMaxFastExponentDigits &&
        DigitBuffer::ScaledDigits(value, decimals + 1, digits, exponent)) {
        char text[DigitBuffer::kMaxScaledDigits];
        DigitBuffer::WriteDigits(text, digits, decimals + 1);
        char buffer[48];  // sign, 12 digits, separator, "E", sign, exponent digits
        char* p = buffer;
        if (std::signbit(value))
            *p++ = '-';
        *p++ = text[0];
        if (decimals > 0) {
            *p++ = decimalSeparator;
            p = std::copy(text + 1, text + 1 + decimals, p);
        }
        p = WriteExponent(p, exponent - 1, exponentDigits, plusSign);
        out.append(buffer, static_cast<size_t>(p - buffer));
        return;
    }
    DigitBuffer d;
    d.SetRounded(value, decimals + 1);
    // Built in a buffer and appended once: the output writes millions of these.
    char stack[64];
    std::unique_ptr<char[]> heap;
    const size_t needed = static_cast<size_t>(std::max(decimals, 0)) + 24;
    char* buffer = needed <= sizeof stack ? stack : (heap = std::make_unique<char[]>(needed)).get();
    char* p = buffer;
    if (d.Negative && !d.IsZero())
        *p++ = '-';
    *p++ = d.IsZero() ? '0' : d.At(0);
    if (decimals > 0) {
        *p++ = decimalSeparator;
        for (int i = 1; i <= decimals; ++i)
            *p++ = d.At(i);
    }
    p = WriteExponent(p, d.IsZero() ? 0 : d.Exponent - 1, exponentDigits, plusSign);
    out.append(buffer, static_cast<size_t>(p - buffer));  // pointer and length: the cheapest append
}

std::string FormatScientific(double value, int decimals, int exponentDigits, bool plusSign,
                             char decimalSeparator) {
    std::string out;
    AppendScientific(out, value, decimals, exponentDigits, plusSign, decimalSeparator);
    return out;
}

std::string FormatGeneral(double value, int precision, int exponentDigits, char decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char whole[kWholeNumberChars];
    if (const char* end = WriteWholeNumber(whole, value, precision))
        return std::string(whole, static_cast<size_t>(end - whole));
    DigitBuffer d;
    d.SetRounded(value, precision);
    if (d.IsZero())
        return "0";
    std::string out;
    if (d.Negative)
        out.push_back('-');
    const int digitCount = d.Count;
    if (d.Exponent >= -3 && d.Exponent <= precision) {
        if (d.Exponent <= 0) {
            out.push_back('0');
        } else {
            for (int i = 0; i < d.Exponent; ++i)
                out.push_back(d.At(i));
        }
        if (digitCount > d.Exponent) {
            out.push_back(decimalSeparator);
            for (int i = d.Exponent; i < digitCount; ++i)
                out.push_back(d.At(i));
        }
        return out;
    }
    out.push_back(d.Digits[0]);
    if (digitCount > 1) {
        out.push_back(decimalSeparator);
        out.append(d.Digits + 1, static_cast<size_t>(digitCount - 1));
    }
    AppendExponent(out, d.Exponent - 1, exponentDigits, false);
    return out;
}

void AppendGeneral(std::string& out, double value, int precision, int exponentDigits, char decimalSeparator) {
    char whole[kWholeNumberChars];
    if (const char* end = WriteWholeNumber(whole, value, precision))
        out.append(whole, static_cast<size_t>(end - whole));
    else
        out += FormatGeneral(value, precision, exponentDigits, decimalSeparator);
}

}  // namespace mivo
