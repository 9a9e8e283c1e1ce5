#include "core/refdata/datamanagers/DataManagerCompoundApplications.h"

#include <algorithm>

#include "common/DateTime.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RefDataConvert.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/CompoundApplication.h"

namespace mivo {

namespace {

/// An identifier keeps its text where that is a whole number ("0012", " 7 "); a stored 7.0 becomes "7".
std::string IdentifierText(const TJudgement& judgement) {
    int value = 0;
    if (!judgement.Ok || TryStrToInt(judgement.Text, value))
        return judgement.Text;
    return std::to_string(judgement.Whole);
}

/// Reads one application row. The identifier must be a whole number (it names the application in
/// every message, so a row without one ends the load); every other value the rules do not allow
/// becomes an error entry that rejects the application, naming the column and the value.
TCompoundApplicationRecord ReadApplication(const TRowReader& row) {
    TCompoundApplicationRecord r;
    r.ApplicationID = IdentifierText(row.Read("APPLICATION_ID"));
    auto value = [&](std::string_view column) {
        // Ranges are the application's own checks, which report in their documented words.
        auto judgement = row.Judge(column, false);
        if (!judgement.Ok)
            r.ReadErrors.emplace_back(std::string(column),
                                      Format("%s (%s)", {std::string(column), judgement.Problem}));
        return judgement;
    };
    r.ApplicationTag = value("APPLICATION_TAG").Text;
    r.RegionId = value("REGION_NUTS1_ID").Text;
    r.CropID = IdentifierText(value("APPLICATION_CROP_ID"));
    r.CompoundID = IdentifierText(value("COMPOUND_ID"));
    r.MethodOfApplication = value("METHOD_OF_APPLICATION").Text;
    r.Formulation = value("FORMULATION").Text;
    r.Year = static_cast<int>(value("YEAR").Whole);
    if (auto date = value("APPLICATION_DATE"); date.Ok) {
        const auto parts = DecodeDateTime(date.Number);
        r.DateYear = parts.Year;
        r.DateMonth = parts.Month;
        r.DateDay = parts.Day;
    }
    r.ApplicationRate_kgai_ha = value("APPLICATION_RATE_kgai_ha").Number;
    r.AreaTreated_ha = value("AREA_TREATED_ha").Number;
    // Counts beyond the int range are out of every limit; they must not wrap into one.
    auto whole = [](const TJudgement& j) {
        return static_cast<int>(std::clamp<std::int64_t>(j.Whole, -2147483647, 2147483647));
    };
    r.NrOfApplicationEvents = whole(value("NR_OF_APPLICATION_EVENTS"));
    const auto interval = value("APPLICATION_INTERVAL_d");
    r.ApplicationInterval_d = whole(interval);
    if (interval.IsNull && r.NrOfApplicationEvents > 1)
        r.ReadErrors.emplace_back("APPLICATION_INTERVAL_d", "APPLICATION_INTERVAL_d (no value)");
    r.BufferWidth_m = value("BUFFER_WIDTH_m").Number;
    r.FieldMarginWidth_m = value("FIELD_MARGIN_WIDTH_m").Number;
    r.MitigationFactor = value("MITIGATION_FACTOR").Number;
    r.FloweringWeedsInCrop = value("FLOWERING_WEEDS_IN_CROP").Number != 0;
    return r;
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerCompoundApplications::Load(const TQueryObject& query) {
    const auto& periodQuery = dynamic_cast<const TQueryPeriodBased&>(query);
    auto items = std::make_shared<TIntfList>();
    Reading("application", [&] {
        const auto& period = periodQuery.GetPeriod();
        if (!period)
            throw EMivoError(Format("Object: %s is not assigned or has no valid value.", {"Period"}));
        const auto table = GetIniComponent().QueryName("Applications");
        // Rows whose YEAR is no number at all are selected too, so that they are rejected with their
        // reason instead of vanishing from every period unseen.
        auto q =
            OpenQuery(dbUsage, Format(" SELECT * FROM [%s] WHERE ( YEAR BETWEEN %d AND %d ) OR YEAR IS NULL "
                                      "OR typeof(YEAR) NOT IN ('integer', 'real');",
                                      {table, period->GetStartYear(), period->GetEndYear()}));
        const TRowReader reader(q->Fields(), "Applications", table);
        const int startYear = period->GetStartYear(), endYear = period->GetEndYear();
        ForEachRecord(*q, "application", [&](TDbQuery&) {
            // A year written as text (" 2004 ") is a year like any other: only those of the period count.
            const auto year = reader.Judge("YEAR", false);
            if (year.Ok && !year.IsNull && (year.Whole < startYear || year.Whole > endYear))
                return;
            items->Add(std::make_shared<TCompoundApplication>(ReadApplication(reader)));
        });
        q->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
