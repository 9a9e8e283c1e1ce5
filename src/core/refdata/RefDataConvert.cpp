/*
 * Parses whole numbers from text: a strict form that reports failure, and a throwing form built on
 * it.
 */
#include "core/refdata/RefDataConvert.h"

#include <charconv>

#include "common/Format.h"

namespace mivo {

bool TryStrToInt(const std::string& text, int& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Spaces and tabs are stripped from both ends, and a leading '+' is dropped because from_chars
    // accepts only '-'; so " +42 " gives 42.
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    int parsed = 0;
    auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // Empty text, an overflow or trailing characters such as "12a" fail and leave value untouched.
    if (begin == end || ec != std::errc() || ptr != end)
        return false;
    value = parsed;
    return true;
}

int StrToInt(const std::string& text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return value;
}

}  // namespace mivo
