/*
 * Builds a compound application from an imported record, derives its date fields and spreads its
 * events around the application date. It then checks the values against the shared column rules
 * and the method and formulation code lists. Columns that failed to read arrive as (column, entry)
 * pairs; Validate copies their entries first and skips most checks of those columns, so such a
 * problem is reported once. Validate clears errors_ on every call, so CheckCropSystem, which adds
 * to the same list after a crop is linked, must run after it. GetErrorText joins the entries into
 * one comma-separated line.
 */
#include "core/refdata/entities/CompoundApplication.h"

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/refdata/RefDataConvert.h"
#include "core/refdata/ValidationRules.h"

namespace mivo {

namespace {

// Cumulative day at the end of each month in a 365-day year: 31 for January, 59 for February, up
// to 365 for December.
const int kMonthEnds[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

/// "|DUST|GB|...|": the contract's codes framed for the list check (which lets an empty code pass to
/// the combination table, where it fails).
std::string FramedList(const std::vector<std::string_view>& codes) {
    // For example, the codes {"DUST", "GB"} give "|DUST|GB|".
    std::string list = "|";
    for (std::string_view code : codes)
        list += std::string(code) + "|";
    return list;
}

const std::string& MethodList() {
    // Built on the first call and reused by every later Validate.
    static const std::string list = FramedList(ApplicationMethodCodes());
    return list;
}

const std::string& FormulationList() {
    static const std::string list = FramedList(FormulationCodes());
    return list;
}

/// An event day brought into the 365-day year: days before 1 January belong to the end of the
/// year, days after its end to the start (the year is treated as a cycle).
int IntoYear(int day) {
    // The double modulo keeps negative days in range: -3 gives 362, 365 gives 0 and 366 gives 1,
    // so day 0 is a possible result.
    return ((day % 365) + 365) % 365;
}

/// The rules of the columns the checks judge, looked up once: a check judges a value exactly as an
/// import or a check of an installation does.
struct TApplicationRules {
    const TColumnRule& Year;
    const TColumnRule& Crop;
    const TColumnRule& Compound;
    const TColumnRule& Rate;
    const TColumnRule& Area;
    const TColumnRule& Interval;
    const TColumnRule& Margin;
};

const TApplicationRules& Rules() {
    // The lookups happen once, on the first call. The members are references into the table that
    // ValidationRules returns, not copies of its rules.
    static const TApplicationRules rules = [] {
        const auto& table = ValidationRules("Applications");
        return TApplicationRules{table.Rule("YEAR"),
                                 table.Rule("APPLICATION_CROP_ID"),
                                 table.Rule("COMPOUND_ID"),
                                 table.Rule("APPLICATION_RATE_kgai_ha"),
                                 table.Rule("AREA_TREATED_ha"),
                                 table.Rule("APPLICATION_INTERVAL_d"),
                                 table.Rule("FIELD_MARGIN_WIDTH_m")};
    }();
    return rules;
}

}  // namespace

double EffectiveDriftMitigationFactor(double stored) {
    // Anything outside 0..1, including -9999 and NaN (whose comparisons are all false), means no
    // mitigation and gives 1.0.
    return stored >= 0 && stored <= 1 ? stored : 1.0;
}

int MonthOfDay(int day) {
    // A day one cycle outside the year is brought back once. The first month whose end is at or
    // past the day then wins: day 0 gives 1, day 59 gives 2 and day 60 gives 3.
    if (day < 0)
        day += 365;
    if (day > 365)
        day -= 365;
    for (int month = 0; month < 12; ++month)
        if (kMonthEnds[month] >= day)
            return month + 1;
    return 12;
}

TApplicationEventArray BuildApplicationEvents(int dayNr, int nrOfEvents, int interval) {
    TApplicationEventArray events;
    // A count of zero or less gives an empty list.
    if (nrOfEvents < 1)
        return events;
    // Centred on the application date; a half goes to the even neighbour.
    const int first = static_cast<int>(std::nearbyint(dayNr - (nrOfEvents - 1) * 0.5 * interval));
    events.reserve(static_cast<std::size_t>(nrOfEvents));
    for (int k = 0; k < nrOfEvents; ++k) {
        TApplicationEvent event;
        event.DayNr = IntoYear(first + k * interval);
        // Days 0 to 6 form week 1, so day 90 falls in week 13. This week comes from the day
        // number, not from IsoWeekOfYear as weekNr_ does.
        event.WeekNr = event.DayNr / 7 + 1;
        event.MonthNr = MonthOfDay(event.DayNr);
        // A 1-based offset from the first event: 1, 11 and 21 for interval 10.
        event.RelativeDay = k * interval + 1;
        events.push_back(event);
    }
    return events;
}

TCompoundApplication::TCompoundApplication(const TCompoundApplicationRecord& r)
    : TRefDataObject(r.ApplicationID), readErrors_(r.ReadErrors) {
    applicationTag_ = CleanText(r.ApplicationTag);
    year_ = r.Year;
    // When the date could not be read, the date fields keep their initial values and Validate
    // skips their checks.
    if (!Unread("APPLICATION_DATE")) {
        monthNr_ = r.DateMonth;
        weekNr_ = IsoWeekOfYear(r.DateYear, r.DateMonth, r.DateDay);
        dayNr_ = DayOfYear365(r.DateYear, r.DateMonth, r.DateDay);
    }
    regionId_ = r.RegionId;
    cropID_ = r.CropID;
    compoundID_ = r.CompoundID;
    selectedCompoundID_ = r.SelectedCompoundID;
    methodOfApplication_ = CleanText(r.MethodOfApplication);
    formulation_ = CleanText(r.Formulation);
    applicationRate_kgai_ha_ = r.ApplicationRate_kgai_ha;
    areaTreated_ha_ = r.AreaTreated_ha;
    areaTreatedPerGridcell_ha_ = 0;
    nrOfApplicationEvents_ = r.NrOfApplicationEvents;
    // A single event needs no spacing and gets 1. Otherwise an interval of 0 or less becomes 1,
    // while rawInterval_d_ keeps the value as read for Validate.
    applicationInterval_ = nrOfApplicationEvents_ == 1 ? 1 : std::max(r.ApplicationInterval_d, 1);
    bufferWidth_m_ = r.BufferWidth_m;
    fieldMarginWidth_m_ = r.FieldMarginWidth_m;
    driftMitigationFactor_ = EffectiveDriftMitigationFactor(r.MitigationFactor);
    // Events are built only within the realistic limits: a count or interval beyond them rejects the
    // application and must not cost memory or time first.
    if (!Unread("APPLICATION_DATE") && !Unread("NR_OF_APPLICATION_EVENTS") &&
        !Unread("APPLICATION_INTERVAL_d") && nrOfApplicationEvents_ <= kMaxApplicationEvents &&
        Rules().Interval.InRange(r.ApplicationInterval_d))
        events_ = BuildApplicationEvents(dayNr_, nrOfApplicationEvents_, applicationInterval_);
    rawInterval_d_ = r.ApplicationInterval_d;
    floweringWeedsInCrop_ = r.FloweringWeedsInCrop;
    // Runs last because it reads every field set above.
    Validate();
}

bool TCompoundApplication::Unread(std::string_view column) const {
    // Case-insensitive match against the column named in each read-error pair.
    for (const auto& [unread, entry] : readErrors_)
        if (SameText(unread, column))
            return true;
    return false;
}

int TCompoundApplication::GetApplicationID() const {
    return StrToInt(GetID());
}

void TCompoundApplication::Validate() {
    // Clearing first keeps repeated calls from duplicating entries. It also drops any entry that
    // CheckCropSystem added earlier.
    errors_.clear();
    for (const auto& [column, entry] : readErrors_)
        errors_.push_back(entry);
    auto check = [this](bool ok, const char* entry) {
        if (!ok)
            errors_.emplace_back(entry);
    };
    // The ranges are those of the validation rules, so an import or a check judges alike.
    const auto& rules = Rules();
    if (!Unread("YEAR"))
        check(rules.Year.InRange(year_), "Year");
    if (!Unread("APPLICATION_DATE")) {
        check(monthNr_ >= 1 && monthNr_ <= 12, "MonthNr");
        check(weekNr_ >= 1 && weekNr_ <= 53, "WeekNr");
        check(dayNr_ >= 1 && dayNr_ <= 365, "DayNr");
    }
    if (!Unread("REGION_NUTS1_ID"))
        check(!regionId_.empty(), "RegionId");
    if (!Unread("APPLICATION_CROP_ID"))
        check(rules.Crop.InRange(StrToInt(cropID_)), "CropID");
    if (!Unread("COMPOUND_ID"))
        check(rules.Compound.InRange(StrToInt(compoundID_)), "CompoundID");
    // Method and formulation are checked even when their columns appear in readErrors_.
    const bool methodListed = IsInList(methodOfApplication_, MethodList(), "|");
    // Entries with a value are formatted only when the check fails.
    if (!methodListed)
        errors_.push_back(Format("MethodOfApplicationID (%s)", {methodOfApplication_}));
    const bool formulationListed = IsInList(formulation_, FormulationList(), "|");
    if (!formulationListed)
        errors_.push_back(Format("Formulation (%s)", {formulation_}));
    if (!Unread("APPLICATION_RATE_kgai_ha"))
        check(rules.Rate.InRange(applicationRate_kgai_ha_), "ApplicationRate_kgai_ha");
    if (!Unread("AREA_TREATED_ha"))
        check(rules.Area.InRange(areaTreated_ha_), "AreaTreated_ha");
    if (!Unread("NR_OF_APPLICATION_EVENTS")) {
        // Too few events adds the plain name. Too many adds an entry that shows the count and the
        // limit.
        check(nrOfApplicationEvents_ >= kMinApplicationEvents, "NrOfApplicationEvents");
        if (nrOfApplicationEvents_ > kMaxApplicationEvents)
            errors_.push_back(Format("NrOfApplicationEvents (%d; at most %d)",
                                     {nrOfApplicationEvents_, kMaxApplicationEvents}));
    }
    // Judged on the raw value, so an interval that the constructor raised to 1 is still reported.
    if (!Unread("APPLICATION_INTERVAL_d") && !rules.Interval.InRange(rawInterval_d_))
        errors_.push_back(
            Format("ApplicationInterval (%d; %s days)", {rawInterval_d_, rules.Interval.RangeText()}));
    if (!Unread("FIELD_MARGIN_WIDTH_m"))
        check(rules.Margin.InRange(fieldMarginWidth_m_), "FieldMarginWidth_m");
    // Only two listed codes reach the combination table, so an unknown code gives one error, not
    // two.
    if (methodListed && formulationListed && !IsValidMethodForFormulation(methodOfApplication_, formulation_))
        errors_.push_back(Format("Invalid combination of MethodOfApplication (%s) and Formulation (%s)!",
                                 {methodOfApplication_, formulation_}));
    hasErrors_ = !errors_.empty();
}

double TCompoundApplication::GetBufferWidth_m() const {
    // Without a linked crop only the application's own width is known.
    if (!crop_)
        return bufferWidth_m_;
    // The wider of the application's and the crop's widths wins: 2 m and 5 m give 5 m.
    return std::max(bufferWidth_m_, static_cast<double>(crop_->GetBufferWidth_m()));
}

std::string TCompoundApplication::GetErrorText() const {
    std::string text;
    for (std::size_t i = 0; i < errors_.size(); ++i) {
        if (i > 0)
            text += ',';
        const auto& entry = errors_[i];
        // Such an entry is enclosed in quotes, with inner quotes doubled. A formulation error is
        // quoted because of its space, while a plain Year entry stays bare.
        if (entry.find_first_of(" ,\"") != std::string::npos)
            text += '"' + ReplaceAll(entry, "\"", "\"\"") + '"';
        else
            text += entry;
    }
    return text;
}

void TCompoundApplication::DetermineOpenFieldSpray() {
    // False without a linked crop. Otherwise it needs one of the four listed method codes and a
    // crop system other than 1.
    openFieldSpray_ =
        IsInList(methodOfApplication_, "|GS|GSUP|MANUAL|MANUP|", "|") && crop_ && crop_->GetCropSystem() != 1;
}

void TCompoundApplication::CheckCropSystem() {
    // -1 stands for no linked crop and goes to IsValidMethodForCropSystem like any other system
    // value.
    const int cropSystem = crop_ ? crop_->GetCropSystem() : -1;
    if (!IsValidMethodForCropSystem(methodOfApplication_, cropSystem))
        errors_.push_back(Format("Invalid combination of MethodOfApplication (%s) and CropSystem!",
                                 {methodOfApplication_}));
    // Recomputed because errors_ may have gained an entry.
    hasErrors_ = !errors_.empty();
}

}  // namespace mivo
