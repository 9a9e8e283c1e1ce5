#pragma once

#include <QImage>

#include "studio/gui/fraAbstractView.h"

class QChart;
class QChartView;

namespace mivo::studio {

/// A result view drawn as a chart: the chart fills the content area; its picture is the chart
/// painted on white at the chart's size.
class TfraGraphView : public TfraAbstractView {
    Q_OBJECT
  public:
    explicit TfraGraphView(QWidget* parent = nullptr);
    QImage GetImage() override;
    QChart* Chart() const { return chart_; }
    QChartView* ChartView() const { return chartView_; }

  protected:
    /// Removes every series and axis, so Refresh starts from an empty chart.
    void ClearChart();

  private:
    QChart* chart_;
    QChartView* chartView_;
};

}  // namespace mivo::studio
