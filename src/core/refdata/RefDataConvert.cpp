#include "core/refdata/RefDataConvert.h"

#include <charconv>

#include "common/Format.h"

namespace mivo {

int StrToInt(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end)
        throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return value;
}

}  // namespace mivo
