#include "core/project/ProjectDateText.h"

#include <cmath>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo {

std::string FormatProjectDateTime(TDateTime value) {
    // Whole seconds: the time is written to the second, so round before splitting date and time.
    const double seconds = std::round(value * 86400.0);
    const DateParts parts = DecodeDateTime(seconds / 86400.0);
    std::string text = Format("%.4d-%.2d-%.2d", {parts.Year, parts.Month, parts.Day});
    if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0)
        text += Format(" %.2d:%.2d:%.2d", {parts.Hour, parts.Minute, parts.Second});
    return text;
}

TDateTime ParseProjectDateTime(const std::string& text) {
    TDateTime value = 0;
    if (!TryParseIsoDateTime(Trim(text), value))
        throw EConvertError(Format("'%s' is not a valid date and time", {text}));
    return value;
}

}  // namespace mivo
