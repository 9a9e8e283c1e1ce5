/*
 * Legend categories: a base with caption and colour, and range categories that test values against
 * two bounds with kTolerance of slack. TCategories makes range categories as its new items and
 * returns the first one in legend order that contains a value.
 */
#include "studio/core/Category.h"

#include <cmath>

#include "common/Format.h"

namespace mivo::studio {

TCategory::TCategory() {
    // SetCaption marks the new object changed; clearing the flag leaves a fresh category
    // unchanged.
    SetCaption("New category");
    SetChanged(false);
}

void TCategory::SetColour(TColour colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    MarkChanged();
}

void TCategory::Assign(const TBusinessObject& source) {
    TBusinessObject::Assign(source);
    if (const auto* category = dynamic_cast<const TCategory*>(&source))
        SetColour(category->Colour());
}

bool TCategory::Equals(const TCategory& other) const {
    return Caption() == other.Caption() && colour_ == other.colour_;
}

void TRangeCategory::SetLowerBound(double value) {
    if (value == lower_)
        return;
    lower_ = value;
    MarkChanged();
}

void TRangeCategory::SetUpperBound(double value) {
    if (value == upper_)
        return;
    upper_ = value;
    MarkChanged();
}

void TRangeCategory::SetLowerInclusive(bool value) {
    if (value == lowerInclusive_)
        return;
    lowerInclusive_ = value;
    MarkChanged();
}

void TRangeCategory::SetUpperInclusive(bool value) {
    if (value == upperInclusive_)
        return;
    upperInclusive_ = value;
    MarkChanged();
}

std::string TRangeCategory::RangeText() const {
    // Bounds 0 and 15 with an exclusive lower and inclusive upper bound give "<     0;    15]",
    // each bound padded to 6 characters.
    return Format("%s%6.3g%s%6.3g", {lowerInclusive_ ? "[" : "<", lower_, ";", upper_}) +
           (upperInclusive_ ? "]" : ">");
}

void TRangeCategory::Assign(const TBusinessObject& source) {
    TCategory::Assign(source);
    if (const auto* range = dynamic_cast<const TRangeCategory*>(&source)) {
        SetLowerBound(range->lower_);
        SetUpperBound(range->upper_);
        SetLowerInclusive(range->lowerInclusive_);
        SetUpperInclusive(range->upperInclusive_);
    }
}

double TRangeCategory::RepresentativeValue() const {
    return lowerInclusive_ ? lower_ : lower_ + kTolerance;
}

bool TRangeCategory::Contains(double x) const {
    // A value within the tolerance of a bound takes that bound's inclusion, and the lower bound is
    // tested first: with an exclusive lower bound of 10, the value 10.0000003 is rejected.
    if (std::fabs(x - lower_) <= kTolerance)
        return lowerInclusive_;
    if (std::fabs(x - upper_) <= kTolerance)
        return upperInclusive_;
    return lower_ <= x && x <= upper_;
}

bool TRangeCategory::Equals(const TCategory& other) const {
    const auto* range = dynamic_cast<const TRangeCategory*>(&other);
    // Only bounds and inclusion count; caption and colour are ignored, whereas the base Equals
    // compares them exactly.
    return range != nullptr && lower_ == range->lower_ && upper_ == range->upper_ &&
           lowerInclusive_ == range->lowerInclusive_ && upperInclusive_ == range->upperInclusive_;
}

// The factory makes TRangeCategory, which TAutoClassification's cast of its categories to
// TRangeCategory relies on.
TCategories::TCategories() : TChangingBusinessObjects([] { return std::make_unique<TRangeCategory>(); }) {}

TCategory* TCategories::CategoryOf(double x) const {
    for (std::size_t i = 0; i < Count(); ++i) {
        // When more than one category contains a value, the earliest in legend order wins.
        if (Category(i).Contains(x))
            return &Category(i);
    }
    return nullptr;
}

}  // namespace mivo::studio
