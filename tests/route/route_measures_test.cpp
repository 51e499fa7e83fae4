/*
 * Checks the figures computed from a route: distances, altitudes, climb, durations, dates, area,
 * and extents on screen and map. Tests append points with Add, run the computation under test and
 * compare with values worked out by hand. Several measures are read after ComputeDistances, and
 * the extents after RecalcScreen, which fills each point's Screen. A point with SectionStart set
 * breaks the chain: the jump leading to it adds no distance, climb or time.
 */
#include "route/route.h"

#include "route/slope_speeds.h"
#include "route_test_support.h"

#include <iterator>
#include <limits>

namespace {

class RouteMeasuresTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        // The expected route distances below are in kilometres, so the unit is fixed here, before
        // a test creates its points.
        GetOptions().DistanceUnit = duKilometers;
        MakeUtmFrame(route.Scaler, 499000, 5001000, 2000);
    }
    // Returns the point stored in the route, not the local copy, so a caller can still set its
    // Name, unit or geographic flag after the call.
    TWayPoint& Add(double x, double y, float altitude, bool interp = false, bool sectionStart = false) {
        TWayPoint p = PointAt(x, y, altitude);
        p.Interp = interp;
        p.SectionStart = sectionStart;
        route.Points.push_back(p);
        return route.Points.back();
    }
    TWayPoint& At(int index) { return *std::next(route.Points.begin(), index); }
    TRoute route;
};

TEST_F(RouteMeasuresTest, CumulativeDistances) {
    struct Case {
        bool sectionAtC;
        double b2D, c2D;
    };
    // B is 300 m east of A and C 400 m north of B, so C reads 0.3 + 0.4 = 0.7. When C opens a
    // section the 400 m are not counted and the total stays at 0.3.
    const Case cases[] = {{false, 0.3, 0.7}, {true, 0.3, 0.3}};
    for (const Case& c : cases) {
        route.Points.clear();
        Add(500000, 5000000, 0);
        Add(500300, 5000000, 0);
        Add(500300, 5000400, 0, false, c.sectionAtC);
        // Cleared first, so that the true value checked below can only come from ComputeDistances.
        route.StatsDirty = false;
        route.ComputeDistances();
        EXPECT_TRUE(route.StatsDirty);
        EXPECT_NEAR(At(0).Dist2D.Value, 0.0, 1e-12);
        EXPECT_NEAR(At(1).Dist2D.Value, c.b2D, 1e-12);
        EXPECT_NEAR(At(2).Dist2D.Value, c.c2D, 1e-12);
        EXPECT_NEAR(At(2).Dist3D.Value, c.c2D, 1e-12);
    }
    // In metres the same values read 300 and 700.
    route.Points.clear();
    Add(500000, 5000000, 0);
    // The unit is the point's own and has to be set before the computation, which writes the value
    // in it.
    Add(500300, 5000000, 0).Dist2D.Unit = duMeters;
    route.ComputeDistances();
    EXPECT_NEAR(At(1).Dist2D.Value, 300.0, 1e-9);
}

TEST_F(RouteMeasuresTest, ThreeDimensionalDistanceCountsTheClimb) {
    Add(500000, 5000000, 0);
    Add(500300, 5000000, 400);
    route.ComputeDistances();
    // 300 m along and 400 m up make a slope of 500 m, the square root of 90000 + 160000.
    EXPECT_NEAR(At(1).Dist3D.Value, 0.5, 1e-12);
    EXPECT_NEAR(At(1).Dist2D.Value, 0.3, 1e-12);
}

TEST_F(RouteMeasuresTest, InterpolatedAltitudes) {
    struct Case {
        const char* what;
        bool cStartsSection;
        float bAltitude;
    };
    // B lies halfway between 100 and 200, hence 150. When C opens a section it can't serve as B's
    // upper anchor, and B keeps the 42 it was given.
    const Case cases[] = {{"between anchors", false, 150.0f}, {"no upper anchor", true, 42.0f}};
    for (const Case& c : cases) {
        route.Points.clear();
        Add(500000, 5000000, 100);
        Add(500100, 5000000, 42, true);
        Add(500200, 5000000, 200, false, c.cStartsSection);
        route.ComputeDistances();
        EXPECT_FLOAT_EQ(At(1).Altitude, c.bAltitude) << c.what;
    }

    // Anchors closer than 0.01 (km here) along the route: the upper anchor's altitude.
    route.Points.clear();
    Add(500000, 5000000, 100);
    Add(500002, 5000000, 0, true);
    Add(500004, 5000000, 300);
    route.ComputeDistances();
    // The anchors are 4 m apart, 0.004 km. Plain interpolation would give 200 halfway; below the
    // limit no ratio is taken.
    EXPECT_FLOAT_EQ(At(1).Altitude, 300.0f);

    // Interpolated points after the last measured one, and one opening a section, keep theirs.
    route.Points.clear();
    Add(500000, 5000000, 100);
    Add(500100, 5000000, 7, true);
    Add(500200, 5000000, 8, true, true);
    Add(500300, 5000000, 500);
    Add(500400, 5000000, 9, true);
    route.ComputeDistances();
    // The search for an upper anchor stops at the section start that follows, so the measured 500
    // beyond it does not count for this point.
    EXPECT_FLOAT_EQ(At(1).Altitude, 7.0f);
    EXPECT_FLOAT_EQ(At(2).Altitude, 8.0f);
    EXPECT_FLOAT_EQ(At(4).Altitude, 9.0f);

    // Before the first measured point the first point is the lower anchor.
    route.Points.clear();
    Add(500000, 5000000, 100, true);
    Add(500100, 5000000, 0, true);
    Add(500200, 5000000, 300);
    route.ComputeDistances();
    EXPECT_FLOAT_EQ(At(0).Altitude, 100.0f);
    // The first point serves as anchor although it is interpolated itself: halfway from 100 to 300
    // is 200.
    EXPECT_FLOAT_EQ(At(1).Altitude, 200.0f);
}

TEST_F(RouteMeasuresTest, ElevationGainAndLoss) {
    struct Case {
        int sectionStart;
        float gain, loss, net;
    };
    // The steps are +50, -30 and +60. Without sections the gain is 110, the loss -30 (it keeps its
    // sign) and the net 80. With a section starting at index 2 the -30 step is dropped, so the net
    // is 110 and not last minus first.
    const Case cases[] = {{-1, 110, -30, 80}, {2, 110, 0, 110}};
    for (const Case& c : cases) {
        route.Points.clear();
        const float altitudes[] = {100, 150, 120, 180};
        for (int i = 0; i < 4; ++i)
            Add(500000 + i * 10.0, 5000000, altitudes[i], false, i == c.sectionStart);
        TAltitude gain, loss, net;
        EXPECT_TRUE(route.ComputeDeniv(gain, loss, net, route.Points.begin(), route.Points.end()));
        EXPECT_EQ(float(gain), c.gain);
        EXPECT_EQ(float(loss), c.loss);
        EXPECT_EQ(float(net), c.net);
    }
}

TEST_F(RouteMeasuresTest, DurationsFromTheProfile) {
    Add(500000, 5000000, 0);
    Add(503600, 5000000, 0);
    Add(503600, 5001000, 0, false, true); // a jump: no time
    Add(503600, 5002000, 0);
    route.ComputeDistances();
    TSlopeSpeeds flat;
    // One slope entry, at 3.6 km/h, which is 1 m/s: seconds equal metres. The legs of 3600 m and
    // 1000 m count, the jump between them does not.
    flat.Points = {{0, 3.6}};
    EXPECT_NEAR(route.ComputeDuration(route.Points.begin(), route.Points.end(), &flat), 3600 + 1000, 1e-6);
    TSlopeSpeeds stopped;
    stopped.Points = {{0, 0}};
    // A speed of 0 gives no time at all instead of a division by zero.
    EXPECT_EQ(route.ComputeDuration(route.Points.begin(), route.Points.end(), &stopped), 0.0);
}

TEST_F(RouteMeasuresTest, TimesPerSection) {
    Add(500000, 5000000, 0);
    Add(503600, 5000000, 0);
    Add(503600, 5001000, 0, false, true);
    route.ComputeDistances();
    TSlopeSpeeds flat;
    flat.Points = {{0, 3.6}};
    // Dates are counted in days, so one hour is 1/24. The first leg is 3600 m at 1 m/s, exactly
    // one hour.
    const double start = 45000.0 + 8.0 / 24.0; // 08:00
    At(1).Date = 0;
    route.SetTimes(&flat, start, true);
    EXPECT_NEAR(At(0).Date, start, 1e-9);
    EXPECT_NEAR(At(1).Date, start + 1.0 / 24.0, 1e-9);
    EXPECT_NEAR(At(2).Date, 45001.0 + 8.0 / 24.0, 1e-9); // next day at the starting hour
    route.SetTimes(&flat, start, false);
    // With the last argument false the new section follows on directly: the jump takes no time, so
    // both points get the same date.
    EXPECT_NEAR(At(2).Date, At(1).Date, 1e-9);
    // Without a profile the call changes nothing: the first point keeps its date and does not take
    // 1.0.
    route.SetTimes(nullptr, 1.0, false);
    EXPECT_NEAR(At(0).Date, start, 1e-9);
}

TEST_F(RouteMeasuresTest, AreaOfAClosedSquare) {
    EXPECT_EQ(route.ComputeArea(route.Points.begin(), route.Points.end()), 0.0);
    Add(500000, 5000000, 10);
    EXPECT_EQ(route.ComputeArea(route.Points.begin(), route.Points.end()), 0.0);
    Add(500100, 5000000, 10);
    Add(500100, 5000100, 10);
    Add(500000, 5000100, 10);
    // The outline is closed implicitly from the last point to the first. Repeating the first
    // point, as below, only adds an edge of zero length, so the area stays 100 by 100.
    EXPECT_NEAR(route.ComputeArea(route.Points.begin(), route.Points.end()), 10000.0, 1e-6);
    Add(500000, 5000000, 10); // the closing point repeated
    EXPECT_NEAR(route.ComputeArea(route.Points.begin(), route.Points.end()), 10000.0, 1e-6);
}

TEST_F(RouteMeasuresTest, AreaOnAGeographicCalibrationIsInSquareMetres) {
    // A calibration that keeps longitudes and latitudes: a square of 0.01 degree
    // near 45 N is about 1112 m by 786 m.
    route.Scaler.origin.gridType = GridLatLon;
    route.Scaler.keepsGeographic = true;
    route.Scaler.zone = 31;
    route.Scaler.datum = DatumWGS84;
    route.Points.clear();
    for (const auto& [x, y] : {std::pair{3.0, 45.0}, {3.01, 45.0}, {3.01, 45.01}, {3.0, 45.01}}) {
        TWayPoint& p = Add(x, y, 0);
        p.Pos.SetGeographic(true);
    }
    const double area = route.ComputeArea(route.Points.begin(), route.Points.end());
    // One percent covers the rounded side lengths. An area left in square degrees would be about
    // 0.0001 and fail by far.
    EXPECT_NEAR(area, 1112.0 * 786.0, 0.01 * 1112.0 * 786.0);
}

TEST_F(RouteMeasuresTest, MaxSpeedAndAltitudeRange) {
    Add(500000, 5000000, 100);
    EXPECT_EQ(route.MaxSpeed(), -100.0);
    Add(501000, 5000000, 250);
    Add(502000, 5000000, 175);
    route.ComputeDistances();
    // Two different negative answers: -100 for a single point, -1 for three points that the test
    // gives no times.
    EXPECT_EQ(route.MaxSpeed(), -1.0);
    TAltitude min, max, firstZ, lastZ, mean;
    route.ZExtentInRange(min, max, firstZ, lastZ, mean, route.Points.begin(), route.Points.end());
    EXPECT_EQ(float(min), 100.0f);
    EXPECT_EQ(float(max), 250.0f);
    // Each point weighs the same: (100 + 250 + 175) / 3 = 175. Weighting by distance would give
    // 193.75.
    EXPECT_EQ(float(mean), 175.0f);
    EXPECT_EQ(float(firstZ), 100.0f);
    EXPECT_EQ(float(lastZ), 175.0f);
}

TEST_F(RouteMeasuresTest, MovingAverageStaysWithinTheRoute) {
    const float altitudes[] = {10, 20, 30, 40, 50, 60};
    for (int i = 0; i < 6; ++i)
        Add(500000 + i, 5000000, altitudes[i]);
    auto at = [&](int i) { return std::next(route.Points.begin(), i); };
    // The window is centred on the point and cut at the ends of the route, and the sum is divided
    // by the points really in it. Index 1 with width 5 would span -1 to 3; 0 to 3 remain, 100 / 4
    // = 25.
    EXPECT_FLOAT_EQ(route.MovingAverageAltitude(at(1), route.Points.end(), 5), 25.0f); // 10 20 30 40
    EXPECT_FLOAT_EQ(route.MovingAverageAltitude(at(0), route.Points.end(), 9), 30.0f); // 10..50
    EXPECT_FLOAT_EQ(route.MovingAverageAltitude(at(5), route.Points.end(), 5), 50.0f); // 40 50 60
    EXPECT_FLOAT_EQ(route.MovingAverageAltitude(at(3), route.Points.end(), 1), 40.0f);

    route.StatsDirty = false;
    EXPECT_TRUE(route.SmoothAltitudes(3));
    EXPECT_TRUE(route.StatsDirty);
    EXPECT_FLOAT_EQ(At(0).Altitude, 15.0f);
    // (10 + 20 + 30) / 3. Had the smoothed 15 of the first point been used, the result would be
    // about 21.7, so the averages must be taken from the old altitudes.
    EXPECT_FLOAT_EQ(At(1).Altitude, 20.0f); // from the unsmoothed neighbours
    EXPECT_FLOAT_EQ(At(5).Altitude, 55.0f);
}

TEST_F(RouteMeasuresTest, ScreenAndMapExtents) {
    Add(500000, 5000000, 0).Name = "ABC";
    route.RecalcScreen();
    const TPixelPos s = At(0).Screen;
    TRect rect;
    route.PixelExtent(rect, false);
    const int x = int(s.x), y = int(s.y);
    // Each side gets 10 pixels and the margin, 40 in all; the name widens the right side by 20
    // more.
    EXPECT_EQ(rect, (TRect{x - 40, y - 40, x + 60, y + 40})); // 30 pixels more at zoom 1

    TPos topLeft, bottomRight;
    // A single point has no width on the map, so its pixel rectangle is converted to map
    // coordinates and then widened by 5% of its size.
    route.MapExtent(topLeft, bottomRight);
    TPos expectedTl, expectedBr;
    route.Scaler.ScreenToMap(TPixelPos{double(x - 40), double(y - 40)}, expectedTl);
    route.Scaler.ScreenToMap(TPixelPos{double(x + 60), double(y + 40)}, expectedBr);
    const double mx = 0.05 * (expectedBr.x - expectedTl.x);
    EXPECT_NEAR(topLeft.x, expectedTl.x - mx, 1e-6);
    EXPECT_NEAR(bottomRight.x, expectedBr.x + mx, 1e-6);
    EXPECT_GT(topLeft.y, bottomRight.y);
    EXPECT_FALSE(topLeft.cached);

    Add(500400, 4999800, 0);
    route.MapExtent(topLeft, bottomRight);
    // With two distinct points the box comes from their coordinates alone: 5% of 400 m is 20 and
    // 5% of 200 m is 10. Y grows northwards, so the top margin is added and the bottom one
    // subtracted.
    EXPECT_NEAR(topLeft.x, 500000 - 20, 1e-9);
    EXPECT_NEAR(topLeft.y, 5000000 + 10, 1e-9);
    EXPECT_NEAR(bottomRight.x, 500400 + 20, 1e-9);
    EXPECT_NEAR(bottomRight.y, 4999800 - 10, 1e-9);
}

// Points far beyond the int range on screen give extents held at its edges,
// never wrapped round (which sized the view wrong).
TEST_F(RouteMeasuresTest, FarPointsGiveSaturatedExtents) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    Add(500000, 5000000, 0);
    Add(500100, 5000000, 0).Name = "far";
    route.RecalcScreen();
    // Set after RecalcScreen, which would overwrite them. In C++, converting a double outside the
    // int range is undefined, so the limit has to be applied before the conversion.
    At(0).Screen = TPixelPos{-1e300, -1e300};
    At(1).Screen = TPixelPos{1e300, 1e300};
    for (const double zoom : {1.0, 1e12}) {
        route.Scaler.zoom = zoom;
        TRect rect;
        route.PixelExtent(rect, false);
        EXPECT_EQ(rect, (TRect{kMin, kMin, kMax, kMax}));
        route.SectionPixelExtent(rect, 1);
        EXPECT_EQ(rect, (TRect{kMin, kMin, kMax, kMax}));
    }
    At(0).Screen = TPixelPos{double(kMax) - 5, 0};
    At(1).Screen = TPixelPos{double(kMax) - 5, 0};
    route.Scaler.zoom = 1.0;
    TRect rect;
    route.PixelExtent(rect, false);
    EXPECT_EQ(rect.right, kMax);
    // Only the side that overflows is held: right would be 35 above the maximum, while left is
    // still an ordinary subtraction.
    EXPECT_EQ(rect.left, kMax - 5 - 10 - 30);
}

TEST_F(RouteMeasuresTest, PartExtentSplitsTheRouteByLength) {
    for (int i = 0; i <= 4; ++i)
        Add(500000 + 250.0 * i, 5000000, 0);
    route.ComputeDistances();
    route.RecalcScreen();
    TRect first, second;
    route.PixelExtentInPart(first, 1, 2);
    route.PixelExtentInPart(second, 2, 2);
    // Five points 250 m apart make 1000 m, so the half falls on point 2 at 500 m. That point
    // belongs to both parts, and with the 40 pixels on each side the two rectangles overlap by 80.
    const int mid = int(At(2).Screen.x);
    EXPECT_EQ(first.right, mid + 10 + 30);
    EXPECT_EQ(second.left, mid - 10 - 30);
}

} // namespace
