#pragma once

#include <string>

#include "studio/core/BusinessObject.h"
#include "studio/core/Category.h"
#include "studio/core/Colours.h"

namespace mivo::studio {

/// A caption, categories, and the colour of values that no category contains.
class TClassification : public TBusinessObject {
  public:
    TCategories& Categories() { return categories_; }
    const TCategories& Categories() const { return categories_; }
    TColour NoDataColour() const { return noDataColour_; }
    void SetNoDataColour(TColour colour) { noDataColour_ = colour; }
    /// Colour of the category of x, or the no-data colour.
    TColour ColourOf(double x) const;

  private:
    TCategories categories_;
    TColour noDataColour_ = kWhite;
};

}  // namespace mivo::studio
