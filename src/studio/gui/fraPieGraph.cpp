#include "studio/gui/fraPieGraph.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

namespace mivo::studio {

namespace {

QColor ToColor(TColour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

void TfraPieGraph::Refresh() {
    ClearChart();
    if (!ResultSet())
        return;
    data_ = PieGraphData(*ResultSet());
    const QString title = QString::fromStdString(data_.Title);
    Chart()->setTitle(title);
    if (data_.Empty()) {
        ShowEmptyState(title + "\n\nThere are no records in this selection.");
        return;
    }
    ShowContent();
    auto* series = new QPieSeries();
    for (const auto& s : data_.Slices) {
        auto* slice = series->append(QString::fromStdString(s.MarkText), s.Value);
        slice->setBrush(ToColor(s.Colour));
        slice->setBorderColor(Qt::darkGray);
        slice->setLabelVisible(s.Value > 0);
    }
    Chart()->addSeries(series);
    Chart()->legend()->setAlignment(Qt::AlignRight);
    // The slices show their share; the legend names the groups.
    const auto markers = Chart()->legend()->markers(series);
    for (int i = 0; i < markers.size() && i < static_cast<int>(data_.Slices.size()); ++i)
        markers[i]->setLabel(QString::fromStdString(data_.Slices[static_cast<std::size_t>(i)].LegendText));
}

QStringList TfraPieGraph::LegendTexts() const {
    QStringList texts;
    for (QLegendMarker* marker : Chart()->legend()->markers())
        texts << marker->label();
    return texts;
}

}  // namespace mivo::studio
