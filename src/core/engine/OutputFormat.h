#pragma once

#include <string>
#include <string_view>

namespace mivo {

/// The number and text formats of the run's output file. Separators are the locale's (taken once per
/// process); no thousands separators.
class TOutputFormat {
  public:
    /// Uses the locale's separators.
    TOutputFormat();
    TOutputFormat(char listSeparator, char decimalSeparator);

    char ListSeparator() const { return list_; }
    char DecimalSeparator() const { return decimal_; }

    /// Decimal digits with a leading minus when negative.
    static std::string Integer(long long value);
    /// Rounded to 8 significant digits, trailing zeros dropped; fixed for 0 and |v| in [0.0001, 1e8),
    /// else scientific with "E", a minus for a negative exponent only and at least `exponentDigits` digits.
    std::string General(double value, int exponentDigits) const;
    /// General appended to `text` (the rows' hot path: no temporary for whole numbers).
    void AppendGeneral(std::string& text, double value, int exponentDigits) const;
    /// Eight significant digits: "d.dddddddE+dd" (sign always, at least two exponent digits).
    std::string Scientific(double value) const;
    /// A double quote, the text without leading and trailing blanks and control characters, a double quote.
    /// Control characters inside the text become blanks, so a row is always one line.
    static std::string Quoted(std::string_view text);
    /// An indicator element: status columns and the value -9999 as General(0), others Scientific.
    std::string IndicatorValue(std::string_view name, double value) const;
    /// Whether the column `name` is written as a status (General(0)).
    static bool IsStatusColumn(std::string_view name) {
        return name.find("STATUS_") != std::string_view::npos;
    }
    /// IndicatorValue appended to `row`, with the column's kind known (the hot path of the rows).
    void AppendIndicatorValue(std::string& row, bool statusColumn, double value) const;
    /// An absent indicator element.
    static const char* Absent() { return "-9999"; }

  private:
    char list_;
    char decimal_;
};

}  // namespace mivo
