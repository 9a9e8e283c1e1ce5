// Number forms of the output file at their edges: rounding that carries into a new power of ten,
// signs of zero, the smallest and largest doubles, exponents of three digits, the decimal comma.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include <string>

#include "common/FloatDecimal.h"

namespace mivo {
namespace {

struct ScientificCase {
    double value;
    int decimals;
    int exponentDigits;
    bool plusSign;
    char separator;
    const char* expected;
};

TEST(FloatDecimalTest, ScientificEdges) {
    const ScientificCase cases[] = {
        {99999999.5, 7, 2, true, '.', "1.0000000E+08"},   // carry into the next power
        {99999999.5, 8, 2, true, '.', "9.99999995E+07"},  // the same value with room for every digit
        {9.9999999949e-5, 0, 2, true, '.', "1E-04"},      // all nines carried at the first digit
        {9.9999999949e-5, 16, 2, true, '.', "9.9999999949000002E-05"},  // all 17 digits
        {0.995, 1, 2, true, '.', "1.0E+00"},
        {-0.125, 1, 2, true, '.', "-1.3E-01"},     // half away from zero
        {-0.0, 7, 2, true, '.', "0.0000000E+00"},  // no sign on zero
        {4.9406564584124654e-324, 7, 2, true, '.', "4.9406565E-324"},
        {1.7976931348623157e308, 0, 0, false, ',', "2E308"},
        {1e100, 20, 2, true, ',', "1,00000000000000000000E+100"},  // decimals past the 17 digits are zeros
        {-0.125, 7, 0, false, ',', "-1,2500000E-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScientific(c.value, c.decimals, c.exponentDigits, c.plusSign, c.separator),
                  c.expected)
            << c.value << " with " << c.decimals << " decimals";
    EXPECT_EQ(FormatScientific(std::nan(""), 7, 2, true, '.'), "NAN");
    EXPECT_EQ(FormatScientific(-INFINITY, 7, 2, true, '.'), "-INF");
}

// The scientific form from all 17 digits of the value, rounded: what the fast formatting must match.
std::string ScientificFromSeventeenDigits(double value, int decimals) {
    FloatDecimal d = FloatDecimal::FromDouble(value);
    d.RoundToDigits(decimals + 1);
    std::string out = d.Negative && !d.IsZero() ? "-" : "";
    out.push_back(d.IsZero() ? '0' : d.DigitAt(0));
    if (decimals > 0)
        out.push_back('.');
    for (int i = 1; i <= decimals; ++i)
        out.push_back(d.IsZero() ? '0' : d.DigitAt(i));
    return out + "E" + std::to_string(d.IsZero() ? 0 : d.Exponent - 1);
}

// Random bit patterns, and decimal midpoints with their neighbouring doubles, where rounding the
// shortest digits or the value scaled by a power of ten instead of the 17 digits would go the other way.
TEST(FloatDecimalTest, ScientificMatchesSeventeenDigitRounding) {
    std::mt19937_64 random(20261213);
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (int i = 0; i < 30000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string text = std::to_string(random() % 1000000000000000ULL).substr(0, digits) + "5e" +
                           std::to_string(static_cast<int>(random() % 80) - 40);
        const double midpoint = std::strtod(text.c_str(), nullptr);
        values.insert(values.end(),
                      {midpoint, std::nextafter(midpoint, 0.0), std::nextafter(midpoint, 1e300)});
    }
    int mismatches = 0;
    for (double value : values) {
        for (int decimals = 0; decimals <= 16 && mismatches < 10; ++decimals) {
            const std::string expected = ScientificFromSeventeenDigits(value, decimals);
            const std::string actual = FormatScientific(value, decimals, 0, false, '.');
            if (actual != expected) {
                ++mismatches;
                ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: " << actual
                              << " instead of " << expected;
            }
        }
    }
}

struct GeneralCase {
    double value;
    int precision;
    int exponentDigits;
    char separator;
    const char* expected;
};

TEST(FloatDecimalTest, GeneralEdges) {
    const GeneralCase cases[] = {
        {99999999.5, 8, 2, '.', "1E08"},  // rounding leaves the fixed range
        {99999999.5, 16, 2, ',', "99999999,5"},
        {999999995.0, 8, 0, '.', "1E9"},
        {9.9999999949e-5, 8, 2, '.', "0.0001"},  // carried back into the fixed range
        {9.9999999949e-5, 16, 2, '.', "9.9999999949E-05"},
        {-0.125, 1, 2, ',', "-0,1"},
        {0.995, 1, 2, '.', "1"},
        {-0.0, 8, 2, '.', "0"},
        {4.9406564584124654e-324, 7, 2, '.', "4.940656E-324"},
        {1.7976931348623157e308, 8, 2, '.', "1.7976931E308"},
        {1e100, 8, 2, '.', "1E100"},
        {100.0, 8, 0, '.', "100"},  // whole numbers, as the status columns hold them
        {-12345678.0, 8, 2, ',', "-12345678"},
        {123456789.0, 8, 2, '.', "1.2345679E08"},  // one digit too many for the precision
        {-9999.0, 0, 2, '.', "-1E04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.precision, c.exponentDigits, c.separator), c.expected)
            << c.value << " with precision " << c.precision;
}

}  // namespace
}  // namespace mivo
