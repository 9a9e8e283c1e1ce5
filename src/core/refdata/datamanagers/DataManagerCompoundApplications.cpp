#include "core/refdata/datamanagers/DataManagerCompoundApplications.h"

#include "common/DateTime.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/CompoundApplication.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerCompoundApplications::Load(const TQueryObject& query) {
    const auto& periodQuery = dynamic_cast<const TQueryPeriodBased&>(query);
    auto items = std::make_shared<TIntfList>();
    Reading("application", [&] {
        const auto& period = periodQuery.GetPeriod();
        if (!period)
            throw EMivoError(Format("Object: %s is not assigned or has no valid value.", {"Period"}));
        auto q = OpenQuery(dbUsage, Format(" SELECT * FROM [%s] WHERE ( YEAR BETWEEN %d AND %d );",
                                           {GetIniComponent().QueryName("Applications"),
                                            period->GetStartYear(), period->GetEndYear()}));
        ForEachRecord(*q, "application", [&](TDbQuery& row) {
            TCompoundApplicationRecord r;
            r.ApplicationID = row.FieldText("APPLICATION_ID");
            r.ApplicationTag = row.FieldText("APPLICATION_TAG");
            r.RegionId = row.FieldText("REGION_NUTS1_ID");
            r.CropID = row.FieldText("APPLICATION_CROP_ID");
            r.CompoundID = row.FieldText("COMPOUND_ID");
            r.MethodOfApplication = row.FieldText("METHOD_OF_APPLICATION");
            r.Formulation = row.FieldText("FORMULATION");
            r.Year = row.FieldInt("YEAR");
            const auto date = DecodeDateTime(row.FieldDate("APPLICATION_DATE"));
            r.DateYear = date.Year;
            r.DateMonth = date.Month;
            r.DateDay = date.Day;
            r.ApplicationRate_kgai_ha = row.FieldDouble("APPLICATION_RATE_kgai_ha");
            r.AreaTreated_ha = row.FieldDouble("AREA_TREATED_ha");
            r.NrOfApplicationEvents = row.FieldInt("NR_OF_APPLICATION_EVENTS");
            r.ApplicationInterval_d = row.FieldInt("APPLICATION_INTERVAL_d");
            r.BufferWidth_m = row.FieldDouble("BUFFER_WIDTH_m");
            r.FieldMarginWidth_m = row.FieldDouble("FIELD_MARGIN_WIDTH_m");
            r.MitigationFactor = row.FieldDouble("MITIGATION_FACTOR");
            r.FloweringWeedsInCrop = row.FieldBool("FLOWERING_WEEDS_IN_CROP");
            items->Add(std::make_shared<TCompoundApplication>(r));
        });
        q->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
