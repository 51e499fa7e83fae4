/*
 * Checks what a map position hits: route points and legs, trips, releves, mobiles and beacons.
 * Each test fills the fixture's route by hand, then probes positions that should hit and positions
 * that should miss, a miss being null or -1. Where a test needs the reach itself, it derives it
 * from the route's Scaler, so a change of zoom or calibration means reading it again. The fixture
 * starts in a UTM frame, which the last test replaces with one in degrees.
 */
#include "route/route.h"
#include "route_test_support.h"

#include <cmath>
#include <iterator>

namespace {

class RouteHitTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
        // ScreenDistance gives a pixel's diagonal here; dividing by the square root of 2 leaves
        // its side, so offsets along x can be counted in pixels.
        pixel = route.Scaler.ScreenDistance(nullptr, nullptr) / std::sqrt(2.0);
    }
    TPos Pos(double x, double y) {
        TPos p;
        p.x = x;
        p.y = y;
        return p;
    }
    TRoute route;
    double pixel = 0.0; // metres of one view pixel's side (square pixels)
};

// 8 pixel diagonals are 11.3 pixels: found at 11, not at 12.
TEST_F(RouteHitTest, NearestPointTolerance) {
    ASSERT_GT(pixel, 0.0);
    route.Points.push_back(PointAt(448500, 5410500));
    const struct {
        double pixels;
        bool found;
    } cases[] = {{0, true}, {5, true}, {11, true}, {12, false}, {20, false}};
    for (const auto& c : cases)
        EXPECT_EQ(route.NearestPoint(Pos(448500 + c.pixels * pixel, 5410500), false, false, 0) != nullptr,
                  c.found)
            << c.pixels;
    // A last argument above 0 sets the reach in metres: 100 m away is within 150.
    EXPECT_EQ(route.NearestPoint(Pos(448600, 5410500), false, false, 150), &route.Points.front());
}

TEST_F(RouteHitTest, NearestPointOnSegmentsAndTrips) {
    route.Points.push_back(PointAt(448000, 5410500));
    route.Points.push_back(PointAt(449000, 5410500));
    TWayPoint opening = PointAt(450000, 5410500);
    opening.SectionStart = true;
    route.Points.push_back(opening);
    // The third argument lets a leg answer with its nearer end: 300 m along a 1000 m leg gives the
    // first point, 700 m the second.
    EXPECT_EQ(route.NearestPoint(Pos(448300, 5410500), false, true, 0), &route.Points.front());
    EXPECT_EQ(route.NearestPoint(Pos(448700, 5410500), false, true, 0), &*std::next(route.Points.begin()));
    EXPECT_EQ(route.NearestPoint(Pos(449500, 5410500), false, true, 0), nullptr); // into a section start
    EXPECT_EQ(route.NearestPoint(Pos(448300, 5410500), false, false, 0), nullptr);

    TRoute trip;
    trip.Points.push_back(PointAt(452000, 5412000));
    route.Trips.push_back(trip);
    EXPECT_EQ(route.NearestPoint(Pos(452000, 5412000), false, false, 0), nullptr);
    EXPECT_EQ(route.NearestPoint(Pos(452000, 5412000), true, false, 0), &route.Trips[0].Points.front());
}

TEST_F(RouteHitTest, ReleveNearAnswersALegAtOnce) {
    TReleve first;
    first.AddPoint(PointAt(448000, 5410000), route.Scaler);
    first.AddPoint(PointAt(449000, 5410000), route.Scaler);
    TReleve second;
    second.AddPoint(PointAt(448500, 5410001), route.Scaler);
    route.Releves = {first, second};
    // The position is 500 m from both ends of the first releve but on its leg, so the answer is 0,
    // and the second releve's point 1 m away does not take it.
    EXPECT_EQ(route.ReleveNear(Pos(448500, 5410000)), 0);
    EXPECT_EQ(route.ReleveNear(Pos(449000, 5410000)), 0);
    EXPECT_EQ(route.ReleveNear(Pos(448500, 5420000)), -1);
    route.Releves.clear();
    EXPECT_EQ(route.ReleveNear(Pos(448500, 5410000)), -1);
}

TEST_F(RouteHitTest, MobilesAndBeacons) {
    route.Mobiles = {PointAt(448000, 5410000), PointAt(448010, 5410000)};
    const double t = route.HitTolerance();
    // 2 m from mobile 1 and 12 m from mobile 0: the nearer one answers. The next two checks
    // bracket the reach between 1.9 and 2.1 tolerances.
    EXPECT_EQ(route.MobileNear(Pos(448012, 5410000)), 1);
    EXPECT_EQ(route.MobileNear(Pos(448000 - 1.9 * t, 5410000)), 0);
    EXPECT_EQ(route.MobileNear(Pos(448000 - 2.1 * t, 5410000)), -1);

    GetOptions().BaliseSize = 5;
    GetOptions().CurrentBaliseSize = 10;
    route.BaliseSets[0].Points.push_back(PointAt(449000, 5410000));
    TWayPoint& beacon = route.BaliseSets[0].Points[0];
    const double base = 0.4 * t;
    EXPECT_EQ(route.BaliseNear(Pos(449000 + 0.9 * base, 5410000), false), &beacon);
    route.Scaler.zoom = 2.0;
    // HitTolerance follows the zoom, so it is read again. At zoom 2 an unselected beacon is missed
    // at 0.6 of this base, while 0.9 was a hit at zoom 1.
    const double zoomed = 0.4 * route.HitTolerance();
    EXPECT_EQ(route.BaliseNear(Pos(449000 + 0.6 * zoomed, 5410000), false), nullptr);
    EXPECT_EQ(route.BaliseNear(Pos(449000 + 7 * zoomed, 5410000), true), nullptr);
    beacon.Selected = true;
    EXPECT_EQ(route.BaliseNear(Pos(449000 + 7 * zoomed, 5410000), true), &beacon);
    EXPECT_TRUE(route.IsBalisePoint(&beacon));
    EXPECT_FALSE(route.IsBalisePoint(&route.Mobiles[0]));
}

} // namespace

namespace {

// A calibration that keeps longitude and latitude: a releve leg is found within
// the tolerance in metres, not within that many degrees.
TEST_F(RouteHitTest, ReleveNearOnGeographicCoordinates) {
    TScaler& scaler = route.Scaler;
    scaler.origin.gridType = GridLatLon;
    scaler.keepsGeographic = true;
    scaler.axisLength.angular = true;
    scaler.axisLength.angle = 0.01;
    scaler.origin.x = 2.0;
    scaler.origin.y = 45.0;
    scaler.Recalculate();
    const double t = route.HitTolerance();
    ASSERT_GT(t, 1.0);
    ASSERT_LT(t, 1000.0);
    auto geo = [&](double lat, double lon) {
        TWayPoint p;
        p.Pos.SetSemicircle(
            TSemicircle{DegreesToSemicircles(lat), DegreesToSemicircles(lon), 0.0, 0.0f, false}, scaler);
        return p;
    };
    TReleve releve;
    releve.Points = {geo(45.0, 2.0), geo(45.0, 2.1)};
    ASSERT_TRUE(releve.Points[0].Pos.IsGeographic());
    route.Releves.push_back(releve);
    // One degree of latitude is about 111320 m, so this is half a tolerance north of the leg.
    // Longitude 2.05 is nearly 4 km from both ends, so only the leg can answer. A tolerance read
    // as degrees would also accept the next position.
    EXPECT_EQ(route.ReleveNear(geo(45.0 + 0.5 * t / 111320.0, 2.05).Pos), 0);
    EXPECT_EQ(route.ReleveNear(geo(45.0 + 3 * t / 111320.0, 2.05).Pos), -1); // three tolerances north
}

} // namespace
