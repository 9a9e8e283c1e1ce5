#include "core/refdata/datamanagers/DataManagerVariableDetails.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/VariableDetail.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerVariableDetails::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("variable details", [&] {
        auto query = OpenQuery(
            dbMivo, Format(" SELECT * FROM [%s];", {GetIniComponent().QueryName("VariableDetails")}));
        ForEachRecord(*query, "variable details", [&](TDbQuery& q) {
            auto detail = std::make_shared<TVariableDetail>(q.FieldText("var_name"));
            detail->SetTopic(q.FieldText("var_topic"));
            detail->SetVarName(q.FieldText("var_name"));
            detail->SetLabel(q.FieldText("var_label"));
            detail->SetDescription(q.FieldText("var_descr"));
            detail->SetUnit(q.FieldText("var_unit"));
            detail->SetDataType(q.FieldText("var_data_type"));
            detail->SetMvr(q.FieldBool("mvr"));
            detail->SetRangeMin(q.FieldDouble("range_min"));
            detail->SetRangeMax(q.FieldDouble("range_max"));
            detail->SetDefaultValue(q.FieldDouble("default_value"));
            for (int i = 0; i < kIndicatorCount; ++i)
                detail->SetFlag(i, q.FieldBool(kIndicatorNames[i]));
            items->Add(detail);
        });
        query->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
