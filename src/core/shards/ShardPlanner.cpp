#include "core/shards/ShardPlanner.h"

#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/PersistentIntfCollection.h"
#include "core/mapping/GeometryFinder.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/QueryObjects.h"
#include "core/refdata/entities/AdminRegion.h"
#include "core/refdata/entities/CompoundApplication.h"

namespace mivo {

TShardPlan PlanCaseShards(TGeometryFinder& finder, const Ref<IPeriod>& period,
                          const Ref<IIntfIndexedCollection>& regions, int regionCount, int shards) {
    std::vector<std::string> codes;
    std::vector<double> work;
    const auto& applications = GetDomainManager()->GetApplications();
    for (int i = 1; i <= regionCount && i <= regions->GetCount(); ++i) {
        Ref<IAdminRegion> region = finder.GetRegion(period, regions->GetItem(i));
        const std::string code = region ? region->GetCode() : std::string();
        double cells = 0;
        if (region) {
            auto collection = GetDataManager()->Load(TQueryGridCells(period->GetStartYear(), code, "10K"));
            if (collection)
                cells = collection->GetItems()->GetCount();
        }
        double matching = 0;
        for (const auto& application : applications)
            if (SameText(application->GetRegionId(), code))
                ++matching;
        codes.push_back(code);
        work.push_back(cells * matching + cells);
    }
    return TShardPlan::Balance(codes, work, shards);
}

}  // namespace mivo
