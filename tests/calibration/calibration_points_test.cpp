// Calibration points: the frame derived from them, the guessed position of a
// new point with its snapping, hit tests and the error figure.
#include "calibration_test_support.h"

#include "calibration/point_guess.h"
#include "calibration/scaler.h"

#include <gtest/gtest.h>

namespace {

// Exercises TScaler as calibration points are set in one go or added click by click.
// SetCalibrationPoints stores the points, fits them and derives an axis frame, and the fitted flag
// selects which of the two later conversions use. AddCalibrationPoint guesses the grid position of
// a click from what is already known: the first point's row or column, then the scale of two
// points, then the fit. Some tests therefore fill fit.points directly to reach a given stage.
class CalibrationPointsTest : public CalibrationTest {};

TEST_F(CalibrationPointsTest, TwoPointsGainAThirdAndAFrame) {
    TScaler scaler;
    ASSERT_TRUE(scaler.SetCalibrationPoints(
        {CalPoint(100, 100, 500000, 5000000), CalPoint(1100, 900, 510000, 4992000)}));
    ASSERT_EQ(scaler.fit.points.size(), 3u);
    // The added point takes its x from the second point and its y from the first, in pixels and in
    // grid units alike, which completes a right angle.
    const TCalPoint& third = scaler.fit.points[2];
    EXPECT_EQ(third.first.x, 1100);
    EXPECT_EQ(third.first.y, 100);
    EXPECT_EQ(third.second.x, 510000);
    EXPECT_EQ(third.second.y, 5000000);
    EXPECT_EQ(third.second.gridType, GridUTM);
    EXPECT_TRUE(scaler.fitted);
    EXPECT_TRUE(scaler.fit.valid);

    EXPECT_FALSE(scaler.axisLength.angular);
    // At 10 m per pixel the 10000 m axis covers 1000 pixels: the X end is at 100 + 1000 = 1100.
    // The Y end points north, up the picture, so it is at 100 - 1000 = -900, outside the picture.
    EXPECT_EQ(scaler.axisLength.distance.Value, 10000.0);
    EXPECT_EQ(scaler.axisLength.distance.Unit, duMeters);
    EXPECT_EQ(scaler.frame[0].x, 100);
    EXPECT_EQ(scaler.frame[0].y, 100);
    EXPECT_NEAR(scaler.frame[1].x, 1100, 1e-9);
    EXPECT_NEAR(scaler.frame[1].y, 100, 1e-9);
    EXPECT_NEAR(scaler.frame[2].x, 100, 1e-9);
    EXPECT_NEAR(scaler.frame[2].y, -900, 1e-9);
    EXPECT_EQ(scaler.origin.x, 500000);
    EXPECT_EQ(scaler.origin.y, 5000000);

    // The derived frame, used as such, converts like the fit.
    scaler.fitted = false;
    // 5000 m east and 4000 m south of the origin are 500 and 400 pixels, hence (600, 500).
    TPos pos;
    pos.x = 505000;
    pos.y = 4996000;
    TPixelPos pixel;
    scaler.MapToScreen(pos, pixel);
    EXPECT_NEAR(pixel.x, 600, 1e-9);
    EXPECT_NEAR(pixel.y, 500, 1e-9);
}

TEST_F(CalibrationPointsTest, AxisLengthFromTheScale) {
    struct Case {
        double metresPerPixel;
        double length;
    };
    // The lengths are powers of ten. At 1 m per pixel 1000 m takes 1000 pixels; at 0.25 the same
    // 1000 pixels would be 250 m, and the axis drops to 100 m, or 400 pixels.
    for (const Case c : {Case{100.0, 100000.0}, Case{10.0, 10000.0}, Case{1.0, 1000.0}, Case{0.25, 100.0}}) {
        SCOPED_TRACE(c.metresPerPixel);
        TScaler scaler;
        ASSERT_TRUE(scaler.SetCalibrationPoints(
            {CalPoint(100, 100, 500000, 5000000),
             CalPoint(500, 400, 500000 + 400 * c.metresPerPixel, 5000000 - 300 * c.metresPerPixel)}));
        EXPECT_EQ(scaler.axisLength.distance.Value, c.length);
        EXPECT_NEAR(scaler.frame[1].x - scaler.frame[0].x, c.length / c.metresPerPixel, 1e-6);
    }
}

TEST_F(CalibrationPointsTest, FrameSkipsPointsInLineWithTheFirstTwo) {
    TScaler scaler;
    // The third point lies on the grid line through the first two; the fourth does not.
    ASSERT_TRUE(scaler.SetCalibrationPoints(
        {CalPoint(100, 100, 500000, 5000000), CalPoint(600, 100, 505000, 5000000),
         CalPoint(1100, 100, 510000, 5000000), CalPoint(100, 600, 500000, 4995000)}));
    // The fourth point supplies the y scale, 5000 m over 500 pixels. Using the third instead would
    // leave the Y axis without a direction.
    EXPECT_NEAR(scaler.frame[1].x, 1100, 1e-9);
    EXPECT_NEAR(scaler.frame[1].y, 100, 1e-9);
    EXPECT_NEAR(scaler.frame[2].x, 100, 1e-9);
    EXPECT_NEAR(scaler.frame[2].y, -900, 1e-9);
}

TEST_F(CalibrationPointsTest, PointsThatCannotMakeAFrame) {
    TScaler scaler;
    // A single point is refused before anything is stored, unlike the points in line below.
    EXPECT_FALSE(scaler.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000)}));
    EXPECT_FALSE(scaler.fitted);
    EXPECT_TRUE(scaler.fit.points.empty());
    // All on one grid line: fitted (and not valid), no frame.
    EXPECT_FALSE(
        scaler.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000), CalPoint(600, 100, 505000, 5000000),
                                     CalPoint(1100, 100, 510000, 5000000)}));
    // Here false does not mean untouched: the points are stored and the flag is set, only the
    // frame could not be derived.
    EXPECT_TRUE(scaler.fitted);
    EXPECT_EQ(scaler.fit.points.size(), 3u);
    EXPECT_EQ(scaler.frame[0].x, 100.0); // the origin is taken before the search fails
    // The X end is still the default one, although the origin has already moved.
    EXPECT_EQ(scaler.frame[1].x, 246.22);
}

TEST_F(CalibrationPointsTest, SecondPointCopiesTheCoordinateOfItsRowOrColumn) {
    struct Case {
        TPixelPos click;
        double x;
        double y;
    };
    // The clicks are 60 pixels from the first point's column, 20 from its row, and far from both
    // (300 and 600). A coordinate that is not copied stays 0.
    for (const Case c : {Case{{260, 900}, 448000, 0}, Case{{500, 320}, 0, 5411000}, Case{{500, 900}, 0, 0}}) {
        SCOPED_TRACE(c.click.x);
        TScaler scaler;
        // Written directly, because SetCalibrationPoints refuses a single point.
        scaler.fit.points = {CalPoint(200, 300, 448000, 5411000)};
        scaler.AddCalibrationPoint(c.click);
        ASSERT_EQ(scaler.fit.points.size(), 2u);
        EXPECT_EQ(scaler.fit.points[1].second.x, c.x);
        EXPECT_EQ(scaler.fit.points[1].second.y, c.y);
        EXPECT_EQ(scaler.fit.points[1].first.x, c.click.x);
    }
}

TEST_F(CalibrationPointsTest, ThirdPointIsGuessedFromTheScaleAndSnapped) {
    struct Case {
        double firstX;
        double clickX;
        double expectedX;
    };
    // One metre per pixel; the first point on a whole kilometre or not.
    const Case cases[] = {
        {448000, 2100, 450000}, // 100 m from a kilometre: snapped
        {448000, 2101, 450101}, // 101 m: kept
        {448000, 1900, 450000}, // 100 m below
        {448123, 1977, 450100}, // first point not on a kilometre: nothing snapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickX);
        TScaler scaler;
        // 1000 m over 1000 pixels, so a click at 2100 is first guessed as 448000 + 2100 = 450100,
        // then snapped to 450000. In the last case 448123 + 1977 gives the same 450100, but it
        // stays because the first point is not on a whole kilometre.
        scaler.fit.points = {CalPoint(0, 0, c.firstX, 5411000), CalPoint(1000, 0, c.firstX + 1000, 5411000)};
        scaler.AddCalibrationPoint(TPixelPos{c.clickX, 0});
        ASSERT_EQ(scaler.fit.points.size(), 3u);
        EXPECT_NEAR(scaler.fit.points[2].second.x, c.expectedX, 1e-9);
        EXPECT_NEAR(scaler.fit.points[2].second.y, 5411000, 1e-9);
    }
}

TEST_F(CalibrationPointsTest, FirstPointIsSnappedToWholeKilometres) {
    TScaler scaler;
    scaler.AddCalibrationPoint(TPixelPos{10, 20});
    ASSERT_EQ(scaler.fit.points.size(), 1u);
    EXPECT_EQ(scaler.fit.points[0].second.x, 0);
    EXPECT_EQ(scaler.fit.points[0].second.y, 0);
}

TEST_F(CalibrationPointsTest, LaterPointsComeFromTheFit) {
    TScaler scaler;
    scaler.fitted = true;
    scaler.fit.points = {CalPoint(100, 100, 500000, 5000000), CalPoint(1100, 900, 510000, 4992000),
                         CalPoint(1100, 100, 510000, 5000000)};
    scaler.zoom = 2.0;
    // The points were written directly, so the fit must be computed before AddCalibrationPoint can
    // use it. The click is in picture pixels: with a zoom of 2, 600 still means 500 pixels right
    // of the first point, or 5000 m.
    scaler.Recalculate();
    scaler.AddCalibrationPoint(TPixelPos{600, 500});
    ASSERT_EQ(scaler.fit.points.size(), 4u);
    EXPECT_NEAR(scaler.fit.points[3].second.x, 505000, 1e-6);
    EXPECT_NEAR(scaler.fit.points[3].second.y, 4996000, 1e-6);
    EXPECT_TRUE(scaler.fit.valid);
}

TEST_F(CalibrationPointsTest, SnapAndStepHelpers) {
    struct Case {
        double value;
        double step;
        double expected;
    };
    // A value snaps when it is within a tenth of the step, limit included: 100 for a step of 1000.
    // So 448100 moves and 448101 stays, and 0.015 is too far from either multiple of 0.01.
    for (const Case c : {Case{448100, 1000, 448000}, Case{448101, 1000, 448101}, Case{447900, 1000, 448000},
                         Case{-2950, 1000, -3000}, Case{0.0101, 0.01, 0.01}, Case{0.015, 0.01, 0.015}}) {
        EXPECT_NEAR(SnapToStep(c.value, c.step), c.expected, 1e-12) << c.value;
    }
    // Near means less than 150 pixels apart; 150 itself is not near.
    EXPECT_TRUE(IsNearPixel(100, 249.9));
    EXPECT_FALSE(IsNearPixel(100, 250));
    // Unit 1 steps by a hundredth of a degree, units 0 and 2 by one minute. TearDown restores the
    // option.
    GetOptions().DegreeUnit = 1;
    EXPECT_NEAR(GetDefaultAngularStep(), 0.01, 1e-12);
    GetOptions().DegreeUnit = 0;
    EXPECT_NEAR(GetDefaultAngularStep(), 1.0 / 60.0, 1e-12);
    GetOptions().DegreeUnit = 2;
    EXPECT_NEAR(GetDefaultAngularStep(), 1.0 / 60.0, 1e-12);
}

TEST_F(CalibrationPointsTest, HitTestAtTheCrossSize) {
    GetOptions().ScalerCrosses = 8;
    TScaler frame;
    frame.zoom = 2.0;
    // The X end (246.22, 246.22) lies at view (492.44, 492.44).
    EXPECT_EQ(frame.HitTestCalibrationPoint(492, 492), 1);
    // The position tested is in view pixels, and the result is the index of the frame point: 0
    // origin, 1 X end, 2 Y end, -1 for none.
    EXPECT_EQ(frame.HitTestCalibrationPoint(20, 20), 2);
    EXPECT_EQ(frame.HitTestCalibrationPoint(300, 300), -1);
    frame.zoom = 1.0;
    frame.frame[0] = TPixelPos{100, 100};
    EXPECT_EQ(frame.HitTestCalibrationPoint(108, 100), -1); // exactly 8 away: missed
    EXPECT_EQ(frame.HitTestCalibrationPoint(107, 100), 0);

    TScaler fitted;
    fitted.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000), CalPoint(1100, 900, 510000, 4992000)});
    // The limit is inclusive for fitted points and exclusive for the axis frame above, so one
    // shared comparison would fail one of the two checks.
    EXPECT_EQ(fitted.HitTestCalibrationPoint(108, 100), 0); // exactly 8 away: hit
    EXPECT_EQ(fitted.HitTestCalibrationPoint(1100, 892), 1);
    EXPECT_EQ(fitted.HitTestCalibrationPoint(1100, 108), 2); // the point added to the two given
    EXPECT_EQ(fitted.HitTestCalibrationPoint(1100, 109), -1);
    EXPECT_EQ(fitted.HitTestCalibrationPoint(500, 500), -1);
}

TEST_F(CalibrationPointsTest, ErrorIsTheResidualOfAFit) {
    TScaler scaler;
    EXPECT_EQ(scaler.GetCalibrationError(), 0.0);
    // The four corners agree exactly on 10 m per pixel, which puts the fifth point at y 2000. It
    // is given at 2010, so a residual must remain.
    scaler.SetCalibrationPoints({CalPoint(1000, 1000, 500000, 5000000), CalPoint(3000, 1000, 520000, 5000000),
                                 CalPoint(1000, 3000, 500000, 4980000), CalPoint(3000, 3000, 520000, 4980000),
                                 CalPoint(2000, 2010, 510000, 4990000)});
    EXPECT_GT(scaler.GetCalibrationError(), 0.0);
    EXPECT_EQ(scaler.GetCalibrationError(), scaler.fit.residual);
    // The residual belongs to the fit; an axis frame reports no error even though the fit still
    // holds one.
    scaler.fitted = false;
    EXPECT_EQ(scaler.GetCalibrationError(), 0.0);
}

} // namespace
