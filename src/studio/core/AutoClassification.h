#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/Error.h"
#include "studio/core/BoundLabels.h"
#include "studio/core/Classification.h"

namespace mivo::studio {

/// "A minimum of 2 classes is required"
class EClassification : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// A classification of Count equal-width range categories between a minimum and a maximum,
/// coloured along a ramp from loColor (through mdColor when set) to hicolor. Every setter rebuilds
/// the categories at once.
class TAutoClassification : public TClassification {
  public:
    using LabelHook = TLabelHook;
    enum class TStretch { Linear };

    TAutoClassification();

    int Count() const { return count_; }
    float Minimum() const { return minimum_; }
    float Maximum() const { return maximum_; }
    TColour LoColor() const { return loColor_; }
    std::optional<TColour> MdColor() const { return mdColor_; }
    TColour HiColor() const { return hiColor_; }
    TStretch Stretch() const { return TStretch::Linear; }

    /// Adds categories at the end or removes them from the front until there are `count`, then
    /// rebuilds; fewer than 2 raise EClassification.
    void SetCount(std::uint8_t count);
    void SetMinimum(float minimum);
    void SetMaximum(float maximum);
    void SetLoColor(TColour colour);
    /// std::nullopt: no middle colour.
    void SetMdColor(std::optional<TColour> colour);
    void SetHiColor(TColour colour);
    void SetLabelHook(LabelHook hook);

    /// The ramp colour at x in 0..1.
    TColour Ramp(double x) const;
    /// A new classification with the same settings, rebuilt.
    std::unique_ptr<TAutoClassification> Copy() const;
    /// Rebuilds the categories from the settings.
    void Rebuild();

  private:
    int count_ = 7;
    float minimum_ = 0;
    float maximum_ = 100;
    TColour loColor_ = 0xCCCCCC;
    std::optional<TColour> mdColor_;
    TColour hiColor_ = 0x777777;
    LabelHook labelHook_;
};

}  // namespace mivo::studio
