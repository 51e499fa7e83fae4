/*
 * Tests the French, Swiss, Dutch, Belgian and British grids from WGS 84 points to metres and back.
 * A forward conversion shifts the point into the grid's datum and projects it, and the inverse
 * undoes both. A round trip therefore exposes a mismatch within the pair, while fixed reference
 * coordinates catch an error that the two share. Further tests cover the choice of Lambert zone,
 * projection origins, places outside a grid and the lettered British squares.
 */
#include "wgs84_point.h"

#include "geodesy/national_grids.h"
#include "geodesy/transverse_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Degrees on WGS 84 of a point.
void Degrees(const TSemicircle& p, double& lat, double& lon) {
    // No datum is needed because the semicircles are held on WGS 84.
    lat = p.lat / SemicirclesPerDegree;
    lon = p.lon / SemicirclesPerDegree;
}

using Forward = void (*)(const TSemicircle&, double&, double&);
using Inverse = void (*)(TSemicircle&, double, double);

void LambertIIExtForward(const TSemicircle& p, double& x, double& y) {
    SemicircleToLambertIIExt(p, x, y);
}
void LambertForward(const TSemicircle& p, double& x, double& y) {
    SemicircleToLambert(p, x, y);
}
// LambertToSemicircle returns a bool, which the Inverse type has no place for. A failed ASSERT
// leaves this helper, not the calling test.
void LambertInverse(TSemicircle& p, double x, double y) {
    ASSERT_TRUE(LambertToSemicircle(p, x, y));
}

// A round trip through a grid shifts into its datum and back; the shift ignores
// the height it produces, which leaves a few millimetres.
constexpr double kRoundTripDeg = 4e-8;

TEST(NationalGrids, ReferencePointsAndBack) {
    struct Case {
        const char* grid;
        Forward forward;
        Inverse inverse;
        double lat, lon, x, y;
    };
    const Case cases[] = {
        {"Lambert I", LambertForward, LambertInverse, 48.85, 2.35, 600990, 1127726},
        {"Dutch RD", SemicircleToRD, RDToSemicircle, 52.372, 4.900, 121821, 487237},
        {"Swiss", SemicircleToSwiss, SwissToSemicircle, 46.95, 7.45, 600865, 199879},
        {"Belgian Lambert 72", SemicircleToBL72, BL72ToSemicircle, 50.85, 4.35, 148679, 171067},
    };
    for (const Case& c : cases) {
        double x, y;
        c.forward(Point(c.lat, c.lon), x, y);
        // The reference is given to the metre. The way back starts from the computed x and y, so
        // that rounding does not enter the tolerance in degrees.
        EXPECT_NEAR(x, c.x, 1.0) << c.grid;
        EXPECT_NEAR(y, c.y, 1.0) << c.grid;
        TSemicircle back;
        c.inverse(back, x, y);
        double lat, lon;
        Degrees(back, lat, lon);
        EXPECT_NEAR(lat, c.lat, kRoundTripDeg) << c.grid;
        EXPECT_NEAR(lon, c.lon, kRoundTripDeg) << c.grid;
    }
    // Lambert II extended in Paris: the zone II parameters with their offset.
    double x, y;
    LambertIIExtForward(Point(48.85, 2.35), x, y);
    // A margin of 5 km is enough to tell that the offset of 2000000 is included.
    EXPECT_NEAR(y, 2427000, 5000);
    TSemicircle back;
    LambertIIExtToSemicircle(back, x, y);
    double lat, lon;
    Degrees(back, lat, lon);
    EXPECT_NEAR(lat, 48.85, kRoundTripDeg);
}

TEST(NationalGrids, LambertZoneChoice) {
    struct Case {
        double lat, lon;
        int million; // zone number, in millions of the northing
    };
    // The zone follows the position: 48.85 north is in I, 46.5 in II, 44 in III, and the point at
    // 42 north, 9 east in IV. The cast cuts a northing to its millions, so 1127726 gives 1.
    for (const Case c : {Case{48.85, 2.35, 1}, Case{44.0, 1.0, 3}, Case{42.0, 9.0, 4}, Case{46.5, 2.0, 2}}) {
        double x, y;
        SemicircleToLambert(Point(c.lat, c.lon), x, y);
        EXPECT_EQ(static_cast<int>(y / 1000000), c.million) << c.lat;
        TSemicircle back;
        ASSERT_TRUE(LambertToSemicircle(back, x, y));
        double lat, lon;
        Degrees(back, lat, lon);
        EXPECT_NEAR(lat, c.lat, kRoundTripDeg);
        EXPECT_NEAR(lon, c.lon, kRoundTripDeg);
    }
}

TEST(NationalGrids, LambertNorthingWithoutZoneIsReported) {
    TSemicircle p;
    p.lat = 123.0;
    p.lon = 456.0;
    // Millions digits 0 and 5 and a negative value name no zone. The outputs are preset so that a
    // partial write would show.
    for (double y : {600000.0, -1.0, 5400000.0, 0.0}) {
        EXPECT_FALSE(LambertToSemicircle(p, 600000.0, y)) << y;
        EXPECT_EQ(p.lat, 123.0);
        EXPECT_EQ(p.lon, 456.0);
    }
    // Rows count from 0, so 4 lies past zone IV and is refused even though the northing itself
    // names zone II.
    EXPECT_FALSE(LambertZoneToSemicircle(p, 600000.0, 2400000.0, 4));
    // 2400000 names zone II: same result as zone II given explicitly.
    TSemicircle byDigit, byRow;
    ASSERT_TRUE(LambertToSemicircle(byDigit, 600000.0, 2400000.0));
    ASSERT_TRUE(LambertZoneToSemicircle(byRow, 600000.0, 2400000.0, 1));
    EXPECT_EQ(byDigit.lat, byRow.lat);
    EXPECT_EQ(byDigit.lon, byRow.lon);
}

TEST(NationalGrids, RdOriginHasNoDivisionByZero) {
    TSemicircle origin;
    // Here the distance from the projection centre is zero, and a quotient of two such zeros would
    // be NaN, which fails the comparisons below.
    RDToSemicircle(origin, 155000.0, 463000.0);
    double lat, lon;
    SemicircleToLatLon(origin, lat, lon, DatumRD);
    EXPECT_NEAR(lat, 52.15616, 1e-5);
    EXPECT_NEAR(lon, 5.38764, 1e-5);
    // The exact RD-datum origin converts to the false origin.
    TSemicircle exact;
    LatLonToSemicircle(exact, 52.156160555555556, 5.387638888888889, DatumRD);
    double x, y;
    SemicircleToRD(exact, x, y);
    // A centimetre allows for the trip from the RD datum to WGS 84 and back that the point has
    // made.
    EXPECT_NEAR(x, 155000.0, 0.01);
    EXPECT_NEAR(y, 463000.0, 0.01);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST(NationalGrids, SwissInverseStopsFarOutsideTheGrid) {
    double lat, lon;
    SwissToLatLon(600000.0, 1e12, lat, lon); // no answer, but it returns
    // These far points test that the call returns at all: a search for the latitude that never
    // settles must still end.
    SwissToLatLon(1e9, -1e9, lat, lon);
    EXPECT_TRUE(std::isfinite(SwissLatitudeFromSphere(0.8)));
    SwissToLatLon(600000.0, 200000.0, lat, lon);
    EXPECT_NEAR(lat, 46.95240556, 1e-7);
    EXPECT_NEAR(lon, 7.43958333, 1e-9);
}

TEST(NationalGrids, BritishGrid) {
    double e, n;
    // Two letters and the terminating zero.
    char letters[3];
    SemicircleToBNG(Point(51.5007, -0.1246), e, n, letters);
    EXPECT_STREQ(letters, "TQ");
    EXPECT_NEAR(e, 30268, 1.0);
    EXPECT_NEAR(n, 79647, 1.0);
    EXPECT_EQ(e, std::floor(e)); // whole metres

    TSemicircle back;
    BNGToSemicircle(back, e, n, letters);
    double lat, lon;
    Degrees(back, lat, lon);
    EXPECT_NEAR(lat, 51.5007, 1e-5); // within the metre rounding
    EXPECT_NEAR(lon, -0.1246, 1e-5);

    SemicircleToBNG(Point(52.0, -12.0), e, n, letters); // west of the grid
    EXPECT_STREQ(letters, "--");
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(n, 0.0);

    // Relative to another square: measured from its south-west corner.
    double er, nr;
    SemicircleToBNGInSquare(Point(51.5007, -0.1246), er, nr, "SV");
    // The corner of TQ lies 500 km east and 100 km north of that of SV: 30268 + 500000 and 79647 +
    // 100000.
    EXPECT_NEAR(er, 530268, 1.0);
    EXPECT_NEAR(nr, 179647, 1.0);
    SemicircleToBNGInSquare(Point(51.5007, -0.1246), er, nr, "TL");
    // TL lies directly north of TQ, so the northing is negative, 20353 m below its corner.
    EXPECT_NEAR(nr, 79647 - 100000, 1.0);
}

TEST(NationalGrids, BritishGridEdgeStillHasLetters) {
    // Find by bisection the longitude where the easting is 1000 km on a parallel.
    const double lat = 50.5;
    // lo stays where the easting is below 1000 km and hi on the other side. 200 halvings of 22
    // degrees go beyond the resolution of a double, so lo ends a hair short of the edge and its
    // easting rounds to 1000000.
    double lo = -2.0, hi = 20.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        double x, y;
        LatLonToTM(lat, mid, 49.0, -2.0, BNGScale, x, y, DatumOSGB36);
        (x + 400000.0 < 1000000.0 ? lo : hi) = mid;
    }
    double e, n;
    char letters[3];
    LatLonToBNG(lat, lo, e, n, letters);
    EXPECT_STREQ(letters, "UQ"); // 1000 km east, 100 to 200 km north
    EXPECT_EQ(e, 0.0);
    // 0.0001 degree is about 7 m on this parallel, enough to round past the edge.
    LatLonToBNG(lat, lo + 0.0001, e, n, letters);
    EXPECT_STREQ(letters, "--");
}

TEST(NationalGrids, SquareOrigins) {
    struct Case {
        const char* letters;
        double dx, dy;
    };
    // Offsets run from the true origin at 49° N, 2° W, not from the false one: a TQ easting of
    // 30268 is 30268 + 100000 + 400000 = 530268. Letters that name no square give the corner of
    // SV.
    const Case cases[] = {
        {"SV", -400000, 100000}, {"TQ", 100000, 200000},  {"--", -400000, 100000},
        {"HP", 0, 1300000},      {"??", -400000, 100000},
    };
    for (const Case& c : cases) {
        double dx, dy;
        GetBNGSquareOrigin(c.letters, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.letters;
        EXPECT_EQ(dy, c.dy) << c.letters;
    }
}

} // namespace
