// The route map on any canvas: which part of the map each fit mode frames, the
// fixed scale, the corridor, the corners handed to exporters, and the document
// left as it was whatever path the drawing leaves by.
#include "output_test_support.h"

#include "foundation/print_params.h"
#include "output/corridor.h"
#include "output/route_map.h"
#include "route/canvas.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// Checks the framing and drawing of a route map by painting it into an image in memory and reading
// pixels back. PrintExtent is asked alone for the rectangle a fit mode frames, while tests of what
// reaches the paper go through the fixture's Draw, which ends in DrawRouteMap. The fixture's route
// is shared state: a test adds points, sets the scaler or the options, and only then asks for a
// frame or a drawing. Points are given in picture pixels, one metre each, on a picture of 1000 x
// 800. Corridor helpers are tested at the end, two of them on bare coordinates without a route.
const QRgb Paper = qRgb(255, 255, 255);

// Expected frames are built from the route's own extent, so the tests judge what PrintExtent makes
// of that extent and not the extent itself.
TRect Extent(TRoute& route, bool selection = false) {
    TRect r;
    route.PixelExtent(r, selection);
    return r;
}

class RouteMapTest : public OutputTest {
protected:
    // Starts from an image full of Paper, so a pixel of another colour proves that something was
    // drawn there. The canvas takes the route's own scaler, the same one whose zoom and frame some
    // tests compare afterwards. The default size has the picture's 5:4 shape, so the whole map
    // fills it without a white border. Result and corners may be left null.
    QImage Draw(const TPrintParams& params, int width = 400, int height = 320, bool* result = nullptr,
                TCalPointList* corners = nullptr) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Paper);
        QPainter painter(&image);
        TCanvas canvas(painter, &route.Scaler);
        const bool ok = DrawRouteMap(route, &canvas, width, height, params, corners);
        if (result) *result = ok;
        return image;
    }
};

TEST_F(RouteMapTest, EachFitModeFramesItsPartOfTheMap) {
    AddPoint(200, 100);
    // With this point the route's right side lies past 1000, so route, map and their union have
    // different right edges. Without it the route-and-map case could not expect r.right.
    AddPoint(1300, 600); // beyond the picture's right edge
    AddPoint(400, 500, 0.0f, true);
    const TRect r = Extent(route);
    const TRect m{0, 0, 1000, 800};
    TRect onPicture;
    route.PixelExtentInBitmap(onPicture);
    TRect section2;
    route.SectionPixelExtent(section2, 2);
    TRect part1;
    route.PixelExtentInPart(part1, 1, 2);

    // Mode 7 is none of the named modes and must fall back to the whole map. The route-on-map
    // frame is cut to the picture, 0 to 1000 by 0 to 800, while route-and-map takes the outer edge
    // of both.
    struct Case {
        std::uint8_t mode;
        TRect expected;
    } cases[] = {
        {TPrintParams::fmRoute, r},
        {TPrintParams::fmMap, m},
        {TPrintParams::fmRouteAndMap, {std::min(r.left, 0), std::min(r.top, 0), r.right, 800}},
        {TPrintParams::fmRouteOnMap,
         {std::max(onPicture.left, 0), std::max(onPicture.top, 0), std::min(onPicture.right, 1000),
          std::min(onPicture.bottom, 800)}},
        {TPrintParams::fmPart, part1},
        {TPrintParams::fmSection, section2},
        {7, m},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintExtent(route, FitParams(c.mode, 1, 2, 2)), c.expected) << "fit mode " << int(c.mode);
    // These two guard the cases above: the route does pass the picture's edge, and section 2
    // differs from the whole route, so neither case can pass by framing the wrong thing.
    EXPECT_GT(r.right, 1000);
    EXPECT_NE(section2, r);
}

TEST_F(RouteMapTest, SelectionModeFramesFirstToLastSelected) {
    AddPoint(100, 100);
    AddPoint(200, 150);
    AddPoint(900, 700);
    // The third point stays unselected, so the frame has to end left of its x of 900.
    route.Points.front().Selected = true;
    std::next(route.Points.begin())->Selected = true;
    TPrintParams params;
    params.FitMode = TPrintParams::fmSelection;
    const TRect framed = PrintExtent(route, params);
    EXPECT_EQ(framed, Extent(route, true));
    EXPECT_LT(framed.right, 900);
}

TEST_F(RouteMapTest, MarginGrowsOrEmptiesTheFrame) {
    AddPoint(300, 300);
    AddPoint(500, 400);
    const TRect r = Extent(route);
    TPrintParams params;
    params.Margin = 25;
    EXPECT_EQ(PrintExtent(route, params), (TRect{r.left - 25, r.top - 25, r.right + 25, r.bottom + 25}));
    // Each side moves in by one pixel more than half the width, so the sides cross. With a width
    // of 200 the margin is -101, and 202 pixels are taken from 200.
    params.Margin = -(r.Width() / 2 + 1);
    EXPECT_TRUE(PrintExtent(route, params).IsEmpty());
}

TEST_F(RouteMapTest, RouteOnMapWithEveryPointOffThePictureIsEmptyWithoutMargin) {
    AddPoint(1500, 1200);
    AddPoint(1700, 1300);
    TPrintParams params;
    params.FitMode = TPrintParams::fmRouteOnMap;
    EXPECT_TRUE(PrintExtent(route, params).IsEmpty());
    // The empty frame sits at the origin, so a margin of 10 turns it into -10 to 10 both ways.
    params.Margin = 10;
    EXPECT_EQ(PrintExtent(route, params), (TRect{-10, -10, 10, 10}));
}

TEST_F(RouteMapTest, OnlyWholeRouteModesFrameTheTrips) {
    AddPoint(100, 100);
    AddPoint(200, 200);
    route.Trips.emplace_back();
    TRoute& trip = route.Trips.back();
    trip.IsTrip = true;
    // The trip gets the document's frame corners too, so a position falls on the same pixel in
    // both. Corners written directly count only after Recalculate.
    MakeUtmFrame(trip.Scaler, 400000, 5000000, 1000); // a trip is read onto the document's calibration
    for (int i = 0; i < 3; ++i)
        trip.Scaler.frame[i] = route.Scaler.frame[i];
    trip.Scaler.Recalculate();
    // These land on pixels (600, 600) and (700, 700), well beyond the document's own points, which
    // end at 200. A frame that takes in the trip must therefore reach 700 plus the margin of 5.
    trip.Points.push_back(PointAt(400000 + 600, 5001000 - 600));
    trip.Points.push_back(PointAt(400000 + 700, 5001000 - 700));
    route.RecalcScreen();

    for (std::uint8_t mode = 0; mode <= 6; ++mode) {
        TPrintParams params = FitParams(mode, 1, 1, 1);
        params.Margin = 5;
        const TRect without = PrintExtent(route, params);
        params.OtherRoutes = true;
        const TRect with = PrintExtent(route, params);
        if (params.FitsWholeRoute())
            EXPECT_GE(with.bottom, 700 + 5) << "fit mode " << int(mode);
        else
            EXPECT_EQ(with, without) << "fit mode " << int(mode);
    }
    // Framing lends the document's picture to the trip's scaler for a while; afterwards the trip
    // must hold a null picture again.
    EXPECT_TRUE(trip.Scaler.picture->isNull()) << "the trip gave the borrowed picture back";
}

TEST_F(RouteMapTest, EmptyDocumentWithoutPictureDrawsNothing) {
    *route.Scaler.picture = QImage();
    TPrintParams params;
    params.FixedScale = true;
    bool ok = false;
    const QImage image = Draw(params, 200, 100, &ok);
    EXPECT_TRUE(ok);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), Paper) << x << ", " << y;
}

TEST_F(RouteMapTest, FixedScaleFitsOrOverflowsTheCanvas) {
    AddPoint(100, 100);
    TPrintParams params;
    params.FitMode = TPrintParams::fmMap;
    params.FixedScale = true;
    params.MapScale = 25000;
    params.ShowTitle = false;
    params.CmPerPixelX = params.CmPerPixelY = 0.01; // 1000 m at 1:25000 = 4 cm = 400 pixels
    // At 0.4 output pixels per picture pixel the map takes 400 x 320. The second case fits
    // exactly, the third is too narrow and the fourth too low.
    struct Case {
        int width, height;
        bool fits;
    } cases[] = {{500, 400, true}, {400, 320, true}, {300, 400, false}, {500, 300, false}};
    for (const Case& c : cases) {
        // Starts with the wrong answer, so the check fails if the drawing does not report a
        // result.
        bool ok = !c.fits;
        const QImage image = Draw(params, c.width, c.height, &ok);
        EXPECT_EQ(ok, c.fits) << c.width << " x " << c.height;
        // The frame of 400 x 320 is centred: its middle shows the picture's middle.
        EXPECT_EQ(image.pixel(c.width / 2 - 5, c.height / 2 - 5), MapPattern(1000, 800).pixel(495, 395))
            << c.width << " x " << c.height;
    }
}

TEST_F(RouteMapTest, ScaleTextIsDrawnOnlyAtFixedScale) {
    TPrintParams params;
    params.FitMode = TPrintParams::fmMap;
    params.ShowTitle = false;
    params.CmPerPixelX = params.CmPerPixelY = 0.01;
    params.MapScale = 25000;
    // The map is 320 rows high and centred on 400, so it covers rows 40 to 359. Counting from row
    // 361 sees the white strip below it.
    const auto inkBelowMap = [](const QImage& image) {
        int ink = 0;
        for (int y = 361; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != Paper;
        return ink;
    };
    // Filling the page also gives a map of 400 x 320, so both drawings place it alike and the text
    // alone can make the difference.
    const QImage filled = Draw(params, 400, 400);
    EXPECT_EQ(inkBelowMap(filled), 0);
    params.FixedScale = true;
    EXPECT_GT(inkBelowMap(Draw(params, 400, 400)), 0);
}

TEST_F(RouteMapTest, DocumentIsAsBeforeAfterDrawing) {
    AddPoint(100, 100);
    AddPoint(300, 200);
    AddPoint(600, 500);
    route.Scaler.zoom = 0.5;
    route.RecalcScreen();
    // The current point is selected along with the last one, which leaves the first as the sole
    // unselected point; the loop below relies on that.
    auto second = std::next(route.Points.begin());
    route.SetCurrent(second);
    route.Points.back().Selected = true; // two selected points
    std::vector<TPixelPos> screens;
    for (const TWayPoint& p : route.Points)
        screens.push_back(p.Screen);

    // A corridor and a fixed scale are both on, so that the drawing has to work with a scale and a
    // clip of its own before putting the document's zoom, selection and screen positions back.
    TPrintParams params;
    params.Corridor = 50;
    params.FixedScale = true;
    Draw(params);

    EXPECT_DOUBLE_EQ(route.Scaler.zoom, 0.5);
    EXPECT_EQ(route.Current, second);
    int i = 0;
    for (const TWayPoint& p : route.Points) {
        EXPECT_DOUBLE_EQ(p.Screen.x, screens[i].x);
        EXPECT_DOUBLE_EQ(p.Screen.y, screens[i].y);
        EXPECT_EQ(p.Selected, i != 0) << i;
        ++i;
    }
}

TEST_F(RouteMapTest, FailureWhileDrawingLeavesTheDocumentOnItsOwnCalibration) {
    GetOptions().AlwaysPrintClusteredBitmap = true; // the bands report progress
    AddPoint(100, 100);
    AddPoint(300, 200);
    route.Scaler.zoom = 2.0;
    route.RecalcScreen();
    const TPixelPos before = route.Points.front().Screen;
    const double frameX = route.Scaler.frame[0].x;

    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter, &route.Scaler);
    // Throws out of the progress report in the middle of the drawing, so the document's scaler can
    // be restored only while the exception unwinds.
    ThrowingProgress failing;
    TPrintParams params;
    EXPECT_THROW(DrawRouteMap(route, &canvas, 300, 200, params, nullptr, failing), std::runtime_error);

    EXPECT_DOUBLE_EQ(route.Scaler.zoom, 2.0);
    EXPECT_DOUBLE_EQ(route.Scaler.frame[0].x, frameX);
    EXPECT_DOUBLE_EQ(route.Points.front().Screen.x, before.x);
    EXPECT_DOUBLE_EQ(route.Points.front().Screen.y, before.y);
}

TEST_F(RouteMapTest, CalibrationFrameStaysOnTheMapPicture) {
    // The axis frame moved 100 pixels in, so that its Y axis runs on beyond the
    // picture's top edge: on a page taller than the map it would cross the white margin.
    for (TPixelPos& corner : route.Scaler.frame) {
        corner.x += 100;
        corner.y -= 100;
    }
    route.Scaler.Recalculate();
    GetOptions().ShowRef = true;
    AddPoint(300, 300);
    AddPoint(700, 500);
    // At full size the 800 map rows are centred on 1200, leaving 200 white rows above and 200
    // below.
    const QImage page = Draw(FitParams(TPrintParams::fmMap, 1, 1, 1), 1000, 1200); // map rows 200 to 999
    const auto red = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                count += page.pixel(x, y) == qRgb(255, 0, 0);
        return count;
    };
    EXPECT_GT(red(200, 1000), 0) << "the frame on the map";
    EXPECT_EQ(red(0, 200), 0) << "nothing of it in the top margin";
    EXPECT_EQ(red(1000, 1200), 0) << "nor in the bottom margin";
    EXPECT_EQ(page.pixel(500, 100), Paper);
}

TEST_F(RouteMapTest, CornersGiveTheMapPositionsOfTheOutputCorners) {
    AddPoint(100, 100);
    TPrintParams params;
    params.FitMode = TPrintParams::fmMap;
    TCalPointList corners;
    Draw(params, 500, 400, nullptr, &corners); // the picture's 1000 x 800 at half size
    ASSERT_EQ(corners.size(), 4u);
    // Order is top left, top right, bottom left, bottom right: first the output pixel, then the
    // map position. Northing falls downwards, from 5001000 to 5000200 over the 800 picture rows.
    const double expected[4][4] = {{0, 0, 400000, 5001000},
                                   {500, 0, 401000, 5001000},
                                   {0, 400, 400000, 5000200},
                                   {500, 400, 401000, 5000200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(corners[i].first.x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(corners[i].first.y, expected[i][1]) << i;
        EXPECT_NEAR(corners[i].second.x, expected[i][2], 2.0) << i;
        EXPECT_NEAR(corners[i].second.y, expected[i][3], 2.0) << i;
        EXPECT_EQ(corners[i].second.gridType, GridUTM);
    }
}

TEST_F(RouteMapTest, CorridorShowsThePictureOnlyAlongTheRoute) {
    AddPoint(100, 400);
    AddPoint(900, 400);
    TPrintParams params;
    params.FitMode = TPrintParams::fmMap;
    params.ShowTitle = false;
    params.MapOnly = true;
    params.Corridor = 40;                        // metres: a band of 28 picture metres either side
    const QImage image = Draw(params, 500, 400); // half size: 19 pixels
    // The route runs along picture row 400, which is output row 200. Twelve rows below it the
    // picture shows, thirty rows below it the paper does.
    EXPECT_NE(image.pixel(250, 200 + 12), Paper);
    EXPECT_EQ(image.pixel(250, 200 + 30), Paper);
    EXPECT_EQ(image.pixel(250, 50), Paper);
    params.Corridor = 0;
    EXPECT_NE(Draw(params, 500, 400).pixel(250, 50), Paper);
}

// The offset is the segment's direction turned a quarter and stretched to the given width: (3, 4)
// has length 5, so width 10 gives (-8, 6). Points are cut to whole pixels first, so (1.2, 1.7) and
// (1.9, 1.1) both become (1, 1) and have no direction. A refused segment leaves the band
// untouched; an accepted one replaces it with four corners, out along one side and back along the
// other.
TEST(Corridor, OffsetsAndBands) {
    QPoint o;
    EXPECT_TRUE(CorridorOffset({0, 0}, {10, 0}, 5, o));
    EXPECT_EQ(o, QPoint(0, 5));
    EXPECT_TRUE(CorridorOffset({0, 0}, {0, 10}, 5, o));
    EXPECT_EQ(o, QPoint(-5, 0));
    EXPECT_TRUE(CorridorOffset({0, 0}, {3, 4}, 10, o));
    EXPECT_EQ(o, QPoint(-8, 6));
    EXPECT_FALSE(CorridorOffset({1.2, 1.7}, {1.9, 1.1}, 5, o)) << "the same pixel";

    std::vector<QPoint> band{{7, 7}};
    EXPECT_FALSE(CorridorSegment({4, 4}, {4.5, 4.9}, 3, band));
    EXPECT_EQ(band, (std::vector<QPoint>{{7, 7}}));
    ASSERT_TRUE(CorridorSegment({10, 20}, {30, 20}, 4, band));
    EXPECT_EQ(band, (std::vector<QPoint>{{10, 24}, {30, 24}, {30, 16}, {10, 16}}));
}

TEST_F(RouteMapTest, CorridorRegionHasNoBandIntoASectionStart) {
    AddPoint(100, 100);
    AddPoint(300, 100);
    AddPoint(300, 300, 0.0f, true);
    AddPoint(300, 300); // the same pixel: a disc, no band
    const QRegion region = BuildCorridorRegion(route, 10);
    EXPECT_TRUE(region.contains(QPoint(200, 105)));          // band of the first segment
    EXPECT_TRUE(region.contains(QPoint(305, 305)));          // disc of the section start
    // Three pixels beside the line from the second point to the section start, and far from any
    // disc: a band joining the sections would contain it.
    EXPECT_FALSE(region.contains(QPoint(300 - 3, 200)));     // no band into the section
    // Six pixels off both ways is a distance of about 8.5, inside the radius of 10; eight both
    // ways is about 11.3, outside it.
    EXPECT_TRUE(region.contains(QPoint(100 - 6, 100 - 6)));  // inside the first point's disc
    EXPECT_FALSE(region.contains(QPoint(100 - 8, 100 - 8))); // outside its circle
    EXPECT_TRUE(BuildCorridorRegion(TRoute(), 10).isEmpty());
}

} // namespace
