// The map picture on the view: the part under the clip rectangle, scaled to
// the zoom, brightened from a cache that follows the picture and brightness.
#include "calibration_test_support.h"

#include "calibration/map_draw_area.h"
#include "calibration/map_view_cache.h"
#include "calibration/scaler.h"
#include "foundation/pixel.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An opaque near-black colour that DrawView fills the view with first. A view pixel still equal to
// it was not painted, so the tests can tell "left alone" from "drawn".
const QRgb Backdrop = qRgb(1, 2, 3);

// The mean colour of the n x n block of pixels at (x, y), rounded.
QRgb BlockMean(const QImage& picture, int x, int y, int n) {
    int red = 0, green = 0, blue = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const QRgb c = picture.pixel(x + i, y + j);
            red += qRed(c);
            green += qGreen(c);
            blue += qBlue(c);
        }
    // Adding half the count before the integer division rounds to nearest instead of down: four
    // pixels whose reds sum to 10 give (10 + 2) / 4 = 3, where a plain 10 / 4 would give 2.
    const int count = n * n;
    return qRgb((red + count / 2) / count, (green + count / 2) / count, (blue + count / 2) / count);
}

// Draws at the zoom and brightness the scaler holds at the time of the call, so set both before.
// The clip is in zoomed map coordinates, which match view pixels here because the painter is not
// shifted.
QImage DrawView(TScaler& scaler, const TRect& clip, int width = 300, int height = 200) {
    QImage view(width, height, QImage::Format_RGB32);
    view.fill(Backdrop);
    QPainter painter(&view);
    scaler.DrawMap(painter, clip, TRect{0, 0, width, height}, false);
    return view;
}

class MapDrawingTest : public CalibrationTest {};

} // namespace

TEST(MapDrawArea, ClipAlignedScaledAndKeptOnThePicture) {
    struct Case {
        const char* what;
        // The clip is given as left, top, right, bottom, while the QRect target and source below
        // are x, y, width, height. The target is in zoomed pixels, the source in picture pixels.
        TRect clip;
        double zoom;
        bool plain;
        bool visible;
        QRect target, source;
    };
    // In the first case the clip's left edge 7 lies in picture pixel 2 (7 / 2.5 = 2.8), which
    // starts at 5 on the view. The right edge 107 lies in pixel 42, and the source of 42 pixels
    // runs from 2 to 43, so the target 5 to 110 covers the clip with whole picture pixels.
    const Case cases[] = {
        {"zoom 2.5 aligns to picture pixels",
         {7, 7, 107, 57},
         2.5,
         false,
         true,
         {5, 5, 105, 55},
         {2, 2, 42, 22}},
        {"plain copy of the block", {10, 20, 60, 50}, 1.0, true, true, {10, 20, 50, 30}, {10, 20, 50, 30}},
        {"plain copy cut at the picture",
         {180, 0, 260, 10},
         1.0,
         true,
         true,
         {180, 0, 20, 10},
         {180, 0, 20, 10}},
        {"beyond the right edge is cut",
         {190, 0, 230, 10},
         1.0,
         false,
         true,
         {190, 0, 10, 10},
         {190, 0, 10, 10}},
        {"wholly beyond the right edge", {210, 0, 260, 10}, 1.0, false, false, {}, {}},
        {"zoom 0.5", {10, 10, 60, 40}, 0.5, false, true, {10, 10, 50, 30}, {20, 20, 100, 60}},
        {"negative clip starts at 0", {-20, -20, 30, 30}, 2.0, false, true, {0, 0, 54, 54}, {0, 0, 27, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapDrawArea area;
        // Every case uses a picture of 200 x 100, so a clip starting at 210 finds nothing at zoom
        // 1, and one from 190 to 230 keeps 10 columns.
        ASSERT_EQ(MapDrawAreaFor(c.clip, c.zoom, c.plain, 200, 100, area), c.visible);
        if (!c.visible) continue;
        EXPECT_EQ(area.target, c.target);
        EXPECT_EQ(area.source, c.source);
    }
}

TEST_F(MapDrawingTest, PicturePixelsLandWhereTheZoomPutsThem) {
    TScaler scaler;
    *scaler.picture = Pattern(200, 120);
    for (const double zoom : {1.0, 2.0, 0.5, 2.5}) {
        SCOPED_TRACE(zoom);
        scaler.zoom = zoom;
        const TRect clip{13, 9, 251, 171};
        const QImage view = DrawView(scaler, clip);
        TMapDrawArea area;
        ASSERT_TRUE(MapDrawAreaFor(clip, zoom, zoom == 1.0, 200, 120, area));
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) {
                // The border tested is that of the target, not of the clip: aligning to whole
                // picture pixels can start the target before the clip, as 7 becomes 5 in the table
                // above.
                if (!area.target.contains(x, y)) {
                    ASSERT_EQ(view.pixel(x, y), Backdrop) << x << "," << y;
                    continue;
                }
                if (zoom < 1.0) {
                    // From the halving: the mean of the 2 x 2 picture pixels under the view pixel.
                    const int sx = area.source.left() + 2 * (x - area.target.left());
                    // Each view pixel stands for two picture rows and two columns at zoom 0.5: the
                    // one 3 to the right of the target's edge takes picture columns 6 and 7 after
                    // the source's edge.
                    const int sy = area.source.top() + 2 * (y - area.target.top());
                    ASSERT_EQ(view.pixel(x, y), BlockMean(*scaler.picture, sx, sy, 2)) << x << "," << y;
                    continue;
                }
                // A picture pixel (not a blend) next to the one the scaling puts there.
                const double kx = double(area.source.width()) / area.target.width();
                // The step is taken from the two rectangles, so it fits the area really drawn; a
                // source of 42 over a target of 105 gives 0.4. The 0.5 added below measures from
                // the centre of the view pixel.
                const double ky = double(area.source.height()) / area.target.height();
                const double px = area.source.left() + (x - area.target.left() + 0.5) * kx;
                const double py = area.source.top() + (y - area.target.top() + 0.5) * ky;
                const QRgb c = view.pixel(x, y);
                // The pattern's colour tells its own position: red holds the low eight bits of x,
                // green those of y, and blue the next four bits of x in its low half and of y in
                // its high half. Red 44 with a low half of 1 in blue means x = 44 + 256 = 300.
                const int sx = qRed(c) + ((qBlue(c) & 0x0F) << 8);
                const int sy = qGreen(c) + ((qBlue(c) >> 4) << 8);
                ASSERT_EQ(c, PatternAt(sx, sy));
                // Compares centres. At zoom 2, view offset 3 falls at 1.75 in the picture: pixel 1
                // (centre 1.5) and pixel 2 (centre 2.5) pass, pixel 3 (centre 3.5) fails. The
                // slack leaves room for the scaling to choose either neighbour.
                ASSERT_LE(std::abs(sx + 0.5 - px), 1.0) << x << "," << y;
                ASSERT_LE(std::abs(sy + 0.5 - py), 1.0) << x << "," << y;
            }
    }
}

TEST_F(MapDrawingTest, BrightnessComesFromACacheThatFollowsPictureAndBrightness) {
    TScaler scaler;
    *scaler.picture = Pattern(200, 120);
    const TRect clip{0, 0, 200, 120};
    scaler.brightness = 20;
    QImage view = DrawView(scaler, clip);
    EXPECT_EQ(view.pixel(50, 40), Brightened(PatternAt(50, 40), 20));
    EXPECT_EQ(view.pixel(50, 40), qRgb(50 + 51, 40 + 51, 0 + 51));
    // Brightness is a percentage of 255 added to each channel, then held within 0 to 255: -20
    // takes off 51, so 250 becomes 199, 3 stops at 0 and 128 becomes 77.
    EXPECT_EQ(Brightened(qRgb(250, 3, 128), -20), qRgb(199, 0, 77));
    EXPECT_EQ(Brightened(qRgb(250, 3, 128), 100), qRgb(255, 255, 255));

    // A changed picture is brightened again, not taken from the old cache.
    scaler.picture->setPixel(50, 40, qRgb(0, 0, 0));
    // The pixel was changed inside the same QImage object, so a cache that only compared the
    // picture's address would still show the old colour here.
    view = DrawView(scaler, clip);
    EXPECT_EQ(view.pixel(50, 40), qRgb(51, 51, 51));
    // So is a changed brightness.
    scaler.brightness = -10;
    view = DrawView(scaler, clip);
    // Black cannot get darker and stays 0, but a stale cache would still show 51. The next check
    // uses a pixel that is not black to see the new brightness itself.
    EXPECT_EQ(view.pixel(50, 40), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(100, 50), Brightened(PatternAt(100, 50), -10));
    // Back to 0: the picture itself.
    scaler.brightness = 0;
    view = DrawView(scaler, clip);
    EXPECT_EQ(view.pixel(100, 50), PatternAt(100, 50));
}

TEST_F(MapDrawingTest, PaletteAndBlackAndWhitePicturesDrawInTheirColours) {
    QImage grey(64, 32, QImage::Format_Indexed8);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.push_back(qRgb(i, i, i));
    grey.setColorTable(greys);
    // Column x gets index x * 4, at most 63 * 4 = 252, so it fits the byte. Column 20 is therefore
    // grey 80 at either zoom.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(x * 4);
    QImage mono(64, 32, QImage::Format_Mono);
    // Index 0 is white and 1 is black here, so the fill with 0 makes white paper and setPixel,
    // which takes an index in this format, draws black.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    // A block of 2 x 2 keeps the neighbours left of and above pixel (11, 6) black too. At zoom 2
    // the view pixel read, (22, 12), is the corner of that pixel nearest to them.
    for (const auto& [x, y] : {std::pair{10, 5}, {11, 5}, {10, 6}, {11, 6}})
        mono.setPixel(x, y, 1);
    for (const double zoom : {1.0, 2.0}) {
        TScaler scaler;
        scaler.zoom = zoom;
        *scaler.picture = grey;
        QImage view = DrawView(scaler, TRect{0, 0, 128, 64});
        EXPECT_EQ(view.pixel(ToPixel(20 * zoom), 3), qRgb(80, 80, 80));
        *scaler.picture = mono;
        scaler.brightness = 10;
        view = DrawView(scaler, TRect{0, 0, 128, 64});
        // Ten percent of 255 is 25.5, expected as 25 on black; white is already at its limit and
        // stays 255.
        EXPECT_EQ(view.pixel(ToPixel(11 * zoom), ToPixel(6 * zoom)), qRgb(25, 25, 25));
        EXPECT_EQ(view.pixel(ToPixel(30 * zoom), ToPixel(5 * zoom)), qRgb(255, 255, 255));
    }
}

TEST_F(MapDrawingTest, LargeMapDrawsTheVisibleRectangleOnly) {
    // A scanned map of 12000 x 9000 pixels, viewed 1600 x 1000 at 25 %, 100 % and 200 %.
    TScaler scaler;
    *scaler.picture = Pattern(12000, 9000);
    ASSERT_FALSE(scaler.picture->isNull());
    scaler.brightness = 30;
    for (const double zoom : {0.25, 1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        scaler.zoom = zoom;
        // Scrolled to the middle of the zoomed map.
        const int left = ToPixel(6000 * zoom) - 800;
        const int top = ToPixel(4500 * zoom) - 500;
        QImage view(1600, 1000, QImage::Format_RGB32);
        view.fill(Backdrop);
        QPainter painter(&view);
        // Shifts the painter so that the clip's corner, given in zoomed map coordinates, lands at
        // the view's (0, 0). At 25 % that corner is (700, 625) of a map of 3000 x 2250, so the map
        // still fills the view.
        painter.translate(-left, -top);
        scaler.DrawMap(painter, TRect{left, top, left + 1600, top + 1000}, TRect{0, 0, 1600, 1000}, false);
        painter.end();
        // The map's centre is at the view's centre, brightened; smoothing mixes
        // neighbours only, whose colours differ by one step per pixel.
        const QRgb centre = view.pixel(800, 500);
        const QRgb expected = Brightened(PatternAt(6000, 4500), 30);
        // The tolerance grows as the zoom shrinks, since one view pixel then mixes more picture
        // pixels: 17 at 25 %, 5 at 100 % and 3 at 200 %.
        EXPECT_NEAR(qRed(centre), qRed(expected), 4 / zoom + 1);
        EXPECT_NEAR(qGreen(centre), qGreen(expected), 4 / zoom + 1);
        // Opposite corners painted show that the drawing reaches the whole view and not only its
        // middle.
        EXPECT_NE(view.pixel(0, 0), Backdrop);
        EXPECT_NE(view.pixel(1599, 999), Backdrop);
    }
}

TEST_F(MapDrawingTest, ThinLinesOfAScanSurviveZoomingOut) {
    // A white scan with a 1-pixel black line each way, where dropping pixels
    // at 10 % and 5 % skips them (every 10th or 20th pixel taken, from the 5th or 10th).
    constexpr int LineX = 1013, LineY = 707;
    // 1013 leaves 3 when divided by 10 and 13 by 20, and 707 leaves 7 by both, so taking pixel 5
    // of every ten or 10 of every twenty misses both lines.
    QImage scan(2000, 1500, QImage::Format_RGB32);
    scan.fill(Qt::white);
    for (int y = 0; y < scan.height(); ++y)
        scan.setPixel(LineX, y, qRgb(0, 0, 0));
    for (int x = 0; x < scan.width(); ++x)
        scan.setPixel(x, LineY, qRgb(0, 0, 0));
    TScaler scaler;
    *scaler.picture = scan;
    for (const int brightness : {0, -20})
        for (const double zoom : {0.1, 0.05}) {
            SCOPED_TRACE(testing::Message() << zoom << " brightness " << brightness);
            scaler.zoom = zoom;
            scaler.brightness = static_cast<std::int16_t>(brightness);
            // The view is exactly the size of the zoomed scan, 200 x 150 or 100 x 75. A larger one
            // would show the dark backdrop, which the search for the darkest pixel would take for
            // a line.
            const int width = ToPixel(2000 * zoom), height = ToPixel(1500 * zoom);
            const QImage view = DrawView(scaler, TRect{0, 0, width, height}, width, height);
            const int paper = qRed(Brightened(qRgb(255, 255, 255), brightness));
            // The darkest red within two view pixels of where a line falls.
            auto darkest = [&](int fromX, int toX, int fromY, int toY) {
                // Red alone is enough because the scan is black and white. The loops stay inside
                // the view, and a range with no pixel in it returns 255.
                int least = 255;
                for (int y = std::max(fromY, 0); y <= std::min(toY, height - 1); ++y)
                    for (int x = std::max(fromX, 0); x <= std::min(toX, width - 1); ++x)
                        least = std::min(least, qRed(view.pixel(x, y)));
                return least;
            };
            const int lineX = ToPixel(LineX * zoom), lineY = ToPixel(LineY * zoom);
            // Every row and every column still crosses its line, unbroken...
            for (int y = 0; y < height; ++y)
                if (std::abs(y - lineY) > 2) {
                    // Rows close to the horizontal line are left out, as that line would darken
                    // them even if the vertical one were lost. One black pixel averaged over 20
                    // white ones' width lowers 255 by about 12, so a drop of 4 is easily met by
                    // averaging.
                    ASSERT_LE(darkest(lineX - 2, lineX + 2, y, y), paper - 4) << "row " << y;
                }
            for (int x = 0; x < width; ++x)
                if (std::abs(x - lineX) > 2) {
                    ASSERT_LE(darkest(x, x, lineY - 2, lineY + 2), paper - 4) << "column " << x;
                }
            // ...and away from the lines the paper stays paper.
            EXPECT_EQ(darkest(0, lineX - 4, 0, lineY - 4), paper);
            // Staying 4 pixels off each line leaves room for its smoothed edge, so the paper can
            // be compared exactly.
            EXPECT_EQ(darkest(lineX + 4, width - 1, lineY + 4, height - 1), paper);
        }
}

TEST_F(MapDrawingTest, MapNameAndSize) {
    TScaler scaler;
    int w = -1, h = -1;
    EXPECT_EQ(scaler.GetMapName(), "");
    EXPECT_FALSE(scaler.GetMapSize(w, h, true));
    *scaler.picture = Pattern(200, 120);
    // Only the last extension is dropped, and a backslash is part of the name, not a folder
    // separator.
    for (const auto& [path, name] :
         std::vector<std::pair<std::string, std::string>>{{"/maps/sheet 12.jpg", "sheet 12"},
                                                          {"a.b.png", "a.b"},
                                                          {"C:/cartes/Mont Blanc.tif", "Mont Blanc"},
                                                          {"/maps/my\\walk.png", "my\\walk"}}) {
        scaler.picturePath = path;
        EXPECT_EQ(scaler.GetMapName(), name);
    }
    scaler.zoom = 2.5;
    ASSERT_TRUE(scaler.GetMapSize(w, h, false));
    EXPECT_EQ(QSize(w, h), QSize(200, 120));
    // The last argument chooses the zoomed size: 200 x 120 at 2.5 gives 500 x 300, while false
    // above ignores the zoom.
    ASSERT_TRUE(scaler.GetMapSize(w, h, true));
    EXPECT_EQ(QSize(w, h), QSize(500, 300));

    TScaler other;
    other.picturePath = "kept.png";
    // Only the picture is taken over; the path of the receiving scaler stays. Passing null empties
    // the picture, but the image object remains and can still be asked whether it is null.
    other.AssignBitmap(&scaler);
    EXPECT_EQ(*other.picture, *scaler.picture);
    EXPECT_EQ(other.picturePath, "kept.png");
    other.AssignBitmap(nullptr);
    EXPECT_TRUE(other.picture->isNull());
}
