#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "map/MapShape.h"

namespace mivo {

/// A field value of a record: nothing (null), an integer, a floating-point number, a text, or the
/// record's shape (field "shape").
class TMapValue {
  public:
    using Variant =
        std::variant<std::monostate, std::int64_t, double, std::string, std::shared_ptr<TMapShape>>;

    TMapValue() = default;
    TMapValue(Variant v) : value_(std::move(v)) {}
    TMapValue(std::int64_t v) : value_(v) {}
    TMapValue(int v) : value_(static_cast<std::int64_t>(v)) {}
    TMapValue(double v) : value_(v) {}
    TMapValue(std::string v) : value_(std::move(v)) {}
    TMapValue(const char* v) : value_(std::string(v ? v : "")) {}
    TMapValue(std::shared_ptr<TMapShape> v) : value_(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsShape() const { return std::holds_alternative<std::shared_ptr<TMapShape>>(value_); }
    /// Integers in decimal; numbers with no fraction without decimals ("12"), others with up to 15
    /// significant digits and "." as decimal point; null as "".
    std::string AsString() const;
    /// Numbers (rounded towards zero) and numeric texts; raises EMapError for anything else.
    std::int64_t AsInteger() const;
    double AsFloat() const;
    /// The shape, or empty when the value is not a shape.
    std::shared_ptr<TMapShape> AsShape() const;
    const Variant& Raw() const { return value_; }

  private:
    Variant value_;
};

}  // namespace mivo
