/*
 * Draws the cumulative distribution from CumulativeGraphData as a stepped line of value against 0
 * to 100 percent, with one dashed line per marker. Refresh empties the chart, stores the new data
 * in data_ for Data(), and then either shows the empty state or adds both axes before any series,
 * because each series attaches to axes already on the chart.
 */
#include "studio/gui/fraCumGraph.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace mivo::studio {

void TfraCumGraph::Refresh() {
    ClearChart();
    if (!ResultSet())
        return;
    // data_ is replaced before the empty check, so Data() also reports an empty result.
    data_ = CumulativeGraphData(*ResultSet());
    const QString title = QString::fromStdString(data_.Title);
    Chart()->setTitle(title);
    if (data_.Empty()) {
        // Without records there is no distribution: percentages and markers have no value.
        ShowEmptyState(title + "\n\nThere are no records in this selection.");
        return;
    }
    ShowContent();

    auto* axisX = new QValueAxis();
    axisX->setTitleText("value");
    axisX->setRange(data_.AxisMinimum, data_.AxisMaximum);
    axisX->setTickCount(6);
    axisX->applyNiceNumbers();  // ticks on round values, not on a fifth of the data's range
    auto* axisY = new QValueAxis();
    axisY->setTitleText("cumulative % ");
    axisY->setRange(0, 100);
    Chart()->addAxis(axisX, Qt::AlignBottom);
    Chart()->addAxis(axisY, Qt::AlignLeft);

    auto* line = new QLineSeries();
    line->setName("Data");
    // A stair: each class's level holds until the next class's bound.
    for (std::size_t i = 0; i < data_.Points.size(); ++i) {
        const auto& p = data_.Points[i];
        // From the second point on, a corner at this X with the previous level comes first.
        // Example: points (10, 20) and (30, 50) give (10, 20), (30, 20), (30, 50): a flat run at
        // 20 % up to 30, then the rise.
        if (i > 0)
            line->append(p.X, data_.Points[i - 1].Y);
        line->append(p.X, p.Y);
    }
    QPen pen(QColor(0x20, 0x60, 0xC0));
    pen.setWidth(2);
    line->setPen(pen);
    Chart()->addSeries(line);
    // Attaching works only after addSeries and addAxis have put both on the chart.
    line->attachAxis(axisX);
    line->attachAxis(axisY);

    const QColor markerColours[] = {Qt::red, Qt::darkGray, Qt::darkGray};
    int m = 0;
    for (const auto& marker : data_.Markers) {
        auto* series = new QLineSeries();
        series->setName(QString::fromStdString(marker.Name));
        for (const auto& p : marker.Line)
            series->append(p.X, p.Y);
        // The colours cycle every three markers: the first is red, the next two dark gray, and the
        // fourth red again.
        series->setPen(QPen(markerColours[m++ % 3], 1, Qt::DashLine));
        Chart()->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}

}  // namespace mivo::studio
