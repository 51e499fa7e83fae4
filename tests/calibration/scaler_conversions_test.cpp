// Conversions between map positions and view pixels through the axis frame,
// including frames that point left, down or sideways, and the view helpers.
#include "calibration_test_support.h"

#include "calibration/scaler.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the calibration against pixel and map values worked out by hand or through the geodesy
// functions. Each test builds its own TScaler, changes its frame, zoom or units, and mostly
// converts there and back, so that an error in one direction cannot hide behind the other. Several
// tests rely on the default frame: origin at (10, 246.22) and axes 236.22 pixels long to the right
// and up, which puts the middle of both axes at (128.11, 128.11).
class ScalerConversionsTest : public CalibrationTest {};

TEST_F(ScalerConversionsTest, DefaultFrameAtZoomOneAndTwo) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 1000);
    for (double zoom : {1.0, 2.0, 0.25}) {
        SCOPED_TRACE(zoom);
        // Assigned without Recalculate, so the conversions have to take the zoom as it is at the
        // call. At zoom 2 the middle of the axes moves to 256.22.
        scaler.zoom = zoom;
        TPixelPos view;
        scaler.MapToScreen(Map(400500, 5000500), view);
        EXPECT_NEAR(view.x, 128.11 * zoom, 1e-9);
        EXPECT_NEAR(view.y, 128.11 * zoom, 1e-9);
        TPos back;
        scaler.ScreenToMap(view, back);
        EXPECT_NEAR(back.x, 400500, 1e-6);
        EXPECT_NEAR(back.y, 5000500, 1e-6);
        // Stays unset for a UTM frame, whereas the latitude/longitude frame further down expects
        // it set.
        EXPECT_FALSE(back.cached);
    }
}

// Frames in every orientation invert: also the vertical X axis and the
// horizontal Y axis that divided by zero.
TEST_F(ScalerConversionsTest, FramesInEveryOrientationRoundTrip) {
    struct Case {
        const char* name;
        // The origin, the end of the X axis and the end of the Y axis, in pixels at zoom 1.
        TPixelPos p0, p1, p2;
    };
    // View y grows downwards, so an axis that points up has the smaller y at its end. The factor
    // 0.8660254 is the cosine of 30 degrees, which keeps the rotated axes 200 pixels long and at
    // right angles; the skewed pair has neither equal lengths nor a right angle.
    const Case cases[] = {
        {"right and up", {10, 246}, {246, 246}, {10, 10}},
        {"left and down", {300, 50}, {60, 50}, {300, 290}},
        {"X down, Y right", {100, 100}, {100, 300}, {300, 100}},
        {"X up, Y left", {300, 300}, {300, 100}, {100, 300}},
        {"rotated 30 degrees",
         {200, 200},
         {200 + 200 * 0.8660254, 200 + 100},
         {200 + 100, 200 - 200 * 0.8660254}},
        {"skewed", {50, 400}, {350, 380}, {90, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScaler scaler;
        // Both axes are 2000 m long, so their ends lie at 402000 E and 5002000 N.
        MakeUtmFrame(scaler, 400000, 5000000, 2000);
        scaler.frame[0] = c.p0;
        scaler.frame[1] = c.p1;
        scaler.frame[2] = c.p2;
        scaler.zoom = 1.5;
        // The ends of the axes land on the frame points.
        TPixelPos view;
        scaler.MapToScreen(Map(402000, 5000000), view);
        EXPECT_NEAR(view.x, c.p1.x * 1.5, 1e-6);
        EXPECT_NEAR(view.y, c.p1.y * 1.5, 1e-6);
        scaler.MapToScreen(Map(400000, 5002000), view);
        EXPECT_NEAR(view.x, c.p2.x * 1.5, 1e-6);
        EXPECT_NEAR(view.y, c.p2.y * 1.5, 1e-6);
        // One position between the axes, one behind the origin on both, and the origin itself.
        for (const TPos& p : {Map(400777, 5001234), Map(398000, 4999000), Map(400000, 5000000)}) {
            TPixelPos v;
            scaler.MapToScreen(p, v);
            TPos back;
            scaler.ScreenToMap(v, back);
            EXPECT_NEAR(back.x, p.x, 1e-6);
            EXPECT_NEAR(back.y, p.y, 1e-6);
        }
    }
}

// A frame that cannot be inverted falls back to using the numbers themselves, scaled by the zoom:
// 123 * 2 = 246 and 456 * 2 = 912 one way, 100 / 2 = 50 and 300 / 2 = 150 the other.
TEST_F(ScalerConversionsTest, DegenerateFramesGiveTheirInput) {
    struct Case {
        const char* name;
        TPixelPos p1, p2;
        double axisMetres;
    };
    // In the first two cases both axes lie on one line through the origin (10, 246.22), so they
    // span no area. In the third the pixels are usable but the axes measure 0 metres.
    const Case cases[] = {
        {"parallel axes", {246.22, 246.22}, {482.44, 246.22}, 1000},
        {"X end on the origin", {10, 246}, {10, 10}, 1000},
        {"axis length zero", {246, 246}, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScaler scaler;
        MakeUtmFrame(scaler, 400000, 5000000, c.axisMetres);
        scaler.frame[1] = c.p1;
        scaler.frame[2] = c.p2;
        scaler.zoom = 2.0;
        TPixelPos view;
        scaler.MapToScreen(Map(123, 456), view);
        EXPECT_EQ(view.x, 246);
        EXPECT_EQ(view.y, 912);
        TPos pos;
        scaler.ScreenToMap(TPixelPos{100, 300}, pos);
        EXPECT_EQ(pos.x, 50);
        EXPECT_EQ(pos.y, 150);
        EXPECT_TRUE(std::isfinite(scaler.metersPerPixel));
    }
}

TEST_F(ScalerConversionsTest, LatLonFrameWithUtmPositions) {
    TScaler scaler;
    scaler.origin.gridType = GridLatLon;
    scaler.zone = 31;
    scaler.datum = DatumWGS84;
    scaler.origin.x = 2.0;
    scaler.origin.y = 48.0;
    scaler.axisLength.angular = true;
    scaler.axisLength.angle = 0.1;
    scaler.Recalculate();
    // The view pixel of 2.05° E 48.05° N is half way along both axes.
    double easting, northing;
    // The zone is given, so the position is in the same zone 31 as the calibration.
    LatLonToUTMInZone(48.05, 2.05, easting, northing, 31, false, DatumWGS84);
    TPixelPos view;
    scaler.MapToScreen(Map(easting, northing), view);
    // (through transverse Mercator and back: within a millimetre)
    EXPECT_NEAR(view.x, 128.11, 1e-4);
    EXPECT_NEAR(view.y, 128.11, 1e-4);
    TPos back;
    scaler.ScreenToMap(view, back);
    EXPECT_TRUE(back.cached);
    EXPECT_NEAR(back.x, easting, 1e-3);
    EXPECT_NEAR(back.y, northing, 1e-3);

    // An angle of 0 counts as a hundredth of a degree.
    scaler.axisLength.angle = 0.0;
    // Half of a hundredth of a degree is 0.005, so this position must land on the same pixel as
    // before.
    LatLonToUTMInZone(48.005, 2.005, easting, northing, 31, false, DatumWGS84);
    scaler.MapToScreen(Map(easting, northing), view);
    // A pixel now covers a tenth of the former ground, so the same error in metres is ten times
    // larger in pixels; hence the wider tolerance.
    EXPECT_NEAR(view.x, 128.11, 1e-3);
    EXPECT_NEAR(view.y, 128.11, 1e-3);
}

TEST_F(ScalerConversionsTest, MapAvailableInsideThePicture) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 236.22); // one metre per picture pixel, origin at (10, 246.22)
    EXPECT_TRUE(scaler.IsMapAvailable(Map(0, 0))); // no picture: everywhere
    *scaler.picture = QImage(100, 300, QImage::Format_RGB32);
    scaler.zoom = 2.0;
    struct Case {
        double x, y;
        bool available;
    };
    // View x = (10 + (x - 400000)) * 2, picture 200 view pixels wide; view
    // pixels are truncated toward zero, so -0.2 still counts as column 0.
    for (const Case c :
         {Case{400089.9, 5000000, true}, Case{400090, 5000000, false}, Case{399990, 5000000, true},
          Case{399989.9, 5000000, true}, Case{399989.4, 5000000, false}, Case{400000, 5000246.22, true},
          Case{400000, 4999946.22, false}}) {
        // At 399989.4 the view x is -1.2, which truncates to -1 and is outside. Down the picture,
        // 5000246.22 gives row 0, and 4999946.22 gives (246.22 + 53.78) * 2 = 600, the first row
        // past the 300 * 2 rows.
        EXPECT_EQ(scaler.IsMapAvailable(Map(c.x, c.y)), c.available) << c.x << " " << c.y;
    }
}

TEST_F(ScalerConversionsTest, Brightness) {
    GetOptions().BrightNessIncrement = 10;
    TScaler scaler;
    scaler.brightness = 80;
    for (int i = 0; i < 5; ++i)
        scaler.ChangeBrightness(+1);
    // Two steps of 10 reach 100; the other three must not go beyond it.
    EXPECT_EQ(scaler.brightness, 100);
    scaler.ChangeBrightness(-3);
    // Only the sign counts: -3 is one step down, not three.
    EXPECT_EQ(scaler.brightness, 90);
    scaler.ChangeBrightness(0);
    // A change of 0 means a reset, not "no change".
    EXPECT_EQ(scaler.brightness, 0);
    for (int i = 0; i < 12; ++i)
        scaler.ChangeBrightness(-1);
    // Twelve steps would give -120; the lower limit is -100.
    EXPECT_EQ(scaler.brightness, -100);
}

TEST_F(ScalerConversionsTest, ScreenDistanceAndOrthogonalAxis) {
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 236.22 * 3); // three metres per picture pixel
    const TPixelPos a{0, 0};
    const TPixelPos b{30, 40};
    // The points are 50 pixels apart (30, 40, 50), at 3 m each.
    EXPECT_NEAR(scaler.ScreenDistance(&a, &b), 150.0, 1e-9);
    scaler.zoom = 2.0;
    scaler.Recalculate();
    // At zoom 2 the same 50 view pixels are 25 picture pixels, so 75 m.
    EXPECT_NEAR(scaler.ScreenDistance(&a, &b), 75.0, 1e-9);
    // Without a first point the result is the ground size of one view pixel.
    EXPECT_NEAR(scaler.ScreenDistance(nullptr, &b), scaler.metersPerPixel / 2.0, 1e-12);
    EXPECT_TRUE(scaler.IsUnzoomed() == false);
    scaler.zoom = 1.00005;
    // The test for zoom 1 allows a small deviation.
    EXPECT_TRUE(scaler.IsUnzoomed());

    scaler.frame[0] = TPixelPos{100, 200};
    scaler.frame[1] = TPixelPos{160, 180};
    double x, y;
    // The X axis runs (60, -20) from the origin; a quarter turn makes it (-20, -60), which added
    // to (100, 200) gives (80, 140).
    scaler.GetOrthogonalYAxis(x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 140);
}

TEST_F(ScalerConversionsTest, PositionsBetweenTwoCalibrations) {
    TScaler zone31;
    MakeUtmFrame(zone31, 400000, 5000000, 1000, 31);
    TScaler zone31b;
    // Differs from the first in origin and length but not in grid, and only the grid may matter
    // here.
    MakeUtmFrame(zone31b, 600000, 4000000, 5000, 31);
    TScaler zone32;
    MakeUtmFrame(zone32, 200000, 5000000, 1000, 32);

    const TPos pos = Map(700000, 5300000);
    double x, y;
    zone31.PosToGridXY(pos, x, y, zone31b); // same grid: the numbers themselves
    EXPECT_EQ(x, 700000);
    EXPECT_EQ(y, 5300000);
    zone31.PosToGridXY(pos, x, y, zone32);
    double lat, lon, e32, n32;
    // Works out the expected zone 32 values separately, by way of latitude and longitude.
    UTMToLatLon(31, false, 700000, 5300000, lat, lon, DatumWGS84);
    LatLonToUTMInZone(lat, lon, e32, n32, 32, false, DatumWGS84);
    EXPECT_NEAR(x, e32, 1e-3);
    EXPECT_NEAR(y, n32, 1e-3);

    TPos back;
    zone31.GridXYToPos(back, x, y, zone32);
    EXPECT_NEAR(back.x, 700000, 1e-3);
    EXPECT_NEAR(back.y, 5300000, 1e-3);
    // Within one grid even numbers far from any real place pass through unchanged.
    zone31.GridXYToPos(back, 1, 2, zone31);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.y, 2);
    EXPECT_FALSE(back.cached);
    EXPECT_FALSE(back.IsGeographic());
}

} // namespace
