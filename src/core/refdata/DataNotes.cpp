/*
 * Collects the notes about reference data that a run replaces with defaults, giving each note only
 * once. given_ holds every note or key already reported, and Clear empties it between runs.
 * ForCrop adds a crop's fallback notes and one calendar note per crop and calendar region.
 */
#include "core/refdata/DataNotes.h"

#include "common/Format.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

void TDataNotes::Clear() {
    given_.clear();
}

// Only TCrop instances yield notes; any other ICrop gives an empty result. Example: crop 12 lacks
// calendars for regions 3 and 5, and cells A and B lie in region 3 while C lies in region 5. This
// gives two lines, naming A and C, and later calls in the same run give neither line again.
std::vector<std::string> TDataNotes::ForCrop(const ICrop* crop, const std::vector<const TGridCell*>& cells) {
    std::vector<std::string> lines;
    const auto* loaded = dynamic_cast<const TCrop*>(crop);
    if (!loaded)
        return lines;
    for (const std::string& note : loaded->FallbackNotes())
        if (given_.insert(note).second)
            lines.push_back(note);
    for (const TGridCell* cell : cells) {
        const int region = cell->GetCropCalendarRegionId();
        // One line per crop and calendar region, naming the first cell it concerns.
        if (!loaded->HasCalendarFor(region) &&
            given_.insert(Format("calendar %s %d", {loaded->GetID(), region})).second)
            lines.push_back(
                Format("MIVO database, table CROP_CALENDAR: crop %s has no calendar rows for "
                       "CROP_CALENDAR_REGION_ID %d (grid cell %s and others of that calendar region); every "
                       "day counts as no crop stage there.",
                       {loaded->GetID(), region, cell->GetID()}));
    }
    return lines;
}

}  // namespace mivo
