#pragma once

#include "studio/core/GraphData.h"
#include "studio/gui/fraGraphView.h"

namespace mivo::studio {

/// The cumulative distribution of the selection's values: a stepped line of the cumulative
/// percentage per class, and markers for the median, p05 and p95.
class TfraCumGraph : public TfraGraphView {
    Q_OBJECT
  public:
    explicit TfraCumGraph(QWidget* parent = nullptr) : TfraGraphView(parent) {}
    void Refresh() override;
    /// What the last Refresh plotted.
    const TCumulativeGraphData& Data() const { return data_; }

  private:
    TCumulativeGraphData data_;
};

}  // namespace mivo::studio
