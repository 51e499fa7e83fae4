// Where the calibration fit stops being accurate in double precision: maps
// drawn in French Lambert (zone II, slightly skewed by the scanner) calibrated
// with UTM points of zone 31, a smooth transform that no separable polynomial
// holds exactly. Each map is fitted at rising degrees and its conversions are
// checked at other places of the picture than its calibration points.
#include "calibration_test_support.h"

#include "calibration/map_position.h"
#include "calibration/mat_scaler.h"
#include "calibration/scaler.h"
#include "geodesy/national_grids.h"
#include "geodesy/semicircle.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class FitDegreeCeiling : public CalibrationTest {};

struct TPlace {
    double px = 0.0, py = 0.0; // picture pixel
    double east = 0.0, north = 0.0;
};

// A map picture over a latitude/longitude box, metresPerPixel on the ground.
struct TMap {
    std::string name;
    double lat0, lon0, dlat, dlon, metresPerPixel;
    int side; // calibration points per side of the box
};

class TMapMaker {
public:
    explicit TMapMaker(const TMap& map) : map_(map) {
        TSemicircle corner;
        LatLonToSemicircle(corner, map.lat0 + map.dlat, map.lon0, DatumWGS84);
        SemicircleToLambertZone(corner, left_, top_, 1);
    }
    TPlace At(double lat, double lon) const {
        TSemicircle p;
        LatLonToSemicircle(p, lat, lon, DatumWGS84);
        double lx = 0.0, ly = 0.0;
        SemicircleToLambertZone(p, lx, ly, 1);
        constexpr double skew = 0.004; // radians
        const double dx = (lx - left_) / map_.metresPerPixel, dy = (top_ - ly) / map_.metresPerPixel;
        TPlace place;
        place.px = dx * std::cos(skew) - dy * std::sin(skew);
        place.py = dx * std::sin(skew) + dy * std::cos(skew);
        LatLonToUTMInZone(lat, lon, place.east, place.north, 31, lat < 0.0, DatumWGS84);
        return place;
    }
    // A position of the box, cell (i, j) of side x side, jittered within it.
    TPlace Random(double i, double j, int side) {
        return At(map_.lat0 + map_.dlat * (i + Next()) / side, map_.lon0 + map_.dlon * (j + Next()) / side);
    }

private:
    double Next() {
        seed_ = seed_ * 1103515245u + 12345u;
        return ((seed_ >> 8) & 0xFFFF) / 65536.0;
    }
    TMap map_;
    double left_ = 0.0, top_ = 0.0;
    uint32_t seed_ = 12345;
};

struct TAccuracy {
    bool valid = false;
    double residual = 0.0;
    double worst = 0.0; // pixels, the worse of both conversions at the check places
};

// Every degree from 1 to highest, fitted with the program's own fit and conversions.
std::vector<TAccuracy> ByDegree(const TMap& map, int highest) {
    TMapMaker maker(map);
    TCalPointList points;
    for (int i = 0; i < map.side; ++i)
        for (int j = 0; j < map.side; ++j) {
            const TPlace p = maker.Random(i, j, map.side);
            points.push_back(CalPoint(p.px, p.py, p.east, p.north));
        }
    std::vector<TPlace> checks;
    for (int k = 0; k < 300; ++k)
        checks.push_back(maker.Random(0, 0, 1));

    std::vector<TAccuracy> out;
    for (int degree = 1; degree <= highest; ++degree) {
        TScaler scaler;
        TMatScaler& fit = scaler.fit;
        fit.points = points;
        TAccuracy a;
        a.valid = fit.FitDirectionAtDegree(TMatScaler::Direction::PixelToGrid, scaler, degree) &&
                  fit.FitDirectionAtDegree(TMatScaler::Direction::GridToPixel, scaler, degree);
        a.residual = fit.residual;
        for (const TPlace& c : checks) {
            TPixelPos pixel;
            fit.MapToPixel(Map(c.east, c.north), pixel, scaler);
            TPos grid;
            fit.PixelToMap(TPixelPos{c.px, c.py}, grid, scaler);
            a.worst = std::max({a.worst, std::hypot(pixel.x - c.px, pixel.y - c.py),
                                std::hypot(grid.x - c.east, grid.y - c.north) / map.metresPerPixel});
        }
        out.push_back(a);
    }
    return out;
}

TEST_F(FitDegreeCeiling, TheHighestDegreeIsTheLastBeforeTheFitLosesItsAccuracy) {
    const int K = TMatScaler::MaxUsableDegree;
    const TMap maps[] = {
        {"20000 x 20000 pixels, 4096 points", 45.9, 1.8, 0.9, 1.3, 5.0, 64},
        {"2500 x 2700 pixels, 400 points", 46.3, 2.4, 0.06, 0.08, 2.5, 20},
        {"town plan, 100 points", 46.3, 2.4, 0.009, 0.013, 1.0, 10},
        {"southern town plan, 100 points", -0.5, 2.4, 0.009, 0.013, 1.0, 10},
    };
    int offByAPixel = 0; // one degree above the ceiling
    int failed = 0;      // two degrees above
    for (const TMap& map : maps) {
        SCOPED_TRACE(map.name);
        const std::vector<TAccuracy> a = ByDegree(map, K + 2);
        const double best = std::min(a[0].worst, a[1].worst);
        // Up to the ceiling every fit stands and is as accurate as degrees 1 and 2
        for (int d = 1; d <= K; ++d) {
            EXPECT_TRUE(a[d - 1].valid) << "degree " << d;
            EXPECT_LE(a[d - 1].worst, 1.1 * best + 0.01) << "degree " << d;
        }
        // ... but no more: past degree 2 nothing is gained.
        EXPECT_GE(a[K - 1].worst, 0.9 * a[1].worst);
        EXPECT_GE(a[K - 1].residual, 0.95 * a[1].residual);
        if (a[K].worst > 1.0 && best < 0.1) ++offByAPixel;
        if (a[K + 1].worst > 10.0) ++failed;
    }
    // One degree above, a map whose fit was within a tenth of a pixel is a pixel
    // off; two above, a map's fit is tens of pixels off (which maps depends on
    // the compiler's rounding: gcc loses two, clang one).
    EXPECT_GE(offByAPixel, 1);
    EXPECT_GE(failed, 1);
}

TEST_F(FitDegreeCeiling, NoFitGoesAboveIt) {
    TMapMaker maker({"", 45.9, 1.8, 0.9, 1.3, 5.0, 0});
    TCalPointList points;
    for (int i = 0; i < 3201; ++i) {
        const TPlace p = maker.Random(i % 57, i / 57, 57);
        points.push_back(CalPoint(p.px, p.py, p.east, p.north));
    }
    TScaler scaler;
    scaler.degree = 1600;
    ASSERT_TRUE(scaler.SetCalibrationPoints(points));
    EXPECT_EQ(scaler.fit.GetMaxDegree(), TMatScaler::MaxUsableDegree);
    EXPECT_EQ(scaler.degree, TMatScaler::MaxUsableDegree);
    // Each direction solves a system of 2d + 1 unknowns per output.
    EXPECT_EQ(scaler.fit.pixelToGrid.size(), 2 * (2 * TMatScaler::MaxUsableDegree + 1));
    EXPECT_EQ(scaler.fit.gridToPixel.size(), 2 * (2 * TMatScaler::MaxUsableDegree + 1));
    EXPECT_LT(scaler.GetCalibrationError(), 1.0);
}

} // namespace
