/*
 * Checks a route document through its public members: what a new one holds, its colour, its
 * sections, the selection, copies and moves, clearing, labels, and the visitor traversals over its
 * points and attached sets. A test builds its own TRoute, mostly with Fill, which calibrates the
 * scaler first and then adds points and computes their pixels. Traversals are observed with a
 * counting visitor, so the count tells which points were reached. The options are process-wide,
 * but the RouteTest fixture resets them before a test and restores them afterwards, so tests may
 * switch colours and units freely.
 */
#include "route/route.h"

#include "route/route_visitors.h"
#include "route_test_support.h"

#include <functional>
#include <iterator>

namespace {

class RouteDocumentTest : public RouteTest {
protected:
    // A route of n points 100 m apart eastwards, screen positions computed.
    static void Fill(TRoute& route, int n) {
        MakeUtmFrame(route.Scaler, 499000, 5001000, 2000);
        // Points are appended, so a second call would lengthen the route. The altitude climbs 1 m
        // a point: point 2 lies at x = 500200 and 102 m.
        for (int i = 0; i < n; ++i)
            route.Points.push_back(PointAt(500000 + 100.0 * i, 5000000, 100.0f + i));
        // Needs the frame set above, since pixels are worked out from the calibration.
        route.RecalcScreen();
    }
    // std::next checks no bounds: index must lie between 0 and the number of points, the latter
    // giving the end position.
    static TRoute::iterator At(TRoute& route, int index) { return std::next(route.Points.begin(), index); }
};

TEST_F(RouteDocumentTest, NewDocument) {
    const TRoute route;
    EXPECT_TRUE(route.Points.empty());
    EXPECT_TRUE(route.Releves.empty());
    // An assertion that stops the test, because the next line indexes the set. The one set with an
    // empty file name is there from the start.
    ASSERT_EQ(route.BaliseSets.size(), 1u);
    EXPECT_TRUE(route.BaliseSets[0].FileName.empty());
    EXPECT_EQ(route.Name, "(untitled)");
    // Color holds the marker clDefaultColor and GetColor turns it into the option's colour at the
    // time of asking.
    EXPECT_EQ(route.Color, clDefaultColor);
    EXPECT_EQ(route.GetColor(), GetOptions().RouteColor);
    EXPECT_TRUE(route.NamesVisible);
    EXPECT_FALSE(route.Position.Selected);
    EXPECT_TRUE(route.StatsDirty);
    EXPECT_FALSE(route.Modified);
    EXPECT_FALSE(route.Scaler.IsCalibrated());
}

// SetColor stores the marker when the given colour equals the current option. Set to 0x0000FF
// while the option is 0x0000FF, the route then turns 0x00FF00 along with the option; 0x123456
// differs from the option and is kept as the route's own.
TEST_F(RouteDocumentTest, ColourFollowsTheOptionWhenSetToItsDefault) {
    for (const bool trip : {false, true}) {
        TRoute route;
        route.IsTrip = trip;
        // A reference, so the assignments below change the process-wide option itself. IsTrip
        // decides which of the two options counts.
        std::uint32_t& option = trip ? GetOptions().TripDefaultColor : GetOptions().RouteColor;
        option = 0x0000FF;
        route.SetColor(0x0000FF);
        EXPECT_EQ(route.Color, clDefaultColor);
        option = 0x00FF00;
        EXPECT_EQ(route.GetColor(), 0x00FF00u);
        route.SetColor(0x123456);
        EXPECT_EQ(route.GetColor(), 0x123456u);
    }
}

// Sections are numbered from 1 and given as half-open ranges, last being the next section's start
// or the end of the points.
TEST_F(RouteDocumentTest, Sections) {
    TRoute route;
    Fill(route, 5);
    EXPECT_EQ(route.SectionCount(), 1);
    // A mark on the first point opens no additional section, as one begins there anyway.
    route.Points.front().SectionStart = true;
    EXPECT_EQ(route.SectionCount(), 1);
    At(route, 2)->SectionStart = true;
    EXPECT_EQ(route.SectionCount(), 2);

    TRoute::iterator first, last;
    route.GetSection(2, first, last);
    EXPECT_EQ(first, At(route, 2));
    EXPECT_EQ(last, route.Points.end());
    route.GetSection(1, first, last);
    EXPECT_EQ(first, route.Points.begin());
    EXPECT_EQ(last, At(route, 2));
    // A number outside 1 to SectionCount gives the whole route, so callers get a valid range in
    // either case.
    for (const int none : {0, 3}) {
        route.GetSection(none, first, last);
        EXPECT_EQ(first, route.Points.begin());
        EXPECT_EQ(last, route.Points.end());
    }
    route.FindSection(At(route, 2), first, last);
    EXPECT_EQ(first, At(route, 2));
    route.FindSection(At(route, 1), first, last);
    EXPECT_EQ(first, route.Points.begin());
    EXPECT_EQ(last, At(route, 2));
    // Without points there is no section, whereas unmarked points make one.
    EXPECT_EQ(TRoute().SectionCount(), 0);
}

TEST_F(RouteDocumentTest, CurrentPointIsTheSelection) {
    TRoute route;
    Fill(route, 4);
    route.SetCurrent(At(route, 2));
    EXPECT_EQ(route.SelectedCount(), 1);
    EXPECT_TRUE(At(route, 2)->Selected);
    // Clearing the flags by hand leaves Current in place, and the selection calls then fall back
    // to that point.
    At(route, 0)->Selected = At(route, 1)->Selected = false;
    At(route, 2)->Selected = false;
    EXPECT_EQ(route.FirstSelected(), route.Current);
    EXPECT_EQ(route.LastSelected(), route.Current);
    TVisitorCountPoints count;
    route.AcceptSelection(count);
    EXPECT_EQ(count.Count, 1);

    // AcceptSelection runs from the first to the last selected point, including those between: 1,
    // 2 and 3 are visited although 2 is not selected.
    At(route, 1)->Selected = At(route, 3)->Selected = true;
    TVisitorCountPoints span;
    route.AcceptSelection(span);
    EXPECT_EQ(span.Count, 3);
}

TEST_F(RouteDocumentTest, AcceptSelectionWithoutAPointVisitsNothing) {
    TRoute empty;
    TVisitorCountPoints count;
    empty.AcceptSelection(count); // must not step on the end position
    EXPECT_EQ(count.Count, 0);

    TRoute trip; // a trip keeps no current point
    Fill(trip, 3);
    // With nothing selected and Current at the end there is no point to fall back to, so the three
    // points stay unvisited.
    trip.SetCurrent(trip.Points.end());
    trip.AcceptSelection(count);
    EXPECT_EQ(count.Count, 0);
}

TEST_F(RouteDocumentTest, CurrentReleveStaysValid) {
    TRoute route;
    route.Releves.resize(2);
    route.SetCurrentReleve(1);
    // With two releves the valid indexes are 0 and 1; both -1 and 2 are ignored and leave the
    // earlier choice standing.
    route.SetCurrentReleve(-1);
    route.SetCurrentReleve(2);
    EXPECT_EQ(route.CurrentReleve, 1);
}

// Current is an iterator into the route's own Points, so a copy has to find the same position in
// its own container instead of taking over the source's iterator.
TEST_F(RouteDocumentTest, CopiesAndMovesKeepTheCurrentPoint) {
    TRoute route;
    Fill(route, 5);
    route.Name = "walk";
    route.StatsDirty = false;
    route.SetCurrent(At(route, 3));

    TRoute copy;
    // Lowered on both sides, so the check below shows that assigning does not raise the flag
    // again.
    copy.StatsDirty = false;
    copy = route;
    EXPECT_EQ(std::distance(copy.Points.begin(), copy.Current), 3);
    EXPECT_EQ(&*copy.Current, &*At(copy, 3)); // a point of the copy, not of the source
    EXPECT_FALSE(copy.StatsDirty);
    EXPECT_EQ(copy.Name, "walk");
    EXPECT_TRUE(copy.Scaler.IsCalibrated());

    const TRoute& same = copy;
    copy = same; // self-assignment changes nothing
    EXPECT_EQ(std::distance(copy.Points.begin(), copy.Current), 3);

    TRoute constructed(route);
    EXPECT_EQ(std::distance(constructed.Points.begin(), constructed.Current), 3);

    // The address is taken before the move, to show that the points are handed over in place and
    // Current still refers to the same object.
    TWayPoint* current = &*route.Current;
    TRoute moved(std::move(route));
    EXPECT_EQ(&*moved.Current, current);
    EXPECT_TRUE(route.Points.empty());
    EXPECT_EQ(route.Current, route.Points.end());

    // An end position belongs to the container and not to a point, so after a move it has to be
    // the target's own end.
    TRoute noCurrent;
    Fill(noCurrent, 2);
    noCurrent.SetCurrent(noCurrent.Points.end());
    TRoute target;
    Fill(target, 3);
    target = std::move(noCurrent);
    EXPECT_EQ(target.Current, target.Points.end());
    target = TRoute(moved);
    EXPECT_EQ(std::distance(target.Points.begin(), target.Current), 3);

    std::vector<TRoute> trips(3, moved); // moved around as the vector grows
    // Reserving more than the capacity reallocates, and each Current must still be at index 3 of
    // its own route.
    trips.reserve(64);
    for (TRoute& trip : trips)
        EXPECT_EQ(std::distance(trip.Points.begin(), trip.Current), 3);
}

TEST_F(RouteDocumentTest, ClearAndReset) {
    TRoute route;
    Fill(route, 3);
    route.Releves.resize(1);
    route.Mobiles.resize(1);
    route.Trips.resize(1);
    // Clear brings the three sets back to one, the number a new document has, not to none.
    route.BaliseSets.resize(3);
    route.Modified = true;
    route.Scaler.picturePath = "map.png";
    // Clear drops the contents but leaves the scaler's picture path; Reset empties that path too.
    route.Clear();
    EXPECT_TRUE(route.Points.empty());
    EXPECT_EQ(route.Current, route.Points.end());
    EXPECT_EQ(route.BaliseSets.size(), 1u);
    EXPECT_TRUE(route.Mobiles.empty() && route.Trips.empty() && route.Releves.empty());
    EXPECT_EQ(route.Scaler.picturePath, "map.png");
    route.Reset();
    EXPECT_EQ(route.Scaler.picturePath, "");
    EXPECT_TRUE(route.Scaler.IsCalibrated()); // the calibration stays
}

// A name comes first, then the number counted from 1 for an interpolated point (index 1 gives
// "Point 2"), then the measured altitude as text.
TEST_F(RouteDocumentTest, PointLabels) {
    TRoute route;
    Fill(route, 3);
    At(route, 0)->Name = "Start";
    At(route, 1)->Interp = true;
    At(route, 2)->Altitude = 1234.0f;
    EXPECT_EQ(route.PointLabel(At(route, 0)), "Start");
    EXPECT_EQ(route.PointLabel(At(route, 1)), "Point 2");
    EXPECT_EQ(route.PointLabel(At(route, 2)), TAltitude(1234.0f).TextWithUnit());
}

TEST_F(RouteDocumentTest, SelectionSummary) {
    TRoute route;
    Fill(route, 3);
    At(route, 0)->Altitude = At(route, 2)->Altitude = 500.0f;
    At(route, 0)->Name = "A";
    At(route, 2)->Name = "B";
    At(route, 0)->Selected = At(route, 2)->Selected = true;
    TWayPoint values, same;
    // The fields of same carry flags, not values: altitude 1 because both are 500, Pos.x 0 because
    // 500000 and 500200 differ, an empty name because A and B differ. Point 1, at 101 m and
    // unselected, does not spoil the match, so only selected points are compared here, unlike in
    // AcceptSelection.
    route.GetSelectionProperties(values, same);
    EXPECT_EQ(values.Name, "A");
    EXPECT_EQ(float(same.Altitude), 1.0f);
    EXPECT_EQ(same.Name, "");
    EXPECT_EQ(same.Pos.x, 0.0);
    EXPECT_EQ(same.Pos.y, 1.0);
    EXPECT_EQ(same.Color, 0xFF0000u);
}

TEST_F(RouteDocumentTest, AltitudeUnitConversionAndDates) {
    TRoute route;
    Fill(route, 1);
    route.Points.front().Altitude = 100.0f;
    GetOptions().Feet = true;
    // The stored number is rewritten, not just its display, so the option has to be switched
    // first: 100 m becomes 328.084 ft.
    route.ConvertAltitudeUnits();
    EXPECT_NEAR(route.Points.front().Altitude, 328.084, 0.001);
    EXPECT_FALSE(route.HasDates());
    route.Points.front().Date = 45000;
    EXPECT_TRUE(route.HasDates());
}

TEST_F(RouteDocumentTest, TraversalsVisitEveryKindOfPoint) {
    TRoute route;
    Fill(route, 3);
    route.Releves.resize(3);
    for (TReleve& r : route.Releves)
        r.Points = {PointAt(1, 1), PointAt(2, 2)};
    route.CurrentReleve = 1;
    route.BaliseSets[0].Points = {PointAt(5, 5)};
    route.BaliseSets.emplace_back();
    route.BaliseSets[1].FileName = "x.gpx";
    route.BaliseSets[1].Points = {PointAt(6, 6), PointAt(7, 7)};
    route.BaliseSets[1].Visible = false;
    route.Mobiles = {PointAt(8, 8)};
    route.Trips.resize(2);
    route.Trips[0].Points = {PointAt(9, 9)};

    struct Case {
        const char* name;
        std::function<void(TVisitor&)> traverse;
        int count;
    };
    // Expected counts: three releves of two points give 6, the current one alone 2. The sets hold
    // 1 + 2 points; the second is hidden and has a file name, so the visible and the inline
    // traversals reach just the first. The empty second trip adds nothing.
    const Case cases[] = {
        {"releves", [&](TVisitor& v) { route.AcceptReleves(v, 0, false); }, 6},
        {"current releve", [&](TVisitor& v) { route.AcceptReleves(v, 1, false); }, 2},
        {"other releves", [&](TVisitor& v) { route.AcceptReleves(v, 2, true); }, 2},
        {"all sets", [&](TVisitor& v) { route.AcceptBaliseSets(v, false); }, 3},
        {"visible sets", [&](TVisitor& v) { route.AcceptBaliseSets(v, true); }, 1},
        {"inline sets", [&](TVisitor& v) { route.AcceptInlineBaliseSets(v); }, 1},
        {"mobiles", [&](TVisitor& v) { route.AcceptMobiles(v); }, 1},
        {"trips", [&](TVisitor& v) { route.AcceptTrips(v); }, 1},
    };
    for (const Case& c : cases) {
        TVisitorCountPoints count;
        c.traverse(count);
        EXPECT_EQ(count.Count, c.count) << c.name;
    }
    // A point is selected in both sets, but the one in the hidden set is not visited.
    route.BaliseSets[0].Points[0].Selected = true;
    route.BaliseSets[1].Points[0].Selected = true;
    TVisitorCountPoints selected;
    EXPECT_TRUE(route.AcceptSelectedBalises(selected));
    EXPECT_EQ(selected.Count, 1);
}

TEST_F(RouteDocumentTest, ReleveTraversalStartsEachReleveAfresh) {
    TRoute route;
    route.Releves.resize(2);
    route.Releves[0].Points = {PointAt(0, 0, 100), PointAt(0, 0, 200)};
    route.Releves[1].Points = {PointAt(0, 0, 1000), PointAt(0, 0, 1050)};
    TVisitorComputeDeniv deniv;
    route.AcceptReleves(deniv, 0, false);
    // 100 to 200 and 1000 to 1050 give 100 + 50; counting the step from 200 to 1000 would make it
    // 950.
    EXPECT_EQ(deniv.Gain, 150.0f); // the step from one releve to the next is not counted
}

TEST_F(RouteDocumentTest, ScreenAndMapFollowTheCalibration) {
    TRoute route;
    Fill(route, 2);
    route.Scaler.zoom = 2.0;
    // Changing the zoom does not touch the stored pixels; they have to be recomputed.
    route.RecalcScreen();
    TPixelPos expected;
    route.Scaler.MapToScreen(route.Points.back().Pos, expected);
    EXPECT_EQ(route.Points.back().Screen.x, expected.x);

    // Moves the last point by pixels, as a drag would, and selects it before the map position is
    // derived from its pixels.
    route.Points.back().Screen.x += 10;
    route.Points.back().Selected = true;
    route.RecalcMap(true);
    EXPECT_GT(route.Points.back().Pos.x, 500100);
    EXPECT_GT(route.Points.back().Dist2D.Value, 0.0);
}

TEST_F(RouteDocumentTest, LivePosition) {
    TRoute route;
    TWayPoint fix = PointAt(1, 2);
    route.SetPosition(&fix);
    EXPECT_TRUE(route.Position.Selected);
    EXPECT_EQ(route.Position.Pos.x, 1);
    // A null pointer switches the live position off; Selected tells whether there is one.
    route.SetPosition(nullptr);
    EXPECT_FALSE(route.Position.Selected);
}

} // namespace
