/*
 * Plots the selection's mean per time key as a line with point markers on a category axis, using
 * TimeSeriesData. It first checks that there is a time level and at least one value. A key without
 * a value still gets a category and minimum and maximum points, so the line skips it while the x
 * positions stay in step with the keys. The minimum and maximum series are added but hidden, and
 * the legend shows only the line's entry.
 */
#include "studio/gui/fraLineGraph.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

namespace mivo::studio {

std::string TfraLineGraph::TimeCaption() const {
    const TResultSet* set = ResultSet();
    // A negative TimePosition means the break-down has no time column, and the caption is then
    // empty.
    if (!set || set->TimePosition() < 0)
        return std::string();
    return set->GetAttributeCaption(set->TimePosition());
}

void TfraLineGraph::Refresh() {
    ClearChart();
    if (!ResultSet())
        return;
    // The indicator and the selection it shows: "all records" alone says neither.
    const std::string indicator = ResultSet()->Request().IndicatorCaption;
    // The title is set before the checks below, so both empty states keep the indicator and the
    // selection in it.
    Chart()->setTitle(QString::fromStdString(indicator) + " - " + SelectedCaption());
    if (ResultSet()->TimePosition() < 0) {
        ShowEmptyState("The break-down holds no time level: there is no time series to show.");
        return;
    }
    // data_ is replaced only past the time-level check.
    data_ = TimeSeriesData(*ResultSet());
    const bool anyValue =
        std::any_of(data_.begin(), data_.end(), [](const TTimePoint& p) { return p.Value.has_value(); });
    if (!anyValue) {
        ShowEmptyState(SelectedCaption() + "\n\nThere are no records in this selection.");
        return;
    }
    ShowContent();

    QStringList keys;
    // top starts at 0, so the Y axis below always begins at zero.
    double top = 0;
    auto* values = new QLineSeries();
    values->setName("Values");
    auto* points = new QScatterSeries();
    points->setName("Values");
    points->setMarkerSize(7);
    auto* minimum = new QLineSeries();
    minimum->setName("minimum");
    auto* maximum = new QLineSeries();
    maximum->setName("maximum");
    for (std::size_t i = 0; i < data_.size(); ++i) {
        const auto& p = data_[i];
        keys << QString::fromStdString(p.Key);
        // x is the key's index, which matches the position of keys[i] on the category axis.
        const double x = static_cast<double>(i);
        if (p.Value) {
            values->append(x, *p.Value);
            points->append(x, *p.Value);
            top = std::max(top, *p.Value);
        }
        minimum->append(x, p.Minimum);
        maximum->append(x, p.Maximum);
    }
    auto* axisX = new QBarCategoryAxis();
    axisX->append(keys);
    axisX->setTitleText(QString::fromStdString(TimeCaption()));
    auto* axisY = new QValueAxis();
    // Leaves 10 % headroom above the highest mean: a top of 50 gives 0 to 55 before nice numbers.
    // With no positive mean the range is 0 to 1.
    axisY->setRange(0, top > 0 ? top * 1.1 : 1.0);
    axisY->applyNiceNumbers();  // ticks on round values
    axisY->setTitleText(QString::fromStdString("mean of " + indicator));
    Chart()->addAxis(axisX, Qt::AlignBottom);
    Chart()->addAxis(axisY, Qt::AlignLeft);
    QPen pen(QColor(0x20, 0x60, 0xC0));
    pen.setWidth(2);
    values->setPen(pen);
    // values draws the line and points draws the markers on it. All four series share both axes.
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{values, points, minimum, maximum}) {
        Chart()->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    minimum->setVisible(false);
    maximum->setVisible(false);
    // markers(series) gives one legend entry for each line or scatter series. Hiding the entries
    // of points, minimum and maximum leaves a single "Values" entry.
    Chart()->legend()->markers(points).first()->setVisible(false);
    Chart()->legend()->markers(minimum).first()->setVisible(false);
    Chart()->legend()->markers(maximum).first()->setVisible(false);
}

}  // namespace mivo::studio
