#include "core/shards/ShardPlanner.h"

#include <map>

#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/mapping/GeometryFinder.h"
#include "core/refdata/CaseCounts.h"
#include "core/refdata/entities/AdminRegion.h"

namespace mivo {

TShardPlan PlanCaseShards(TGeometryFinder& finder, const Ref<IPeriod>& period,
                          const Ref<IIntfIndexedCollection>& regions, int regionCount, int shards) {
    std::vector<std::string> codes;
    std::vector<double> work;
    // The applications of the case's years, counted in the database: the plan comes before the
    // applications are read, so that each shard reads those of its own regions only.
    const std::map<std::string, int> applications =
        CountApplicationsPerRegion(period->GetStartYear(), period->GetEndYear());
    for (int i = 1; i <= regionCount && i <= regions->GetCount(); ++i) {
        Ref<IAdminRegion> region = finder.GetRegion(period, regions->GetItem(i));
        const std::string code = region ? region->GetCode() : std::string();
        // Every shard plans the whole case: the cells are counted, not loaded, so that a shard
        // pays for the cells of its own regions only.
        const double cells = region ? CountRegionGridCells(code) : 0;
        const auto matching = applications.find(UpperCase(code));
        codes.push_back(code);
        work.push_back(cells * (matching == applications.end() ? 0.0 : matching->second) + cells);
    }
    return TShardPlan::Balance(codes, work, shards);
}

}  // namespace mivo
