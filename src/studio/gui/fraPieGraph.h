#pragma once

#include <QStringList>

#include "studio/core/GraphData.h"
#include "studio/gui/fraGraphView.h"

namespace mivo::studio {

/// The relative frequencies of the selection's groups as a pie: twelve numbered slices, the rest
/// gathered in one white "other" slice.
class TfraPieGraph : public TfraGraphView {
    Q_OBJECT
  public:
    explicit TfraPieGraph(QWidget* parent = nullptr) : TfraGraphView(parent) {}
    void Refresh() override;
    const TPieGraphData& Data() const { return data_; }
    /// The texts of the chart's legend, slice by slice.
    QStringList LegendTexts() const;

  private:
    TPieGraphData data_;
};

}  // namespace mivo::studio
