#pragma once

#include <vector>

#include "studio/core/GraphData.h"
#include "studio/gui/fraGraphView.h"

namespace mivo::studio {

/// The selection's mean over time: one point per value of the time column, weighted by the
/// number of records; the minimum and maximum lines are present but switched off.
class TfraLineGraph : public TfraGraphView {
    Q_OBJECT
  public:
    explicit TfraLineGraph(QWidget* parent = nullptr) : TfraGraphView(parent) {}
    void Refresh() override;
    const std::vector<TTimePoint>& Data() const { return data_; }

  private:
    /// Caption of the time level the series runs over ("year", "month").
    std::string TimeCaption() const;
    std::vector<TTimePoint> data_;
};

}  // namespace mivo::studio
