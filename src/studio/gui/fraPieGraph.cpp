#include "studio/gui/fraPieGraph.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

namespace mivo::studio {

namespace {

/// Slices beyond this number, or below this share, are named in the legend only.
constexpr std::size_t kMaxLabelledSlices = 8;
constexpr double kMinLabelledShare = 0.04;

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
    // Labels beside the slices only while they have room; a crowded pie leaves the naming to the
    // legend, whose entries carry the shares.
    double total = 0;
    for (const auto& s : data_.Slices)
        total += s.Value;
    const bool roomForLabels = data_.Slices.size() <= kMaxLabelledSlices;
    for (const auto& s : data_.Slices) {
        auto* slice = series->append(QString::fromStdString(s.MarkText), s.Value);
        slice->setBrush(ToColor(s.Colour));
        slice->setBorderColor(Qt::darkGray);
        slice->setLabelVisible(roomForLabels && total > 0 && s.Value / total >= kMinLabelledShare);
    }
    series->setPieSize(0.65);
    Chart()->addSeries(series);
    Chart()->legend()->setAlignment(Qt::AlignRight);
    // The slices show their share; the legend names the groups.
    const auto markers = Chart()->legend()->markers(series);
    for (int i = 0; i < markers.size() && i < static_cast<int>(data_.Slices.size()); ++i) {
        const auto& slice = data_.Slices[static_cast<std::size_t>(i)];
        QString label = QString::fromStdString(slice.LegendText);
        if (!roomForLabels && total > 0)
            label += QStringLiteral(" (%1%)").arg(100 * slice.Value / total, 0, 'f', 1);
        markers[i]->setLabel(label);
    }
}

QStringList TfraPieGraph::LegendTexts() const {
    QStringList texts;
    for (QLegendMarker* marker : Chart()->legend()->markers())
        texts << marker->label();
    return texts;
}

}  // namespace mivo::studio
