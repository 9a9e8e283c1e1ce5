/*
 * Reads every row of the application methods table, whose name the ini gives, into one
 * TApplicationMethod per row from its method code and description, and returns them all as one
 * collection.
 */
#include "core/refdata/datamanagers/DataManagerApplicationMethods.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/ApplicationMethod.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerApplicationMethods::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("application methods", [&] {
        const auto table = GetIniComponent().QueryName("ApplicationMethods");
        auto query = OpenQuery(dbMivo, Format(" SELECT * FROM [%s];", {table}));
        // The reader judges each column by the rules of the ApplicationMethods data type, under
        // the table's configured name.
        const TRowReader q(query->Fields(), "ApplicationMethods", table);
        ForEachRecord(*query, "application methods", [&](TDbQuery&) {
            items->Add(
                std::make_shared<TApplicationMethod>(q.Text("METHOD_OF_APPLICATION"), q.Text("DESCRIPTION")));
        });
        query->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
