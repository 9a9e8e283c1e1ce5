/*
 * Loads each row of the variable details table into a TVariableDetail keyed by var_name. Each
 * detail gets its texts, range, default value and one flag per indicator column, and all are
 * returned as a collection.
 */
#include "core/refdata/datamanagers/DataManagerVariableDetails.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/VariableDetail.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerVariableDetails::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("variable details", [&] {
        const auto table = GetIniComponent().QueryName("VariableDetails");
        auto query = OpenQuery(dbMivo, Format(" SELECT * FROM [%s];", {table}));
        const TRowReader q(query->Fields(), "VariableDetails", table);
        ForEachRecord(*query, "variable details", [&](TDbQuery&) {
            // var_name serves both as the key here and as the name set just below.
            auto detail = std::make_shared<TVariableDetail>(q.Text("var_name"));
            detail->SetTopic(q.Text("var_topic"));
            detail->SetVarName(q.Text("var_name"));
            detail->SetLabel(q.Text("var_label"));
            detail->SetDescription(q.Text("var_descr"));
            detail->SetUnit(q.Text("var_unit"));
            detail->SetDataType(q.Text("var_data_type"));
            detail->SetMvr(q.Bool("mvr"));
            detail->SetRangeMin(q.Real("range_min"));
            detail->SetRangeMax(q.Real("range_max"));
            detail->SetDefaultValue(q.Real("default_value"));
            // Flag i is read from the column named kIndicatorNames[i], for kIndicatorCount
            // columns.
            for (int i = 0; i < kIndicatorCount; ++i)
                detail->SetFlag(i, q.Bool(kIndicatorNames[i]));
            items->Add(detail);
        });
        query->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
