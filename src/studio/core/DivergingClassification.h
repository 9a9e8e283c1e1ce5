#pragma once

#include "studio/core/BoundLabels.h"
#include "studio/core/Classification.h"

namespace mivo::studio {

/// A classification for a change between two outputs, diverging around zero: the reductions in a
/// green ramp, the increases in a red one, each side paler towards zero, and between them one
/// category "no change" for the values within the range categories' tolerance of 0. Each side gets
/// its own equal-width classes between 0 and the lowest or highest value, so a map whose changes
/// are mostly reductions still shows its few increases apart. Categories run from the lowest value
/// to the highest.
class TDivergingClassification : public TClassification {
  public:
    static constexpr TColour kStrongReduction = RGBColour(0, 104, 55);
    static constexpr TColour kWeakReduction = RGBColour(217, 240, 211);
    static constexpr TColour kStrongIncrease = RGBColour(165, 0, 38);
    static constexpr TColour kWeakIncrease = RGBColour(253, 219, 199);
    static constexpr TColour kNoChange = RGBColour(245, 245, 220);
    static constexpr const char* kNoChangeCaption = "no change";
    static constexpr int kDefaultClassesPerSide = 4;

    /// `minimum` and `maximum` are the lowest and highest values to show (taken as 0 when they lie
    /// on the wrong side of it); a side without values gets no classes. `lowerIsReduction` says
    /// which side is the reduction: below zero for an absolute or relative change, above it for a
    /// reduction in percent. `classesPerSide` is at least 1. The hook labels the bounds as in
    /// TAutoClassification.
    TDivergingClassification(double minimum, double maximum, bool lowerIsReduction,
                             int classesPerSide = kDefaultClassesPerSide, TLabelHook hook = {});

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }

  private:
    void AddSide(const std::vector<double>& bounds, const std::vector<std::string>& labels, size_t first,
                 bool belowZero);

    double minimum_;
    double maximum_;
    bool lowerIsReduction_;
    int classesPerSide_;
};

}  // namespace mivo::studio
