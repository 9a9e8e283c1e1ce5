#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "core/engine/TraceLines.h"

namespace mivo {

/// The traces of a batch of pairs as it is written: the blocks the calculation threads collected for
/// its pairs and the calculator's own lines between them, in their order, handed to the debug manager
/// in one go. The pairs' blocks are not copied; they must stay in place until Hand.
class TBatchTraces {
  public:
    /// A pair's traces (nothing when it has none).
    void AddBlock(TTraceLines& block);
    /// A line of the calculator between pairs (group Unknown); the caller checks that it is traced.
    void AddLine(std::string_view message);
    /// Hands everything to the debug manager and starts empty.
    void Hand();

  private:
    std::vector<TTraceLines*> blocks_;
    std::deque<TTraceLines> lineBlocks_;  // for the lines between pairs, reused from batch to batch
    size_t lineBlocksUsed_ = 0;
};

}  // namespace mivo
