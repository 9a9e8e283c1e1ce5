/*
 * Shows a geo result set as a map with a legend beside it. SetResultSet checks the set, builds its
 * geo table and picks a classification from the indicator. Refresh rebuilds the layers in order:
 * an outline layer below, then the units or a grid bitmap coloured by the class of their mean,
 * then an outline layer above, and finally zooms out by 10 %. Every colour comes from
 * classification_, which the constructor already sets. The legend is drawn into legendImage_, or
 * replaced by a spread note, and GetImage reuses that image. The grid bitmap and its world file
 * use one temporary name that is reserved once and removed when the view is destroyed.
 */
#include "studio/gui/fraMapView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include "common/ComparisonColumn.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Locale.h"
#include "common/TextUtils.h"
#include "map/ImageLayer.h"
#include "map/Map.h"
#include "map/MapLayer.h"
#include "map/MapPolygon.h"
#include "map/ValueMapRenderer.h"
#include "map/widget/MapWidget.h"
#include "studio/core/DivergingClassification.h"
#include "studio/core/Settings.h"
#include "studio/core/TempFiles.h"

namespace mivo::studio {

namespace {

/// Top colour of the map's classes: a red, far enough from the light yellow middle and from the
/// class below it.
constexpr TColour kMapHighColour = 0x1C19D7;

/// Restores the result table's screen updates and removes the floating message on every way out.
class TBuildGuard {
  public:
    explicit TBuildGuard(TfraAbstractView& view) : view_(view) { view_.setUpdatesEnabled(false); }
    ~TBuildGuard() {
        view_.HideMessageWindow();
        view_.setUpdatesEnabled(true);
    }

  private:
    TfraAbstractView& view_;
};

// Throws when the shape file does not open. The message is the layer's own error if it has one,
// otherwise a message naming the file.
std::shared_ptr<TMapLayer> OpenLayer(const std::string& fileName) {
    auto layer = std::make_shared<TMapLayer>(fileName);
    if (!layer->IsValid())
        throw EMivoError(layer->LastError().empty() ? Format("Cannot open the shape file %s", {fileName})
                                                    : layer->LastError());
    return layer;
}

void RemoveFile(const std::string& name) {
    std::error_code ec;
    // The error_code overload ignores every failure, a missing file included.
    std::filesystem::remove(name, ec);
}

// Map legends label every bound in scientific notation, whatever the format offered.
std::string ScientificLabel(int decimals, const std::string&, double value) {
    // The format argument is ignored. Example: decimals 2 and value 1234.5 give "1.23e+03".
    return Format("%.*e", {decimals, value});
}

}  // namespace

TfraMapView::TfraMapView(QWidget* parent) : TfraAbstractView(parent) {
    auto* content = new QWidget(this);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    map_ = new TMapWidget(content);
    map_->SetTool(TMapWidget::TTool::Pan);
    // Stretch 1 gives the map all spare width; DrawLegend fixes the legend label to the legend
    // image's width.
    layout->addWidget(map_, 1);
    legend_ = new QLabel(content);
    legend_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(legend_);
    SetContent(content);

    // The grid bitmap's name is reserved now; the file itself is written with every grid map.
    gridImageFile_ = NewTempFileName(".bmp");
    // Only the name is kept; any file already under it is removed until AddGridImage writes one.
    RemoveFile(gridImageFile_);
    // A classification from 0 to 25 exists before any result set arrives, so DrawLegend and
    // ColourOfUnit have one to use.
    ResetClassification(25);
}

TfraMapView::~TfraMapView() {
    DeleteGridImage();
}

void TfraMapView::DeleteGridImage() {
    RemoveFile(gridImageFile_);
    // The world file has the bitmap's name with the extension ".bpw".
    RemoveFile(ChangeFileExt(gridImageFile_, ".bpw"));
}

void TfraMapView::SetResultSet(TResultSet* set) {
    // Both checks throw before the base SetResultSet is called.
    if (!set || !set->IsGeo())
        throw EMivoError("program error: not a geo-dataset (MapView)");
    if (!set->GetTable().HasIndex(set->Request().GeoIndex))
        throw EMivoError("program error: invalid geo-dataset (MapView)");
    TfraAbstractView::SetResultSet(set);
    // ColourOfUnit relies on this index and throws if another one is current.
    set->GetTable().SetIndexName(set->Request().GeoIndex);
    set->BuildGeoTable();
    // A change between two outputs diverges around zero; the model's indicators start from it.
    const auto change = ParseComparisonColumn(set->Request().Indicator);
    // Only the change part of a comparison column gets the diverging classes, with
    // LowerIsReduction choosing which side counts as reduction. Any other indicator gets classes
    // from 0 to the largest mean.
    if (change && IsChangePart(change->Part))
        ResetChangeClassification(set->GetMinMean(), set->GetMaxMean(), LowerIsReduction(change->Part));
    else
        ResetClassification(set->GetMaxMean());
    // Runs after the reset above has cleared any earlier note, so a note set here lasts until the
    // next SetClassification.
    NoteSpread(*set);
}

void TfraMapView::NoteSpread(TResultSet& set) {
    // A map whose areas all have one value (or none) has nothing to classify: the legend says so
    // rather than showing classes that no area falls into.
    TMemTable& geo = set.GetGeoTable();
    const int meanField = geo.FieldIndex("mean");
    std::optional<double> low, high;
    // Rows with a null mean are skipped; if every row is null, low stays empty.
    for (std::size_t r = 0; r < geo.PhysicalCount(); ++r) {
        if (geo.IsNull(r, meanField))
            continue;
        const double mean = geo.AsFloat(r, meanField);
        low = low ? std::min(*low, mean) : mean;
        high = high ? std::max(*high, mean) : mean;
    }
    if (!low) {
        spreadNote_ = "No values to show on this map.";
        spreadColour_.reset();
    } else if (*high - *low <= std::abs(*high) * 1e-9) {
        spreadNote_ = Format("No spread: every area has the value %s.", {Format("%.4g", {*high})});
        // The note's swatch gets the colour the single value has on the map.
        spreadColour_ = classification_->ColourOf(*high);
    } else {
        // When there is spread, the legend SetClassification drew stays as it is.
        return;
    }
    DrawLegend();
}

void TfraMapView::ResetClassification(double maximum) {
    auto classification = std::make_unique<TAutoClassification>();
    classification->SetLabelHook(ScientificLabel);
    classification->SetCount(5);
    // Green over light yellow to red: the classes next to the top one stay apart (with orange as
    // the top colour the two highest classes were nearly the same orange).
    classification->SetLoColor(kGreen);
    classification->SetMdColor(kLightYellow);
    classification->SetHiColor(kMapHighColour);
    // The bounds are stored as float, so very large means lose precision.
    classification->SetMaximum(static_cast<float>(maximum));
    classification->SetMinimum(0);
    SetClassification(std::move(classification));
}

void TfraMapView::ResetChangeClassification(double minimum, double maximum, bool lowerIsReduction) {
    SetClassification(std::make_unique<TDivergingClassification>(
        minimum, maximum, lowerIsReduction, TDivergingClassification::kDefaultClassesPerSide,
        ScientificLabel));
}

void TfraMapView::SetClassification(std::unique_ptr<TClassification> classification) {
    classification_ = std::move(classification);
    // Any spread note belongs to the previous classification and is dropped here.
    spreadNote_.clear();
    spreadColour_.reset();
    DrawLegend();
}

QStringList TfraMapView::LegendTexts() const {
    QStringList texts;
    const auto& categories = classification_->Categories();
    for (std::size_t i = 0; i < categories.Count(); ++i) {
        const QString caption = QString::fromStdString(categories.Category(i).Caption());
        // Example: "1.00e+00 - 2.00e+00" gives "1.00e+00 - " and "2.00e+00". Each branch appends
        // two texts, so category i owns texts[2i] and texts[2i+1].
        const int split = caption.indexOf(" - ");
        if (split < 0) {
            texts << caption << QString();
        } else {
            texts << caption.left(split + 3) << caption.mid(split + 3);
        }
    }
    return texts;
}

void TfraMapView::DrawLegend() {
    if (!spreadNote_.empty()) {
        DrawSpreadNote();
        return;
    }
    const QStringList texts = LegendTexts();
    const int count = static_cast<int>(classification_->Categories().Count());
    // A fixed-width font lets the right-aligned numbers of each column line up.
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(font);
    int w = 0;
    for (const QString& t : texts)
        w = std::max(w, metrics.horizontalAdvance(t));
    legendImage_ =
        QImage(std::max(150, 2 * w + 32), std::max(1, std::min(500, 16 * count)), QImage::Format_RGB32);
    legendImage_.fill(Qt::white);
    QPainter painter(&legendImage_);
    painter.setFont(font);
    for (int i = 0; i < count; ++i) {
        const TColour colour = classification_->Categories().Category(static_cast<std::size_t>(i)).Colour();
        const QRect swatch(2, 2 + 16 * i, 12, 12);
        painter.fillRect(swatch,
                         QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                static_cast<int>((colour >> 16) & 0xFF)));
        painter.setPen(Qt::black);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        // swatch.right() is 13, so the text starts at x = 30. Each of the two columns is w wide
        // and right-aligned.
        const int x = swatch.right() + 1 + 16;
        painter.drawText(QRect(x, swatch.top() - 1, w, 14), Qt::AlignRight | Qt::AlignVCenter, texts[2 * i]);
        painter.drawText(QRect(x + w, swatch.top() - 1, w, 14), Qt::AlignRight | Qt::AlignVCenter,
                         texts[2 * i + 1]);
    }
    painter.end();
    legend_->setPixmap(QPixmap::fromImage(legendImage_));
    // Fixing the label's width to the image leaves the rest of the row to the map.
    legend_->setFixedWidth(legendImage_.width());
}

void TfraMapView::DrawSpreadNote() {
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(spreadNote_);
    // The text is measured wrapped at 180 pixels; the image is 200 wide and 8 pixels taller than
    // the text.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 180, 200), Qt::TextWordWrap, text);
    legendImage_ = QImage(200, bounds.height() + 8, QImage::Format_RGB32);
    legendImage_.fill(Qt::white);
    QPainter painter(&legendImage_);
    painter.setFont(font);
    int x = 2;
    if (spreadColour_) {
        const TColour colour = *spreadColour_;
        const QRect swatch(2, 4, 12, 12);
        painter.fillRect(swatch,
                         QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                static_cast<int>((colour >> 16) & 0xFF)));
        painter.setPen(Qt::black);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        // With a swatch the text starts at 13 + 6 = 19 instead of 2.
        x = swatch.right() + 6;
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(x, 2, legendImage_.width() - x - 2, legendImage_.height() - 4), Qt::TextWordWrap,
                     text);
    painter.end();
    legend_->setPixmap(QPixmap::fromImage(legendImage_));
    legend_->setFixedWidth(legendImage_.width());
}

void TfraMapView::Refresh() {
    BuildMap();
}

void TfraMapView::BuildMap() {
    TResultSet* set = ResultSet();
    if (!set)
        return;
    ShowMessageWindow("building map... please wait a moment");
    // The guard is created after the message appears. From here on, every exit, a throw included,
    // hides the message and turns updates back on.
    TBuildGuard guard(*this);
    set->BuildGeoTable();
    // An empty result set throws, and the guard still cleans up.
    if (set->GetTable().RecordCount() == 0)
        throw EMivoError("the result set is empty...");
    TMap& map = map_->Map();
    map.ClearLayers();
    map.ClearOverlays();
    map.SetBackColor(kLightBlue);
    // The order of layers matters. The lower outline paints the selected unit white beneath the
    // data, and the upper one, added last, paints everything outside it white on top.
    AddOutlineLayer(false);
    // The check ignores case: any group-by text containing "grid" draws the grid bitmap instead of
    // unit polygons.
    if (ContainsText(UpperCase(set->Request().GroupByText), "GRID")) {
        AddGridImage();
    } else {
        AddAreaLayer();
    }
    AddOutlineLayer(true);
    // AddOutlineLayer(false) set the extent to the selected unit; scaling by 1.1 leaves a margin
    // around it.
    TMapRectangle extent = map.Extent();
    extent.ScaleRectangle(1.1);
    map.SetExtent(extent);
    map_->Refresh();
}

void TfraMapView::AddOutlineLayer(bool upper) {
    try {
        // Only the first filter line is used: its name picks the shape file and its value the
        // unit.
        const TStrings filter = SplitLines(ResultSet()->Request().FilterText);
        if (filter.empty())
            throw EMivoError("the result set has no area filter");
        const std::string level = NameOf(filter.front());
        const std::string code = ValueOf(filter.front());
        const std::string file = GetSettings().ShapeFile(level);
        auto layer = OpenLayer(file);
        TMapRecordset found = layer->SearchExpression("Nuts = " + SqlQuote(code));
        found.MoveFirst();
        if (found.IsEOF())
            throw EMivoError(Format("No unit \"%s\" in %s", {code, file}));
        const auto shape = found.Shape();
        if (!shape || shape->ShapeType() != moShapeTypePolygon)
            throw EMivoError(Format("The unit \"%s\" of %s is not a polygon", {code, file}));
        // Only the lower pass sets the extent, so both outline layers and the data share it.
        if (!upper)
            map_->Map().SetExtent(shape->Extent());

        auto renderer = std::make_shared<TValueMapRenderer>();
        renderer->SetField("NUTS");
        renderer->DefaultSymbol()->SetStyle(moTransparentFill);
        TMapRecordset records = layer->Records();
        // One slot per shape record; the loop ends at whichever runs out first.
        renderer->SetValueCount(records.RecordCount());
        int index = 0;
        for (records.MoveFirst(); !records.IsEOF() && index < renderer->ValueCount();
             records.MoveNext(), ++index) {
            const std::string unit = records.Value("NUTS").AsString();
            renderer->SetValue(index, unit);
            const auto& symbol = renderer->Symbol(index);
            symbol->SetColor(kWhite);
            const bool selected = SameText(unit, code);
            // In the lower pass only the selected unit is solid white. In the upper pass every
            // other unit is solid white and the selected one transparent, so the data shows
            // through only inside it.
            symbol->SetStyle(selected == upper ? moTransparentFill : moSolidFill);
        }
        layer->SetRenderer(renderer);
        layer->SetName(upper ? "outline above" : "outline below");
        map_->Map().AddLayer(layer);
    } catch (const std::exception& e) {
        throw EMivoError(Format(
            "program error: failure to select geographic extent. (Internal message: \"%s\")", {e.what()}));
    }
}

TColour TfraMapView::ColourOfUnit(const std::string& code) {
    TResultSet& set = *ResultSet();
    // The geo table lookup needs GeoIndex as the current index, which SetResultSet leaves in
    // place.
    if (set.GetTable().IndexName() != set.Request().GeoIndex)
        throw EMivoError("wrong index selected in result set");
    TMemTable& geo = set.GetGeoTable();
    if (!geo.FindKey("geo", code))
        return kNoDataColour;
    const int meanField = geo.FieldIndex("mean");
    // A unit whose groups hold no records has no mean: it reads as no data.
    if (geo.IsNull(meanField))
        return kNoDataColour;
    return classification_->ColourOf(geo.AsFloat(meanField));
}

void TfraMapView::AddAreaLayer() {
    const std::string level = ResultSet()->Request().GeoColumn;
    auto layer = OpenLayer(GetSettings().ShapeFile(level));
    layer->SetName(level);
    map_->Map().AddLayer(layer);
    auto renderer = std::make_shared<TValueMapRenderer>();
    renderer->DefaultSymbol()->SetStyle(moTransparentFill);
    const std::string field = GetSettings().NutsColumn(level);
    if (!layer->HasField(field))
        throw EMivoError(Format("Field \"%s\" not found; check Nuts-Coloumns in ini-file", {field}));
    renderer->SetField(field);
    TMapRecordset records = layer->Records();
    const int count = records.RecordCount();
    renderer->SetValueCount(count);
    // A unit without data gives its slot to the next record and falls back to the transparent
    // default symbol; only the last record keeps its slot and shows the no-data colour.
    int index = 0;
    records.MoveFirst();
    // Example: records A with data, B without data and C with data. A takes slot 0 and B slot 1.
    // The index then stays at 1, so C overwrites slot 1.
    while (!records.IsEOF() && index < count) {
        const std::string code = records.Value(field).AsString();
        renderer->SetValue(index, code);
        const TColour colour = ColourOfUnit(code);
        renderer->Symbol(index)->SetColor(colour);
        renderer->Symbol(index)->SetStyle(moSolidFill);
        records.MoveNext();
        // The break comes before the index step, so the last record's slot is kept whatever its
        // colour.
        if (records.IsEOF())
            break;
        if (colour != kNoDataColour)
            ++index;
    }
    layer->SetRenderer(renderer);
}

void TfraMapView::AddGridImage() {
    const double c = kCellSize;
    const TMapRectangle extent = map_->Map().FullExtent();
    // Example: an extent 95000 wide gives ceil(9.5) = 10 columns, and at least one.
    int width = std::max(1, static_cast<int>(std::ceil(extent.Width() / c)));
    int height = std::max(1, static_cast<int>(std::ceil(extent.Height() / c)));
    double left = extent.Left();
    double bottom = extent.Bottom();

    // Cells by column from the left and row from the bottom of the extent.
    struct TCell {
        long long Column;
        long long Row;
        TColour Colour;
    };
    std::vector<TCell> cells;
    TMemTable& geo = ResultSet()->GetGeoTable();
    const int xField = geo.FieldIndex("x");
    const int yField = geo.FieldIndex("y");
    const int meanField = geo.FieldIndex("mean");
    // The bounds start as the extent's own grid, so the picture never gets smaller than it; cells
    // outside widen the bounds.
    long long minColumn = 0, maxColumn = width - 1, minRow = 0, maxRow = height - 1;
    for (geo.First(); !geo.Eof(); geo.Next()) {
        if (geo.IsNull(xField) || geo.IsNull(yField))
            continue;
        // floor sends points left of or below the extent to negative indices: 5000 left of the
        // edge gives column -1.
        const auto column = static_cast<long long>(std::floor((geo.AsFloat(xField) - left) / c));
        const auto row = static_cast<long long>(std::floor((geo.AsFloat(yField) - bottom) / c));
        const TColour colour =
            geo.IsNull(meanField) ? kNoDataColour : classification_->ColourOf(geo.AsFloat(meanField));
        cells.push_back({column, row, colour});
        minColumn = std::min(minColumn, column);
        maxColumn = std::max(maxColumn, column);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
    }
    // A cell just outside the extent widens the picture rather than being lost; a wildly misplaced
    // coordinate does not blow the picture up.
    constexpr long long kMaxSide = 20000;
    // Within 20000 cells per side, the origin moves to the lowest column and row and the size
    // grows to fit every cell. Otherwise the extent's grid stays, and the drawing loop skips cells
    // outside it.
    if (maxColumn - minColumn < kMaxSide && maxRow - minRow < kMaxSide) {
        left += static_cast<double>(minColumn) * c;
        bottom += static_cast<double>(minRow) * c;
        width = static_cast<int>(maxColumn - minColumn + 1);
        height = static_cast<int>(maxRow - minRow + 1);
    } else {
        minColumn = 0;
        minRow = 0;
    }

    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    for (const auto& cell : cells) {
        const long long x = cell.Column - minColumn;
        // Example: height 10 and row 0 give y 9, the bottom row of the image.
        const long long y = height - 1 - (cell.Row - minRow);  // image rows count from the top
        if (x < 0 || x >= width || y < 0 || y >= height)
            continue;
        image.setPixelColor(
            static_cast<int>(x), static_cast<int>(y),
            QColor(static_cast<int>(cell.Colour & 0xFF), static_cast<int>((cell.Colour >> 8) & 0xFF),
                   static_cast<int>((cell.Colour >> 16) & 0xFF)));
    }

    // The old bitmap and world file go first, so the new layer reads only the files written now.
    DeleteGridImage();
    if (!image.save(QString::fromStdString(gridImageFile_), "BMP"))
        throw EMivoError(Format("Cannot write the file %s", {gridImageFile_}));
    // The world file names the centre of the top-left pixel: half a cell in from the left edge and
    // half a cell down from the top of the picture.
    const double top = bottom + c * height;
    WriteFileAtomic(
        ChangeFileExt(gridImageFile_, ".bpw"),
        Format("%f\r\n%f\r\n%f\r\n%f\r\n%f\r\n%f", {c, 0.0, 0.0, -c, left + c / 2, top - c / 2}) + "\r\n");
    auto layer = std::make_shared<TImageLayer>(gridImageFile_);
    if (!layer->IsValid())
        throw EMivoError("program error: invalid layer");
    layer->SetName("grid");
    map_->Map().AddLayer(layer);
}

QImage TfraMapView::GetImage() {
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The map fills the left 1000 x 800; the remaining 200 pixels on the right hold the title and
    // the legend.
    map_->Render(painter, QRect(0, 0, 1000, 800));
    painter.setPen(Qt::black);
    painter.drawLine(1000, 0, 1000, 799);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    const QString title =
        ResultSet() ? QString::fromStdString(ResultSet()->Request().IndicatorCaption) : QString();
    painter.drawText(QRect(1010, 10, 185, 28), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    // legendImage_ is whatever DrawLegend or DrawSpreadNote drew last.
    painter.drawImage(QPoint(1010, 40), legendImage_);
    return image;
}

void TfraMapView::SaveToFile(const QString& fileName) {
    const std::string name = fileName.toStdString();
    // The extension is compared without case. Any other name, ".csv" included, gets the geo table
    // as text with the locale's list and decimal separators, and nothing is written without a
    // result set.
    if (LowerCase(ExtractFileExt(name)) == ".bmp") {
        if (!GetImage().save(fileName, "BMP"))
            throw EMivoError(Format("Cannot write the file %s", {name}));
        return;
    }
    if (!ResultSet())
        return;
    const auto& separators = GetLocaleSeparators();
    WriteFileAtomic(name, ResultSet()->GetGeoTable().DelimitedText(separators.List, separators.Decimal));
}

}  // namespace mivo::studio
