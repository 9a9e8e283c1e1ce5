/*
 * Converts soil data of a grid cell into model values and keeps the crops grown in the cell. A
 * soil texture class maps to a factor from a fixed table, and organic carbon gives a soil density,
 * with -9999 marking a missing value. The cell raises an error when that missing density is read.
 * Crop areas are kept in insertion order for iteration and lookup by crop code.
 */
#include "core/refdata/entities/GridCell.h"

#include <cmath>

#include "common/Error.h"
#include "common/Format.h"
#include "core/framework/IntfIndexedCollectionIterator.h"
#include "core/framework/IntfList.h"

namespace mivo {

namespace {
// The factors are single-precision numbers.
const float kSoilTextureFactors[9] = {0.0f, 0.2761f, 0.3478f, 0.3821f, 0.4485f, 0.538f, 0.0f, 0.0f, 0.665f};
}  // namespace

// Valid classes are 0 to 8; classes 0, 6 and 7 give 0.0. The float table value is widened to
// double.
double SoilTextureFactorOfClass(int soilTextureClass) {
    if (soilTextureClass < 0 || soilTextureClass > 8)
        throw EMivoError("Range check error");
    return kSoilTextureFactors[soilTextureClass];
}

// NaN also fails the test and is treated as missing. Example: 1 % carbon gives om 0.01724 and
// density 0.0214 + 1.8 - 0.3821, about 1.439.
double SoilDensityFromOc(double ocTopmSoilPct) {
    // The square root has no value for a negative content: the density is then missing, like the
    // organic carbon it comes from (-9999 is the missing-value marker).
    if (!(ocTopmSoilPct >= 0))
        return -9999.0;
    const double om = 1.724 * ocTopmSoilPct / 100.0;
    return 1.24 * om + 1.8 - 2.91 * std::sqrt(om);
}

double TGridCell::GetSoilDensity() const {
    // Only the exact marker counts as missing; any other stored value is returned as it is.
    if (soilDensity_ == -9999.0)
        throw EMivoError(
            Format("Grid cell %s: the soil density is unknown because the organic carbon of the "
                   "top metre (OC_TOPM_SOIL_PCT) is missing",
                   {GetID()}));
    return soilDensity_;
}

// Maps month 1..12 to index 0..11.
int TGridCell::MonthIndex(int month) {
    if (month < 1 || month > 12)
        throw EMivoError("Range check error");
    return month - 1;
}

// A null area is ignored; adding the same area twice keeps both.
void TGridCell::AddCropArea(const Ref<ICropArea>& cropArea) {
    if (cropArea)
        cropAreas_.push_back(cropArea);
}

// Copies the current areas into a new list, so areas added later do not show up in an iterator
// already handed out.
Ref<IIntfIterator> TGridCell::GetCropAreaIterator() const {
    auto list = std::make_shared<TIntfList>();
    for (const auto& area : cropAreas_)
        list->Add(area);
    return std::make_shared<TIntfIndexedCollectionIterator>(list);
}

// Returns the first area with that code in insertion order, or nullptr. The pointer refers to an
// area the cell still holds.
const ICropArea* TGridCell::FindCropArea(const std::string& cropCode) const {
    for (const auto& area : cropAreas_) {
        if (auto concrete = dynamic_cast<const TCropArea*>(area.get())) {
            if (concrete->CropCode() == cropCode)
                return concrete;
        } else if (area->GetCropCode() == cropCode) {
            return area.get();
        }
    }
    return nullptr;
}

}  // namespace mivo
