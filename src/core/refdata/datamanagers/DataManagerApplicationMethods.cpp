#include "core/refdata/datamanagers/DataManagerApplicationMethods.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/ApplicationMethod.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerApplicationMethods::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("application methods", [&] {
        auto query = OpenQuery(
            dbMivo, Format(" SELECT * FROM [%s];", {GetIniComponent().QueryName("ApplicationMethods")}));
        ForEachRecord(*query, "application methods", [&](TDbQuery& q) {
            items->Add(std::make_shared<TApplicationMethod>(q.FieldText("METHOD_OF_APPLICATION"),
                                                            q.FieldText("DESCRIPTION")));
        });
        query->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
