/*
 * Works out a crop's stage on a day of the year from the calendar entries whose ID equals the
 * region number as text. It maps the drift crop group and that stage to a drift class, and
 * supplies equality and cloning. GetFocusDriftClass calls GetCropStageOnDayNr, so a crop without
 * calendar rows for the region gets the non-mature class for fruits and vines.
 */
#include "core/refdata/entities/Crop.h"

#include "common/TextUtils.h"

namespace mivo {

void TCrop::SetFocusDriftCropGroup(const std::string& value) {
    focusDriftCropGroup_ = UpperCase(value);
}

// Scans the matching entries in calendar order and keeps the first whose harvest day is not before
// dayNr, or else the last match. Senescence is taken to start at harvest and to end 30 days later.
TCropStageInfo TCrop::GetCropStageOnDayNr(int cropCalendarRegionId, int dayNr) const {
    TCropStageInfo info;
    const auto region = std::to_string(cropCalendarRegionId);
    for (const auto& entry : calendar_) {
        if (entry->Id() != region)
            continue;
        info.EmergenceDay = entry->GetEmergenceDay();
        info.MaturationDay = entry->GetMaturationDay();
        info.SenescenceDay = entry->GetHarvestDay();
        info.HarvestDay = entry->GetHarvestDay();
        info.EndOfSenescenceDay = entry->GetHarvestDay() + 30;
        if (info.HarvestDay >= dayNr)
            break;
    }
    const int e = info.EmergenceDay;
    int m = info.MaturationDay, s = info.SenescenceDay, hv = info.HarvestDay, f = info.EndOfSenescenceDay;
    int day = dayNr;
    // Emergence is never shifted. Example: emergence 280, maturation 60, harvest 200 and day 100
    // give day 465, maturation 425, harvest 565 and end 595, so the stage is mature. Day 250 stays
    // 250 and is fallow.
    if (e > hv) {  // the season crosses the turn of the year
        if (hv > dayNr)
            day = dayNr + 365;
        m += 365;
        s += 365;
        hv += 365;
        f += 365;
    }
    // Tests the unshifted days, so a day recorded as 0 gives csNone, as does a region with no
    // entry.
    if (info.EmergenceDay == 0 || info.MaturationDay == 0 || info.SenescenceDay == 0 ||
        info.HarvestDay == 0 || info.EndOfSenescenceDay == 0) {
        info.Stage = csNone;
    } else if (day < e) {
        info.Stage = csFallow;
    } else if (day <= m) {
        info.Stage = csEmergence;
    } else if (day <= s) {
        info.Stage = csMature;
    } else if (day <= f) {
        info.Stage = csSenescence;
    } else {
        info.Stage = csFallow;
    }
    return info;
}

std::uint8_t TCrop::GetFocusDriftClass(int dayNr, int cropCalendarRegionId) const {
    // The stage is computed for every group, though only fruits and vines use it.
    const bool mature = GetCropStageOnDayNr(cropCalendarRegionId, dayNr).Stage == csMature;
    const auto& group = focusDriftCropGroup_;
    if (SameText(group, "arable and small vegetables") || SameText(group, "arable") ||
        SameText(group, "small vegetables"))
        return 0;
    if (SameText(group, "large vegetables"))
        return 1;
    if (SameText(group, "hops"))
        return 2;
    if (SameText(group, "fruits"))
        return mature ? 6 : 5;
    if (SameText(group, "vines"))
        return mature ? 4 : 3;
    // Any other group, including an empty one, gets class 0.
    return 0;
}

bool TCrop::HasCalendarFor(int cropCalendarRegionId) const {
    const auto region = std::to_string(cropCalendarRegionId);
    for (const auto& entry : calendar_)
        if (entry->Id() == region)
            return true;
    return false;
}

bool TCrop::Equals(const Ref<IInterface>& other) const {
    if (!std::dynamic_pointer_cast<ICrop>(other))
        return false;
    auto persistent = std::dynamic_pointer_cast<IPersistent>(other);
    return persistent && persistent->GetID() == GetID();
}

Ref<IInterface> TCrop::IntfClone() const {
    auto clone = std::make_shared<TCrop>(GetID());
    clone->SetName(GetName());
    clone->SetDescription(GetDescription());
    clone->mivoCropId_ = mivoCropId_;
    clone->userValue_ = userValue_;
    clone->spareText_ = spareText_;
    clone->mivoCropName_ = mivoCropName_;
    clone->focusInterceptionCropName_ = focusInterceptionCropName_;
    clone->applicationCropName_ = applicationCropName_;
    clone->cropMapCode_ = cropMapCode_;
    clone->interceptionMax_ = interceptionMax_;
    clone->interceptionMin_ = interceptionMin_;
    // Goes through the setter, so the clone's group is in capitals even when the original was
    // loaded unchanged.
    clone->SetFocusDriftCropGroup(focusDriftCropGroup_);
    clone->cnCropGroup_ = cnCropGroup_;
    clone->erosionCropGroup_ = erosionCropGroup_;
    return clone;
}

}  // namespace mivo
