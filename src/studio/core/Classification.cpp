/*
 * Gives a value its category's colour, or the no-data colour when no category contains it.
 */
#include "studio/core/Classification.h"

namespace mivo::studio {

TColour TClassification::ColourOf(double x) const {
    const TCategory* category = categories_.CategoryOf(x);
    return category ? category->Colour() : noDataColour_;
}

}  // namespace mivo::studio
