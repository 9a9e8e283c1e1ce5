/*
 * Base for the chart views: it owns one QChart inside a QChartView that fills the content area.
 * Subclasses empty the chart with ClearChart before each Refresh, and GetImage paints either the
 * chart or, in the empty state, the title and the empty text.
 */
#include "studio/gui/fraGraphView.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QPainter>

namespace mivo::studio {

TfraGraphView::TfraGraphView(QWidget* parent) : TfraAbstractView(parent) {
    chart_ = new QChart();
    chart_->setBackgroundBrush(Qt::white);
    // The chart view takes ownership of the chart, and this widget owns the view.
    chartView_ = new QChartView(chart_, this);
    chartView_->setRenderHint(QPainter::Antialiasing);
    SetContent(chartView_);
}

void TfraGraphView::ClearChart() {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        // removeAxis only detaches the axis, so it is deleted here; removeAllSeries already
        // deletes the series.
        delete axis;
    }
    chart_->setTitle(QString());
}

QImage TfraGraphView::GetImage() {
    // Titles, axes and legend are laid out by posted events; a picture taken right after a
    // refresh must not miss them.
    QCoreApplication::sendPostedEvents();
    QSize size = chartView_->size();
    // A view that is not laid out yet, or is under 100 pixels on either side, is pictured at 1000
    // x 600.
    if (size.width() < 100 || size.height() < 100)
        size = QSize(1000, 600);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A non-empty EmptyText means the empty state is showing, so the picture is that text and not
    // the chart.
    if (!EmptyText().isEmpty()) {
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         TitleText() + "\n\n" + EmptyText());
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chartView_->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), chartView_->rect());
    return image;
}

}  // namespace mivo::studio
