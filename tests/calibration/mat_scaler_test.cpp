// The calibration fit: exact and least-squares solutions, degree limits,
// singular systems, the residual limit, the zone of latitude/longitude fits,
// and GDAL's own least-squares affine as an independent check.
#include "calibration_test_support.h"
#include "peers.h"

#include "calibration/map_position.h"
#include "calibration/mat_scaler.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds lists of pixel and map point pairs to a TScaler and checks the polynomial fit built from
// them in both directions, pixel to map and map to pixel. SetCalibrationPoints lowers the degree
// where there are too few points, solves, and leaves the fit valid only if the system can be
// solved and the mean residual stays under the limit. Degree, grid type and datum therefore go
// into the scaler before the points. The last test compares the affine fit with gdaltransform's on
// the same points.
class MatScalerTest : public CalibrationTest {};

// The worked example: three points, degree 1, an exact solution.
TCalPointList ThreeUtmPoints() {
    // One pixel is 10 m and pixel y grows southward: 1000 pixels span 10000 m of easting, 800
    // pixels 8000 m of northing.
    return {CalPoint(100, 100, 500000, 5000000), CalPoint(1100, 900, 510000, 4992000),
            CalPoint(1100, 100, 510000, 5000000)};
}

TEST_F(MatScalerTest, ThreePointsSolveExactly) {
    TScaler scaler;
    ASSERT_TRUE(scaler.SetCalibrationPoints(ThreeUtmPoints()));
    EXPECT_TRUE(scaler.fit.valid);
    EXPECT_TRUE(scaler.IsCalibrated());
    EXPECT_NEAR(scaler.fit.residual, 0.0, 1e-9);
    TPos pos;
    pos.x = 505000;
    pos.y = 4996000;
    TPixelPos pixel;
    scaler.MapToScreen(pos, pixel);
    // 505000 is 5000 m east of the first point, so 100 + 500 = 600; 4996000 is 4000 m south of it,
    // so 100 + 400 = 500.
    EXPECT_NEAR(pixel.x, 600.0, 1e-9);
    EXPECT_NEAR(pixel.y, 500.0, 1e-9);
    // And back, at another zoom.
    scaler.zoom = 2.0;
    TPos back;
    // Screen pixels are picture pixels times the zoom, so (1200, 1000) at zoom 2 is the (600, 500)
    // found above. The zoom changes without a new fit.
    scaler.ScreenToMap(TPixelPos{1200.0, 1000.0}, back);
    EXPECT_NEAR(back.x, 505000.0, 1e-6);
    EXPECT_NEAR(back.y, 4996000.0, 1e-6);
    EXPECT_FALSE(back.cached);
}

TEST_F(MatScalerTest, DegreeIsLimitedByThePointCount) {
    struct Case {
        int points;
        int requested;
        int expected;
    };
    for (const Case c :
         {Case{3, 2, 1}, Case{4, 2, 1}, Case{5, 2, 2}, Case{6, 3, 2}, Case{7, 3, 3}, Case{11, 5, 3}}) {
        SCOPED_TRACE(c.points);
        TCalPointList points;
        for (int i = 0; i < c.points; ++i) {
            // Points on a slightly curved map, spread over the picture.
            const double px = 100.0 + 150.0 * i;
            // (i * 3) % 7 runs 0, 3, 6, 2, 5, 1, 4 and keeps the points off a line, where the
            // system would be singular; the square term keeps the pattern from repeating after
            // seven points.
            const double py = 100.0 + 97.0 * ((i * 3) % 7) + 13.0 * i * i;
            points.push_back(CalPoint(px, py, 500000 + 10 * px + 0.001 * px * px, 5000000 - 10 * py));
        }
        TScaler scaler;
        scaler.degree = c.requested;
        ASSERT_TRUE(scaler.SetCalibrationPoints(points));
        EXPECT_EQ(scaler.degree, c.expected);
        // Each coordinate has a constant plus one x and one y term per power, with no mixed terms:
        // 5 coefficients at degree 2, so 10 for both. The same count is the least number of
        // points, 3, 5 and 7 for degrees 1, 2 and 3.
        EXPECT_EQ(scaler.fit.pixelToGrid.size(), 2 * (2 * c.expected + 1));
        EXPECT_TRUE(scaler.fit.valid);
    }
}

TEST_F(MatScalerTest, DegreeTwoFollowsACurvedMap) {
    TCalPointList points;
    for (int i = 0; i < 7; ++i) {
        const double px = 100.0 + 150.0 * i;
        const double py = 100.0 + 97.0 * ((i * 3) % 7);
        // The map has squares of px and py but no product of them, which is just what a degree 2
        // fit can hold. Pixel to map therefore comes out exact, although seven points
        // overdetermine the five unknowns.
        points.push_back(
            CalPoint(px, py, 500000 + 10 * px + 0.001 * px * px, 5000000 - 10 * py - 0.002 * py * py));
    }
    TScaler scaler;
    scaler.degree = 2;
    ASSERT_TRUE(scaler.SetCalibrationPoints(points));
    EXPECT_LT(scaler.GetCalibrationError(), 1.0); // the inverse of a quadratic map is nearly quadratic
    TPos pos;
    scaler.ScreenToMap(TPixelPos{500, 400}, pos);
    EXPECT_NEAR(pos.x, 500000 + 5000 + 250, 1e-6);
    EXPECT_NEAR(pos.y, 5000000 - 4000 - 320, 1e-6);
}

TEST_F(MatScalerTest, PointsOnOneLineAreSingular) {
    TScaler scaler;
    // Pixel x equals pixel y in all three points, and easting plus northing is 5500000 in each, so
    // neither direction has a unique solution.
    scaler.SetCalibrationPoints({CalPoint(100, 100, 500000, 5000000), CalPoint(200, 200, 501000, 4999000),
                                 CalPoint(300, 300, 502000, 4998000)});
    // fitted only tells that a fit was tried, valid that it succeeded; a singular system leaves no
    // coefficients behind.
    EXPECT_TRUE(scaler.fitted);
    EXPECT_FALSE(scaler.fit.valid);
    EXPECT_FALSE(scaler.IsCalibrated());
    EXPECT_EQ(scaler.fit.pixelToGrid.size(), 0);
}

TEST_F(MatScalerTest, FewerThanThreePointsDoNotFit) {
    TScaler scaler;
    TMatScaler& fit = scaler.fit;
    fit.SetPoints({CalPoint(100, 100, 500000, 5000000), CalPoint(200, 300, 501000, 4998000)}, scaler);
    EXPECT_FALSE(fit.valid);
    EXPECT_EQ(fit.pixelToGrid.size(), 0);
    // Without coefficients a pixel becomes ten times itself (scaled in, not fitted, scaled out).
    TPos pos;
    fit.PixelToMap(TPixelPos{12.5, 30.0}, pos, scaler);
    EXPECT_DOUBLE_EQ(pos.x, 125.0);
    EXPECT_DOUBLE_EQ(pos.y, 300.0);
}

// Four points at the corners of a square whose pixels are pushed by +d, -d,
// -d, +d: the affine least-squares fit ignores that pattern, so each refitted
// point lies exactly d pixels from its own.
TCalPointList TwistedSquare(double d) {
    // With d = 10 the pixel x values are 1010, 2990, 990 and 3010. The pushes cancel along each of
    // the four sides, so no shift, scale or turn can reduce them.
    return {CalPoint(1000 + d, 1000, 500000, 5000000), CalPoint(3000 - d, 1000, 520000, 5000000),
            CalPoint(1000 - d, 3000, 500000, 4980000), CalPoint(3000 + d, 3000, 520000, 4980000)};
}

TEST_F(MatScalerTest, MeanResidualOfAHundredPixelsIsRefused) {
    struct Case {
        double push;
        bool valid;
    };
    for (const Case c : {Case{99.9, true}, Case{100.001, false}, Case{150.0, false}, Case{10.0, true}}) {
        SCOPED_TRACE(c.push);
        TScaler scaler;
        scaler.SetCalibrationPoints(TwistedSquare(c.push));
        // A refused fit still reports its residual. The pushes 99.9 and 100.001 lie close on
        // either side of the limit.
        EXPECT_NEAR(scaler.GetCalibrationError(), c.push, 1e-9);
        EXPECT_EQ(scaler.fit.valid, c.valid);
        EXPECT_EQ(scaler.IsCalibrated(), c.valid);
    }
}

TEST_F(MatScalerTest, MaxDegreeByPointCount) {
    const int expected[][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1},  {4, 1},   {5, 2},    {6, 2},
                               {7, 3}, {8, 3}, {9, 3}, {10, 3}, {201, 3}, {3201, 3}, {100001, 3}};
    TMatScaler fit;
    for (const auto& [n, degree] : expected) {
        // GetMaxDegree goes by the number of points, so identical ones will do and no fit is made.
        // Counts below three still give 1, and counts from seven up stay at 3.
        fit.points.assign(static_cast<size_t>(n), CalPoint(0, 0, 0, 0));
        EXPECT_EQ(fit.GetMaxDegree(), degree) << n << " points";
    }
}

TEST_F(MatScalerTest, EvaluateWithoutCoefficientsGivesItsInput) {
    double u = 0.0;
    double v = 0.0;
    TMatScaler::Evaluate(3.25, -7.5, u, v, Eigen::VectorXd());
    EXPECT_EQ(u, 3.25);
    EXPECT_EQ(v, -7.5);
    // Degree 1, u = 1 + 2x + 3y and v = 4 + 5x + 6y in the layout x, y, 1.
    Eigen::VectorXd c(6);
    c << 2, 3, 1, 5, 6, 4;
    TMatScaler::Evaluate(10, 100, u, v, c);
    EXPECT_EQ(u, 1 + 20 + 300);
    EXPECT_EQ(v, 4 + 50 + 600);
}

TEST_F(MatScalerTest, MovePointsRefits) {
    TScaler scaler;
    ASSERT_TRUE(scaler.SetCalibrationPoints(ThreeUtmPoints()));
    scaler.MoveCalibration(10, -20);
    EXPECT_EQ(scaler.fit.points[0].first.x, 110);
    EXPECT_EQ(scaler.fit.points[0].first.y, 80);
    TPos pos;
    pos.x = 505000;
    pos.y = 4996000;
    TPixelPos pixel;
    // This place was at pixel (600, 500) in the worked example; it follows the moved points only
    // if the coefficients are solved again.
    scaler.MapToScreen(pos, pixel);
    EXPECT_NEAR(pixel.x, 610.0, 1e-9);
    EXPECT_NEAR(pixel.y, 480.0, 1e-9);
    EXPECT_EQ(scaler.frame[0].x, 110);
}

// Latitude/longitude points: the zone of the fit is the middle of the points'
// zones and the hemisphere that of the last point.
TEST_F(MatScalerTest, LatLonFitChoosesTheMiddleZone) {
    TScaler scaler;
    scaler.origin.gridType = GridLatLon;
    scaler.datum = DatumWGS84;
    // Longitude comes before latitude here. Longitudes 1 and 4 lie in zone 31 and 7 in zone 32;
    // only the last point is south of the equator.
    const TCalPointList points = {CalPoint(100, 100, 1.0, 45.0, GridLatLon),
                                  CalPoint(900, 100, 7.0, 45.0, GridLatLon),
                                  CalPoint(500, 900, 4.0, -0.5, GridLatLon)};
    ASSERT_TRUE(scaler.SetCalibrationPoints(points));
    EXPECT_EQ(scaler.zone, 31);
    EXPECT_TRUE(scaler.southern);
    EXPECT_FALSE(scaler.keepsGeographic);
    EXPECT_TRUE(scaler.fit.valid);
    // The map coordinates are UTM metres in that zone.
    TPos pos;
    scaler.ScreenToMap(TPixelPos{100, 100}, pos);
    double easting, northing;
    // The point lies at 45 degrees north but is converted as southern, because the whole fit uses
    // one zone and one hemisphere.
    LatLonToUTMInZone(45.0, 1.0, easting, northing, 31, true, DatumWGS84);
    EXPECT_NEAR(pos.x, easting, 1e-3);
    EXPECT_NEAR(pos.y, northing, 1e-3);
}

TEST_F(MatScalerTest, LatLonFitOverFiveZonesKeepsDegrees) {
    TScaler scaler;
    scaler.origin.gridType = GridLatLon;
    scaler.datum = DatumWGS84;
    // Zones 29 (6° W) to 33 (15° E).
    const TCalPointList points = {CalPoint(100, 100, -6.0, 50.0, GridLatLon),
                                  CalPoint(1100, 100, 15.0, 50.0, GridLatLon),
                                  CalPoint(100, 700, -6.0, 40.0, GridLatLon)};
    ASSERT_TRUE(scaler.SetCalibrationPoints(points));
    EXPECT_TRUE(scaler.keepsGeographic);
    EXPECT_EQ(scaler.zone, 31);
    TPos pos;
    scaler.ScreenToMap(TPixelPos{1100, 100}, pos);
    EXPECT_TRUE(pos.IsGeographic());
    EXPECT_NEAR(pos.x, 15.0, 1e-9);
    EXPECT_NEAR(pos.y, 50.0, 1e-9);
}

// ---- GDAL's least-squares affine (gdaltransform -order 1) as the reference ----

struct GcpCase {
    TCalPointList points;
    double width; // picture size, pixels
    double height;
};

std::vector<std::string> GcpArgs(const TCalPointList& points, bool inverse) {
    std::vector<std::string> args;
    if (inverse) args.push_back("-i");
    // -order 1 holds GDAL to an affine fit, and -output_xy drops the height column, which would
    // put ReadPairs out of step.
    args.insert(args.end(), {"-order", "1", "-output_xy"});
    for (const TCalPoint& p : points) {
        args.push_back("-gcp");
        for (double v : {p.first.x, p.first.y, p.second.x, p.second.y})
            args.push_back(qorUtil::FormatC("%.10f", v));
    }
    return args;
}

std::vector<std::pair<double, double>> ReadPairs(const std::string& text) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(text);
    // The classic locale reads a decimal point whatever the global locale is. Reading stops at the
    // first text that is no number, so the caller has to check the count.
    in.imbue(std::locale::classic());
    double a, b;
    while (in >> a >> b)
        out.emplace_back(a, b);
    return out;
}

TEST_F(MatScalerTest, AffineFitAgreesWithGdal) {
    REQUIRE_PEER("gdaltransform");
    // A rotated, unevenly scaled map with a few metres of noise in the points.
    const double noise[] = {3.1, -2.4, 0.7, 4.2, -3.3, 1.9, -0.8, 2.6};
    TCalPointList points;
    for (int i = 0; i < 8; ++i) {
        const double px = 150.0 + 470.0 * (i % 4) + 31.0 * i;
        const double py = 120.0 + 610.0 * (i / 4) + 17.0 * (i % 3);
        const double e = 431000.0 + 2.5 * px + 0.4 * py + noise[i];
        const double n = 5412000.0 + 0.3 * px - 2.4 * py - noise[7 - i];
        points.push_back(CalPoint(px, py, e, n));
    }
    const double width = 2000.0;
    const double height = 1500.0;
    // No degree is set: eight points would allow degree 3, so the comparison rests on a new scaler
    // starting at degree 1.
    TScaler scaler;
    ASSERT_TRUE(scaler.SetCalibrationPoints(points));
    ASSERT_TRUE(scaler.fit.valid);

    // Sample pixels over the picture, and the map positions of the same places.
    std::string pixelInput;
    std::string mapInput;
    std::vector<TPixelPos> pixels;
    std::vector<TPos> positions;
    for (double fx : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        for (double fy : {0.0, 0.4, 1.0}) {
            const TPixelPos pixel{fx * width, fy * height};
            pixels.push_back(pixel);
            TPos pos;
            pos.x = 431000.0 + 2.5 * pixel.x + 0.4 * pixel.y;
            pos.y = 5412000.0 + 0.3 * pixel.x - 2.4 * pixel.y;
            positions.push_back(pos);
            pixelInput += qorUtil::FormatC("%.6f %.6f\n", pixel.x, pixel.y);
            mapInput += qorUtil::FormatC("%.6f %.6f\n", pos.x, pos.y);
        }
    }
    const auto forward = testing_support::RunPeer("gdaltransform", GcpArgs(points, false), pixelInput);
    // With noise in the points, the fit of pixels from map positions is not the inverse of the fit
    // the other way, so each direction is compared on its own.
    const auto inverse = testing_support::RunPeer("gdaltransform", GcpArgs(points, true), mapInput);
    ASSERT_EQ(forward.exitCode, 0) << forward.err;
    ASSERT_EQ(inverse.exitCode, 0) << inverse.err;
    const auto gdalMap = ReadPairs(forward.out);
    const auto gdalPixel = ReadPairs(inverse.out);
    ASSERT_EQ(gdalMap.size(), pixels.size());
    ASSERT_EQ(gdalPixel.size(), pixels.size());

    const double pixelTolerance = 1e-6 * std::max(width, height);
    // Just above the scale of the map, sqrt(2.5^2 + 0.3^2) = 2.52 along x and sqrt(0.4^2 + 2.4^2)
    // = 2.43 along y; the tolerance of 0.002 pixel becomes about 0.005 m.
    const double metresPerPixel = 2.6;
    for (size_t i = 0; i < pixels.size(); ++i) {
        TPos pos;
        scaler.ScreenToMap(pixels[i], pos);
        EXPECT_NEAR(pos.x, gdalMap[i].first, pixelTolerance * metresPerPixel);
        EXPECT_NEAR(pos.y, gdalMap[i].second, pixelTolerance * metresPerPixel);
        TPixelPos pixel;
        scaler.MapToScreen(positions[i], pixel);
        EXPECT_NEAR(pixel.x, gdalPixel[i].first, pixelTolerance);
        EXPECT_NEAR(pixel.y, gdalPixel[i].second, pixelTolerance);
    }
}

} // namespace
