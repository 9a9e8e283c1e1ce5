/*
 * Reads every row of the POEM table into a TPOEMrecord that holds the formulation, the application
 * method and five exposure values, and returns all of them as one collection.
 */
#include "core/refdata/datamanagers/DataManagerPOEM.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/POEMrecord.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerPOEM::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("POEM table", [&] {
        const auto table = GetIniComponent().QueryName("POEM");
        auto query = OpenQuery(dbMivo, Format(" SELECT * FROM [%s];", {table}));
        const TRowReader q(query->Fields(), "POEM", table);
        ForEachRecord(*query, "POEM table", [&](TDbQuery&) {
            auto formulation = q.Text("FORMULATION");
            auto mixLoadInhal = q.Real("MIX_LOAD_INHAL");
            auto mixLoadHand = q.Real("MIX_LOAD_HAND");
            auto applicInhal = q.Real("APPLIC_INHAL");
            auto applicHand = q.Real("APPLIC_HAND");
            auto applicDermal = q.Real("APPLIC_DERMAL");
            auto method = q.Text("METHOD_OF_APPLICATION");
            // The constructor takes the method before the formulation, the reverse of the order in
            // which the two are read.
            items->Add(std::make_shared<TPOEMrecord>(method, formulation, mixLoadInhal, mixLoadHand,
                                                     applicInhal, applicHand, applicDermal));
        });
        query->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
