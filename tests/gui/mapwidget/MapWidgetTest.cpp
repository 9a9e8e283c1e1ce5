/*
 * Exercises TMapWidget on a shapefile layer of two squares. It covers off-screen rendering with
 * renderer colours and an after-layer hook, conversion between widget pixels and map units, zoom,
 * pan and click-zoom, rectangle tracking, shape flashing, and an image layer placed by its world
 * file. The fixture writes the layer with TMapLayerWriter, gives it a value renderer on CODE and
 * sets a 400 x 200 widget to the 200 x 100 extent. The window thus shows two pixels per map unit,
 * with y growing upwards on the map but downwards on screen.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "common/FileUtils.h"
#include "map/ImageLayer.h"
#include "map/MapLayer.h"
#include "map/MapLayerWriter.h"
#include "map/MapPolygon.h"
#include "map/ValueMapRenderer.h"
#include "map/widget/MapPainter.h"
#include "map/widget/MapWidget.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

// One QApplication for the whole run, created on the first call and never deleted. argc and argv
// are static because they must stay valid while the application exists.
QApplication& App() {
    static int argc = 1;
    static char name[] = "test_gui_mapwidget";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// Two squares side by side, 0..100 and 100..200 wide, 0..100 high, coded "A" and "B".
class MapWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        file_ = dir_.File("squares.shp");
        TMapLayerWriter writer(file_, moShapeTypePolygon, {{"CODE", TMapFieldType::Text, 10}});
        // Rectangles are given as left, top, right, bottom: A spans x 0..100 and B spans 100..200,
        // both over y 0..100.
        writer.AddFeature(TMapPolygon::FromRectangle(TMapRectangle(0, 100, 100, 0)), {TMapValue("A")});
        writer.AddFeature(TMapPolygon::FromRectangle(TMapRectangle(100, 100, 200, 0)), {TMapValue("B")});
        writer.Close();
        layer_ = std::make_shared<TMapLayer>(file_);
        ASSERT_TRUE(layer_->IsValid()) << layer_->LastError();
        auto renderer = std::make_shared<TValueMapRenderer>();
        renderer->SetField("CODE");
        renderer->SetValueCount(2);
        renderer->SetValue(0, "A");
        renderer->Symbol(0)->SetColor(clRed);
        renderer->SetValue(1, "B");
        renderer->Symbol(1)->SetColor(clBlue);
        // B has a transparent fill, so the background shows inside its outline.
        renderer->Symbol(1)->SetStyle(moTransparentFill);
        layer_->SetRenderer(renderer);
        widget_.resize(400, 200);
        widget_.Map().SetBackColor(clYellow);
        widget_.Map().AddLayer(layer_);
        // The 2:1 extent matches the 400 x 200 widget, giving 2 pixels per map unit in both
        // directions.
        widget_.SetExtent(TMapRectangle(0, 100, 200, 0));
    }

    // Members are built in declaration order, so this runs before widget_ is constructed. SetUp
    // runs only after construction, which is too late for the widget.
    bool appReady_ = (App(), true);  // the application exists before the widget below
    test::TempDir dir_;
    std::string file_;
    std::shared_ptr<TMapLayer> layer_;
    TMapWidget widget_;
};

TEST_F(MapWidgetTest, RendersLayersWithRendererColoursAndFillStyles) {
    // At 200 x 100 pixels the image has one pixel per unit, so pixel (50, 50) lies in A.
    const QImage image = widget_.RenderImage(QSize(200, 100));
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    // Transparent fill: the background shows through inside the outline.
    EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::yellow));
}

TEST_F(MapWidgetTest, ConvertsPointsForItsWindowSize) {
    // The widget's centre pixel (200, 100) maps to x 200 / 2 = 100. With y flipped, it maps to y
    // 100 - 100 / 2 = 50.
    const TMapCoord centre = widget_.ToMapPoint(QPointF(200, 100));
    EXPECT_NEAR(centre.X, 100, 1e-9);
    EXPECT_NEAR(centre.Y, 50, 1e-9);
    // Back again: x = 150 * 2 = 300 and y = (100 - 25) * 2 = 150.
    const QPointF back = widget_.FromMapPoint({150, 25});
    EXPECT_NEAR(back.x(), 300, 1e-9);
    EXPECT_NEAR(back.y(), 150, 1e-9);
}

TEST_F(MapWidgetTest, ZoomAndPanMoveTheExtent) {
    QSignalSpy changed(&widget_, &TMapWidget::ExtentChanged);
    // Halving the width keeps the centre at 100.
    widget_.ZoomBy(0.5);
    EXPECT_NEAR(widget_.Extent().Width(), 100, 1e-9);
    EXPECT_NEAR(widget_.Extent().Center().X, 100, 1e-9);
    // At 400 pixels over 100 units, 200 pixels are 50 units, which moves the centre from 100 to
    // 50.
    widget_.PanBy(200, 0);  // dragging right shows what lies to the left
    EXPECT_NEAR(widget_.Extent().Center().X, 50, 1e-9);
    // The extent is now 0..100, so doubling it about pixel (0, 0) keeps the left edge at 0 and
    // widens it to 200.
    widget_.ZoomAt(QPointF(0, 0), 2.0);  // the top-left corner keeps its place
    EXPECT_NEAR(widget_.Extent().Left(), 0, 1e-9);
    EXPECT_NEAR(widget_.Extent().Width(), 200, 1e-9);
    widget_.ZoomToFullExtent();
    EXPECT_NEAR(widget_.Extent().Width(), 200, 1e-9);
    // Each of the four calls emits ExtentChanged once.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(MapWidgetTest, ClickZoomScalesAroundTheClickedPoint) {
    // Sends a press and a release at the same widget point, as a click does.
    auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget_.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget_, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget_.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget_, &release);
    };
    // Zoom-out multiplies the width by 1.25 and zoom-in by 0.75; the checks below show the clicked
    // map point becoming the centre.
    widget_.SetClickZoom(0.75, 1.25, true);
    widget_.SetTool(TMapWidget::TTool::ZoomOut);
    click(QPointF(100, 50));  // map point (50, 75)
    // 200 * 1.25 = 250, centred on the clicked point.
    EXPECT_NEAR(widget_.Extent().Width(), 250, 1e-9);
    EXPECT_NEAR(widget_.Extent().Center().X, 50, 1e-9);
    EXPECT_NEAR(widget_.Extent().Center().Y, 75, 1e-9);
    widget_.SetTool(TMapWidget::TTool::ZoomIn);
    click(widget_.FromMapPoint({50, 75}));
    // 250 * 0.75 = 187.5, with the centre still at x 50.
    EXPECT_NEAR(widget_.Extent().Width(), 187.5, 1e-9);
    EXPECT_NEAR(widget_.Extent().Center().X, 50, 1e-9);
}

TEST_F(MapWidgetTest, TracksARectangleInMapUnits) {
    QSignalSpy tracked(&widget_, &TMapWidget::RectangleTracked);
    widget_.SetTool(TMapWidget::TTool::TrackRectangle);
    // At 2 pixels per unit, the press at pixel (40, 20) is map (20, 90) and the release at (120,
    // 100) is map (60, 50).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 20), widget_.mapToGlobal(QPointF(40, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &press);
    // The move reports the left button as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 100), widget_.mapToGlobal(QPointF(120, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(120, 100), widget_.mapToGlobal(QPointF(120, 100)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget_, &release);
    ASSERT_EQ(tracked.count(), 1);
    // The rectangle arrives as the signal's first argument, wrapped in a QVariant.
    const auto rect = tracked.first().first().value<TMapRectangle>();
    EXPECT_NEAR(rect.Left(), 20, 1e-9);
    EXPECT_NEAR(rect.Right(), 60, 1e-9);
    EXPECT_NEAR(rect.Top(), 90, 1e-9);
    EXPECT_NEAR(rect.Bottom(), 50, 1e-9);
}

TEST_F(MapWidgetTest, AfterLayerHookDrawsOverTheLayersInRenderedImages) {
    int calls = 0;
    // The hook gets the painter and map of the rendered image, so FromMapPoint yields image
    // pixels. At 100 x 50, half a pixel per unit, map (50, 50) lands on pixel (25, 25).
    widget_.SetAfterLayerDraw([&](QPainter& painter, const TMap& map) {
        ++calls;
        const TMapCoord p = map.FromMapPoint({50, 50});
        painter.fillRect(QRectF(p.X - 2, p.Y - 2, 4, 4), Qt::green);
    });
    const QImage image = widget_.RenderImage(QSize(100, 50));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::green));
    // Pixel (10, 10) is map (20, 80), inside A but outside the green square.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(MapWidgetTest, FlashesAShapeAndStops) {
    widget_.FlashShape(
        std::make_shared<TMapPolygon>(TMapPolygon::FromRectangle(TMapRectangle(0, 100, 100, 0))), clLime, 2,
        5);
    // The flash shows at once. QTRY keeps processing events until it ends, for up to 1000 ms.
    EXPECT_TRUE(widget_.FlashShown());
    QTRY_VERIFY_WITH_TIMEOUT(!widget_.FlashShown(), 1000);
}

TEST_F(MapWidgetTest, PlacesAnImageLayerByItsWorldFile) {
    // A 2 x 1 picture of 50-unit pixels whose top-left pixel centre lies at (25, 75).
    QImage picture(2, 1, QImage::Format_RGB888);
    picture.setPixelColor(0, 0, Qt::green);
    picture.setPixelColor(1, 0, Qt::magenta);
    const std::string bmp = dir_.File("cells.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(bmp), "BMP"));
    // The world file gives 50-unit pixels, no rotation, y decreasing downwards and a top-left
    // pixel centre of (25, 75). The picture thus covers x 0..100 and y 50..100.
    dir_.Write("cells.bpw", "50.00\r\n0.00\r\n0.00\r\n-50.00\r\n25.00\r\n75.00\r\n");
    auto image = std::make_shared<TImageLayer>(bmp);
    ASSERT_TRUE(image->IsValid()) << image->LastError();
    widget_.Map().AddLayer(image);
    const QImage rendered = widget_.RenderImage(QSize(200, 100));
    // At one pixel per unit, pixel (25, 25) is map (25, 75), the green pixel; pixel (75, 25) is
    // map (75, 75), the magenta one.
    EXPECT_EQ(rendered.pixelColor(25, 25), QColor(Qt::green));
    EXPECT_EQ(rendered.pixelColor(75, 25), QColor(Qt::magenta));
    EXPECT_EQ(rendered.pixelColor(25, 75), QColor(Qt::red));  // below the picture: the layer beneath
}

}  // namespace
}  // namespace mivo
