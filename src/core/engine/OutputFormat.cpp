/*
 * Turns the run's numbers and texts into output fields with the separators fixed at construction:
 * plain decimal integers, reals in general or scientific notation with the stored decimal
 * separator, and quoted one-line texts. Indicator values choose their notation by column kind
 * along two paths, one returning a string and one appending, which must choose alike.
 */
#include "core/engine/OutputFormat.h"

#include "common/FloatDecimal.h"
#include "common/Locale.h"
#include "common/TextUtils.h"

namespace mivo {

namespace {
// Significant digits of numbers in general notation.
constexpr int kGeneralPrecision = 8;
}  // namespace

TOutputFormat::TOutputFormat() : list_(GetLocaleSeparators().List), decimal_(GetLocaleSeparators().Decimal) {}

TOutputFormat::TOutputFormat(char listSeparator, char decimalSeparator)
    : list_(listSeparator), decimal_(decimalSeparator) {}

std::string TOutputFormat::Integer(long long value) {
    return std::to_string(value);
}

std::string TOutputFormat::General(double value, int exponentDigits) const {
    return FormatGeneral(value, kGeneralPrecision, exponentDigits, decimal_);
}

void TOutputFormat::AppendGeneral(std::string& text, double value, int exponentDigits) const {
    mivo::AppendGeneral(text, value, kGeneralPrecision, exponentDigits, decimal_);
}

std::string TOutputFormat::Scientific(double value) const {
    // Seven digits after the point plus the leading digit make the eight significant digits; the
    // exponent always has a sign and at least two digits.
    return FormatScientific(value, 7, 2, true, decimal_);
}

std::string TOutputFormat::Quoted(std::string_view text) {
    std::string field = "\"" + Trim(text) + "\"";
    // A line break inside a text would split the row: every control character left inside becomes a blank.
    for (char& c : field)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    return field;
}

void TOutputFormat::AppendIndicatorValue(std::string& row, bool statusColumn, double value) const {
    // -9999 lies in the fixed range, so General(0) writes "-9999", matching Absent(), instead of
    // "-9.9990000E+03"; IndicatorValue must choose the same way.
    if (statusColumn || value == -9999.0)
        AppendGeneral(row, value, 0);
    else
        AppendScientific(row, value, 7, 2, true, decimal_);
}

std::string TOutputFormat::IndicatorValue(std::string_view name, double value) const {
    if (IsStatusColumn(name) || value == -9999.0)
        return General(value, 0);
    return Scientific(value);
}

}  // namespace mivo
