// The legend of a change: reductions and increases in two ramps that darken away from zero, one
// "no change" class between them, and a value on a bound in the class nearer zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Format.h"
#include "studio/core/DivergingClassification.h"

namespace mivo::studio {
namespace {

using D = TDivergingClassification;

std::vector<std::string> Captions(const TClassification& c) {
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < c.Categories().Count(); ++i)
        captions.push_back(c.Categories().Category(i).Caption());
    return captions;
}

int Lightness(TColour colour) {
    return static_cast<int>((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF));
}

TEST(DivergingClassificationTest, ClassesAndColoursAroundZero) {
    const D change(-8, 2, true, 4);
    ASSERT_EQ(change.Categories().Count(), 9u);
    EXPECT_EQ(Captions(change),
              (std::vector<std::string>{"-8.  - -6. ", "-6.  - -4. ", "-4.  - -2. ", "-2.  - 0. ",
                                        "no change", "0.  - 0.5", "0.5 - 1. ", "1.  - 1.5", "1.5 - 2. "}));
    struct Case {
        double Value;
        std::size_t Category;  // 99: no category
    };
    const Case cases[] = {
        {-8, 0},   {-6, 1},  {-5.9, 1}, {-2, 3},  {-0.1, 3}, {-1e-7, 4}, {0, 4},
        {1e-7, 4}, {0.1, 5}, {0.5, 5},  {1.9, 8}, {2, 8},    {-8.1, 99}, {2.1, 99},
    };
    for (const Case& c : cases) {
        const TCategory* category = change.Categories().CategoryOf(c.Value);
        if (c.Category == 99) {
            EXPECT_EQ(category, nullptr) << c.Value;
            EXPECT_EQ(change.ColourOf(c.Value), kWhite) << c.Value;
        } else {
            EXPECT_EQ(category, &change.Categories().Category(c.Category)) << c.Value;
        }
    }
    EXPECT_EQ(change.ColourOf(-8), D::kStrongReduction);
    EXPECT_EQ(change.ColourOf(0), D::kNoChange);
    EXPECT_EQ(change.ColourOf(2), D::kStrongIncrease);
    // Each side darkens away from zero; the class next to zero is not yet the palest colour.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(Lightness(change.Categories().Category(i).Colour()),
                  Lightness(change.Categories().Category(i + 1).Colour()));
    for (std::size_t i = 5; i < 8; ++i)
        EXPECT_GT(Lightness(change.Categories().Category(i).Colour()),
                  Lightness(change.Categories().Category(i + 1).Colour()));
    EXPECT_NE(change.ColourOf(-0.1), D::kWeakReduction);
    EXPECT_EQ(change.ColourOf(-0.1), MixColours(0.25, D::kStrongReduction, 0.75, D::kWeakReduction));

    // A reduction in percent is a reduction above zero: the green side swaps over.
    const D percent(-50, 100, false, 2);
    EXPECT_EQ(percent.ColourOf(100), D::kStrongReduction);
    EXPECT_EQ(percent.ColourOf(-50), D::kStrongIncrease);
}

TEST(DivergingClassificationTest, ASideWithoutValuesHasNoClasses) {
    const D reductions(-3, 0, true, 4);
    EXPECT_EQ(reductions.Categories().Count(), 5u);
    EXPECT_EQ(reductions.Categories().Category(4).Caption(), "no change");
    // A maximum on the wrong side of zero is taken as zero.
    const D increases(0.5, 4, true, 2);
    EXPECT_DOUBLE_EQ(increases.Minimum(), 0);
    EXPECT_EQ(Captions(increases), (std::vector<std::string>{"no change", "0 - 2", "2 - 4"}));
    EXPECT_EQ(D(0, 0, true).Categories().Count(), 1u);
}

TEST(DivergingClassificationTest, TheMapsHookLabelsEveryBound) {
    const D change(-2e-5, 1e-5, true, 1, [](int decimals, const std::string&, double value) {
        return Format("%.*e", {decimals, value});
    });
    EXPECT_EQ(Captions(change),
              (std::vector<std::string>{"-2E-005 - 0E+000", "no change", "0E+000 - 1E-005"}));
}

}  // namespace
}  // namespace mivo::studio
