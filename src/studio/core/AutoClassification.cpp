/*
 * Keeps an equal-width range classification in step with its settings: each setter stores one
 * value and calls Rebuild, which recomputes the bounds, labels and colours of every category.
 * Bounds are spaced by (maximum - minimum) / count, labelled with one shared number of decimals by
 * BoundLabels, and coloured by Ramp from the low colour, through the optional middle colour, to
 * the high colour.
 */
#include "studio/core/AutoClassification.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "common/Format.h"
#include "studio/core/BoundLabels.h"

namespace mivo::studio {

TAutoClassification::TAutoClassification() {
    // Creates the default 7 categories before the first Rebuild, which needs one category per
    // class.
    for (int i = 0; i < count_; ++i)
        Categories().NewItem();
    Rebuild();
}

void TAutoClassification::SetCount(std::uint8_t count) {
    // count_ and the category list change before Rebuild raises for a count below 2; surplus
    // categories are taken from the front.
    count_ = count;
    auto& categories = Categories();
    while (categories.Count() < static_cast<std::size_t>(count_))
        categories.NewItem();
    while (categories.Count() > static_cast<std::size_t>(count_))
        categories.Remove(categories.Item(0));
    Rebuild();
}

void TAutoClassification::SetMinimum(float minimum) {
    minimum_ = minimum;
    Rebuild();
}

void TAutoClassification::SetMaximum(float maximum) {
    maximum_ = maximum;
    Rebuild();
}

void TAutoClassification::SetLoColor(TColour colour) {
    loColor_ = colour;
    Rebuild();
}

void TAutoClassification::SetMdColor(std::optional<TColour> colour) {
    mdColor_ = colour;
    Rebuild();
}

void TAutoClassification::SetHiColor(TColour colour) {
    hiColor_ = colour;
    Rebuild();
}

void TAutoClassification::SetLabelHook(LabelHook hook) {
    labelHook_ = std::move(hook);
    Rebuild();
}

TColour TAutoClassification::Ramp(double x) const {
    // Without a middle colour the mix is linear: x = 0.25 gives 25% high and 75% low colour.
    if (!mdColor_)
        return MixColours(x, hiColor_, 1 - x, loColor_);
    // The weights are single-precision numbers.
    if (x < 0.5) {
        // Below 0.5 the ramp runs from the low to the middle colour with weight sin(pi*x/2), so x
        // = 0.25 gives about 38% middle colour; from 0.5 up it runs from the middle to the high
        // colour with weight sin(pi*(2x-1)/2).
        const float s = static_cast<float>(std::sin(std::numbers::pi * x / 2));
        const float rest = 1.0f - s;
        return MixColours(s, *mdColor_, rest, loColor_);
    }
    const float s = static_cast<float>(std::sin(std::numbers::pi * (2 * x - 1) / 2));
    const float rest = 1.0f - s;
    return MixColours(s, hiColor_, rest, *mdColor_);
}

void TAutoClassification::Rebuild() {
    if (count_ < 2)
        throw EClassification("A minimum of 2 classes is required");
    auto& categories = Categories();
    // Width and running bound in single precision; a width above 1 is rounded up to a whole number.
    float width = (maximum_ - minimum_) / static_cast<float>(count_);
    // Minimum 0, maximum 100 and 7 classes give 14.29, rounded up to 15, so the bounds run 0, 15,
    // ..., 105 and the top bound passes the maximum; widths of 1 or less stay fractional.
    if (width > 1)
        width = std::ceil(width);
    std::vector<float> bounds;
    float bound = minimum_;
    // count_ + 1 bounds, so class i lies between bounds i and i + 1.
    for (int i = 0; i <= count_; ++i) {
        bounds.push_back(bound);
        bound += width;
    }
    const std::vector<std::string> labels =
        BoundLabels(std::vector<double>(bounds.begin(), bounds.end()), labelHook_);
    for (int i = 0; i < count_; ++i) {
        auto& category = static_cast<TRangeCategory&>(categories.Category(static_cast<std::size_t>(i)));
        const float lower = bounds[static_cast<std::size_t>(i)];
        const float upper = bounds[static_cast<std::size_t>(i) + 1];
        category.SetLowerBound(lower);
        category.SetUpperBound(upper);
        category.SetCaption(Format(
            "%s - %s", {labels[static_cast<std::size_t>(i)], labels[static_cast<std::size_t>(i) + 1]}));
        // Upper bounds are inclusive and only the first lower bound is, so a value on a shared
        // bound such as 15 belongs to the lower class.
        category.SetUpperInclusive(true);
        category.SetLowerInclusive(i == 0);
        // Colours spread evenly over the ramp: with 7 classes x is 0, 1/6, ..., 1; count_ is at
        // least 2 here, so the divisor is never zero.
        category.SetColour(Ramp(static_cast<double>(i) / (count_ - 1)));
    }
}

std::unique_ptr<TAutoClassification> TAutoClassification::Copy() const {
    // Settings go straight into the fields of a default-built copy rather than through the
    // setters, so only the final Rebuild works with the copied values; the resize matches
    // SetCount.
    auto copy = std::make_unique<TAutoClassification>();
    copy->labelHook_ = labelHook_;
    copy->count_ = count_;
    auto& categories = copy->Categories();
    while (categories.Count() < static_cast<std::size_t>(count_))
        categories.NewItem();
    while (categories.Count() > static_cast<std::size_t>(count_))
        categories.Remove(categories.Item(0));
    copy->minimum_ = minimum_;
    copy->maximum_ = maximum_;
    copy->loColor_ = loColor_;
    copy->mdColor_ = mdColor_;
    copy->hiColor_ = hiColor_;
    copy->SetCaption(Caption());
    copy->SetNoDataColour(NoDataColour());
    copy->Rebuild();
    return copy;
}

}  // namespace mivo::studio
