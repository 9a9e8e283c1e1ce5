#include "core/refdata/datamanagers/DataManagerCompoundApplications.h"

#include <algorithm>

#include "common/DateTime.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RegionSelection.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/scenario/Scenario.h"

namespace mivo {

namespace {

/// The application columns, resolved once per load so that rows are read by position.
struct TApplicationColumns {
    explicit TApplicationColumns(const TRowReader& row)
        : Id(row.Field("APPLICATION_ID")),
          Tag(row.Field("APPLICATION_TAG")),
          Region(row.Field("REGION_NUTS1_ID")),
          Crop(row.Field("APPLICATION_CROP_ID")),
          Compound(row.Field("COMPOUND_ID")),
          Method(row.Field("METHOD_OF_APPLICATION")),
          Formulation(row.Field("FORMULATION")),
          Year(row.Field("YEAR")),
          Date(row.Field("APPLICATION_DATE")),
          Rate(row.Field("APPLICATION_RATE_kgai_ha")),
          Area(row.Field("AREA_TREATED_ha")),
          Events(row.Field("NR_OF_APPLICATION_EVENTS")),
          Interval(row.Field("APPLICATION_INTERVAL_d")),
          Buffer(row.Field("BUFFER_WIDTH_m")),
          Margin(row.Field("FIELD_MARGIN_WIDTH_m")),
          Mitigation(row.Field("MITIGATION_FACTOR")),
          Flowering(row.Field("FLOWERING_WEEDS_IN_CROP")) {}

    TField Id, Tag, Region, Crop, Compound, Method, Formulation, Year, Date, Rate, Area, Events, Interval,
        Buffer, Margin, Mitigation, Flowering;
};

/// Reads one application row. The identifier must be a whole number (it names the application in
/// every message, so a row without one ends the load); every other value the rules do not allow
/// becomes an error entry that rejects the application, naming the column and the value.
TCompoundApplicationRecord ReadApplication(const TRowReader& row, const TApplicationColumns& c) {
    TCompoundApplicationRecord r;
    r.ApplicationID = IdentifierText(row.Read(c.Id));
    std::vector<std::pair<std::string_view, TJudgement>> judged;
    auto value = [&](const TField& field) {
        // Ranges are the application's own checks, which report in their documented words.
        auto judgement = row.Judge(field, false);
        if (!judgement.Ok)
            r.ReadErrors.emplace_back(field.Column, Format("%s (%s)", {field.Column, judgement.Problem}));
        judged.emplace_back(field.Rule->Column, judgement);
        return judgement;
    };
    r.ApplicationTag = value(c.Tag).Text;
    r.RegionId = value(c.Region).Text;
    r.CropID = IdentifierText(value(c.Crop));
    r.CompoundID = IdentifierText(value(c.Compound));
    r.MethodOfApplication = value(c.Method).Text;
    r.Formulation = value(c.Formulation).Text;
    r.Year = static_cast<int>(value(c.Year).Whole);
    if (auto date = value(c.Date); date.Ok) {
        const auto parts = DecodeDateTime(date.Number);
        r.DateYear = parts.Year;
        r.DateMonth = parts.Month;
        r.DateDay = parts.Day;
    }
    r.ApplicationRate_kgai_ha = value(c.Rate).Number;
    r.AreaTreated_ha = value(c.Area).Number;
    // Counts beyond the int range are out of every limit; they must not wrap into one.
    auto whole = [](const TJudgement& j) {
        return static_cast<int>(std::clamp<std::int64_t>(j.Whole, -2147483647, 2147483647));
    };
    r.NrOfApplicationEvents = whole(value(c.Events));
    r.ApplicationInterval_d = whole(value(c.Interval));
    r.BufferWidth_m = value(c.Buffer).Number;
    r.FieldMarginWidth_m = value(c.Margin).Number;
    r.MitigationFactor = value(c.Mitigation).Number;
    r.FloweringWeedsInCrop = value(c.Flowering).Number != 0;
    // Rules over several columns (an interval for several events, a date inside its year) come from
    // the same contract that `mivo check` applies.
    const TRowValues values = [&judged](std::string_view column) -> const TJudgement* {
        for (const auto& [name, judgement] : judged)
            if (SameText(name, column))
                return &judgement;
        return nullptr;
    };
    for (const TRowRule& rule : row.Rules().RowRules) {
        if (!rule.AppliedOnReading)
            continue;
        if (const std::string problem = rule.Judge(values); !problem.empty())
            r.ReadErrors.emplace_back(std::string(rule.Column),
                                      Format("%s (%s)", {std::string(rule.Column), problem}));
    }
    return r;
}

/// Whether the row names a region outside `regions`. The identifier is read first, as for every row,
/// so that a row without one ends the load whichever region it names.
bool OutsideRegions(const TRowReader& row, const TApplicationColumns& c, const TRegionSelection& regions) {
    static_cast<void>(IdentifierText(row.Read(c.Id)));
    return !regions.Holds(row.Judge(c.Region, false).Text);
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerCompoundApplications::Load(const TQueryObject& query) {
    const auto& periodQuery = dynamic_cast<const TQueryPeriodBased&>(query);
    auto* applicationsQuery = dynamic_cast<const TQueryCompoundApplications*>(&query);
    TScenario* scenario = applicationsQuery ? applicationsQuery->GetScenario() : nullptr;
    const TRegionSelection* regions = applicationsQuery ? applicationsQuery->GetRegions() : nullptr;
    auto items = std::make_shared<TIntfList>();
    // A scenario changes the row as it is read, so the application checks the values it computes with.
    // It sees every row, of any region: what it reports counting is then the same for a part of the
    // case's regions as for all of them.
    auto add = [&](TCompoundApplicationRecord record) {
        if (scenario && !scenario->Apply(record))
            return;
        if (!regions || regions->Holds(record.RegionId))
            items->Add(std::make_shared<TCompoundApplication>(record));
    };
    // Without a scenario, a row of another region is passed over as soon as its region is known.
    auto passOver = [&](const TRowReader& row, const TApplicationColumns& c) {
        return regions && !scenario && OutsideRegions(row, c, *regions);
    };
    Reading("application", [&] {
        const auto& period = periodQuery.GetPeriod();
        if (!period)
            throw EMivoError(Format("Object: %s is not assigned or has no valid value.", {"Period"}));
        const auto table = GetIniComponent().QueryName("Applications");
        const int startYear = period->GetStartYear(), endYear = period->GetEndYear();
        auto q = OpenQuery(dbUsage, Format(" SELECT * FROM [%s] WHERE ( YEAR BETWEEN %d AND %d );",
                                           {table, startYear, endYear}));
        const TRowReader reader(q->Fields(), "Applications", table);
        const TApplicationColumns columns(reader);
        ForEachRecord(*q, "application", [&](TDbQuery&) {
            if (!passOver(reader, columns))
                add(ReadApplication(reader, columns));
        });
        q->Close();

        // Rows whose YEAR is NULL or a text (numbers sort before texts) fall outside every period's
        // statement; they are read after it, so that they are rejected with their reason instead of
        // vanishing unseen. A text that is a year (" 2004 ") counts for its own year only.
        auto odd =
            OpenQuery(dbUsage, Format(" SELECT * FROM [%s] WHERE YEAR IS NULL OR YEAR >= '';", {table}));
        const TRowReader oddReader(odd->Fields(), "Applications", table);
        const TApplicationColumns oddColumns(oddReader);
        while (!odd->Eof()) {
            const auto year = oddReader.Judge(oddColumns.Year, false);
            if ((!year.Ok || year.IsNull || (year.Whole >= startYear && year.Whole <= endYear)) &&
                !passOver(oddReader, oddColumns))
                add(ReadApplication(oddReader, oddColumns));
            odd->Next();
        }
        odd->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
