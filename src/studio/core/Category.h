#pragma once

#include <memory>
#include <string>

#include "studio/core/BusinessObject.h"
#include "studio/core/Colours.h"

namespace mivo::studio {

/// A legend line: a caption and a colour.
class TCategory : public TBusinessObject {
  public:
    TCategory();

    TColour Colour() const { return colour_; }
    virtual void SetColour(TColour colour);
    /// Text of the range the category covers ("" for the base kind).
    virtual std::string RangeText() const { return std::string(); }
    /// Has no effect in any category kind.
    virtual void SetFromText(const std::string&) {}
    virtual std::string HeaderText() const { return Caption(); }
    void Assign(const TBusinessObject& source) override;
    /// A value that lies in the category.
    virtual double RepresentativeValue() const { return 0; }
    virtual bool Contains(double) const { return false; }
    virtual bool Equals(const TCategory& other) const;

  private:
    TColour colour_ = 0x808080;
};

/// A category for the values between two bounds, each bound inclusive or not. A value within
/// 5e-7 of a bound counts as lying on it.
class TRangeCategory : public TCategory {
  public:
    static constexpr double kTolerance = 5e-7;

    double LowerBound() const { return lower_; }
    double UpperBound() const { return upper_; }
    bool LowerInclusive() const { return lowerInclusive_; }
    bool UpperInclusive() const { return upperInclusive_; }
    void SetLowerBound(double value);
    void SetUpperBound(double value);
    void SetLowerInclusive(bool value);
    void SetUpperInclusive(bool value);

    /// "[" or "<", the bounds as "%6.3g" joined by ";", then "]" or ">".
    std::string RangeText() const override;
    void Assign(const TBusinessObject& source) override;
    double RepresentativeValue() const override;
    bool Contains(double x) const override;
    bool Equals(const TCategory& other) const override;

  private:
    double lower_ = 0;
    double upper_ = 0;
    bool lowerInclusive_ = false;
    bool upperInclusive_ = false;
};

/// The categories of a classification, in legend order.
class TCategories : public TChangingBusinessObjects {
  public:
    /// A list whose new items are range categories.
    TCategories();
    TCategory& Category(std::size_t index) const { return static_cast<TCategory&>(Item(index)); }
    /// The first category that contains x, or nullptr.
    TCategory* CategoryOf(double x) const;
};

}  // namespace mivo::studio
