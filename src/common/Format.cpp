/*
 * Formats printf-like templates. A Formatter walks the format string once: it copies plain text,
 * turns "%%" into a percent sign and hands each other "%" to Convert. Convert parses the index,
 * justification, width, precision and type, then takes the next argument and renders it. Arguments
 * are held as pointers into the caller's initializer_list, which the Format call keeps alive while
 * Run executes. Floating conversions go to the FloatDecimal-based helpers with the settings'
 * separators. A type mismatch, an unknown type letter or a missing argument raises EConvertError.
 */
#include "common/Format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/FloatDecimal.h"

namespace mivo {

const FormatSettings& DefaultFormatSettings() {
    // Function-local static: built once on the first call, and the same reference is returned on
    // every later call.
    static const FormatSettings settings{};
    return settings;
}

namespace {

// The parsed pieces of one conversion; -1 in width or precision means that none was given.
struct Conversion {
    bool leftJustify = false;
    int width = -1;
    int precision = -1;
    char type = 0;
};

class Formatter {
  public:
    Formatter(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings& settings)
        : format_(format), settings_(settings) {
        // These are pointers to the list's elements, valid only while the initializer_list passed
        // to Format lives.
        args_.reserve(args.size());
        for (const FormatArg& arg : args)
            args_.push_back(&arg);
    }

    std::string Run() {
        std::string out;
        out.reserve(format_.size() + 16);
        size_t i = 0;
        while (i < format_.size()) {
            char c = format_[i];
            if (c != '%') {
                out.push_back(c);
                ++i;
                continue;
            }
            ++i;
            if (i < format_.size() && format_[i] == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
            // Convert advances i past the whole conversion, including its type letter; a lone "%"
            // at the end reaches Invalid because no type follows.
            out += Convert(i);
        }
        return out;
    }

  private:
    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + std::string(format_) + "' invalid or incompatible with argument");
    }

    // Arguments are consumed in order; an "n:" index in Convert moves next_, so later conversions
    // continue from that argument.
    const FormatArg& NextArg() {
        if (next_ >= args_.size())
            throw EConvertError("No argument for format '" + std::string(format_) + "'");
        return *args_[next_++];
    }

    // Returns -1 when neither "*" nor digits are present, which callers read as "not given"; a "*"
    // consumes an integer argument and narrows it to int.
    int ReadNumberOrStar(size_t& i) {
        if (i < format_.size() && format_[i] == '*') {
            ++i;
            const auto& v = NextArg().Value();
            if (!std::holds_alternative<std::int64_t>(v))
                Invalid();
            return static_cast<int>(std::get<std::int64_t>(v));
        }
        int n = -1;
        while (i < format_.size() && format_[i] >= '0' && format_[i] <= '9') {
            // n starts at -1 so that "no digits" stays distinct from an explicit 0; "12" gives
            // 0*10+1=1, then 1*10+2=12.
            n = (n < 0 ? 0 : n * 10) + (format_[i] - '0');
            ++i;
        }
        return n;
    }

    std::string Convert(size_t& i) {
        Conversion conversion;
        // Optional argument index "n:".
        size_t j = i;
        int number = 0;
        while (j < format_.size() && format_[j] >= '0' && format_[j] <= '9')
            number = number * 10 + (format_[j++] - '0');
        // Digits count as an index only when ":" follows; otherwise i is untouched and the same
        // digits are read again as the width, so "%1:s" selects argument 1 while "%10s" is width
        // 10.
        if (j > i && j < format_.size() && format_[j] == ':') {
            next_ = static_cast<size_t>(number);
            i = j + 1;
        }
        if (i < format_.size() && format_[i] == '-') {
            conversion.leftJustify = true;
            ++i;
        }
        conversion.width = ReadNumberOrStar(i);
        if (i < format_.size() && format_[i] == '.') {
            ++i;
            conversion.precision = ReadNumberOrStar(i);
            // A "." with no digits, or a negative "*" value, means precision 0.
            if (conversion.precision < 0)
                conversion.precision = 0;
        }
        if (i >= format_.size())
            Invalid();
        conversion.type = static_cast<char>(format_[i] | 0x20);  // letter case of the type is ignored
        ++i;
        std::string text = ConvertArg(conversion, NextArg());
        // Padding uses spaces only and width never truncates; "-" puts the spaces on the right.
        if (conversion.width > static_cast<int>(text.size())) {
            std::string pad(conversion.width - text.size(), ' ');
            text = conversion.leftJustify ? text + pad : pad + text;
        }
        return text;
    }

    // Integers are accepted where a floating value is expected; text is rejected.
    double FloatOf(const FormatArg& arg) const {
        const auto& v = arg.Value();
        if (std::holds_alternative<double>(v))
            return std::get<double>(v);
        if (std::holds_alternative<std::int64_t>(v))
            return static_cast<double>(std::get<std::int64_t>(v));
        Invalid();
    }

    std::string ConvertArg(const Conversion& conversion, const FormatArg& arg) const {
        const auto& v = arg.Value();
        switch (conversion.type) {
            case 'd':
            case 'u':
            case 'x': {
                if (!std::holds_alternative<std::int64_t>(v))
                    Invalid();
                std::int64_t n = std::get<std::int64_t>(v);
                // Only %d prints a sign; %u and %x show the two's-complement bits of a negative
                // value.
                bool negative = n < 0 && conversion.type == 'd';
                std::string digits;
                if (conversion.type == 'x') {
                    char buf[32];
                    // Full 64-bit hexadecimal in upper case, so -1 prints sixteen "F" digits.
                    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(n));
                    digits = buf;
                } else if (conversion.type == 'u') {
                    // Reduced to the low 32 bits, so -1 prints as 4294967295.
                    digits = std::to_string(static_cast<unsigned long long>(n) & 0xFFFFFFFFull);
                } else {
                    // Negating n+1 before the cast avoids overflow on the minimum int64; the 1 is
                    // added back in unsigned arithmetic.
                    unsigned long long magnitude = negative ? static_cast<unsigned long long>(-(n + 1)) + 1
                                                            : static_cast<unsigned long long>(n);
                    digits = std::to_string(magnitude);
                }
                // Zeros go after the sign is decided, so -5 with "%.3d" gives "-005".
                if (conversion.precision > static_cast<int>(digits.size()))
                    digits.insert(0, conversion.precision - digits.size(), '0');
                return negative ? "-" + digits : digits;
            }
            case 's': {
                if (!std::holds_alternative<std::string>(v))
                    Invalid();
                const std::string& s = std::get<std::string>(v);
                // Precision cuts text to that many characters; width padding is applied afterwards
                // in Convert.
                if (conversion.precision >= 0 && conversion.precision < static_cast<int>(s.size()))
                    return s.substr(0, conversion.precision);
                return s;
            }
            case 'f':
                return FormatFixed(FloatOf(arg), conversion.precision < 0 ? 2 : conversion.precision,
                                   settings_.DecimalSeparator, 0);
            case 'n':
            case 'm':
                return FormatFixed(FloatOf(arg), conversion.precision < 0 ? 2 : conversion.precision,
                                   settings_.DecimalSeparator, settings_.ThousandSeparator);
            case 'e':
                // Defaults to 14 decimals, always signs the exponent and shows at least three
                // exponent digits.
                return FormatScientific(FloatOf(arg), conversion.precision < 0 ? 14 : conversion.precision, 3,
                                        true, settings_.DecimalSeparator);
            case 'g':
                // A precision of 0 is treated like no precision, giving 15 significant digits.
                return FormatGeneral(FloatOf(arg), conversion.precision <= 0 ? 15 : conversion.precision, 3,
                                     settings_.DecimalSeparator);
            case 'p': {
                if (!std::holds_alternative<std::int64_t>(v))
                    Invalid();
                char buf[32];
                // At least eight upper-case hexadecimal digits, zero-padded.
                std::snprintf(buf, sizeof buf, "%08llX",
                              static_cast<unsigned long long>(std::get<std::int64_t>(v)));
                return buf;
            }
            default:
                Invalid();
        }
    }

    std::string_view format_;
    std::vector<const FormatArg*> args_;
    const FormatSettings& settings_;
    size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args,
                   const FormatSettings& settings) {
    return Formatter(format, args, settings).Run();
}

}  // namespace mivo
