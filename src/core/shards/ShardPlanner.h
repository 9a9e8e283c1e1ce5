#pragma once

#include "core/framework/Interface.h"
#include "core/shards/ShardPlan.h"

namespace mivo {

class IIntfIndexedCollection;
class IPeriod;
class TGeometryFinder;

/// Plans the shards of the active case's run: the work of a region is its grid cells times the
/// applications of the case's years in it, plus its grid cells (loading them costs too).
/// `regions` are the run's regions in calculation order. Reads no applications: the counts come
/// from the usage database.
TShardPlan PlanCaseShards(TGeometryFinder& finder, const Ref<IPeriod>& period,
                          const Ref<IIntfIndexedCollection>& regions, int regionCount, int shards);

}  // namespace mivo
