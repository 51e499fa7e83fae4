// The calibration marks drawn with QPainter into an image: what is painted
// lies inside the rectangles the calibration reports, in the right colours,
// and the frame tool's grid is drawn whichever way the frame points.
#include "calibration_test_support.h"
#include "recording_ui.h"

#include "calibration/scaler.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Paints calibration marks and grids into a white QImage and judges the result by exact pixel
// colours, so no window is needed. A test hands its drawing call to Draw, then examines the
// returned picture by single pixels, with CountColour, or with ExpectRectsCoverPainting, which
// checks the painting against the rectangles a TScaler reports. Options are reached through
// GetOptions and not passed to the drawing calls, so SetUp fixes the grid's colour and pen before
// a test builds its scaler, and tests needing other options change them before drawing.
class CalibrationDrawingTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        GetOptions().ScalerCrosses = 8;
        GetOptions().RouteTransparent = false;
        // The value holds blue, green, red from the high byte down, so 0x00FFFF has full red and
        // green and no blue. It must match qRgb(255, 255, 0), which the grid tests look for.
        GetOptions().GeoGridColor = 0x00FFFF; // yellow, apart from the marks' colours
        GetOptions().GeoGridPenWidth = 1;
    }

    // Draws on a white picture of the given size.
    QImage Draw(const std::function<void(QPainter&)>& draw, int width = 600, int height = 600) {
        // RGB32 pixels are opaque, so pixel() returns them with alpha 255 and they compare equal
        // to qRgb values.
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage has undefined contents; without the fill, leftover memory would count as
        // painting.
        image.fill(Qt::white);
        QPainter painter(&image);
        draw(painter);
        // Painting must be over before the image is returned, because the painter's destructor
        // runs only after the return value is made.
        painter.end();
        return image;
    }
};

// Every painted pixel lies in one of the rectangles and every rectangle holds painted pixels.
void ExpectRectsCoverPainting(const QImage& image, const std::vector<TRect>& rects) {
    // An ASSERT here leaves only this helper; the calling test goes on with its own checks.
    ASSERT_FALSE(rects.empty());
    std::vector<int> hits(rects.size(), 0);
    int painted = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == White) continue;
            ++painted;
            bool inside = false;
            // The search does not stop at the first match: a pixel in two overlapping rectangles
            // counts for both, so neither is taken for empty because of the other.
            for (size_t i = 0; i < rects.size(); ++i) {
                if (rects[i].Contains(TPoint{x, y})) {
                    inside = true;
                    ++hits[i];
                }
            }
            if (!inside) {
                // Only the first five stray pixels are reported one by one; the count goes on, so
                // the check after the loops gives the full number.
                if (outside++ < 5) ADD_FAILURE() << "painted outside the rectangles at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(outside, 0);
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_GT(hits[i], 0) << "rectangle " << i << " holds nothing";
}

// Only the exact colour counts. Pixels blended at the edge of a smoothed letter are missed, so
// checks on text ask for more than 0 and no precise number.
int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) ++n;
    return n;
}

TEST_F(CalibrationDrawingTest, AxisFrameLiesInItsRectangles) {
    struct Case {
        const char* name;
        TPixelPos p0, p1, p2;
        double zoom;
    };
    // In the last case the X end lies 250 pixels left of the origin and 20 below it, and the Y end
    // 280 below and 20 left, so rectangles that assume axes running right and up would miss the
    // painting.
    const Case cases[] = {
        {"default", {10, 246.22}, {246.22, 246.22}, {10, 10}, 1.0},
        {"zoomed", {10, 246.22}, {246.22, 246.22}, {10, 10}, 1.7},
        {"left and down", {400, 100}, {150, 120}, {380, 380}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScaler scaler;
        MakeUtmFrame(scaler, 400000, 5000000, 1000);
        // Only the pixel ends are replaced: origin, X end, Y end. The ground coordinates set by
        // MakeUtmFrame stay.
        scaler.frame[0] = c.p0;
        scaler.frame[1] = c.p1;
        scaler.frame[2] = c.p2;
        scaler.zoom = c.zoom;
        const QImage image = Draw([&](QPainter& p) { scaler.DrawCalibration(p); });
        std::vector<TRect> rects;
        scaler.GetCalibrationRects(rects);
        ASSERT_EQ(rects.size(), 2u);
        ExpectRectsCoverPainting(image, rects);
        // Each default axis is about 236 pixels long, so 200 leaves room for parts hidden by
        // labels.
        EXPECT_GT(CountColour(image, qRgb(255, 0, 0)), 200); // the red axes
        EXPECT_GT(CountColour(image, qRgb(0, 0, 0)), 0);     // the labels
        EXPECT_FALSE(CalibrationDrawnFaded());
    }
}

TEST_F(CalibrationDrawingTest, CalibrationPointsLieInTheirRectangles) {
    TScaler scaler;
    // The three points agree on 10 m a pixel: 350 pixels across for 3500 m east, 280 pixels down
    // for 2800 m south.
    ASSERT_TRUE(
        scaler.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000), CalPoint(450, 380, 503500, 4997200),
                                     CalPoint(450, 100, 503500, 5000000)}));
    scaler.fit.selected = 1;
    const QImage image = Draw([&](QPainter& p) { scaler.DrawCalibration(p); });
    std::vector<TRect> rects;
    scaler.GetCalibrationRects(rects);
    ASSERT_EQ(rects.size(), 3u);
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].Width(), 80);
        EXPECT_EQ(rects[i].Height(), 48);
        // The point sits in the middle of its 80 by 48 rectangle: the one at (100, 100) gives left
        // 60 and top 76.
        EXPECT_EQ(rects[i].left + 40, static_cast<int>(scaler.fit.points[i].first.x));
        EXPECT_EQ(rects[i].top + 24, static_cast<int>(scaler.fit.points[i].first.y));
    }
    ExpectRectsCoverPainting(image, rects);
    EXPECT_GT(CountColour(image, qRgb(255, 0, 0)), 0); // the selected point in red
    EXPECT_GT(CountColour(image, qRgb(0, 0, 255)), 0); // the others in blue
    EXPECT_GT(CountColour(image, qRgb(0, 0, 0)), 0);   // their numbers
}

// Marks of far positions (a damaged document) are drawn off the picture: the
// offsets added to the mark's pixel must not overflow, and nothing lands on it.
TEST_F(CalibrationDrawingTest, FarMarksDrawOffThePicture) {
    // 1e300 does not fit an int at all, while the last two values are the ends of the 32-bit
    // range: they fit, but adding or subtracting a mark's offset would overflow.
    for (const double far : {1e300, -1e300, 2147483647.0, -2147483648.0}) {
        const QImage image = Draw([&](QPainter& p) {
            for (int index : {0, 1, 2, -3})
                TScaler::DrawCalibrationMark(p, index, TPixelPos{far, far}, 1.0);
        });
        const QImage blank = Draw([](QPainter&) {});
        EXPECT_EQ(image, blank) << far;
    }
}

TEST_F(CalibrationDrawingTest, PickingDrawsFadedWithoutLabels) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 1000);
    scaler.picking = true;
    scaler.editing = true;
    // The result is not needed here. In the next test a scaler with an edit scaler paints green
    // axes; while picking, even that must leave nothing but grey.
    scaler.GetEditScaler();
    const QImage image = Draw([&](QPainter& p) { scaler.DrawCalibration(p); });
    EXPECT_TRUE(CalibrationDrawnFaded());
    EXPECT_GT(CountColour(image, qRgb(200, 200, 200)), 200);
    // Allowing just white and one grey rules out coloured axes and black labels together. ASSERT
    // stops at the first wrong pixel instead of reporting up to 360000.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_TRUE(image.pixel(x, y) == White || image.pixel(x, y) == qRgb(200, 200, 200))
                << x << "," << y;
}

TEST_F(CalibrationDrawingTest, EditedFrameIsGreenOverTheFadedOne) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 1000);
    TScaler* edit = scaler.GetEditScaler();
    // Only the edited X end moves, so the green axes do not cover all of the stored frame and some
    // grey stays visible.
    edit->frame[1] = TPixelPos{400, 300};
    const QImage image = Draw([&](QPainter& p) { scaler.DrawCalibration(p); });
    EXPECT_FALSE(CalibrationDrawnFaded());
    EXPECT_GT(CountColour(image, qRgb(0, 255, 0)), 200);   // the edited axes
    EXPECT_GT(CountColour(image, qRgb(200, 200, 200)), 0); // the stored frame, faded
    EXPECT_EQ(CountColour(image, qRgb(255, 0, 0)), 0);
}

TEST_F(CalibrationDrawingTest, PluginCalibrationDrawsNoMarks) {
    testing_support::ScopedRecordingUi ui;
    GetOptions().UseMapPlugin = true;
    GetOptions().MapPlugin = "no_such_map_plugin.so";
    TScaler scaler; // ReadPluginGridParams fails without a library: the plug-in is dropped
    EXPECT_FALSE(scaler.usePlugin);
    // Flag and option are put back after the constructor, so the drawing meets a plug-in
    // calibration although no library was loaded.
    scaler.usePlugin = true;
    GetOptions().UseMapPlugin = true;
    const QImage image = Draw([&](QPainter& p) { scaler.DrawCalibration(p); });
    EXPECT_EQ(CountColour(image, White), image.width() * image.height());
}

// The frame tool's grid: lines cross the whole view whichever way the frame
// points, and a frame without an X axis draws no grid (and ends).
TEST_F(CalibrationDrawingTest, FrameGridInEveryOrientation) {
    struct Case {
        const char* name;
        TPixelPos p0, p1, p2;
        bool grid;
    };
    const Case cases[] = {
        {"right and up", {100, 400}, {300, 400}, {100, 200}, true},
        {"left", {400, 400}, {200, 400}, {400, 200}, true},
        {"down", {100, 100}, {300, 100}, {100, 300}, true},
        {"left and down", {400, 100}, {200, 100}, {400, 300}, true},
        {"vertical X axis", {100, 100}, {100, 300}, {300, 100}, true},
        {"X end on the origin", {100, 100}, {100, 100}, {300, 100}, false},
    };
    const QRgb yellow = qRgb(255, 255, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScaler scaler;
        MakeUtmFrame(scaler, 400000, 5000000, 1000);
        scaler.frame[0] = c.p0;
        scaler.frame[1] = c.p1;
        scaler.frame[2] = c.p2;
        scaler.frameAdjusting = true;
        const QImage image = Draw([&](QPainter& p) { scaler.DrawCalibration(p); });
        std::vector<TRect> rects;
        scaler.GetCalibrationRects(rects);
        ASSERT_FALSE(rects.empty());
        // The grid runs beyond any box around the frame, so an empty rectangle stands for
        // everything and ExpectRectsCoverPainting cannot be used.
        EXPECT_TRUE(rects[0].IsEmpty()); // the whole view
        int leftEdge = 0, topEdge = 0;
        // One index walks down the left edge and along the top edge, which works only because the
        // picture is square.
        for (int i = 0; i < image.height(); ++i) {
            if (image.pixel(0, i) == yellow) ++leftEdge;
            if (image.pixel(i, 0) == yellow) ++topEdge;
        }
        if (c.grid) {
            EXPECT_GT(leftEdge, 0);
            EXPECT_GT(topEdge, 0);
        } else {
            // An X axis of zero length gives no direction or spacing. The whole picture is
            // searched, since a stray line might miss both edges.
            EXPECT_EQ(CountColour(image, yellow), 0);
        }
    }
}

TEST_F(CalibrationDrawingTest, SubGridSpacingStaysAboveEightPixels) {
    GetOptions().ShowSubGrid = true;
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 1000);
    // Half-pixel coordinates put the lines in the middle of pixel columns 0, 20, 40 and so on, so
    // rounding cannot make the gaps uneven.
    scaler.frame[0] = TPixelPos{0.5, 599.5};
    scaler.frame[1] = TPixelPos{200.5, 599.5}; // 200 pixels: sub-grid lines every 20
    scaler.frame[2] = TPixelPos{0.5, 399.5};
    scaler.frameAdjusting = true;
    // Calling the grid alone keeps axes and labels from covering the row sampled below.
    const QImage image = Draw([&](QPainter& p) { scaler.DrawFrameGrid(p); });
    std::vector<int> columns;
    // Row 300 must lie between horizontal lines, which would turn every column yellow and make the
    // gaps 1. They run at 599.5, 579.5 and on to 319.5 and 299.5.
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 300) == qRgb(255, 255, 0)) columns.push_back(x);
    // About 30 lines fit in 600 pixels. Without this check an empty list would pass, as the loop
    // below would not run.
    ASSERT_GE(columns.size(), 20u);
    for (size_t i = 1; i < columns.size(); ++i)
        EXPECT_EQ(columns[i] - columns[i - 1], 20);
}

TEST_F(CalibrationDrawingTest, ClippedLinesCrossTheClipBoxEitherWay) {
    struct Case {
        // Coefficients of a*x + b*y + c = 0. Negating all three gives the same line in the other
        // direction: 1, 0, -50 and -1, 0, 50 are both x = 50.
        double a, b, c;
        int x, y; // a pixel the line must cover
    };
    const Case cases[] = {
        {1, 0, -50, 50, 10},  {-1, 0, 50, 50, 190}, // vertical, both directions
        {0, 1, -70, 5, 70},   {0, -1, 70, 195, 70}, // horizontal, both directions
        {1, -1, 0, 120, 120}, {-1, -1, 200, 30, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Draw returns only the picture, so the result of DrawClippedLine comes out through this
        // captured variable.
        bool drawn = false;
        const QImage image = Draw(
            [&](QPainter& p) {
                p.setPen(Qt::black);
                drawn = TScaler::DrawClippedLine(p, c.a, c.b, c.c);
            },
            200, 200);
        EXPECT_TRUE(drawn);
        EXPECT_EQ(image.pixel(c.x, c.y), qRgb(0, 0, 0));
    }
    // A degenerate line crosses nothing.
    const QImage image =
        Draw([&](QPainter& p) { EXPECT_FALSE(TScaler::DrawClippedLine(p, 0, 0, 1)); }, 50, 50);
    // The clip box of the canvas bounds the line.
    const QImage clipped = Draw(
        [&](QPainter& p) {
            // The clip covers columns 20 to 119, so on the line y = 50 the pixel at x = 60 must be
            // black and the one at x = 10 white.
            p.setClipRect(QRect(20, 20, 100, 100));
            p.setPen(Qt::black);
            EXPECT_TRUE(TScaler::DrawClippedLine(p, 0, 1, -50));
        },
        200, 200);
    EXPECT_EQ(clipped.pixel(60, 50), qRgb(0, 0, 0));
    EXPECT_EQ(clipped.pixel(10, 50), White);
}

} // namespace
