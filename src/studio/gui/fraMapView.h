#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QStringList>

#include "studio/core/AutoClassification.h"
#include "studio/gui/fraAbstractView.h"

class QLabel;

namespace mivo {
class TMapWidget;
}

namespace mivo::studio {

/// The map of a result set: every unit of the detail level, or every 10 km grid cell, filled with
/// the colour of its mean's class; the selected area white beneath the data and everything outside
/// it covered white above it, so only outlines show; a legend beside the map.
class TfraMapView : public TfraAbstractView {
    Q_OBJECT
  public:
    static constexpr double kCellSize = 10000;
    static constexpr TColour kNoDataColour = kLightBlue;

    explicit TfraMapView(QWidget* parent = nullptr);
    ~TfraMapView() override;

    /// The set must be a geo result set with its "GeoObject" index; it is switched to that index,
    /// its geo table built and the classification reset.
    void SetResultSet(TResultSet* set) override;
    /// Builds the map.
    void Refresh() override;
    /// 1200 x 800: the map in the left 1000 x 800, a line at x = 1000, the title and the legend.
    QImage GetImage() override;
    /// ".bmp": the picture; any other name: the geo table as delimited text.
    void SaveToFile(const QString& fileName) override;
    std::string SaveFilter() const override {
        return "Windows bitmap files (*.bmp)|*.bmp|Comma separated values (*.csv)|*.csv";
    }
    QString DefaultExtension() const override { return "bmp"; }

    /// Five classes from 0 to the largest mean (green, light yellow, red), labels in scientific
    /// notation with the same digits throughout; redraws the legend.
    void ResetClassification(double maximum);
    /// For a change between two outputs: reductions and increases in two ramps around zero, from
    /// the lowest to the highest mean (see TDivergingClassification); redraws the legend.
    void ResetChangeClassification(double minimum, double maximum, bool lowerIsReduction);
    const TClassification& Classification() const { return *classification_; }
    const QImage& LegendImage() const { return legendImage_; }
    /// Per category: the lower text (with its " - ") and the upper text, as the legend shows them.
    QStringList LegendTexts() const;
    TMapWidget* MapWidget() const { return map_; }
    /// The legend's note for a map without spread ("" when the classes are shown).
    const std::string& SpreadNote() const { return spreadNote_; }
    /// The temporary bitmap of a grid map (its world file has the extension ".bpw").
    const std::string& GridImageFile() const { return gridImageFile_; }
    /// The colour a unit code is drawn with (the geo table looked up through the classification).
    TColour ColourOfUnit(const std::string& code);

  private:
    void BuildMap();
    void AddOutlineLayer(bool upper);
    void AddAreaLayer();
    void AddGridImage();
    void DeleteGridImage();
    void DrawLegend();
    /// After a result set is shown: a legend note when its areas have one value or none.
    void NoteSpread(TResultSet& set);
    void DrawSpreadNote();

    TMapWidget* map_;
    QLabel* legend_;
    void SetClassification(std::unique_ptr<TClassification> classification);

    std::unique_ptr<TClassification> classification_;
    QImage legendImage_;
    std::string spreadNote_;  // shown instead of the classes when the map has no spread
    std::optional<TColour> spreadColour_;
    std::string gridImageFile_;
};

}  // namespace mivo::studio
