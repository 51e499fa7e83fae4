// Map positions of one calibration as grid positions of another, and back.
#include "calibration_test_support.h"

#include "calibration/grid_conversion.h"
#include "calibration/scaler.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

namespace {

class GridConversionTest : public CalibrationTest {};

TEST_F(GridConversionTest, UncalibratedSourceOnlySetsTheGridType) {
    TScaler from; // UTM, origin (0, 0): not calibrated
    TScaler to;
    to.origin.gridType = GridLambertIIExt;
    TPos pos;
    pos.x = 448000;
    pos.y = 5411000;
    TGridPos grid;
    ConvertPosToGrid(grid, pos, from, to);
    EXPECT_EQ(grid.gridType, GridLambertIIExt);
    EXPECT_EQ(grid.x, 448000);
    EXPECT_EQ(grid.y, 5411000);
}

TEST_F(GridConversionTest, SameGridKeepsTheNumbersAndOtherGridsReproject) {
    TScaler from;
    MakeUtmFrame(from, 400000, 5000000, 1000, 31);
    TScaler same;
    MakeUtmFrame(same, 500000, 5100000, 1000, 31);
    TScaler zone32;
    MakeUtmFrame(zone32, 200000, 5000000, 1000, 32);
    TScaler degrees;
    MakeUtmFrame(degrees, 400000, 5000000, 1000, 31);
    degrees.origin.gridType = GridLatLon;

    TPos pos;
    pos.x = 448000;
    pos.y = 5411000;
    TGridPos grid;
    ConvertPosToGrid(grid, pos, from, same);
    EXPECT_EQ(grid.x, 448000);
    EXPECT_EQ(grid.y, 5411000);

    double lat, lon, e32, n32;
    UTMToLatLon(31, false, 448000, 5411000, lat, lon, DatumWGS84);
    LatLonToUTMInZone(lat, lon, e32, n32, 32, false, DatumWGS84);
    ConvertPosToGrid(grid, pos, from, zone32);
    EXPECT_NEAR(grid.x, e32, 1e-3);
    EXPECT_NEAR(grid.y, n32, 1e-3);

    // Latitude/longitude targets always get degrees, even in the same zone.
    ConvertPosToGrid(grid, pos, from, degrees);
    EXPECT_EQ(grid.gridType, GridLatLon);
    EXPECT_NEAR(grid.x, lon, 1e-9);
    EXPECT_NEAR(grid.y, lat, 1e-9);

    // And back to a map position of the first calibration.
    TPos back;
    back.cached = true;
    ConvertGridToPos(grid, back, from, degrees);
    EXPECT_NEAR(back.x, 448000, 1e-3);
    EXPECT_NEAR(back.y, 5411000, 1e-3);
}

TEST_F(GridConversionTest, LatLonSourceReprojectsEvenUncalibrated) {
    TScaler from;
    from.origin.gridType = GridLatLon;
    from.origin.x = 500; // no real longitude: not calibrated
    ASSERT_FALSE(from.IsCalibrated());
    TScaler to;
    MakeUtmFrame(to, 400000, 5000000, 1000, 31);
    TGridPos grid;
    grid.gridType = GridLatLon;
    grid.x = 3.0;
    grid.y = 45.0;
    TPos pos;
    ConvertGridToPos(grid, pos, to, from);
    EXPECT_NEAR(pos.x, 500000, 1e-3);
    EXPECT_TRUE(pos.cached);

    // A metric uncalibrated source copies the numbers and clears the cache.
    TScaler metric;
    grid.gridType = GridUTM;
    grid.x = 12;
    grid.y = 34;
    ConvertGridToPos(grid, pos, to, metric);
    EXPECT_EQ(pos.x, 12);
    EXPECT_EQ(pos.y, 34);
    EXPECT_FALSE(pos.cached);
}

} // namespace
