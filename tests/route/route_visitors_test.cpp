/*
 * Feeds small lists of points to the route's visitors and checks what they gather or change. A
 * visitor takes one point at a time and keeps its state between visits, so the order of the points
 * matters and a new measurement needs a new visitor. Results come out through references given to
 * the constructor, through public members or through GetResult, while the offset, recalculation
 * and scaler visitors write into the points themselves.
 */
#include "route/route_visitors.h"

#include "calibration/scaler.h"
#include "route_test_support.h"

#include <vector>

namespace {

using RouteVisitorsTest = RouteTest;

// Plays the part of a route's traversal. The list is not const because some visitors alter the
// points.
void VisitAll(std::vector<TWayPoint>& points, TVisitor& visitor) {
    for (TWayPoint& p : points)
        visitor.Visit(p);
}

TWayPoint ScreenPoint(double x, double y, const std::string& name = {}) {
    TWayPoint p;
    p.Screen = TPixelPos{x, y};
    p.Name = name;
    return p;
}

TEST_F(RouteVisitorsTest, PixelExtentLeavesRoomForLabels) {
    TRect result{1, 2, 3, 4};
    std::vector<TWayPoint> points{ScreenPoint(100.7, 50.2, "ABC")};
    {
        TVisitorPixelExtent visitor(result);
        EXPECT_EQ(result, TRect{}); // emptied before any point
        VisitAll(points, visitor);
    }
    // Pixels are cut to whole numbers, then widened by 10, with 10 per letter to the right: 100.7
    // becomes 100, so left is 90 and right 100 + 30.
    EXPECT_EQ(result, (TRect{90, 40, 130, 60}));

    points = {ScreenPoint(100.7, 50.2), ScreenPoint(300, 10, "AB")};
    TVisitorPixelExtent visitor(result);
    VisitAll(points, visitor);
    // Read while the visitor still exists: the rectangle is kept up to date during the visits. The
    // unnamed point gives 90 to 110 across, "AB" at 300 gives 290 to 320, and the result is their
    // union.
    EXPECT_EQ(result, (TRect{90, 0, 320, 60}));
}

TEST_F(RouteVisitorsTest, PixelExtentInPartKeepsThePartsPoints) {
    std::vector<TWayPoint> points;
    // The x pixel equals the distance in metres, so the rectangle shows which points were taken.
    // 249.9985 lies just before the part's start; taking it would put left at 239.
    for (const double metres : {0.0, 249.9985, 250.0, 400.0, 500.0, 500.0015, 1000.0}) {
        TWayPoint p = ScreenPoint(metres, 0);
        p.Dist3D = TDistance(metres, duMeters);
        points.push_back(p);
    }
    TRect result;
    {
        // Parts count from 1: the second of four over 1000 m is 250 to 500, widened by a
        // millimetre at both ends so that rounding does not lose a point on the border.
        TVisitorPixelExtentInPart visitor(result, 2, 4, 1000);
        EXPECT_NEAR(visitor.Start, 249.999, 1e-9);
        EXPECT_NEAR(visitor.End, 500.001, 1e-9);
        VisitAll(points, visitor);
    }
    EXPECT_EQ(result.left, 240);  // 250 - 10
    EXPECT_EQ(result.right, 510); // 500 + 10
    // A part number beyond the count takes all points.
    TVisitorPixelExtentInPart all(result, 5, 4, 1000);
    VisitAll(points, all);
    EXPECT_EQ(result.left, -10);
    EXPECT_EQ(result.right, 1010);
}

TEST_F(RouteVisitorsTest, MapExtent) {
    std::vector<TWayPoint> points{PointAt(10, 20), PointAt(30, 5), PointAt(15, 40)};
    // Marks the positions as cached, to see whether the flag is passed on to the corners.
    for (TWayPoint& p : points)
        p.Pos.cached = true;
    TPos topLeft, bottomRight;
    {
        TVisitorMapExtent visitor(topLeft, bottomRight);
        VisitAll(points, visitor);
    }
    // Northing grows upwards, so the top left has the smallest x and the largest y.
    EXPECT_EQ(topLeft.x, 10);
    EXPECT_EQ(topLeft.y, 40);
    EXPECT_EQ(bottomRight.x, 30);
    EXPECT_EQ(bottomRight.y, 5);
    // The corners (10, 40) and (30, 5) combine coordinates of different points, so a flag copied
    // from one of them would vouch for a position it does not belong to.
    EXPECT_FALSE(topLeft.cached);
    EXPECT_FALSE(bottomRight.cached);

    // With one point both corners are that very position, and the flag may stay.
    points.resize(1);
    TVisitorMapExtent one(topLeft, bottomRight);
    VisitAll(points, one);
    EXPECT_TRUE(topLeft.IsSameXY(points[0].Pos));
    EXPECT_TRUE(bottomRight.cached);
}

TEST_F(RouteVisitorsTest, AltitudeRangeAndElevationGain) {
    std::vector<TWayPoint> points{PointAt(0, 0, 100), PointAt(0, 0, 250), PointAt(0, 0, 175)};
    TVisitorZExtent extent;
    VisitAll(points, extent);
    TAltitude min, max, mean;
    extent.GetResult(min, max, mean);
    EXPECT_EQ(float(min), 100.0f);
    EXPECT_EQ(float(max), 250.0f);
    EXPECT_EQ(float(mean), 175.0f);

    points = {PointAt(0, 0, 100), PointAt(0, 0, 150), PointAt(0, 0, 120), PointAt(0, 0, 120),
              PointAt(0, 0, 200)};
    points[3].SectionStart = true;
    TVisitorComputeDeniv deniv;
    VisitAll(points, deniv);
    // 100 to 150 gives +50, 150 to 120 gives -30 and 120 to 200 gives +80. Loss is kept negative,
    // so Net is simply the sum, 130 - 30.
    EXPECT_EQ(deniv.Gain, 130.0f);
    EXPECT_EQ(deniv.Loss, -30.0f);
    EXPECT_EQ(deniv.Net, 100.0f);

    TVisitorComputeDeniv none;
    EXPECT_EQ(none.Gain, 0.0f);
}

TEST_F(RouteVisitorsTest, MaxSpeedAndCount) {
    std::vector<TWayPoint> points{PointAt(0, 0)};
    TVisitorMaxSpeed single;
    VisitAll(points, single);
    // One point has no piece to measure, which leaves -100; pieces without dates give -1 below.
    // Callers must treat negative values as no speed.
    EXPECT_EQ(single.MaxSpeed, -100.0);

    points = {PointAt(0, 0), PointAt(1000, 0), PointAt(1500, 0)};
    // Distances run from the start of the route, so the second piece is 1500 - 1000 = 500 m. Dates
    // count in days, which makes 1 / 1440 a minute.
    points[1].Dist3D = TDistance(1000, duMeters);
    points[2].Dist3D = TDistance(1500, duMeters);
    TVisitorMaxSpeed undated;
    VisitAll(points, undated);
    EXPECT_EQ(undated.MaxSpeed, -1.0);
    points[0].Date = 45000.0;
    points[1].Date = 45000.0 + 6.0 / 1440.0; // 10 km/h
    points[2].Date = 45000.0 + 7.5 / 1440.0; // 500 m in 1.5 min: 20 km/h
    TVisitorMaxSpeed dated;
    VisitAll(points, dated);
    EXPECT_NEAR(dated.MaxSpeed, 20.0, 1e-6);

    TVisitorCountPoints count;
    VisitAll(points, count);
    EXPECT_EQ(count.Count, 3);
}

TEST_F(RouteVisitorsTest, OffsetLandsOnWholePixels) {
    std::vector<TWayPoint> points{ScreenPoint(10.6, 20.4)};
    TVisitorOffsetScreen visitor(3, -2);
    VisitAll(points, visitor);
    // The fraction is dropped, not rounded: 10.6 becomes 10, plus 3 is 13.
    EXPECT_EQ(points[0].Screen.x, 13);
    EXPECT_EQ(points[0].Screen.y, 18);
}

// A conversion's rounding leaves 329.99999999 for 330: the offset starts from 330.
TEST_F(RouteVisitorsTest, OffsetStartsFromTheWholePixelAConversionMissedByAHair) {
    // Plain truncation would turn 329.99999999 into 329 and -7.9999999996 into -7, one pixel off
    // after the offset. Only values within a hair of a whole number are snapped to it, so 4.9999
    // still counts as 4.
    std::vector<TWayPoint> points{ScreenPoint(329.99999999, -20.0000000004),
                                  ScreenPoint(-7.9999999996, 4.9999)};
    TVisitorOffsetScreen visitor(25, 10);
    VisitAll(points, visitor);
    EXPECT_EQ(points[0].Screen.x, 355);
    EXPECT_EQ(points[0].Screen.y, -10);
    EXPECT_EQ(points[1].Screen.x, 17);
    EXPECT_EQ(points[1].Screen.y, 14) << "a tenth of a thousandth is no hair";
}

TEST_F(RouteVisitorsTest, ScreenAndMapFollowTheCalibration) {
    TScaler scaler;
    MakeUtmFrame(scaler, 500000, 5000000, 1000);
    scaler.zoom = 0.5;
    std::vector<TWayPoint> points{PointAt(500100, 4999900), PointAt(500300, 4999800)};
    TVisitorRecalculeScreen screen(scaler);
    VisitAll(points, screen);
    TPixelPos expected;
    scaler.MapToScreen(points[1].Pos, expected);
    EXPECT_EQ(points[1].Screen.x, expected.x);

    // Spoils the map position, so that only the pixels computed above can bring 500300 back.
    points[1].Pos.x = 0;
    TVisitorRecalculeMap map(scaler);
    VisitAll(points, map);
    EXPECT_NEAR(points[1].Pos.x, 500300, 1e-6);
}

TEST_F(RouteVisitorsTest, ChangeScalerReprojectsOnlyWhenGridsDiffer) {
    TScaler source, sameGrid, otherZone;
    MakeUtmFrame(source, 500000, 5000000, 1000);
    MakeUtmFrame(sameGrid, 499000, 5001000, 2000);
    MakeUtmFrame(otherZone, 500000, 5000000, 1000);
    otherZone.zone = 32;
    // The zone was changed after the frame was made, so the scaler has to work out its projection
    // again.
    otherZone.Recalculate();

    std::vector<TWayPoint> points{PointAt(500100, 4999900)};
    {
        TVisitorChangeScaler visitor(source, sameGrid);
        VisitAll(points, visitor);
    }
    // Exact equality: on a shared grid the coordinates are left alone and only the pixels change.
    EXPECT_EQ(points[0].Pos.x, 500100);
    TPixelPos expected;
    sameGrid.MapToScreen(points[0].Pos, expected);
    EXPECT_EQ(points[0].Screen.x, expected.x);

    TSemicircle before{}, after{};
    ASSERT_TRUE(points[0].Pos.GetSemicircle(before, source));
    {
        TVisitorChangeScaler visitor(source, otherZone);
        VisitAll(points, visitor);
    }
    EXPECT_GT(std::abs(points[0].Pos.x - 500100), 1000.0); // moved into zone 32's grid
    // The position may hold a latitude and longitude worked out earlier; clearing them forces a
    // conversion from the new coordinates.
    points[0].Pos.ClearCache();
    ASSERT_TRUE(points[0].Pos.GetSemicircle(after, otherZone));
    // 100 semicircles are about 0.9 m of latitude, so the point stays in place on the ground while
    // its grid coordinates change.
    EXPECT_NEAR(after.lat, before.lat, 100.0);
    EXPECT_NEAR(after.lon, before.lon, 100.0);
}

} // namespace
