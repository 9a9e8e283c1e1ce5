/*
 * Checks TAutoClassification, which splits a minimum-to-maximum range into equal range categories
 * with captions and a colour ramp. Also covers the HLS colour conversions and the change and
 * identifier rules of business objects. Classifications are built through a helper that sets the
 * count, minimum and maximum in that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Format.h"
#include "studio/core/AutoClassification.h"
#include "studio/core/Colours.h"
#include "support/TestSupport.h"

namespace mivo::studio::test {
namespace {

std::vector<std::string> Captions(const TAutoClassification& c) {
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < c.Categories().Count(); ++i)
        captions.push_back(c.Categories().Category(i).Caption());
    return captions;
}

// Treats each category of an auto classification as a TRangeCategory.
const TRangeCategory& Range(const TAutoClassification& c, std::size_t i) {
    return static_cast<const TRangeCategory&>(c.Categories().Category(i));
}

std::unique_ptr<TAutoClassification> Classification(std::uint8_t count, float min, float max) {
    auto c = std::make_unique<TAutoClassification>();
    c->SetCount(count);
    c->SetMinimum(min);
    c->SetMaximum(max);
    return c;
}

TEST(AutoClassification, CategoriesFrom0To25) {
    const auto owned = Classification(5, 0, 25);
    auto& c = *owned;
    ASSERT_EQ(c.Categories().Count(), 5u);
    struct Case {
        double value;
        int category;  // -1: none
    };
    // Upper bounds are inclusive, so 5 stays in the first class. So does a value a few
    // ten-millionths above 5, while 25.1 lies past every class.
    for (const Case& k :
         {Case{0, 0}, Case{5, 0}, Case{5.0000004, 0}, Case{5.1, 1}, Case{25, 4}, Case{25.1, -1}}) {
        const TCategory* found = c.Categories().CategoryOf(k.value);
        const int index = found ? c.Categories().IndexOf(*found) : -1;
        EXPECT_EQ(index, k.category) << k.value;
    }
    // A value outside all classes gets white.
    EXPECT_EQ(c.ColourOf(25.1), kWhite);
    EXPECT_EQ(c.ColourOf(0), c.Categories().Category(0).Colour());
    // The first range is closed at both ends; later ones are open below.
    EXPECT_EQ(Range(c, 1).RangeText(), "<     5;    10]");
    EXPECT_EQ(Range(c, 0).RangeText(), "[     0;     5]");
}

TEST(AutoClassification, WidthAboveOneIsRoundedUp) {
    const auto owned = Classification(5, 0, 24);
    auto& c = *owned;
    // 24 / 5 = 4.8 is rounded up to a width of 5, so the classes reach 25 instead of 24.
    EXPECT_DOUBLE_EQ(Range(c, 0).UpperBound(), 5.0);
    EXPECT_DOUBLE_EQ(Range(c, 4).LowerBound(), 20.0);
    EXPECT_DOUBLE_EQ(Range(c, 4).UpperBound(), 25.0);
    EXPECT_EQ(Captions(c), (std::vector<std::string>{"0 - 5", "5 - 10", "10 - 15", "15 - 20", "20 - 25"}));
}

TEST(AutoClassification, LabelsFindTheDecimalsThatSeparateTheBounds) {
    const auto owned = Classification(5, 0, 0.5f);
    auto& c = *owned;
    // Here the width is 0.1, a width below one that is not rounded up, and one decimal separates
    // the bounds.
    EXPECT_FLOAT_EQ(static_cast<float>(Range(c, 0).UpperBound()), 0.1f);
    EXPECT_EQ(Captions(c),
              (std::vector<std::string>{"0.  - 0.1", "0.1 - 0.2", "0.2 - 0.3", "0.3 - 0.4", "0.4 - 0.5"}));
}

TEST(AutoClassification, LabelHookAndScientificFallback) {
    const auto owned = Classification(2, 0, 2e-7f);
    auto& c = *owned;
    // No number of decimals up to 5 separates 0 and 1e-7: scientific notation with 3 digits.
    EXPECT_EQ(Captions(c)[0], "0.000E+000 - 1.000E-007");
    std::vector<std::string> formats;
    // The hook receives the decimals, the format and the value, and its return replaces the
    // formatted bound.
    c.SetLabelHook([&](int decimals, const std::string& format, double value) {
        formats.push_back(format + "/" + std::to_string(decimals));
        return std::to_string(static_cast<int>(value * 1e7));
    });
    // Both bounds go through the hook: 1e-7 * 1e7 = 1 and 2e-7 * 1e7 = 2.
    EXPECT_EQ(Captions(c)[1], "1 - 2");
    EXPECT_EQ(formats.front(), "%.*n/0");
}

TEST(AutoClassification, EveryBoundOfALegendCarriesTheSameDigitsAndNoTwoReadAlike) {
    // 0 to 330 in five classes of 66: without decimals 264 and 330 both read 3E+002, while the
    // classes below needed none.
    const auto owned = Classification(5, 0, 330);
    auto& c = *owned;
    c.SetLabelHook([](int decimals, const std::string&, double value) {
        return Format("%.*e", {decimals, value});
    });
    std::vector<std::string> bounds;
    // Splits each caption at " - "; each lower bound must equal the upper bound of the caption
    // before it.
    for (const auto& caption : Captions(c)) {
        const auto split = caption.find(" - ");
        ASSERT_NE(split, std::string::npos) << caption;
        if (bounds.empty())
            bounds.push_back(caption.substr(0, split));
        EXPECT_EQ(caption.substr(0, split), bounds.back()) << caption;
        bounds.push_back(caption.substr(split + 3));
    }
    ASSERT_EQ(bounds.size(), 6u);
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        // Neighbouring bounds must differ and all must be as long as the first, the same digits
        // throughout.
        EXPECT_NE(bounds[i], bounds[i - 1]) << i;
        EXPECT_EQ(bounds[i].size(), bounds[0].size()) << bounds[i];
    }
    // The last bound is 330, so its mantissa starts with 3.3.
    EXPECT_EQ(bounds.back().substr(0, 3), "3.3") << bounds.back();
}

TEST(AutoClassification, RampThroughMiddleColour) {
    const auto owned = Classification(5, 0, 25);
    auto& c = *owned;
    c.SetLoColor(kGreen);
    c.SetMdColor(kLightYellow);
    c.SetHiColor(kOrange);
    // With five classes the ramp puts the low colour at class 0, the middle colour at class 2 and
    // the high colour at class 4.
    EXPECT_EQ(c.Categories().Category(0).Colour(), kGreen);
    EXPECT_EQ(c.Categories().Category(2).Colour(), kLightYellow);
    EXPECT_EQ(c.Categories().Category(4).Colour(), kOrange);
    // Just below the middle the colour has not reached the middle colour.
    EXPECT_NE(c.Ramp(0.499), kLightYellow);

    // Clearing the middle colour makes the ramp mix the low and high colours directly.
    c.SetMdColor(std::nullopt);
    // Without a middle colour the mix is linear: halfway between 0x20CC83 and 0x0080FF, halves to even.
    EXPECT_EQ(c.Categories().Category(2).Colour(), RGBColour(193, 166, 16));
}

TEST(AutoClassification, CountChangesAndTheMinimumOfTwo) {
    TAutoClassification c;
    // A new classification has 7 categories.
    EXPECT_EQ(c.Categories().Count(), 7u);
    // One class is refused; two is the smallest count.
    EXPECT_THROW_MSG(c.SetCount(1), EClassification, "A minimum of 2 classes is required");
    c.SetCount(3);
    EXPECT_EQ(c.Categories().Count(), 3u);
    auto copy = c.Copy();
    // The copy reproduces the same categories and captions.
    EXPECT_EQ(Captions(*copy), Captions(c));
}

TEST(Colours, HlsConversionAndPiePalette) {
    const THLS orange = ColourToHLS(kOrange);
    // These expectations read hue, saturation and lightness on a 0 to 240 scale.
    EXPECT_EQ(orange.Hue, 20);
    EXPECT_EQ(orange.Saturation, 240);
    EXPECT_EQ(orange.Lightness, 120);
    // Zero saturation at lightness 120 gives mid grey.
    EXPECT_EQ(HLSToColour(0, 0, 120), RGBColour(128, 128, 128));
    EXPECT_EQ(PiePalette(0), RGBColour(255, 223, 191));  // orange at lightness 210
    EXPECT_EQ(PiePalette(11), RGBColour(13, 62, 82));    // light blue at lightness 45
    EXPECT_EQ(ColourToHLS(PiePalette(11)).Lightness, 45);
}

TEST(BusinessObjects, IdentifierCharactersChangesAndItemClass) {
    TBusinessObject object;
    // A new object gets a 38-character identifier without any of these characters.
    EXPECT_EQ(object.Identifier().size(), 38u);
    EXPECT_EQ(object.Identifier().find_first_of("*,./:?\\|"), std::string::npos);
    int changes = 0;
    object.SetOnChange([&](TBusinessObject&) { ++changes; });
    object.SetIdentifier("a/b:c\x7f\xc3\xa9");
    // Each disallowed byte becomes '_': the '/', the ':', the 0x7f and both bytes of the two-byte
    // character.
    EXPECT_EQ(object.Identifier(), "a_b_c___");
    object.SetIdentifier("");
    // An empty identifier becomes "no_name".
    EXPECT_EQ(object.Identifier(), "no_name");
    object.SetCaption("Map");
    object.SetCaption("MAP");  // the same ignoring case: no change
    // Three changes: both identifier changes and the first caption. The second caption is the same
    // ignoring case.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(object.Changed());

    // A list of business objects requires a non-null argument.
    EXPECT_THROW(TBusinessObjects(nullptr), EAssertionFailed);
    TCategories categories;
    int listChanges = 0;
    categories.SetOnChange([&](TChangingBusinessObjects&) { ++listChanges; });
    TCategory& added = static_cast<TCategory&>(categories.NewItem());
    EXPECT_EQ(added.Caption(), "New category");
    // A new category is captioned "New category" and coloured grey 0x808080.
    EXPECT_EQ(added.Colour(), 0x808080u);
    added.SetColour(kGreen);
    categories.Remove(added);
    // Adding, recolouring and removing the item each count as one change of the list.
    EXPECT_EQ(listChanges, 3);
    EXPECT_EQ(categories.Count(), 0u);
}

}  // namespace
}  // namespace mivo::studio::test
