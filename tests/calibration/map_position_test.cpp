// Map positions: GPS points through a calibration, texts, the grid tests, and
// the distance, bearing and destination between positions, checked against
// PROJ's geod on a sphere of 6378137 m.
#include "calibration_test_support.h"
#include "peers.h"

#include "calibration/map_position.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "geodesy/angle_text.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

class MapPositionTest : public CalibrationTest {};

// A latitude/longitude calibration keeping degrees: its positions are geographic.
void MakeGeographic(TScaler& scaler, int16_t datum = DatumWGS84) {
    // Both fields are needed. With the latitude/longitude grid alone, SetSemicircle still stores
    // UTM metres; only keepsGeographic makes it store degrees.
    scaler.origin.gridType = GridLatLon;
    scaler.keepsGeographic = true;
    scaler.datum = datum;
}

// The degrees are taken in the calibration's own datum and converted back through the same datum
// by SetSemicircle, so they come out as given: x is the longitude and y the latitude. The scaler
// must have been through MakeGeographic first, otherwise the result is in metres.
TPos GeoPos(const TScaler& scaler, double lat, double lon) {
    TSemicircle point;
    LatLonToSemicircle(point, lat, lon, scaler.datum);
    TPos pos;
    pos.SetSemicircle(point, scaler);
    return pos;
}

// Only x and y are set; the other fields, such as the cached mark, keep the defaults of a new
// TPos.
TPos Metric(double x, double y) {
    TPos pos;
    pos.x = x;
    pos.y = y;
    return pos;
}

TEST_F(MapPositionTest, SemicircleRoundTripThroughAUtmCalibration) {
    TScaler scaler;
    scaler.zone = 31;
    scaler.datum = DatumWGS84;
    TSemicircle point;
    LatLonToSemicircle(point, 48.85, 2.35, DatumWGS84);
    TPos pos;
    // The return value tells whether the position was stored in degrees: false here, since a UTM
    // calibration stores metres, and true for one that keeps degrees.
    EXPECT_FALSE(pos.SetSemicircle(point, scaler));
    EXPECT_TRUE(pos.cached);
    double easting, northing;
    int16_t zone;
    bool southern;
    SemicircleToUTM(point, easting, northing, zone, southern, DatumWGS84);
    EXPECT_NEAR(pos.x, easting, 1e-6);
    EXPECT_NEAR(pos.y, northing, 1e-6);

    // Built from x and y alone, so that it carries no cached point. GetSemicircle then has to
    // convert the metres back, which is the direction under test, and marks the position as cached
    // afterwards.
    TPos copy = Metric(pos.x, pos.y);
    TSemicircle back;
    ASSERT_TRUE(copy.GetSemicircle(back, scaler));
    EXPECT_NEAR(back.lat, point.lat, 1.0); // about a millimetre, in semicircles
    EXPECT_NEAR(back.lon, point.lon, 1.0);
    EXPECT_TRUE(copy.cached);
    EXPECT_FALSE(copy.IsGeographic());
}

TEST_F(MapPositionTest, LatLonCalibrationStoresUtmUnlessItKeepsDegrees) {
    TScaler scaler;
    scaler.origin.gridType = GridLatLon;
    scaler.zone = 31;
    TSemicircle point;
    LatLonToSemicircle(point, 45.0, 3.0, DatumWGS84);
    TPos pos;
    EXPECT_FALSE(pos.SetSemicircle(point, scaler));
    // UTM gives the central meridian of each zone an easting of 500000 m, so the expected x needs
    // no separate conversion.
    EXPECT_NEAR(pos.x, 500000.0, 1e-3); // 3° E is zone 31's central meridian
    // The same point and the same position are used again; only this flag changes, and the stored
    // values turn from metres to degrees.
    scaler.keepsGeographic = true;
    EXPECT_TRUE(pos.SetSemicircle(point, scaler));
    EXPECT_NEAR(pos.x, 3.0, 1e-9);
    EXPECT_NEAR(pos.y, 45.0, 1e-9);
    EXPECT_TRUE(pos.IsGeographic());
    EXPECT_FALSE(pos.IsMetric());
}

TEST_F(MapPositionTest, OneDegreeOfLatitudeWhateverTheDatum) {
    // Distances are worked out on a sphere of fixed radius from the stored degrees, so one degree
    // of latitude has the same length in each datum.
    for (int16_t datum : {DatumWGS84, DatumNTF, DatumOSGB36}) {
        SCOPED_TRACE(datum);
        TScaler scaler;
        MakeGeographic(scaler, datum);
        const TPos a = GeoPos(scaler, 45.0, 5.0);
        const TPos b = GeoPos(scaler, 46.0, 5.0);
        EXPECT_NEAR(a.Distance(b), 6378137.0 * M_PI / 180.0, 1e-4);
        // The distance is rounded to whole centimetres first; the tiny tolerance then only allows
        // for the representation of 111319.49.
        EXPECT_NEAR(std::round(a.Distance(b) * 100) / 100, 111319.49, 1e-9);
    }
    TScaler scaler;
    MakeGeographic(scaler);
    const TPos origin = GeoPos(scaler, 0.0, 0.0);
    TPos east;
    // The reverse calculation: going east along the equator by the length of one degree must
    // change the longitude by exactly 1 and leave the latitude at 0.
    origin.Destination(east, scaler, 90.0, 6378137.0 * M_PI / 180.0);
    EXPECT_TRUE(east.IsGeographic());
    EXPECT_NEAR(east.y, 0.0, 1e-9);
    EXPECT_NEAR(east.x, 1.0, 1e-9);
}

TEST_F(MapPositionTest, MetricDistanceAndBearing) {
    TScaler scaler; // not calibrated: grid north is true north
    struct Case {
        double dx;
        double dy;
        double distance;
        double bearing;
    };
    // In the last row the points are 0.5 mm apart. The distance is still reported, but the bearing
    // is 0 although the offsets point to about 36.9 degrees: so short a step has no direction.
    for (const Case c : {Case{0, 3000, 3000, 0.0}, Case{-3000, 0, 3000, 270.0}, Case{3000, 0, 3000, 90.0},
                         Case{0, -3000, 3000, 180.0}, Case{1000, 1000, 1414.2135623730951, 45.0},
                         Case{0.0003, 0.0004, 0.0005, 0.0}}) {
        SCOPED_TRACE(c.dx);
        const TPos a = Metric(400000, 5000000);
        const TPos b = Metric(400000 + c.dx, 5000000 + c.dy);
        // Neither result can be -1, so a value left unwritten fails the checks.
        double bearing = -1;
        double distance = -1;
        a.DistanceAndBearing(b, scaler, bearing, distance);
        EXPECT_NEAR(distance, c.distance, 1e-6);
        EXPECT_EQ(bearing, c.bearing);
    }
}

TEST_F(MapPositionTest, MetricDestinationFollowsTheBearing) {
    TScaler scaler;
    const TPos a = Metric(400000, 5000000);
    TPos b;
    // A bearing counts clockwise from north, so 90 degrees puts all 250 m into x and none into y.
    // The small tolerance is there because the cosine of 90 degrees does not come out as exactly
    // zero.
    a.Destination(b, scaler, 90.0, 250.0);
    EXPECT_NEAR(b.x, 400250.0, 1e-9);
    EXPECT_NEAR(b.y, 5000000.0, 1e-9);
    EXPECT_FALSE(b.cached);
}

TEST_F(MapPositionTest, BearingsAtTheEdges) {
    TScaler scaler;
    MakeGeographic(scaler);
    struct Case {
        double lat1, lon1, lat2, lon2;
        double bearing;
    };
    // Dividing by 111319.49, the metres in one degree of latitude on the sphere, turns 5 cm into
    // about 4.5e-7 degree. In the two pole rows the longitude difference of 20 degrees must have
    // no influence on the bearing.
    const Case cases[] = {
        {90.0, 0.0, 80.0, 20.0, 180.0},                 // from the north pole everything is south
        {-90.0, 0.0, -80.0, 20.0, 0.0},                 // from the south pole everything is north
        {45.0, 5.0, 45.0 + 0.05 / 111319.49, 5.0, 0.0}, // 5 cm: no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat1);
        double bearing = -1;
        double distance = -1;
        GeoPos(scaler, c.lat1, c.lon1)
            .DistanceAndBearing(GeoPos(scaler, c.lat2, c.lon2), scaler, bearing, distance);
        EXPECT_EQ(bearing, c.bearing);
    }
}

// Due north and due south: the arccos argument rounds just past ±1 on many of
// these pairs; the bearing must still be exactly 0 or 180.
TEST_F(MapPositionTest, DueNorthAndSouthNeverGiveNaN) {
    TScaler scaler;
    MakeGeographic(scaler);
    int checked = 0;
    // The last start is -80 + 43 * 3.7 = 79.1, and with the largest step of 7.5 it reaches 86.6,
    // so no pair crosses the pole, where north would turn into south. The smallest step, 0.001
    // degree, is about 111 m, far above the distance at which the bearing is dropped.
    for (double lat = -80.0; lat <= 80.0; lat += 3.7) {
        for (double step : {0.001, 0.01, 0.3, 1.0, 7.5}) {
            for (double lon : {-120.0, 0.0, 2.35, 77.7}) {
                const TPos a = GeoPos(scaler, lat, lon);
                const TPos north = GeoPos(scaler, lat + step, lon);
                double bearing = -1, distance = -1;
                a.DistanceAndBearing(north, scaler, bearing, distance);
                // The exact comparison also catches NaN, which is unequal to every number.
                EXPECT_EQ(bearing, 0.0) << lat << " " << step;
                north.DistanceAndBearing(a, scaler, bearing, distance);
                EXPECT_EQ(bearing, 180.0) << lat << " " << step;
                ++checked;
            }
        }
    }
    // The loops make 44 * 5 * 4 = 880 pairs. This check fails if a changed range or step quietly
    // leaves most of them out.
    EXPECT_GT(checked, 800);
}

TEST_F(MapPositionTest, DestinationWrapsAcrossTheAntimeridian) {
    TScaler scaler;
    MakeGeographic(scaler);
    struct Case {
        double lon;
        double bearing;
        double expectedLon;
    };
    // Each step is one degree along the equator: 179.5 + 1 = 180.5 becomes -179.5, and -179.5 - 1
    // = -180.5 becomes 179.5. The third row crosses longitude 0, where nothing may be wrapped.
    for (const Case c : {Case{179.5, 90.0, -179.5}, Case{-179.5, 270.0, 179.5}, Case{-0.5, 90.0, 0.5}}) {
        SCOPED_TRACE(c.lon);
        TPos to;
        GeoPos(scaler, 0.0, c.lon).Destination(to, scaler, c.bearing, 6378137.0 * M_PI / 180.0);
        EXPECT_NEAR(to.x, c.expectedLon, 1e-9);
        EXPECT_NEAR(to.y, 0.0, 1e-9);
        // Longitudes are kept from -180 inclusive to 180 exclusive, so the antimeridian itself has
        // one spelling only.
        EXPECT_GE(to.x, -180.0);
        EXPECT_LT(to.x, 180.0);
    }
}

// ---- PROJ's geod on a sphere of radius 6378137 m ----

std::vector<std::vector<double>> ReadRows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // A new stream starts with the global locale, which may expect a decimal comma; the peer
        // writes points. Each stream needs its own setting.
        fields.imbue(std::locale::classic());
        std::vector<double> row;
        double v;
        // Reading a line ends at the first field that is not a number, so a row may be shorter
        // than its line.
        while (fields >> v)
            row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// Equal axes make the ellipsoid a sphere. The -f format gives angles as decimal degrees; geod's
// usual degrees and minutes would stop ReadRows in the middle of a field. The -F format gives
// distances to a micrometre.
const std::vector<std::string> SphereArgs = {"+a=6378137", "+b=6378137", "-f", "%.12f", "-F", "%.6f"};

struct Pair {
    double lat1, lon1, lat2, lon2;
};
// The pairs include three that cross the antimeridian, a quarter of the equator, southern
// latitudes and two short distances of some metres to some hundred metres, where rounding weighs
// most.
const Pair GeodPairs[] = {
    {45.0, 1.0, 46.0, 2.0},        {48.8566, 2.3522, 51.5074, -0.1278},
    {-33.9, 18.4, -34.6, -58.4},   {10.0, 179.5, 10.5, -179.0},
    {0.0, 0.0, 0.0, 90.0},         {60.0, 10.0, 59.999, 10.002},
    {-45.0, 170.0, -50.0, -175.0}, {35.0, 139.7, 37.7, -122.4},
    {1.0, 1.0, 1.0001, 1.0001},
};

TEST_F(MapPositionTest, DistanceAndBearingAgreeWithGeod) {
    REQUIRE_PEER("geod");
    std::string input;
    for (const Pair& p : GeodPairs) {
        input += qorUtil::FormatC("%.10f %.10f %.10f %.10f\n", p.lat1, p.lon1, p.lat2, p.lon2);
    }
    std::vector<std::string> args = SphereArgs;
    // With -I geod solves the inverse problem: two points in, then forward azimuth, back azimuth
    // and distance out. The test uses the first and third columns.
    args.push_back("-I");
    const auto result = testing_support::RunPeer("geod", args, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = ReadRows(result.out);
    // Stops the test here if a line is missing, since the loop below pairs rows and inputs by
    // index.
    ASSERT_EQ(rows.size(), std::size(GeodPairs));

    TScaler scaler;
    MakeGeographic(scaler);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Pair& p = GeodPairs[i];
        const TPos a = GeoPos(scaler, p.lat1, p.lon1);
        const TPos b = GeoPos(scaler, p.lat2, p.lon2);
        // geod writes azimuths from -180 to 180, bearings here run from 0 to 360: -30 becomes 330,
        // while 30 goes to 390 and back to 30.
        const double geodAzimuth = std::fmod(rows[i][0] + 360.0, 360.0);
        const double geodDistance = rows[i][2];
        // The tolerance grows with the distance: for the quarter of the equator, about 10018754 m,
        // it is roughly 1 mm, while short distances are held to about 0.01 mm.
        EXPECT_NEAR(a.Distance(b), geodDistance, 1e-5 + geodDistance * 1e-10);
        double bearing = -1, distance = -1;
        a.DistanceAndBearing(b, scaler, bearing, distance);
        EXPECT_NEAR(distance, geodDistance, 1e-5 + geodDistance * 1e-10);
        // Bearings have a resolution of 0.1 degree.
        double diff = std::fabs(bearing - geodAzimuth);
        // Takes the shorter way round the circle: 359.98 and 0 differ by 0.02, not by 359.98.
        diff = std::min(diff, 360.0 - diff);
        // Rounding to 0.1 degree can be off by half a step, hence 0.05 plus a little for the
        // arithmetic.
        EXPECT_LE(diff, 0.05 + 1e-7) << bearing << " vs " << geodAzimuth;
    }
}

TEST_F(MapPositionTest, DestinationAgreesWithGeod) {
    REQUIRE_PEER("geod");
    struct Direct {
        double lat, lon, azimuth, distance;
    };
    const Direct cases[] = {{45.0, 1.0, 30.0, 150000.0}, {10.0, 179.5, 90.0, 111319.49},
                            {-33.9, 18.4, 250.0, 8e6},   {60.0, -170.0, 300.0, 2e6},
                            {0.0, 0.0, 180.0, 1000.0},   {-10.0, -179.9, 265.0, 50000.0}};
    std::string input;
    for (const Direct& c : cases) {
        input += qorUtil::FormatC("%.10f %.10f %.10f %.6f\n", c.lat, c.lon, c.azimuth, c.distance);
    }
    // Without -I geod solves the direct problem: a point, an azimuth and a distance in, then the
    // latitude and longitude reached.
    const auto result = testing_support::RunPeer("geod", SphereArgs, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = ReadRows(result.out);
    ASSERT_EQ(rows.size(), std::size(cases));

    TScaler scaler;
    MakeGeographic(scaler);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        TPos to;
        GeoPos(scaler, cases[i].lat, cases[i].lon)
            .Destination(to, scaler, cases[i].azimuth, cases[i].distance);
        EXPECT_NEAR(to.y, rows[i][0], 1e-8);
        double dlon = std::fabs(to.x - rows[i][1]);
        // Near the antimeridian one side may write about 180 and the other about -180 for the same
        // place, so the difference is taken the shorter way round.
        dlon = std::min(dlon, 360.0 - dlon);
        EXPECT_LE(dlon, 1e-8);
    }
}

// ---- texts and tests ----

TEST_F(MapPositionTest, OffGridAndMetric) {
    struct Case {
        double x, y;
        bool cached;
        bool offGrid;
    };
    // The first two rows hold the same coordinates: a position not yet cached is never called off
    // the grid. For cached ones the upper limits themselves, 1350000 and 10000000, are still
    // inside, and 0.1 m more is outside.
    for (const Case c :
         {Case{-5, 100, false, false}, Case{-5, 100, true, true}, Case{1350000, 100, true, false},
          Case{1350000.1, 100, true, true}, Case{100, 10000000, true, false},
          Case{100, 10000000.1, true, true}, Case{100, -1, true, true}}) {
        TPos pos = Metric(c.x, c.y);
        pos.cached = c.cached;
        EXPECT_EQ(pos.IsOffGrid(), c.offGrid) << c.x << " " << c.y;
        EXPECT_EQ(pos.IsMetric(), !c.offGrid);
    }
    // A position in degrees counts as off the metric grid whatever its values; here they are the
    // defaults.
    TPos geographic;
    geographic.SetGeographic(true);
    geographic.cached = true;
    EXPECT_TRUE(geographic.IsOffGrid());
}

TEST_F(MapPositionTest, SameXY) {
    // Differences of 0.00009 m count as the same place, while exactly 0.0001 m is already
    // different. The negative offset below shows that the size of the difference counts and not
    // its sign.
    EXPECT_TRUE(Metric(10, 20).IsSameXY(Metric(10.00009, 20.00009)));
    EXPECT_FALSE(Metric(0, 0).IsSameXY(Metric(0.0001, 0)));
    EXPECT_FALSE(Metric(0, 0).IsSameXY(Metric(0, -0.0001)));
}

TEST_F(MapPositionTest, FormatAndParseInEachMode) {
    TScaler scaler;
    scaler.zone = 31;
    TPos pos = Metric(1609.344, 3218.688);
    // One mile is 1609.344 m, so this is one mile by two. In metres the text is rounded to whole
    // numbers, which turns 3218.688 into 3219.
    std::string x, y;
    pos.Format(x, y, scaler, PosDisplayMiles);
    EXPECT_EQ(x, "1.000");
    EXPECT_EQ(y, "2.000");
    pos.Format(x, y, scaler, PosDisplayMeters);
    EXPECT_EQ(x, "1609");
    EXPECT_EQ(y, "3219");
    EXPECT_EQ(pos.GetText(scaler), "x = 1609, y = 3219");

    // Parse takes its unit from this option: with 2 the texts are miles, so 2 gives 3218.688 m and
    // 0.5 gives 804.672 m. With 0 they are metres.
    GetOptions().PositionUnit = 2;
    TPos parsed;
    parsed.cached = true;
    parsed.Parse("2", "0.5", scaler);
    EXPECT_DOUBLE_EQ(parsed.x, 3218.688);
    EXPECT_DOUBLE_EQ(parsed.y, 804.672);
    EXPECT_FALSE(parsed.cached);
    GetOptions().PositionUnit = 0;
    // A text that is not a number is read as 0 without an error, and the other coordinate is kept.
    parsed.Parse("448000.5", "no number", scaler);
    EXPECT_EQ(parsed.x, 448000.5);
    EXPECT_EQ(parsed.y, 0.0);

    // A geographic position is written in degrees whatever mode is asked.
    TScaler geo;
    MakeGeographic(geo);
    GetOptions().DegreeUnit = 1;
    const TPos paris = GeoPos(geo, 48.856614, 2.352222);
    paris.Format(x, y, geo, PosDisplayMeters);
    EXPECT_EQ(x, AngleToText(2.352222, DegreeFormatDecimal));
    EXPECT_EQ(y, AngleToText(48.856614, DegreeFormatDecimal));
    // The option still says metres at this point; the position's own kind takes precedence over
    // it.
    EXPECT_EQ(TPos::GetDisplayMode(&paris), PosDisplayDegrees);

    // Degrees read back through the calibration's datum.
    GetOptions().PositionUnit = 1;
    TPos typed;
    // The x text comes first, so in degrees the longitude precedes the latitude.
    typed.Parse("2.5", "45.25", geo);
    EXPECT_NEAR(typed.x, 2.5, 1e-9);
    EXPECT_NEAR(typed.y, 45.25, 1e-9);
    EXPECT_EQ(TPos::GetXName(), "lon");
    EXPECT_EQ(TPos::GetYName(), "lat");
}

TEST_F(MapPositionTest, DisplayModeNames) {
    std::vector<std::string> names;
    TPos::FillDisplayModeList(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], DistanceUnitLongName(duMeters));
    // The middle name depends on the chosen degree format, so the list has to be filled again
    // after DegreeUnit changes.
    EXPECT_EQ(names[1], GetDegreeFormatName(static_cast<TDegreeFormat>(GetOptions().DegreeUnit)));
    EXPECT_EQ(names[2], DistanceUnitLongName(duMiles));
    // The valid modes are 0 to 2; a number outside them gives a placeholder text instead of
    // reading past the list.
    EXPECT_EQ(TPos::GetDisplayModeName(7), "?");
}

TEST_F(MapPositionTest, InsideTheAreaOfAGrid) {
    TScaler own;
    MakeGeographic(own);
    TScaler utm31;
    utm31.origin.gridType = GridUTM;
    utm31.zone = 31;
    struct Case {
        const char* place;
        double lat, lon;
        TGridType type;
        bool inside;
    };
    // The target is zone 31 with its central meridian at 3 degrees east. A point at 15 degrees, 12
    // away, is still accepted, while 21 degrees, 18 away, is not. A northern UTM target also
    // refuses latitudes south of the equator and beyond its northern limit.
    const Case cases[] = {
        {"zone 33", 45.0, 15.0, GridUTM, true},       {"zone 34", 45.0, 21.0, GridUTM, false},
        {"south", -10.0, 3.0, GridUTM, false},        {"far north", 84.5, 3.0, GridUTM, false},
        {"Paris", 48.85, 2.35, GridLambert, true},    {"Madrid", 40.4, -3.7, GridLambertIIExt, false},
        {"Bern", 46.95, 7.45, GridSwiss, true},       {"London", 51.5, -0.1, GridBNG, true},
        {"Brussels", 50.85, 4.35, GridBelgian, true}, {"Amsterdam", 52.37, 4.9, GridRD, true},
        {"Paris in RD", 48.85, 2.35, GridRD, false},  {"anywhere in degrees", -60.0, 100.0, GridLatLon, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // A new target for each row, with no reference points: the answer depends on its grid
        // settings alone, while the first argument says how to read the position.
        TScaler target;
        target.origin.gridType = c.type;
        target.zone = 31;
        target.datum = DatumWGS84;
        EXPECT_EQ(GeoPos(own, c.lat, c.lon).IsInGridArea(own, target), c.inside);
    }
}

TEST_F(MapPositionTest, ConvergenceOfACalibratedUtmMap) {
    // East of the central meridian grid north leans west of true north.
    TScaler scaler;
    MakeUtmFrame(scaler, 400000, 5000000, 1000, 31);
    ASSERT_TRUE(scaler.IsCalibrated());
    TSemicircle point;
    LatLonToSemicircle(point, 45.0, 6.0, DatumWGS84);
    TPos pos;
    pos.SetSemicircle(point, scaler);
    // The result is in radians and negative here. With 6 degrees east lying 3 from the central
    // meridian, the expected value is -0.7071 * 0.05236, about -0.037. That formula is an
    // approximation, which is why the tolerance is as wide as 2e-4.
    const double convergence = pos.GridConvergence(scaler);
    // sin(latitude) times the longitude difference from the central meridian (3° E).
    EXPECT_NEAR(convergence, -std::sin(45.0 * M_PI / 180) * 3.0 * M_PI / 180, 2e-4);
    // Without a calibration the convergence is exactly 0, so plain metric bearings are not turned.
    TScaler uncalibrated;
    EXPECT_EQ(Metric(100, 200).GridConvergence(uncalibrated), 0.0);
}

} // namespace
