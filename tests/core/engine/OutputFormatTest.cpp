/*
 * Checks how numbers and strings are written to the output file: indicator values, general and
 * scientific numbers, integers and quoted text, with either '.' or ',' as the decimal mark.
 */
#include "core/engine/OutputFormat.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

TEST(OutputFormatTest, NumberFormatsOfTheOutputFile) {
    // The second argument is the decimal mark, as the ',' instance below shows in its output.
    TOutputFormat dot(',', '.');
    EXPECT_EQ(dot.IndicatorValue("bees_acute_hazard", 1.5e-7), "1.5000000E-07");
    EXPECT_EQ(dot.IndicatorValue("bees_acute_hazard", 0.0), "0.0000000E+00");
    // The value -9999 and names starting with "STATUS_" are written as integers; other values use
    // seven decimals in scientific form.
    EXPECT_EQ(dot.IndicatorValue("WP6-TE", -9999.0), "-9999");
    EXPECT_EQ(dot.IndicatorValue("STATUS_bees_acute_hazard", 2.0), "2");
    EXPECT_EQ(dot.IndicatorValue("x", -123456.789), "-1.2345679E+05");
    // The outputs show the second argument setting the number of exponent digits when the exponent
    // form is chosen, while 0.0001 stays in plain form.
    EXPECT_EQ(dot.General(0.000002, 4), "2E-0006");
    EXPECT_EQ(dot.General(0.0001, 4), "0.0001");
    EXPECT_EQ(dot.General(3, 1), "3");
    EXPECT_EQ(dot.General(1e8, 2), "1E08");
    EXPECT_EQ(TOutputFormat::Integer(-12), "-12");
    // Quoted trims surrounding spaces and tabs before adding the quotes.
    EXPECT_EQ(TOutputFormat::Quoted("  Abc \t"), "\"Abc\"");

    TOutputFormat comma(';', ',');
    EXPECT_EQ(comma.General(0.5, 4), "0,5");
    EXPECT_EQ(comma.Scientific(1.5e-7), "1,5000000E-07");
}

}  // namespace
}  // namespace mivo
