/*
 * Converts a record's field value, held as a variant, to text, integer, float or shape. The
 * numeric conversions accept numbers and trimmed numeric text, and raise EMapError for anything
 * else.
 */
#include "map/MapValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/TextUtils.h"
#include "map/MapError.h"

namespace mivo {

std::string TMapValue::AsString() const {
    if (auto* i = std::get_if<std::int64_t>(&value_))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value_)) {
        // Whole numbers below 1e15 print without decimals (12.0 gives "12"). Larger values and
        // fractions use %.15g, so 1e15 gives "1e+15" and 0.1 gives "0.1".
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::abs(*d) < 1e15) {
            return std::to_string(static_cast<std::int64_t>(*d));
        }
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", *d);
        return buffer;
    }
    if (auto* s = std::get_if<std::string>(&value_))
        return *s;
    return {};
}

std::int64_t TMapValue::AsInteger() const {
    if (auto* i = std::get_if<std::int64_t>(&value_))
        return *i;
    if (auto* d = std::get_if<double>(&value_))
        return static_cast<std::int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&value_)) {
        const std::string t = Trim(*s);
        char* end = nullptr;
        const long long v = std::strtoll(t.c_str(), &end, 10);
        // The whole trimmed text must be consumed: " 42 " gives 42, while "12abc" and an empty
        // text raise EMapError.
        if (!t.empty() && end && *end == '\0')
            return v;
        throw EMapError("'" + *s + "' is not a valid integer value");
    }
    throw EMapError("The field value is not a number");
}

double TMapValue::AsFloat() const {
    if (auto* i = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&value_))
        return *d;
    if (auto* s = std::get_if<std::string>(&value_)) {
        const std::string t = Trim(*s);
        char* end = nullptr;
        // Any form strtod accepts is allowed, so "1e3" gives 1000.
        const double v = std::strtod(t.c_str(), &end);
        if (!t.empty() && end && *end == '\0')
            return v;
        throw EMapError("'" + *s + "' is not a valid floating point value");
    }
    throw EMapError("The field value is not a number");
}

std::shared_ptr<TMapShape> TMapValue::AsShape() const {
    if (auto* s = std::get_if<std::shared_ptr<TMapShape>>(&value_))
        return *s;
    return nullptr;
}

}  // namespace mivo
