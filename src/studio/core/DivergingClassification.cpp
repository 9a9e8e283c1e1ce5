#include "studio/core/DivergingClassification.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/Format.h"

namespace mivo::studio {

TDivergingClassification::TDivergingClassification(double minimum, double maximum, bool lowerIsReduction,
                                                   int classesPerSide, TLabelHook hook)
    : minimum_(std::min(minimum, 0.0)),
      maximum_(std::max(maximum, 0.0)),
      lowerIsReduction_(lowerIsReduction),
      classesPerSide_(std::max(classesPerSide, 1)) {
    // Every bound from the lowest value through 0 to the highest, labelled together so that the
    // whole legend uses one notation.
    const int below = minimum_ < 0 ? classesPerSide_ : 0;
    const int above = maximum_ > 0 ? classesPerSide_ : 0;
    std::vector<double> bounds;
    for (int i = 0; i < below; ++i)
        bounds.push_back(minimum_ - minimum_ * i / below);
    bounds.push_back(0.0);
    for (int i = 1; i <= above; ++i)
        bounds.push_back(i == above ? maximum_ : maximum_ * i / above);
    const std::vector<std::string> labels = BoundLabels(bounds, hook);

    if (below > 0)
        AddSide(bounds, labels, 0, true);
    auto zero = std::make_unique<TRangeCategory>();
    zero->SetLowerInclusive(true);
    zero->SetUpperInclusive(true);
    zero->SetCaption(kNoChangeCaption);
    zero->SetColour(kNoChange);
    Categories().Add(std::move(zero));
    if (above > 0)
        AddSide(bounds, labels, static_cast<size_t>(below), false);
}

// The classes of one side: those between bounds[first] and the next `classesPerSide_` bounds. The
// bound at 0 belongs to "no change"; elsewhere a shared bound belongs to the class nearer zero, and
// the outermost bound to the outermost class.
void TDivergingClassification::AddSide(const std::vector<double>& bounds,
                                       const std::vector<std::string>& labels, size_t first, bool belowZero) {
    const bool reduction = belowZero == lowerIsReduction_;
    const TColour strong = reduction ? kStrongReduction : kStrongIncrease;
    const TColour weak = reduction ? kWeakReduction : kWeakIncrease;
    for (int k = 0; k < classesPerSide_; ++k) {
        const size_t at = first + static_cast<size_t>(k);
        auto category = std::make_unique<TRangeCategory>();
        category->SetLowerBound(bounds[at]);
        category->SetUpperBound(bounds[at + 1]);
        category->SetLowerInclusive(belowZero);
        category->SetUpperInclusive(!belowZero);
        category->SetCaption(Format("%s - %s", {labels[at], labels[at + 1]}));
        // Steps away from zero: 1 for the class next to it, classesPerSide_ for the outermost.
        const int steps = belowZero ? classesPerSide_ - k : k + 1;
        const double strength = static_cast<double>(steps) / classesPerSide_;
        category->SetColour(MixColours(strength, strong, 1 - strength, weak));
        Categories().Add(std::move(category));
    }
}

}  // namespace mivo::studio
