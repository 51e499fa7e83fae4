/*
 * Draws small sets of points through the trace visitors on a test canvas and checks the pixels
 * that changed, the rectangles collected or the runs recorded. The visitors take their points one
 * at a time and carry state from one to the next, so tests build a fresh visitor inside Paint and
 * walk it over the points in order. Sizes, colours and palettes come from the global options,
 * which SetUp gives known values and a test alters before it paints. The second fixture adds the
 * layout and points of an altitude curve, whose visitor gets Finish before its runs are read.
 */
#include "route/trace_visitors.h"

#include "drawing_test_support.h"
#include "foundation/geometry.h"
#include "route/range_palette.h"
#include "route/route.h"

namespace {

class TraceVisitorsTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        // Colours are written blue, green, red from the high byte down, so 0x0000FF is red and
        // 0x00FFFF yellow, as the pixel checks below expect. The current point gets its own colour
        // and a larger size, so a single pixel tells which of two overlapping markers lies on top.
        TOptions& o = GetOptions();
        o.RouteTransparent = false;
        o.RoutePalette = pmNone;
        o.PenWidth = 3;
        o.PointSize = 2;
        o.CurrentPointSize = 4;
        o.PointColor = 0x0000FF;
        o.CurrentPointColor = 0x00FFFF;
    }
    // The visitor lives for one walk over the points. It joins a point to the one visited before
    // it, so a visitor kept for a second walk could draw a line from the end of the first walk
    // back to its start.
    static void Trace(TCanvas& canvas, std::vector<TWayPoint>& points, TRoute* route,
                      TColor colour = 0xFF0000) {
        TVisitorTraceRoute v(canvas, colour, route, 3);
        for (TWayPoint& p : points)
            v.Visit(p);
    }
};

TEST_F(TraceVisitorsTest, NoLineIntoASectionStart) {
    std::vector<TWayPoint> points{ScreenAt(50, 50), ScreenAt(150, 50)};
    EXPECT_GT(Paint([&](TCanvas& c) { Trace(c, points, nullptr); }).ChangedPixels(), 0);
    // The same two points gave a line just before. With the flag the count has to fall to zero,
    // which also shows that this visitor paints no marker at the points themselves.
    points[1].SectionStart = true;
    EXPECT_EQ(Paint([&](TCanvas& c) { Trace(c, points, nullptr); }).ChangedPixels(), 0);
}

TEST_F(TraceVisitorsTest, OwnColourThenPaletteAgain) {
    GetOptions().RoutePalette = pmSlopes;
    TRoute route;
    std::vector<TWayPoint> points{ScreenAt(20, 50), ScreenAt(120, 50), ScreenAt(220, 50)};
    // A point's own colour belongs to the piece that ends at it: the piece from x 20 to 120 is
    // green at its middle, 70, and the piece from 120 to 220 is back to the palette at 170.
    points[1].Color = 0x00FF00;
    // Flat pieces: the slope palette's colour at 0 %.
    const QColor flat = ToQColor(GetSlopePalette()->GetColor(0.0));
    const Painted painted = Paint([&](TCanvas& c) { Trace(c, points, &route); });
    EXPECT_EQ(painted.At(70, 50), QColor(Qt::green));
    EXPECT_EQ(painted.At(170, 50), flat);

    route.IsTrip = true; // trips ignore the palette
    // The slope palette is still switched on here, so red at 170 has to come from the colour
    // handed to the visitor, 0x0000FF.
    const Painted trip = Paint([&](TCanvas& c) { Trace(c, points, &route, 0x0000FF); });
    EXPECT_EQ(trip.At(170, 50), QColor(Qt::red));
}

TEST_F(TraceVisitorsTest, SegmentsAcrossTheWindowAreDrawnOthersSkipped) {
    // Both ends outside the 400 x 300 picture, crossing it.
    EXPECT_TRUE(SegmentVisible(TRect{0, 0, 400, 300}, -100, 150, 500, 160, 3));
    // Both ends lie at least 10 pixels above the top edge, more than the tolerance of 3, so the
    // segment is turned down although it spans the whole width.
    EXPECT_FALSE(SegmentVisible(TRect{0, 0, 400, 300}, -100, -10, 500, -20, 3));
    EXPECT_TRUE(SegmentVisible(TRect{0, 0, 400, 300}, -100, -2, 500, -2, 3)); // within the pen tolerance
    EXPECT_TRUE(SegmentVisible(TRect{0, 0, 400, 300}, 10, 10, 500, 500, 3));
    // The visitor must not judge by the end points alone: neither of them is on the picture, yet
    // the line between them is.
    std::vector<TWayPoint> crossing{ScreenAt(-100, 150), ScreenAt(500, 160)};
    EXPECT_GT(Paint([&](TCanvas& c) { Trace(c, crossing, nullptr); }).ChangedPixels(), 0);
}

// Segments far from the rectangle are turned down before the edge
// intersections: the answer must stay that of the intersections, also for
// segments ending just inside and just outside twice the tolerance.
TEST_F(TraceVisitorsTest, QuickRejectionAgreesWithTheEdgeIntersections) {
    const TRect r{0, 0, 400, 300};
    // The plain answer to compare with: the segment is tried against the four sides and one
    // diagonal, and the first hit within the tolerance t decides. The call needs x and y, but
    // their values are not read here.
    const auto byEdges = [&](int x1, int y1, int x2, int y2, double t) {
        const double l = r.left, tp = r.top, rt = r.right, b = r.bottom;
        const double edges[5][4] = {
            {l, tp, rt, tp}, {l, tp, l, b}, {l, b, rt, b}, {rt, tp, rt, b}, {l, tp, rt, b}};
        for (const auto& e : edges) {
            double x = 0, y = 0;
            if (qorUtil::IntersectSegments(e[0], e[1], e[2], e[3], x1, y1, x2, y2, x, y, t)) return true;
        }
        return false;
    };
    // Both outcomes are counted because the agreement would prove little if the segments all gave
    // the same answer: a function returning a constant would then pass too.
    int crossing = 0;
    int rejected = 0;
    for (const double t : {0.0, 3.0, 8.0}) {
        // Negative d moves the segments towards or into the rectangle, positive d away from it.
        // The range goes past twice the largest tolerance, 2 * 8 = 16. For d = 10 the first
        // segment runs from x -15 to -10, so it ends 10 pixels left of the rectangle: further than
        // twice the tolerance of 3, nearer than twice the tolerance of 8.
        for (int d = -30; d <= 30; ++d) {
            // Short segments beside each side, at d pixels from it, and a long
            // one passing a corner.
            const int segments[][4] = {{-d - 5, 100, -d, 140},     {400 + d, 100, 405 + d, 140},
                                       {100, -d - 5, 140, -d},     {100, 300 + d, 140, 305 + d},
                                       {-d - 50, -d, -d, -d - 50}, {-d - 50, 150, -d - 20, 150}};
            for (const auto& s : segments) {
                const bool expected = byEdges(s[0], s[1], s[2], s[3], t);
                // This one expectation serves 3 * 61 * 6 = 1098 combinations, so the message has
                // to carry the coordinates and the tolerance.
                EXPECT_EQ(SegmentCrossesRect(r, s[0], s[1], s[2], s[3], t), expected)
                    << s[0] << "," << s[1] << " " << s[2] << "," << s[3] << " t=" << t;
                (expected ? crossing : rejected)++;
            }
        }
    }
    EXPECT_GT(crossing, 0);
    EXPECT_GT(rejected, 0);
}

TEST_F(TraceVisitorsTest, PenModeIsPutBack) {
    GetOptions().RouteTransparent = true;
    Paint([&](TCanvas& c) {
        // Xor is neither of the modes the visitors choose here, Mask and Copy, so finding it again
        // shows that it was restored and not just left alone. The inner braces end a visitor's
        // life before the check, since its destructor does the restoring.
        c.SetPenMode(TPenMode::Xor);
        {
            TVisitorTraceRoute v(c, 0, nullptr, 2);
            EXPECT_EQ(c.PenMode(), TPenMode::Mask);
        }
        EXPECT_EQ(c.PenMode(), TPenMode::Xor);
        {
            TVisitorTraceBalises unselected(c, false);
            EXPECT_EQ(c.PenMode(), TPenMode::Mask);
        }
        // Selected beacons are drawn opaque even though the transparent option is on.
        TVisitorTraceBalises selected(c, true);
        EXPECT_EQ(c.PenMode(), TPenMode::Copy);
    });
}

TEST_F(TraceVisitorsTest, CurrentPointDrawnLastInTheCurrentStyle) {
    // The current point is visited first and its neighbour, 3 pixels to the right, after it, so
    // drawing in visiting order would leave the neighbour on top. The current marker reaches 4
    // pixels from x 100 and so covers 103.
    std::vector<TWayPoint> points{ScreenAt(100, 100), ScreenAt(103, 100), ScreenAt(200, 100)};
    const Painted painted = Paint([&](TCanvas& c) {
        // No closing call is made: what the visitor holds back has to be painted by the time its
        // destructor has run, which is still inside Paint.
        TVisitorTracePoints v(c, &points[0]);
        for (TWayPoint& p : points)
            v.Visit(p);
    });
    // The current point's larger square in the current colour lies over its neighbour.
    EXPECT_EQ(painted.At(103, 100), QColor(Qt::yellow));
    EXPECT_EQ(painted.At(200, 100), QColor(Qt::red));
    const Painted none = Paint([&](TCanvas& c) {
        TVisitorTracePoints v(c, nullptr);
        v.Visit(points[2]);
    });
    EXPECT_EQ(none.At(100, 100), QColor(kBackground));
}

// The markers of the points that draw nothing else are filled together; the
// pass still gives the pixels of each point drawn in turn: a marker over the
// label of the point before it, a label over the markers before it, with
// names, altitudes, notes, symbols and selections among crowded points.
TEST_F(TraceVisitorsTest, ThePointsPassGivesThePixelsOfEachPointDrawnInTurn) {
    std::vector<TWayPoint> points;
    for (int i = 0; i < 60; ++i) {
        // 37 and 23 share no factor with 120 and 60, so the 60 points get different columns and
        // different rows, yet they crowd into a box of 120 by 60 pixels. Point 0 is at (40, 60),
        // point 1 at (77, 83) and point 2 at (114, 106).
        TWayPoint p = ScreenAt(40 + (i * 37) % 120, 60 + (i * 23) % 60);
        p.Altitude = static_cast<float>(100 + 13 * i);
        p.Interp = i % 4 != 1;
        // These four rules never meet on one point below 60: names fall on 4, 13, 22 and so on,
        // notes on 6, 17, 28, 39 and 50, selections on 8, 21, 34 and 47, symbols on 10, 27 and 44.
        // Bare markers lie between them in the visiting order.
        if (i % 9 == 4) p.Name = "Col " + std::to_string(i);
        if (i % 11 == 6) p.Notes = "a note";
        if (i % 13 == 8) p.Selected = true;
        if (i % 17 == 10) p.Symbol = 18;
        points.push_back(p);
    }
    for (const bool altitudes : {false, true}) {
        GetOptions().ShowAlt = altitudes;
        // The pointer into the vector is taken after the last push_back, which could otherwise
        // move the points and leave it dangling. Point 20 has no name, note, symbol or selection,
        // so as the current point it differs by its style and by being drawn last.
        for (const TWayPoint* current : std::vector<const TWayPoint*>{nullptr, &points[20]}) {
            const Painted pass = Paint([&](TCanvas& c) {
                TVisitorTracePoints v(c, current);
                for (TWayPoint& p : points)
                    v.Visit(p);
            });
            const Painted inTurn = Paint([&](TCanvas& c) {
                // DrawPoint paints with the brush and text weight the canvas already has, so the
                // reference sets both by hand, first for the ordinary points, then for the current
                // one, which the loop leaves out.
                c.SetBrushClear(false);
                c.SetBrushColor(GetOptions().PointColor);
                c.SetBold(false);
                for (const TWayPoint& p : points)
                    if (&p != current) p.DrawPoint(c, false);
                c.SetBrushColor(GetOptions().CurrentPointColor);
                c.SetBold(true);
                if (current) current->DrawPoint(c, true);
            });
            // Two untouched pictures would be equal as well, so the pass has to have painted
            // something.
            EXPECT_GT(pass.ChangedPixels(), 0);
            EXPECT_EQ(pass.image, inTurn.image)
                << (altitudes ? "altitudes" : "") << (current ? " current" : "");
        }
    }
}

TEST_F(TraceVisitorsTest, BeaconPassesAndNamesOfTheirSet) {
    TBaliseSet set;
    set.Points = {ScreenAt(100, 100, "Selected"), ScreenAt(250, 100, "Other")};
    set.Points[0].Selected = true;
    set.NamesVisible = false;
    Paint([&](TCanvas& c) {
        // Accept passes the set's own flag on to the visitor, so the flag is read after it, not
        // before.
        TVisitorTraceBalises v(c, true);
        set.Accept(v);
        EXPECT_FALSE(v.NamesVisible);
    });
    const Painted selectedPass = Paint([&](TCanvas& c) {
        TVisitorTraceBalises v(c, true);
        set.Accept(v);
    });
    // The fixture sets no beacon sizes, so the places to look are worked out from the options: the
    // left edge of a marker, one marker size from its centre. The unselected beacon belongs to the
    // other pass.
    EXPECT_TRUE(selectedPass.Changed(100 - GetOptions().CurrentBaliseSize, 100));
    EXPECT_FALSE(selectedPass.Changed(250 - GetOptions().BaliseSize, 100));
}

TEST_F(TraceVisitorsTest, MobilesByPass) {
    std::vector<TWayPoint> mobiles{ScreenAt(100, 100, "A"), ScreenAt(250, 100, "B")};
    mobiles[1].Selected = true;
    const Painted unselected = Paint([&](TCanvas& c) {
        TVisitorTraceMobiles v(c, false);
        for (TWayPoint& m : mobiles)
            v.Visit(m);
    });
    // The same box of 60 by 60 pixels is counted around both mobiles, the second 150 pixels
    // further right. B is selected and so left to the other pass: not even its name may appear.
    int left = 0, right = 0;
    for (int y = 70; y < 130; ++y)
        for (int x = 70; x < 130; ++x) {
            left += unselected.Changed(x, y);
            right += unselected.Changed(x + 150, y);
        }
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
}

TEST_F(TraceVisitorsTest, ReleveLegsAndXorMarkers) {
    std::vector<TWayPoint> legs{ScreenAt(50, 150), ScreenAt(250, 150)};
    const Painted painted = Paint([&](TCanvas& c) {
        // This colour serves a leg whose end point has none of its own. The pixel checked, x 150,
        // is the middle of the leg from 50 to 250.
        TVisitorTraceReleve v(c, 0x0000FF, 2);
        for (TWayPoint& p : legs)
            v.Visit(p);
    });
    EXPECT_EQ(painted.At(150, 150), QColor(Qt::red));
    legs[1].Color = 0x00FF00;
    const Painted own = Paint([&](TCanvas& c) {
        TVisitorTraceReleve v(c, 0x0000FF, 2);
        for (TWayPoint& p : legs)
            v.Visit(p);
    });
    EXPECT_EQ(own.At(150, 150), QColor(Qt::green));

    const Painted xorred = Paint([&](TCanvas& c) {
        // Mode, pen and hollow brush are set by the caller before the visitor is built. Under Xor
        // a second drawing of the same marker inverts the same pixels again.
        c.SetPenMode(TPenMode::Xor);
        c.SetPenColor(0xFFFFFF);
        c.SetBrushClear(true);
        TVisitorTracePointsXor v(c);
        v.Visit(legs[0]);
        v.Visit(legs[0]); // twice gives the picture back
    });
    EXPECT_EQ(xorred.ChangedPixels(), 0);
}

TEST_F(TraceVisitorsTest, ReleveDrawingAndItsRectangles) {
    TScaler scaler;
    MakeUtmFrame(scaler, 499000, 5001000, 2000);
    TReleve releve;
    TWayPoint start = ScreenAt(60, 60, "R001");
    // The point is placed on the screen, so its map position is worked out through the calibrated
    // scaler before AddPoint receives it.
    start.RecalcMap(scaler);
    releve.AddPoint(start, scaler);
    TWayPoint end = ScreenAt(220, 180);
    end.RecalcMap(scaler);
    releve.AddPoint(end, scaler);
    releve.Points[1].Color = 0x0000FF;
    EXPECT_TRUE(
        CollectedRectsCoverPainting([&](TCanvas& c, std::vector<TRect>* r) { releve.Draw(c, r); }, &scaler));
    EXPECT_TRUE(CollectedRectsCoverPainting(
        [&](TCanvas& c, std::vector<TRect>* r) { releve.DrawLabels(c, r); }, &scaler));
    Paint([&](TCanvas& c) {
        // Draw has to give back the caller's pen width, whatever it uses for its own lines.
        c.SetPenWidth(5);
        releve.Draw(c, nullptr);
        EXPECT_EQ(c.PenWidth(), 5);
    });
}

TEST_F(TraceVisitorsTest, RubberBandSelection) {
    TRoute route;
    MakeUtmFrame(route.Scaler, 499000, 5001000, 2000);
    for (const double x : {50.0, 100.0, 150.0, 300.0})
        route.Points.push_back(ScreenAt(x, 100));
    route.BaliseSets[0].Points = {ScreenAt(120, 120), ScreenAt(350, 120)};
    // The current point, at x 300, lies outside the rectangle, which spans 80 to 200 both ways.
    route.SetCurrent(std::prev(route.Points.end()));
    const TRect rect{80, 80, 200, 200};
    std::vector<TRect> rects;
    // Of the route points, 100 and 150 are inside and 50 is not; of the beacons, 120 is inside and
    // 350 is not.
    Paint([&](TCanvas& c) { route.SelectInRect(false, &rect, &rects, &c); });
    std::vector<bool> selected;
    for (const TWayPoint& p : route.Points)
        selected.push_back(p.Selected);
    EXPECT_EQ(selected, (std::vector<bool>{false, true, true, true})); // the current point stays selected
    EXPECT_TRUE(route.BaliseSets[0].Points[0].Selected);
    EXPECT_FALSE(route.BaliseSets[0].Points[1].Selected);
    EXPECT_FALSE(rects.empty());

    // The point at x 50 is outside the rectangle, so it is selected by hand to see whether an
    // adding pass takes the flag away. The list of rectangles is null this time.
    route.Points.front().Selected = true;
    Paint([&](TCanvas& c) { route.SelectInRect(true, &rect, nullptr, &c); });
    EXPECT_TRUE(route.Points.front().Selected); // adding only: points outside keep their flag
}

} // namespace

namespace {

class TraceDenivTest : public TraceVisitorsTest {
protected:
    void SetUp() override {
        TraceVisitorsTest::SetUp();
        GetOptions().CurvePalette = pmNone;
        GetOptions().CurveColor = 0x0000FF;
        GetOptions().CurveWidth = 1;
        // A position is the offset plus the scale times metres or altitude, and the negative
        // YScale makes climbs go up on the picture. The points thus lie at x 10, 60, 110, 160 and
        // 210, and their altitudes of 0, 1, 3, 6.5 and 16.5 at y 250, 248, 244, 237 and 217.
        layout.XScale = 0.5;
        layout.XOffset = 10;
        layout.YScale = -2.0;
        layout.YOffset = 250;
        // Pieces of 100 m with slopes of 1, 2, 3.5 and 10 percent.
        const double climbs[] = {0, 1, 2, 3.5, 10};
        double altitude = 0;
        for (int i = 0; i < 5; ++i) {
            altitude += climbs[i];
            TWayPoint p;
            p.Altitude = static_cast<float>(altitude);
            // Both distances are the same, so the tests do not depend on which of the two is used.
            p.Dist2D = TDistance(100.0 * i, duMeters);
            p.Dist3D = TDistance(100.0 * i, duMeters);
            points.push_back(p);
        }
    }
    std::vector<TVisitorTraceDeniv::tSegment> Runs(bool preview) {
        std::vector<TVisitorTraceDeniv::tSegment> runs;
        Paint([&](TCanvas& c) {
            TVisitorTraceDeniv v(c, layout, preview);
            for (TWayPoint& p : points)
                v.Visit(p);
            // Finish comes after the last point and before GetRuns, as no later point follows to
            // end the last run. The runs are copied out because the visitor is gone once Paint
            // returns.
            v.Finish();
            runs = v.GetRuns();
        });
        return runs;
    }
    TCurveLayout layout;
    std::vector<TWayPoint> points;
};

TEST_F(TraceDenivTest, RunsMergePiecesOfNearEqualSlope) {
    int x[5], y[5];
    for (int i = 0; i < 5; ++i)
        layout.CurvePosition(points[static_cast<std::size_t>(i)], x[i], y[i]);
    EXPECT_EQ(x[1], 60);
    EXPECT_EQ(y[1], 248);
    using S = TVisitorTraceDeniv::tSegment;
    // The first run is a single spot at the first point. The slopes of 1, 2 and 3.5 percent then
    // share one run from (10, 250) to (160, 237), and the jump to 10 percent opens another up to
    // (210, 217).
    EXPECT_EQ(Runs(false),
              (std::vector<S>{{x[0], y[0], x[0], y[0]}, {x[0], y[0], x[3], y[3]}, {x[3], y[3], x[4], y[4]}}));
    EXPECT_TRUE(Runs(true).empty());
}

TEST_F(TraceDenivTest, CurveIsDrawnAndLabelsCanAvoidIt) {
    const Painted painted = Paint([&](TCanvas& c) {
        TVisitorTraceDeniv v(c, layout, false);
        for (TWayPoint& p : points)
            v.Visit(p);
        v.Finish();
        int x, y;
        layout.CurvePosition(points[2], x, y);
        // The point is at (110, 244), and the merged run passes x 110 at about y 241, so this box
        // holds both. The next box ends 50 pixels above the point.
        EXPECT_TRUE(v.CrossesCurve(TRect{x - 5, y - 5, x + 5, y + 5}));
        EXPECT_FALSE(v.CrossesCurve(TRect{x - 5, y - 60, x + 5, y - 50}));
    });
    int x, y;
    layout.CurvePosition(points[1], x, y);
    EXPECT_EQ(painted.At(x, y), QColor(Qt::red));

    points[2].SectionStart = true; // no piece into a section start
    int x1, y1, x2, y2;
    layout.CurvePosition(points[1], x1, y1);
    layout.CurvePosition(points[2], x2, y2);
    const Painted cut = Paint([&](TCanvas& c) {
        TVisitorTraceDeniv v(c, layout, true);
        for (TWayPoint& p : points)
            v.Visit(p);
    });
    // The missing piece would have crossed this spot, (85, 246), halfway between the two points.
    EXPECT_FALSE(cut.Changed((x1 + x2) / 2, (y1 + y2) / 2));
}

TEST_F(TraceDenivTest, SlopePaletteColoursThePieces) {
    GetOptions().CurvePalette = pmSlopes;
    const Painted painted = Paint([&](TCanvas& c) {
        TVisitorTraceDeniv v(c, layout, true);
        for (TWayPoint& p : points)
            v.Visit(p);
    });
    int x3, y3, x4, y4;
    layout.CurvePosition(points[3], x3, y3);
    layout.CurvePosition(points[4], x4, y4);
    // The last piece climbs 10 m over 100 m, and no later piece can paint over its end.
    EXPECT_EQ(painted.At(x4, y4), ToQColor(GetSlopePalette()->GetColor(10.0)));
}

} // namespace
