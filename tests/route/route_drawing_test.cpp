/*
 * Draws a TRoute onto a test canvas and judges the result by changed pixels or by the rectangles
 * the trace calls collect. Points are given screen places directly, so nothing has to be projected
 * from the map. Each test fills only the parts of the route it needs, then runs the Draw or Trace
 * call in a lambda handed to the helper that supplies the canvas.
 */
#include "drawing_test_support.h"
#include "route/route.h"

namespace {

class RouteDrawingTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
        // Set after the base SetUp, so that pen widths and switches are the same at the start of
        // each test here.
        GetOptions().RoutePalette = 0;
        GetOptions().PenWidth = 3;
        GetOptions().TripPenWidth = 3;
        GetOptions().ShowRef = false;
        GetOptions().RouteTransparent = false;
    }
    // A point at a screen place; its map place does not matter to drawing.
    static TWayPoint ScreenPoint(double x, double y) {
        TWayPoint p;
        p.Screen = {x, y};
        return p;
    }
    static TRoute Line(double y, TColor colour) {
        TRoute trip;
        trip.IsTrip = true;
        trip.Points = {ScreenPoint(50, y), ScreenPoint(350, y)};
        trip.Points.front().SectionStart = true;
        trip.SetColor(colour);
        return trip;
    }
    TRoute route;
};

// The first trip is painted last, over the second.
TEST_F(RouteDrawingTest, TripsFromLastToFirst) {
    // Colours hold red in the low byte: the first trip is red and the second blue on the same
    // line, so a red pixel halfway means the first lies on top.
    route.Trips = {Line(150, 0x0000FF), Line(150, 0xFF0000)};
    const Painted painted = Paint([&](TCanvas& canvas) { route.Draw(&canvas); }, &route.Scaler);
    const QColor middle = painted.At(200, 150);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.blue(), 50);
}

TEST_F(RouteDrawingTest, ReleveBeaconsAndMobilesWithoutPoints) {
    TReleve releve;
    releve.Points = {ScreenPoint(50, 50), ScreenPoint(200, 50)};
    route.Releves.push_back(releve);
    EXPECT_GT(Paint([&](TCanvas& canvas) { route.Draw(&canvas); }, &route.Scaler).ChangedPixels(), 0);

    // Each kind is removed before the next is added, so changed pixels can come from one kind
    // alone.
    route.Releves.clear();
    route.BaliseSets[0].Points.push_back(ScreenPoint(100, 100));
    route.BaliseSets[0].Visible = false;
    EXPECT_EQ(Paint([&](TCanvas& canvas) { route.Draw(&canvas); }, &route.Scaler).ChangedPixels(), 0);
    route.BaliseSets[0].Points[0].Selected = true; // a selected beacon shows even in a hidden set
    EXPECT_GT(Paint([&](TCanvas& canvas) { route.Draw(&canvas); }, &route.Scaler).ChangedPixels(), 0);

    route.BaliseSets[0].Points.clear();
    route.Mobiles.push_back(ScreenPoint(300, 200));
    EXPECT_GT(Paint([&](TCanvas& canvas) { route.Draw(&canvas); }, &route.Scaler).ChangedPixels(), 0);
}

TEST_F(RouteDrawingTest, ReleveIndexOutsideDrawsNothing) {
    TReleve releve;
    releve.Points = {ScreenPoint(50, 50), ScreenPoint(200, 50)};
    route.Releves.push_back(releve);
    // With one releve the sole valid index is 0; -1 and 1 lie just outside either end.
    for (int index : {-1, 1})
        EXPECT_TRUE(
            Collect([&](TCanvas& c, std::vector<TRect>* r) { route.TraceReleve(&c, index, r); }).empty());
    EXPECT_FALSE(Collect([&](TCanvas& c, std::vector<TRect>* r) { route.TraceReleve(&c, 0, r); }).empty());
}

// The selection feedback draws the square and both adjoining segments; twice erases it.
TEST_F(RouteDrawingTest, SelectionXorTwiceErases) {
    route.Points = {ScreenPoint(50, 100), ScreenPoint(200, 100), ScreenPoint(350, 100)};
    // With the middle point selected, x 120 lies on the segment from 50 to 200 and x 280 on the
    // one from 200 to 350.
    std::next(route.Points.begin())->Selected = true;
    // The caller chooses the pen; XOR with white shows on any background.
    const Painted once = Paint([&](TCanvas& canvas) {
        canvas.SetPenColor(0xFFFFFF);
        route.TraceSelectionXor(&canvas);
    });
    EXPECT_TRUE(once.Changed(120, 100));
    EXPECT_TRUE(once.Changed(280, 100));
    // Both passes need the same canvas and pen, since XOR with one value twice restores the pixel.
    const Painted twice = Paint([&](TCanvas& canvas) {
        canvas.SetPenColor(0xFFFFFF);
        route.TraceSelectionXor(&canvas);
        route.TraceSelectionXor(&canvas);
    });
    EXPECT_EQ(twice.ChangedPixels(), 0);
}

TEST_F(RouteDrawingTest, PointRedrawsCollectWhatTheyPaint) {
    route.Points = {ScreenPoint(50, 100), ScreenPoint(200, 100), ScreenPoint(350, 100)};
    // The current point is an iterator into Points, so the points have to be in place first.
    route.SetCurrent(std::next(route.Points.begin()));
    EXPECT_TRUE(CollectedRectsCoverPainting(
        [&](TCanvas& c, std::vector<TRect>* r) { route.TracePoint(&c, route.Current, 1, r); },
        &route.Scaler));
}

} // namespace
