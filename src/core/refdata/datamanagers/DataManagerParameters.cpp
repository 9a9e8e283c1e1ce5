/*
 * Loads the model parameters, either with the values in use or with their defaults, through one
 * shared LoadRows, and saves edited values back. Save needs a parameters collection. It prepares
 * one UPDATE statement, rebinds it for each parameter item, and reports progress against the
 * table's row count. Values are matched to rows by PARAMETER_ID.
 */
#include "core/refdata/datamanagers/DataManagerParameters.h"

#include "common/Error.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/Parameter.h"
#include "core/refdata/entities/ParametersCollection.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerParameters::Load(const TQueryObject&) {
    // Reads each parameter's value in use.
    return LoadRows(false);
}

Ref<IPersistentIntfCollection> TDataManagerParameters::LoadDefault(const TQueryObject&) {
    // Reads defaults, falling back per row to the value in use.
    return LoadRows(true);
}

Ref<IPersistentIntfCollection> TDataManagerParameters::LoadRows(bool defaults) {
    auto items = std::make_shared<TIntfList>();
    Reading("parameters", [&] {
        const auto table = GetIniComponent().QueryName("Parameters");
        auto query = OpenQuery(dbMivo, Format(" SELECT * FROM [%s];", {table}));
        // Checked once per query: a table without a DEFAULT_VALUE column makes every default row
        // take PARAMETER_VALUE.
        const bool hasDefault = defaults && query->Fields().FindColumn("DEFAULT_VALUE") >= 0;
        const TRowReader q(query->Fields(), "Parameters", table);
        ForEachRecord(*query, "parameters", [&](TDbQuery&) {
            auto name = q.Text("PARAMETER_NAME");
            double value = 0;
            if (!defaults) {
                value = q.Real("PARAMETER_VALUE");
            } else if (hasDefault && !q.Read("DEFAULT_VALUE").IsNull) {
                value = q.Real("DEFAULT_VALUE");
            } else {
                // No shipped default for this parameter: offer the value in use, so that saving the
                // "defaults" never wipes a value.
                value = q.Real("PARAMETER_VALUE");
            }
            auto unit = q.Text("PARAMETER_UNIT");
            auto workpackage = q.Text("WORKPACKAGE");
            auto definition = q.Text("DEFINITION");
            auto id = q.Text("PARAMETER_ID");
            items->Add(std::make_shared<TParameter>(id, name, value, unit, workpackage, definition));
        });
        query->Close();
    });
    return NewCollection(items);
}

void TDataManagerParameters::Save(const Ref<IInterface>& object) {
    auto collection = Supports<IParametersCollection>(object);
    // The object must be a parameters collection; its items are then taken through the persistent
    // collection interface.
    MIVO_ASSERT(collection != nullptr, "Controller\\DataManager\\DataManagerParameters");
    auto items = Supports<IPersistentIntfCollection>(object)->GetItems();
    Writing("parameters", [&] {
        // Values go back into the table the parameters were read from.
        const std::string table = GetIniComponent().QueryName("Parameters");
        auto* db = GetDatabaseComponent().Connection(dbMivo);
        if (!db)
            throw EDatabaseError("The MIVO database is not connected.");
        // This query is used only for its record count, which becomes the total of the progress
        // bar.
        auto count = GetDatabaseComponent().CreateQuery(dbMivo, Format(" SELECT * FROM [%s];", {table}));
        State().Start(count->RecordCount(), "Saving parameters ...");
        // The subquery picks one rowid whose PARAMETER_ID matches without regard to case, so when
        // ids are duplicated only one of those rows is updated.
        auto update =
            db->Prepare(Format("UPDATE [%s] SET PARAMETER_VALUE = ?1 WHERE rowid = "
                               "(SELECT rowid FROM [%s] WHERE PARAMETER_ID = ?2 COLLATE NOCASE LIMIT 1);",
                               {table, table}));
        int done = 0;
        for (int i = items->First(); i <= items->Last(); ++i) {
            auto item = items->GetItem(i);
            auto parameter = Supports<IParameter>(item);
            auto persistent = Supports<IPersistent>(item);
            // Items lacking either interface are skipped and do not advance the progress.
            if (!parameter || !persistent)
                continue;
            // Reset comes before the new binds so the prepared statement can run again for each
            // item.
            update.Reset();
            update.Bind(1, parameter->GetValue());
            update.Bind(2, persistent->GetID());
            update.Execute();
            State().SetProgress(++done);
        }
        State().Reset();
    });
}

}  // namespace mivo
