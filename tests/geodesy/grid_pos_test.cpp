/*
 * Exercises a position held as a grid type with x and y: its names, its text, its plausible range,
 * and its conversion to and from WGS 84 semicircles. For latitude/longitude x is the longitude and
 * y the latitude. Zone, hemisphere and datum come from a TGridSystem or from arguments, while the
 * angle notation comes from the shared options, which is why tests that print angles fix it first.
 * Grid lengths, held as an angle or a distance, are covered last.
 */
#include "wgs84_point.h"

#include "geodesy/grid_len.h"
#include "geodesy/grid_pos.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "geodesy/national_grids.h"
#include "geodesy/utm.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Sets the options' degree format for one test and puts it back.
class DegreeFormatScope {
public:
    // The old value is copied in the initializer list, which runs before the body overwrites it.
    // GetOptions hands out shared state, so a value left behind would reach later tests.
    explicit DegreeFormatScope(int16_t format) : saved_(GetOptions().DegreeUnit) {
        GetOptions().DegreeUnit = format;
    }
    // Runs however the test ends, including an early return from an ASSERT.
    ~DegreeFormatScope() { GetOptions().DegreeUnit = saved_; }

private:
    int16_t saved_;
};

// The square letters keep their default, HP.
TGridPos Pos(TGridType type, double x, double y) {
    TGridPos g;
    g.gridType = type;
    g.x = x;
    g.y = y;
    return g;
}

TEST(GridTypes, NamesAndCodes) {
    DegreeFormatScope format(0);
    std::vector<std::string> names;
    FillGridTypeList(names);
    // The third entry is the name of the current degree format, so the list depends on the option
    // fixed above.
    EXPECT_EQ(names,
              (std::vector<std::string>{"UTM/UPS", "Lambert I II III ou IV (Fr)", "dd°mm'ss.s",
                                        "Lambert II extended (Fr)", "Swiss Grid (Ch)",
                                        "British National Grid (GB)", "Belgium Lambert", "Dutch RD-Grid"}));
    GetOptions().DegreeUnit = 2;
    EXPECT_EQ(GetGridTypeName(GridLatLon), "dd°mm.mmm");
    EXPECT_EQ(GetGridTypeName(8), "?");
    const char* codes[] = {"UTM", "L", "d°", "L2E", "CH", "BNG", "LB", "RD", "?"};
    for (TGridType t = 0; t <= 8; ++t)
        EXPECT_EQ(GetGridTypeCode(t), codes[t]);
}

TEST(PixelPos, Texts) {
    TPixelPos p;
    // Three decimals are shown, 12.34567 becoming 12.346; text without a number reads as zero.
    p.SetXText("12.34567");
    p.SetYText("nothing");
    EXPECT_EQ(p.GetXText(), "12.346");
    EXPECT_EQ(p.GetYText(), "0.000");
}

TEST(GridPos, DefaultsAndNames) {
    TGridPos g;
    EXPECT_STREQ(g.square, "HP");
    EXPECT_EQ(g.GetXName(), "x");
    g.gridType = GridLatLon;
    EXPECT_EQ(g.GetXName(), "lon");
    EXPECT_EQ(g.GetYName(), "lat");
}

TEST(GridPos, FormatAndText) {
    DegreeFormatScope format(0);
    const TGridPos utm = Pos(GridUTM, 400000.4, 5000000.6);
    std::string x, y;
    // Metres are rounded to the nearest whole: 400000.4 gives 400000 and 5000000.6 gives 5000001.
    utm.Format(x, y, DatumWGS84);
    EXPECT_EQ(x, "400000");
    EXPECT_EQ(y, "5000001");
    EXPECT_EQ(utm.GetText(DatumWGS84), "x=400000, y=5000001");

    // 2°21'03.0 is 2 + 21 / 60 + 3 / 3600 = 2.350833 degrees.
    const TGridPos geo = Pos(GridLatLon, 2.35083333333, 48.85666666667);
    geo.Format(x, y, DatumWGS84);
    EXPECT_EQ(x, "2°21'03.0");
    EXPECT_EQ(y, "48°51'24.0");
    EXPECT_EQ(geo.GetText(DatumWGS84), "lon=2°21'03.0, lat=48°51'24.0");
    GetOptions().DegreeUnit = 1;
    EXPECT_EQ(geo.GetText(28), "lon=2.350833, lat=48.856667"); // degrees of the datum, through WGS 84
}

TEST(GridPos, Plausibility) {
    struct Case {
        TGridType type;
        double x, y;
        bool plausible;
    };
    // Many rows sit on either side of a limit: a UTM easting of 150000 passes and 149999.9 fails;
    // a British easting must stay below 100000, the side of a square. The unknown type 9 is not
    // judged and passes.
    const Case cases[] = {
        {GridUTM, 150000, 5000000, true},
        {GridUTM, 800000, 0, true},
        {GridUTM, 149999.9, 5000000, false},
        {GridUTM, 500000, 10000000, false},
        {GridBNG, 100000, 100000, false},
        {GridBNG, 99999, 100000, true},
        {GridLambert, 600000, 2400000, true},
        {GridLambertIIExt, 0, 2400000, false},
        {GridLambert, 600000, 300000, false},
        {GridLatLon, -180, 90, true},
        {GridLatLon, 180.1, 0, false},
        {GridBelgian, 75000, 505000, true},
        {GridBelgian, 74999, 200000, false},
        {GridRD, 8000, 250000, true},
        {GridRD, 350001, 400000, false},
        {GridSwiss, 1, 1, true},
        {GridSwiss, 0, 1, false},
        {9, 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pos(c.type, c.x, c.y).IsPlausible(), c.plausible)
            << int(c.type) << " " << c.x << " " << c.y;
}

TEST(GridPos, SemicircleRoundTripInEveryGrid) {
    struct Case {
        TGridType type;
        double lat, lon;
    };
    const Case cases[] = {
        {GridUTM, 48.85, 2.35},          {GridLambert, 44.0, 1.0}, {GridLatLon, 48.85, 2.35},
        {GridLambertIIExt, 48.85, 2.35}, {GridSwiss, 46.95, 7.45}, {GridBNG, 51.5007, -0.1246},
        {GridBelgian, 50.85, 4.35},      {GridRD, 52.372, 4.9},
    };
    // Zone 31 is where the UTM point lies. Datum 28 is not WGS 84, so grids that use the system's
    // datum go through a shift as well.
    TGridSystem system;
    system.zone = 31;
    system.datum = 28;
    for (const Case& c : cases) {
        TGridPos g;
        g.gridType = c.type;
        const TSemicircle p = Point(c.lat, c.lon);
        g.SetSemicircle(p, system);
        EXPECT_TRUE(g.IsPlausible()) << int(c.type);
        TSemicircle back;
        // A mark to show that the conversion writes the position and leaves the altitude.
        back.alt = 5.0f;
        ASSERT_TRUE(g.GetSemicircle(back, system)) << int(c.type);
        // Whole metres for the British grid, a few millimetres of datum round trip elsewhere.
        const double tolerance = (c.type == GridBNG ? 1e-5 : 5e-8) * SemicirclesPerDegree;
        // Semicircles are compared, so the tolerance in degrees is scaled: 1e-5 degrees is about a
        // metre, 5e-8 about 6 mm.
        EXPECT_NEAR(back.lat, p.lat, tolerance) << int(c.type);
        EXPECT_NEAR(back.lon, p.lon, tolerance) << int(c.type);
        EXPECT_EQ(back.alt, 5.0f);
    }
}

// The point lies in zone 31 and north of the equator, yet the result must be in zone 32 with the
// southern northing. Otherwise neighbouring points of one calibration could land in different
// coordinate frames.
TEST(GridPos, UtmUsesTheCalibrationsZoneAndHemisphere) {
    TGridSystem system;
    system.zone = 32;
    system.southern = true;
    TGridPos g;
    g.SetSemicircle(Point(48.85, 2.35), system);
    double e, n;
    LatLonToUTMInZone(48.85, 2.35, e, n, 32, true, DatumWGS84);
    EXPECT_DOUBLE_EQ(g.x, e);
    EXPECT_DOUBLE_EQ(g.y, n);
}

TEST(GridPos, BritishGridSetsTheSquare) {
    TGridPos g = Pos(GridBNG, 0, 0);
    // The square starts as HP and has to be replaced together with x and y, which locate nothing
    // without it.
    g.SetSemicircle(Point(51.5007, -0.1246), TGridSystem{});
    EXPECT_STREQ(g.square, "TQ");
    EXPECT_NEAR(g.x, 30268, 1.0);
}

TEST(GridPos, UnknownTypeChangesNothing) {
    TGridPos g = Pos(9, 1.5, 2.5);
    g.SetSemicircle(Point(48.85, 2.35), TGridSystem{});
    EXPECT_EQ(g.x, 1.5);
    EXPECT_EQ(g.y, 2.5);
    TSemicircle p = Point(10, 10);
    const TSemicircle before = p;
    // True although nothing was written: a caller cannot take it as proof that the point changed.
    EXPECT_TRUE(g.GetSemicircle(p, TGridSystem{}));
    EXPECT_EQ(p.lat, before.lat);
}

TEST(GridPos, LambertNorthingWithoutZoneIsAFailure) {
    // The millions digit of a Lambert northing, 1 to 4, names the zone; 600000 has none, and the
    // point must stay as it was.
    const TGridPos g = Pos(GridLambert, 600000, 600000);
    TSemicircle p = Point(10, 10);
    const TSemicircle before = p;
    EXPECT_FALSE(g.GetSemicircle(p, TGridSystem{}));
    EXPECT_EQ(p.lat, before.lat);
    EXPECT_EQ(p.lon, before.lon);
}

TEST(GridPos, ParseWithZone) {
    double x, y;
    SemicircleToLambertIIExt(Point(48.85, 2.35), x, y);
    TGridPos g;
    g.gridType = GridLambertIIExt;
    // Zone 0 asks for the zone to be worked out: longitude 2.35 gives 31, and the hemisphere is
    // written too.
    int16_t zone = 0;
    bool southern = true;
    g.ParseWithZone(qorUtil::FormatC("%f", x), qorUtil::FormatC("%f", y), DatumWGS84, zone, southern);
    EXPECT_NEAR(g.x, x, 1e-5);
    EXPECT_EQ(zone, 31);
    EXPECT_FALSE(southern);

    // With another incoming value, here -2 and below 5, the zone comes back as -1; x and y are
    // parsed regardless.
    zone = -2;
    southern = true;
    g.ParseWithZone("600000", "2400000", DatumWGS84, zone, southern);
    EXPECT_EQ(zone, -1);
    EXPECT_TRUE(southern); // not written

    TGridPos utm;
    zone = 5;
    utm.ParseWithZone("500000", "5000000", DatumWGS84, zone, southern);
    EXPECT_EQ(zone, -1);
    EXPECT_EQ(utm.y, 5000000.0);

    TGridPos lambert = Pos(GridLambert, 0, 0);
    zone = 0;
    lambert.ParseWithZone("600000", "600000", DatumWGS84, zone, southern); // northing names no zone
    EXPECT_EQ(zone, -1);

    TGridPos rd = Pos(GridRD, 0, 0);
    rd.Parse("121821", "487237", DatumWGS84);
    EXPECT_EQ(rd.x, 121821.0);
}

TEST(GridPos, ParseLatLonPassesThroughWgs84) {
    TGridPos g = Pos(GridLatLon, 0, 0);
    // Semicircles and datum 28 lie between the text and the result. The expected values take the
    // same path, so they can be compared exactly.
    g.Parse("E 2°21'03.0", "N 48°51'24.0", 28);
    TSemicircle p;
    LatLonToSemicircle(p, 48.85666666666667, 2.3508333333333333, 28);
    double lat, lon;
    SemicircleToLatLon(p, lat, lon, 28);
    EXPECT_EQ(g.x, lon);
    EXPECT_EQ(g.y, lat);
    EXPECT_NEAR(g.x, 2.3508333333, 3e-8); // the datum round trip moves it by millimetres
    g.Parse("-0.5", "S 12°30'", DatumWGS84);
    EXPECT_DOUBLE_EQ(g.x, -0.5);
    EXPECT_DOUBLE_EQ(g.y, -12.5);
}

TEST(GridLen, ResetParseAndTexts) {
    DegreeFormatScope format(2);
    TGridLen angle;
    angle.angular = true;
    // In format 2 the default angle is one minute, 1 / 60 degree.
    angle.Reset();
    EXPECT_DOUBLE_EQ(angle.angle, 1.0 / 60);
    EXPECT_EQ(angle.GetText(), "0°01.000");
    // Seconds are read although the option is format 2: the text itself decides the notation.
    angle.Parse("0°10'00");
    EXPECT_DOUBLE_EQ(angle.angle, 10.0 / 60);
    EXPECT_EQ(angle.GetUnitName(), "dd°mm.mmm");
    EXPECT_EQ(angle.GetUnitLongName(), "dd°mm.mmm");
    std::vector<std::string> units;
    angle.FillUnitList(units);
    EXPECT_EQ(units, std::vector<std::string>{"dd°mm.mmm"});

    TGridLen metric;
    metric.distance = TDistance(3.0, duKilometers);
    // Reset drops the 3 km and their unit for 1000 m; Parse then changes the number and leaves the
    // metres.
    metric.Reset();
    EXPECT_EQ(metric.distance.Unit, duMeters);
    EXPECT_EQ(metric.distance.Value, 1000.0);
    EXPECT_EQ(metric.angle, 0.0);
    metric.Parse("250.5");
    EXPECT_EQ(metric.distance.Value, 250.5);
    EXPECT_EQ(metric.distance.Unit, duMeters);
    EXPECT_EQ(metric.GetText(), "250.5");
    EXPECT_EQ(metric.GetUnitName(), "m");
    units.clear();
    metric.FillUnitList(units);
    EXPECT_EQ(units, (std::vector<std::string>{"km", "mi", "nm", "m", "ft"}));
}

} // namespace
