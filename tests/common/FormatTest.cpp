/*
 * Checks the text formatting helpers against expected strings. Format turns a format string and a
 * list of mixed arguments into text, optionally with separators taken from FormatSettings, and
 * raises EConvertError when the arguments do not fit. FormatFloat takes a digit pattern,
 * FormatByteSize picks a size unit, and FormatGeneral and FormatScientific take their precision,
 * exponent width and separator as plain arguments. Each test stands alone and shares no state with
 * the others.
 */
#include "common/Format.h"

#include <gtest/gtest.h>

#include "common/FileUtils.h"
#include "common/FloatDecimal.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

// The initializer_list of FormatArg lets one case mix ints, doubles, C strings and std::string, as
// the "%s and %s" case does.
struct FormatCase {
    const char* format;
    std::initializer_list<FormatArg> args;
    const char* expected;
};

TEST(FormatTest, DelphiConversions) {
    // Rules these cases fix: %e writes a signed three-digit exponent; %f with no precision gives
    // two decimals (1/3 gives "0.33"); %.0f rounds 74.5 up to 75; -0.001 at two decimals loses its
    // minus; %g drops trailing zeros and uses an exponent for 1e20 and 1.5e-7 but not for 0.0001;
    // "%1:s" picks an argument by index; a '*' takes the width or precision from the next
    // argument.
    const FormatCase cases[] = {
        {"%8.3e", {1500.0}, "1.500E+003"},
        {"%8.3e", {0.0}, "0.000E+000"},
        {"%8.3e", {-0.00012346}, "-1.235E-004"},
        {"%8.3e", {1.0}, "1.000E+000"},
        {"%d%d%d_%d%d", {2024, 12, 10, 9, 5}, "20241210_95"},
        {"%d of %d records, %d fields", {3, 10, 25}, "3 of 10 records, 25 fields"},
        {"%.3d", {7}, "007"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%s and %s", {"a", std::string("b")}, "a and b"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%f", {1.0 / 3}, "0.33"},
        {"%.0f", {74.5}, "75"},
        {"%.2f", {0.125}, "0.13"},
        {"%.2f", {-0.001}, "0.00"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.*n", {0, 1234.5}, "1,235"},
        {"%.*n", {3, 0.5}, "0.500"},
        {"%.*e", {3, 1500.0}, "1.500E+003"},
        {"%g", {0.5}, "0.5"},
        {"%g", {100.0}, "100"},
        {"%g", {1.0 / 3}, "0.333333333333333"},
        {"%g", {1e20}, "1E020"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {1.5e-7}, "1.5E-007"},
        {"%6.3g", {0.5}, "   0.5"},
        {"%6.3g", {24.0}, "    24"},
        {"%s%6.3g%s%6.3g", {"[", 0.0, ";", 2.5}, "[     0;   2.5"},
        {"%1:s %0:s", {"world", "hello"}, "hello world"},
        {"100%%", {}, "100%"},
        {"%x", {255}, "FF"},
        {"%d", {-12}, "-12"},
        {"%*d", {4, 7}, "   7"},
    };
    for (const auto& c : cases) {
        // Streaming the format string names the failing case in the report.
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
    }
}

TEST(FormatTest, DecimalSeparatorFromSettings) {
    // The first field is the decimal separator and the second the thousands separator, as
    // "1.234,50" shows.
    FormatSettings comma{',', '.'};
    EXPECT_EQ(Format("%.2f", {2.5}, comma), "2,50");
    EXPECT_EQ(Format("%n", {1234.5}, comma), "1.234,50");
}

TEST(FormatTest, MismatchedArgumentsRaise) {
    // A double is not converted for %d, nor an int for %s; a format with fewer arguments than
    // conversions raises "No argument" and quotes the whole format string.
    EXPECT_THROW_MSG(Format("%d", {1.5}), EConvertError, "Format '%d' invalid or incompatible with argument");
    EXPECT_THROW_MSG(Format("%s", {3}), EConvertError, "Format '%s' invalid or incompatible with argument");
    EXPECT_THROW_MSG(Format("%d %d", {3}), EConvertError, "No argument for format '%d %d'");
}

TEST(FormatFloatTest, Patterns) {
    // In these patterns '#' drops a digit that is zero, so 0 gives "" and 0.5 gives ".5", while
    // '0' always writes one. After ';' comes the pattern for negatives, written without a sign,
    // and a third pattern serves zero; quoted text is copied as it stands.
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"#.##", 1.5, "1.5"},
        {"#.##", 0.0, ""},
        {"#.##", 0.5, ".5"},
        {"#.##", 1234.0, "1234"},
        {"#.##", -1234.567, "-1234.57"},
        {"0.00", 0.0, "0.00"},
        {"#,##0.00", 1234.0, "1,234.00"},
        {"0", 0.5, "1"},
        {"0.###E+00", 12345.0, "1.235E+04"},
        {"#.## KB", 1.5, "1.5 KB"},
        {"0.0;(0.0)", -2.25, "(2.3)"},
        {"0.0;-0.0;'zero'", 0.0, "zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern;
}

TEST(FormatByteSizeTest, Thresholds) {
    // The unit changes only above 1024: 1024 stays in bytes and 1025 becomes "1 KB"; 1536 / 1024
    // gives "1.5 KB".
    EXPECT_EQ(FormatByteSize(1024), "1024 bytes");
    EXPECT_EQ(FormatByteSize(1025), "1 KB");
    EXPECT_EQ(FormatByteSize(1536), "1.5 KB");
    EXPECT_EQ(FormatByteSize(1048577), "1 MB");
    // 3LL keeps 3 * 1073741824 = 3221225472 from overflowing a 32-bit int before the division.
    EXPECT_EQ(FormatByteSize(3LL * 1073741824 / 2), "1.5 GB");
}

TEST(FloatDecimalTest, GeneralAndScientificForms) {
    // The third argument is the minimum number of exponent digits, so 2E-6 is written with four:
    // "2E-0006".
    EXPECT_EQ(FormatGeneral(0.000002, 8, 4, '.'), "2E-0006");
    EXPECT_EQ(FormatGeneral(0.0001, 8, 4, '.'), "0.0001");
    EXPECT_EQ(FormatGeneral(-9999, 8, 0, '.'), "-9999");
    EXPECT_EQ(FormatGeneral(0.5, 8, 1, ','), "0,5");
    // 123456789 has nine digits, one more than precision 8, so it takes the exponent form rounded
    // to 1.2345679; 99999999, with eight digits, stays fixed.
    EXPECT_EQ(FormatGeneral(123456789.0, 8, 2, '.'), "1.2345679E08");
    EXPECT_EQ(FormatGeneral(99999999.0, 8, 2, '.'), "99999999");
    EXPECT_EQ(FormatScientific(1.5e-7, 7, 2, true, '.'), "1.5000000E-07");
    EXPECT_EQ(FormatScientific(0.0, 7, 2, true, '.'), "0.0000000E+00");
}

}  // namespace
}  // namespace mivo
