#include "core/engine/BatchTraces.h"

#include "core/engine/DebugManager.h"

namespace mivo {

void TBatchTraces::AddBlock(TTraceLines& block) {
    if (!block.Empty())
        blocks_.push_back(&block);
}

void TBatchTraces::AddLine(std::string_view message) {
    // Lines that follow each other share a block; a pair's block in between starts a new one.
    const bool continues =
        lineBlocksUsed_ > 0 && !blocks_.empty() && blocks_.back() == &lineBlocks_[lineBlocksUsed_ - 1];
    if (!continues) {
        if (lineBlocksUsed_ == lineBlocks_.size())
            lineBlocks_.emplace_back();
        TTraceLines& block = lineBlocks_[lineBlocksUsed_++];
        block.Clear();
        blocks_.push_back(&block);
    }
    blocks_.back()->Add(message, TIndicatorGroup::Unknown);
}

void TBatchTraces::Hand() {
    if (blocks_.empty())
        return;
    // Emptied first: whatever the debug manager raises, the next batch starts afresh.
    std::vector<TTraceLines*> blocks;
    blocks.swap(blocks_);
    lineBlocksUsed_ = 0;
    GetDebugManager().Log(blocks);
    blocks.clear();
    blocks_.swap(blocks);  // keeps the capacity
}

}  // namespace mivo
