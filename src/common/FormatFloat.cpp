/*
 * Renders a number through a picture pattern that may have several sections. FormatFloat splits
 * the pattern on unquoted ";" and picks the positive, negative or zero section by the value.
 * ParseSection reduces that section to placeholder counts and flags. FormatWith then rounds the
 * absolute value with FloatDecimal and lays out the integer digits, grouping, fraction and
 * exponent between the section's literals. An empty pattern falls back to "%g" formatting.
 */
#include "common/Format.h"

#include <cmath>
#include <vector>

#include "common/FloatDecimal.h"

namespace mivo {

namespace {

// One section of a FormatFloat pattern, reduced to what shapes the number: literals before and after
// the digits, the placeholders of the integer and fraction parts, grouping and the exponent.
struct Section {
    std::string prefix;
    std::string suffix;
    int integerZeros = 0;  // "0" placeholders before the decimal point: minimum integer digits
    // Position of the last "0" after the point: fraction digits up to it are always shown.
    int fractionZeros = 0;
    int fractionMax = 0;  // "0" and "#" after the decimal point
    bool hasDecimalPoint = false;
    bool grouping = false;
    bool scientific = false;
    // "E+" shows "+" for a non-negative exponent; "E-" shows only a "-".
    bool exponentPlus = false;
    // Count of "0" characters after "E+" or "E-": the minimum number of exponent digits.
    int exponentDigits = 0;
    bool any = false;  // the section has any placeholder
};

// Quoted text keeps its quotes and any ";" inside it, so ParseSection still sees it as a literal;
// the result always has at least one, possibly empty, section.
std::vector<std::string> SplitSections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote)
                quote = 0;
            sections.back().push_back(c);
        } else if (c == '"' || c == '\'') {
            quote = c;
            sections.back().push_back(c);
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back().push_back(c);
        }
    }
    return sections;
}

Section ParseSection(const std::string& text) {
    Section s;
    bool afterPoint = false;
    bool seenDigit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Literals before the first placeholder go to prefix; any later ones, including those
        // between placeholders, go to suffix.
        std::string& literal = seenDigit ? s.suffix : s.prefix;
        if (c == '"' || c == '\'') {
            // An unclosed quote runs to the end of the section.
            size_t end = text.find(c, i + 1);
            if (end == std::string::npos)
                end = text.size();
            literal.append(text, i + 1, end - i - 1);
            i = end;
            continue;
        }
        // "E" or "e" is an exponent only after a placeholder and when a sign follows; otherwise it
        // is a literal letter.
        if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') &&
            seenDigit) {
            s.scientific = true;
            s.exponentPlus = text[i + 1] == '+';
            i += 2;
            while (i < text.size() && text[i] == '0') {
                ++s.exponentDigits;
                ++i;
            }
            // Steps back one so that the loop's ++i lands on the first character after the
            // exponent zeros.
            --i;
            continue;
        }
        if (c == '0' || c == '#') {
            seenDigit = true;
            s.any = true;
            if (afterPoint) {
                ++s.fractionMax;
                // fractionZeros takes the position of the last "0", so "0.#0" has fractionZeros 2
                // and both decimals are always shown.
                if (c == '0')
                    s.fractionZeros = s.fractionMax;
            } else if (c == '0') {
                ++s.integerZeros;
            }
            continue;
        }
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            s.hasDecimalPoint = true;
            continue;
        }
        // A comma anywhere before the point only turns grouping on and marks no place; after the
        // point a comma becomes a literal.
        if (c == ',' && !afterPoint) {
            s.grouping = true;
            continue;
        }
        literal.push_back(c);
    }
    return s;
}

std::string FormatWith(const Section& s, double magnitude, bool minus, const FormatSettings& settings) {
    // A section without placeholders prints only its literals, preceded by "-" when minus is set.
    if (!s.any)
        return (minus ? "-" : "") + s.prefix + s.suffix;
    FloatDecimal d = FloatDecimal::FromDouble(magnitude);
    std::string integerPart;
    std::string fraction;
    std::string exponent;
    if (s.scientific) {
        // Keeps integerDigits + fractionMax significant digits and shifts the exponent so that
        // integerDigits digits come before the point; 1500 with "0.00E+00" gives digits "15" and
        // Exponent 4, so the exponent is 3 and the output "1.50E+03".
        int integerDigits = std::max(1, s.integerZeros);
        d.RoundToDigits(integerDigits + s.fractionMax);
        int exp = d.IsZero() ? 0 : d.Exponent - integerDigits;
        for (int i = 0; i < integerDigits; ++i)
            integerPart.push_back(d.IsZero() ? '0' : d.DigitAt(i));
        for (int i = 0; i < s.fractionMax; ++i)
            fraction.push_back(d.IsZero() ? '0' : d.DigitAt(integerDigits + i));
        exponent = "E";
        if (exp < 0) {
            exponent.push_back('-');
        } else if (s.exponentPlus) {
            exponent.push_back('+');
        }
        std::string digits = std::to_string(std::abs(exp));
        if (static_cast<int>(digits.size()) < s.exponentDigits)
            digits.insert(0, s.exponentDigits - digits.size(), '0');
        exponent += digits;
    } else {
        // Rounds at fractionMax decimals, and digits below position Exponent form the integer
        // part; 0.25 with "0.0" rounds to digit "3" with Exponent 0, gets no integer digits, is
        // padded to "0" and takes its fraction from DigitAt(0), giving "0.3".
        d.RoundToDecimals(s.fractionMax);
        if (!d.IsZero() && d.Exponent > 0) {
            for (int i = 0; i < d.Exponent; ++i)
                integerPart.push_back(d.DigitAt(i));
        }
        // Without a "0" before the point, a value below 1 keeps an empty integer part, so 0.5 with
        // "#.##" gives ".5".
        if (static_cast<int>(integerPart.size()) < s.integerZeros)
            integerPart.insert(0, s.integerZeros - integerPart.size(), '0');
        for (int i = 0; i < s.fractionMax; ++i)
            fraction.push_back(d.IsZero() ? '0' : d.DigitAt(d.Exponent + i));
        if (s.grouping && settings.ThousandSeparator && integerPart.size() > 3) {
            std::string grouped;
            // lead is the length of the first, shorter group; for 1234567 lead is 1, separators go
            // before indices 1 and 4, giving "1,234,567".
            int lead = static_cast<int>(integerPart.size()) % 3;
            for (size_t i = 0; i < integerPart.size(); ++i) {
                if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0)
                    grouped.push_back(settings.ThousandSeparator);
                grouped.push_back(integerPart[i]);
            }
            integerPart = grouped;
        }
        // In fixed notation a value that rounds to zero loses its minus sign; the scientific
        // branch leaves minus as passed.
        minus = minus && !d.IsZero();
    }
    // Optional fraction digits ("#") are dropped when they are trailing zeros.
    while (static_cast<int>(fraction.size()) > s.fractionZeros && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string out = s.prefix;
    // The sign goes in front of the prefix literals.
    if (minus)
        out.insert(0, "-");
    out += integerPart;
    if (!fraction.empty()) {
        out.push_back(settings.DecimalSeparator);
        out += fraction;
    }
    out += exponent;
    out += s.suffix;
    return out;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& settings) {
    if (pattern.empty())
        return Format("%g", {value}, settings);
    std::vector<std::string> sections = SplitSections(pattern);
    const std::string* chosen = &sections[0];
    bool minus = value < 0;
    // An empty negative or zero section falls back to the first section, and FormatWith then adds
    // the sign itself.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        chosen = &sections[1];
        minus = false;  // the negative section writes its own sign
    } else if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
        chosen = &sections[2];
    }
    return FormatWith(ParseSection(*chosen), std::fabs(value), minus, settings);
}

}  // namespace mivo
