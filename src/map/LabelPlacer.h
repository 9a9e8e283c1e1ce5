#pragma once

#include <memory>
#include <string>

#include "map/MapTextSymbol.h"

namespace mivo {

/// Labels of a layer: the text of Field per feature, drawn with DefaultSymbol. Without
/// AllowDuplicates a text is placed once only; DrawBackground asks the painter for a box behind it.
class TLabelPlacer {
  public:
    TLabelPlacer() : defaultSymbol_(std::make_shared<TMapTextSymbol>()) {}

    const std::string& Field() const { return field_; }
    void SetField(const std::string& v) { field_ = v; }
    bool AllowDuplicates() const { return allowDuplicates_; }
    void SetAllowDuplicates(bool v) { allowDuplicates_ = v; }
    bool DrawBackground() const { return drawBackground_; }
    void SetDrawBackground(bool v) { drawBackground_ = v; }
    const std::shared_ptr<TMapTextSymbol>& DefaultSymbol() const { return defaultSymbol_; }

  private:
    std::string field_;
    bool allowDuplicates_ = false;
    bool drawBackground_ = false;
    std::shared_ptr<TMapTextSymbol> defaultSymbol_;
};

}  // namespace mivo
