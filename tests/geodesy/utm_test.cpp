/*
 * Checks the conversions between WGS 84 latitude and longitude and the UTM grid, with its polar
 * counterpart UPS, in both directions. Reference points go forward to easting, northing, zone and
 * hemisphere, and these results are fed to the inverse, which needs the zone and hemisphere
 * because the two distances alone fit many places. The other tests pin the edges: zone limits, a
 * hemisphere given by the caller, the switch to polar coordinates, band letters and input that
 * cannot converge.
 */
#include "wgs84_point.h"

#include "geodesy/transverse_mercator.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Utm, ReferencePoints) {
    struct Case {
        double lat, lon;
        int16_t zone;
        bool southern;
        // In metres: expected values rounded to whole metres allow 1.0, while the equator on a
        // central meridian is exact by definition.
        double easting, northing, tolerance;
    };
    const Case cases[] = {
        {48.85, 2.35, 31, false, 452315, 5410985, 1.0},
        {0.0, 3.0, 31, false, 500000, 0, 1e-6},
        {85.0, 30.0, 36, false, 2277729, 1518960, 1.0},   // UPS north
        {-85.0, -120.0, 11, true, 1518960, 1722271, 1.0}, // UPS south
    };
    for (const Case& c : cases) {
        double e, n;
        int16_t zone;
        bool southern;
        LatLonToUTM(c.lat, c.lon, e, n, zone, southern, DatumWGS84);
        EXPECT_EQ(zone, c.zone) << c.lat;
        EXPECT_EQ(southern, c.southern) << c.lat;
        EXPECT_NEAR(e, c.easting, c.tolerance) << c.lat;
        EXPECT_NEAR(n, c.northing, c.tolerance) << c.lat;

        double lat, lon;
        const bool polar = c.lat > UTMMaxLatitude || c.lat < UTMMinLatitude;
        // The forward call reports the longitude's zone even near a pole, 36 for 30 degrees, so
        // zone 0 is what makes the inverse read polar coordinates.
        UTMToLatLon(polar ? 0 : zone, southern, e, n, lat, lon, DatumWGS84);
        EXPECT_NEAR(lat, c.lat, 1e-8);
        EXPECT_NEAR(lon, c.lon, 1e-8);
    }
}

TEST(Utm, ZoneOfALongitude) {
    struct Case {
        double lon;
        int16_t zone;
    };
    // A zone includes its western edge: 6.0 gives 32. Longitude 180 gives 61 and is not wrapped to
    // 1.
    for (const Case c : {Case{2.999999, 31}, Case{0.0, 31}, Case{6.0, 32}, Case{-0.0000001, 30},
                         Case{-6.0, 30}, Case{-180.0, 1}, Case{180.0, 61}}) {
        double e, n;
        int16_t zone;
        bool southern;
        LatLonToUTM(10.0, c.lon, e, n, zone, southern, DatumWGS84);
        EXPECT_EQ(zone, c.zone) << c.lon;
    }
    // Zone 61's central meridian (183 degrees) still converts correctly.
    double e, n, lat, lon;
    LatLonToUTMInZone(10.0, 180.0, e, n, 61, false, DatumWGS84);
    UTMToLatLon(61, false, e, n, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 10.0, 1e-8);
    EXPECT_NEAR(lon, 180.0, 1e-8);
}

TEST(Utm, HemisphereIsForcedAsGiven) {
    double e, n;
    LatLonToUTMInZone(0.0, 3.0, e, n, 31, true, DatumWGS84);
    EXPECT_NEAR(n, 10000000.0, 1e-6);
    // North of the equator the southern offset of 10000000 stays, so the northing exceeds it; the
    // inverse needs the same flag.
    LatLonToUTMInZone(1.0, 3.0, e, n, 31, true, DatumWGS84);
    EXPECT_GT(n, 10000000.0);
    double lat, lon;
    UTMToLatLon(31, true, e, n, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 1.0, 1e-9);
}

TEST(Utm, ValidityBand) {
    double e, n;
    LatLonToUTMInZone(84.0, 3.0, e, n, 31, false, DatumWGS84);
    EXPECT_NEAR(e, 500000.0, 1.0); // still UTM
    // Past 84 degrees the zone passed is ignored and the pole lies at 2000000, 2000000, some 670
    // km away.
    LatLonToUTMInZone(84.000001, 3.0, e, n, 31, false, DatumWGS84);
    EXPECT_NEAR(e, 2000000.0, 700000.0);
    EXPECT_LT(n, 2000000.0);
    LatLonToUTMInZone(-80.000001, 3.0, e, n, 31, false, DatumWGS84);
    EXPECT_GT(n, 2000000.0);
    LatLonToUPS(90.0, 0.0, e, n, DatumWGS84);
    EXPECT_NEAR(e, 2000000.0, 1e-6);
    EXPECT_NEAR(n, 2000000.0, 1e-6);
}

TEST(Utm, InverseOfTheOriginIsExact) {
    double lat, lon;
    TMToLatLon(0.0, 0.0, 0.0, 9.0, 0.9996, lat, lon, DatumWGS84);
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 9.0);
}

TEST(Utm, SemicircleWrappers) {
    TSemicircle p = Point(48.85, 2.35);
    double e, n;
    int16_t zone;
    bool southern;
    SemicircleToUTM(p, e, n, zone, southern, DatumWGS84);
    EXPECT_EQ(zone, 31);
    double e32, n32;
    // Zone 32 is centred on 9 degrees, 6.65 east of the point, hence the much smaller easting.
    SemicircleToUTMInZone(p, e32, n32, 32, false, DatumWGS84);
    EXPECT_LT(e32, e - 400000.0);
    TSemicircle back;
    // The inverse must leave the altitude as it was.
    back.alt = 7.0f;
    UTMToSemicircle(back, e, n, 31, false, DatumWGS84);
    EXPECT_NEAR(back.lat, p.lat, 0.1); // about 1e-8 degree
    EXPECT_NEAR(back.lon, p.lon, 0.1);
    EXPECT_EQ(back.alt, 7.0f);
}

TEST(Utm, BandLetters) {
    struct Case {
        double lat, lon;
        char letter;
    };
    const Case cases[] = {
        {-80, 1, 'C'},  {-72.0001, 1, 'C'}, {0, 1, 'N'},  {-0.5, 1, 'M'}, {56, 1, 'V'},   {72, 1, 'X'},
        {83.9, 1, 'X'}, {84, 1, 'X'},       {85, 0, 'Z'}, {85, -1, 'Y'},  {-85, 1, 'B'},  {-85, -1, 'A'},
        {-16, 1, 'L'},  {-16.1, 1, 'K'},    {40, 1, 'T'}, {8, 1, 'P'},    {-8.1, 1, 'L'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUTMBandLetter(Point(c.lat, c.lon), DatumWGS84), c.letter) << c.lat;
    EXPECT_TRUE(IsSouthernBand('M'));
    EXPECT_TRUE(IsSouthernBand('C'));
    EXPECT_FALSE(IsSouthernBand('N'));
    EXPECT_FALSE(IsSouthernBand('m'));
    EXPECT_FALSE(IsSouthernBand('A'));
}

TEST(Utm, ConformalLatitudeIterationIsBounded) {
    double phi = 1.0;
    LatitudeFromConformalT(phi, 0.0818191908426, 1.0);
    EXPECT_NEAR(phi, 0.0, 1e-12);
    // NaN never meets a convergence test, so only the step limit ends this.
    LatitudeFromConformalT(phi, 0.0818191908426, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(phi)); // ends after 20 steps, no endless loop
}

} // namespace
