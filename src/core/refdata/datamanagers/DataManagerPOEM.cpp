#include "core/refdata/datamanagers/DataManagerPOEM.h"

#include "common/Format.h"
#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/POEMrecord.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerPOEM::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("POEM table", [&] {
        auto query = OpenQuery(dbMivo, Format(" SELECT * FROM [%s];", {GetIniComponent().QueryName("POEM")}));
        ForEachRecord(*query, "POEM table", [&](TDbQuery& q) {
            auto formulation = q.FieldText("FORMULATION");
            auto mixLoadInhal = q.FieldDouble("MIX_LOAD_INHAL");
            auto mixLoadHand = q.FieldDouble("MIX_LOAD_HAND");
            auto applicInhal = q.FieldDouble("APPLIC_INHAL");
            auto applicHand = q.FieldDouble("APPLIC_HAND");
            auto applicDermal = q.FieldDouble("APPLIC_DERMAL");
            auto method = q.FieldText("METHOD_OF_APPLICATION");
            items->Add(std::make_shared<TPOEMrecord>(method, formulation, mixLoadInhal, mixLoadHand,
                                                     applicInhal, applicHand, applicDermal));
        });
        query->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
