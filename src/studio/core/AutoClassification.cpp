#include "studio/core/AutoClassification.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "common/Format.h"

namespace mivo::studio {

namespace {

// Replaces the zeros that end the fraction of a number text by blanks, keeping its length.
std::string BlankTrailingZeros(std::string text) {
    if (text.find('E') != std::string::npos)
        return text;
    const auto separator = text.find(DefaultFormatSettings().DecimalSeparator);
    if (separator == std::string::npos)
        return text;
    for (std::size_t i = text.size(); i > separator + 1 && text[i - 1] == '0'; --i)
        text[i - 1] = ' ';
    return text;
}

// One byte of a ramp colour: a weighted mix rounded to the nearest integer, halves to even.
unsigned MixByte(double weightA, TColour a, double weightB, TColour b, int shift) {
    const double v = weightA * ((a >> shift) & 0xFF) + weightB * ((b >> shift) & 0xFF);
    return static_cast<unsigned>(std::nearbyint(v)) & 0xFF;
}

TColour Mix(double weightA, TColour a, double weightB, TColour b) {
    TColour result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= MixByte(weightA, a, weightB, b, shift) << shift;
    return result;
}

}  // namespace

TAutoClassification::TAutoClassification() {
    for (int i = 0; i < count_; ++i)
        Categories().NewItem();
    Rebuild();
}

void TAutoClassification::SetCount(std::uint8_t count) {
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
    if (!mdColor_)
        return Mix(x, hiColor_, 1 - x, loColor_);
    // The weights are single-precision numbers.
    if (x < 0.5) {
        const float s = static_cast<float>(std::sin(std::numbers::pi * x / 2));
        const float rest = 1.0f - s;
        return Mix(s, *mdColor_, rest, loColor_);
    }
    const float s = static_cast<float>(std::sin(std::numbers::pi * (2 * x - 1) / 2));
    const float rest = 1.0f - s;
    return Mix(s, hiColor_, rest, *mdColor_);
}

std::string TAutoClassification::FormatBound(int decimals, const std::string& format, double value) const {
    if (labelHook_)
        return labelHook_(decimals, format, value);
    return Format(format, {decimals, value});
}

void TAutoClassification::Rebuild() {
    if (count_ < 2)
        throw EClassification("A minimum of 2 classes is required");
    auto& categories = Categories();
    // Width and running bound in single precision; a width above 1 is rounded up to a whole number.
    float width = (maximum_ - minimum_) / static_cast<float>(count_);
    if (width > 1)
        width = std::ceil(width);
    std::vector<float> bounds;
    float bound = minimum_;
    for (int i = 0; i <= count_; ++i) {
        bounds.push_back(bound);
        bound += width;
    }
    // One number of decimals for the whole legend, the smallest that keeps every pair of
    // neighbouring bounds apart: bounds of one legend read alike and no class looks like it
    // overlaps the next ("2E+002 - 3E+002" beside "2.6E+002 - 3.3E+002" did).
    int decimals = 0;
    std::string format = "%.*n";
    auto separates = [&](int d, const std::string& f) {
        for (int i = 0; i < count_; ++i) {
            if (FormatBound(d, f, bounds[static_cast<std::size_t>(i)]) ==
                FormatBound(d, f, bounds[static_cast<std::size_t>(i) + 1]))
                return false;
        }
        return true;
    };
    while (decimals <= 5 && !separates(decimals, format))
        ++decimals;
    if (decimals > 5) {
        // Bounds that no fixed notation separates: scientific notation with 3 decimals, or more
        // when even those read alike.
        format = "%.*e";
        decimals = 3;
        while (decimals < 15 && !separates(decimals, format))
            ++decimals;
    }
    for (int i = 0; i < count_; ++i) {
        auto& category = static_cast<TRangeCategory&>(categories.Category(static_cast<std::size_t>(i)));
        const float lower = bounds[static_cast<std::size_t>(i)];
        const float upper = bounds[static_cast<std::size_t>(i) + 1];
        category.SetLowerBound(lower);
        category.SetUpperBound(upper);
        const std::string lowerText = FormatBound(decimals, format, lower);
        const std::string upperText = FormatBound(decimals, format, upper);
        category.SetCaption(
            Format("%s - %s", {BlankTrailingZeros(lowerText), BlankTrailingZeros(upperText)}));
        category.SetUpperInclusive(true);
        category.SetLowerInclusive(i == 0);
        category.SetColour(Ramp(static_cast<double>(i) / (count_ - 1)));
    }
}

std::unique_ptr<TAutoClassification> TAutoClassification::Copy() const {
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
