/*
 * Exercises TReleve, a start point plus, when the distance is not zero, an end point placed by
 * bearing and metres. Build sets points, name and comment in one go, SetAzimuth and SetDistance
 * move the end afterwards, and GetAzimuthDistance reads both values back. The name is formatted
 * from a pattern in the shared options, and the colour comes from the shared palette when a
 * visitor passes over the points.
 */
#include "route/releve.h"

#include "foundation/distance.h"
#include "foundation/distance_units.h"
#include "platform/string_false_alarms.h"
#include "route/releve_name.h"
#include "route/releve_palette.h"
#include "route/route_visitors.h"
#include "route_test_support.h"

namespace {

class ReleveTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(scaler, 499000, 5001000, 2000);
    }
    // Easting 500000 is the central meridian of a UTM zone, so a bearing of 90 from here changes x
    // alone and the expected ends are plain sums.
    TPos Start() const {
        TPos p;
        p.x = 500000;
        p.y = 5000000;
        return p;
    }
    TScaler scaler;
};

TEST_F(ReleveTest, BuildNamesTheStartAndPlacesTheEnd) {
    TReleve releve;
    releve.Build(Start(), 0, 90, "c", scaler, 3);
    ASSERT_EQ(releve.GetPointCount(), 1);
    EXPECT_EQ(releve.GetLabel(), "R003");

    // Build on a releve that already has a point starts over: the count is 2, not 3, and R012
    // replaces R003.
    releve.Build(Start(), 1000, 90, "summit", scaler, 12);
    ASSERT_EQ(releve.GetPointCount(), 2);
    EXPECT_EQ(releve.GetFirstPoint()->Name, "R012");
    EXPECT_EQ(releve.GetLastPoint()->Name, "");
    EXPECT_NEAR(releve.GetLastPoint()->Pos.x, 501000, 1e-6); // on the central meridian: due east
    EXPECT_NEAR(releve.GetLastPoint()->Pos.y, 5000000, 1e-6);
    EXPECT_EQ(releve.GetComment(), "summit");
    TPixelPos screen;
    scaler.MapToScreen(releve.GetLastPoint()->Pos, screen);
    EXPECT_EQ(releve.GetLastPoint()->Screen.x, screen.x);
}

TEST_F(ReleveTest, NameFormatFromTheSettingsMustHoldOneIntegerConversion) {
    struct Case {
        const char* format;
        const char* name;
    };
    // A doubled percent sign is literal text, so "%%%i" gives "%7", while "%-4dx" pads 7 to four
    // columns before the x. A rejected format falls back to R007: no complete conversion, two of
    // them, another type, or a width as large as 999999.
    const Case cases[] = {
        {"R%03d", "R007"}, {"Rel-%d", "Rel-7"},  {"%%%i", "%7"},   {"%-4dx", "7   x"},
        {"%s", "R007"},    {"%d%d", "R007"},     {"none", "R007"}, {"%n", "R007"},
        {"%5.2f", "R007"}, {"%999999d", "R007"}, {"", "R007"},     {"%", "R007"},
    };
    for (const Case& c : cases) {
        GetOptions().ReleveNameFormat = c.format;
        TReleve releve;
        releve.Build(Start(), 0, 0, "", scaler, 7);
        EXPECT_EQ(releve.GetLabel(), c.name) << c.format;
    }
}

TEST_F(ReleveTest, DistanceReadsBackAsTypedInEveryUnit) {
    // Typed in one unit, shown in all five with each unit's own decimals; made
    // by the entry dialog (Build) and by the page's distance field (SetDistance),
    // on the central meridian and at the zone's edge, in several directions.
    struct Case {
        double value;
        TDistanceUnit unit;
        double bearing;
        double startX; // easting of the start
    } cases[] = {
        {0.5, duMiles, 37.0, 500000},         {0.5, duMiles, 300.0, 720000},
        {1.234, duKilometers, 0.0, 500000},   {1.234, duKilometers, 135.0, 285000},
        {0.3, duNauticalMiles, 90.0, 700000}, {44.4, duMeters, 210.0, 500000},
        {1236.0, duMeters, 10.0, 299000},     {2640.0, duFeet, 260.0, 650000},
    };
    const TDistanceUnit units[] = {duKilometers, duMiles, duNauticalMiles, duMeters, duFeet};
    for (const Case& c : cases) {
        const double metres = UnitToMeters(c.value, c.unit);
        TPos start = Start();
        start.x = c.startX;
        TReleve built;
        built.Build(start, metres, c.bearing, "", scaler, 1);
        // This one starts at 100 m, so its final length can come only from SetDistance, which has
        // to keep the bearing given to Build.
        TReleve edited;
        edited.Build(start, 100.0, c.bearing, "", scaler, 1);
        edited.SetDistance(metres, scaler);
        for (TReleve* releve : {&built, &edited}) {
            double bearing = -1, distance = -1;
            releve->GetAzimuthDistance(bearing, distance, scaler);
            EXPECT_NEAR(bearing, c.bearing, 1e-6) << c.value;
            for (TDistanceUnit u : units)
                EXPECT_EQ(TDistance(MetersToUnit(distance, u), u).Text(),
                          TDistance(MetersToUnit(metres, u), u).Text())
                    << c.value << " " << DistanceUnitShortName(c.unit) << " shown in "
                    << DistanceUnitShortName(u);
        }
    }
    // 0.5 mi is 0.500 mi and 0.805 km, not 0.497 mi and 0.810 km.
    TReleve half;
    half.Build(Start(), UnitToMeters(0.5, duMiles), 37.0, "", scaler, 1);
    double bearing = -1, distance = -1;
    half.GetAzimuthDistance(bearing, distance, scaler);
    EXPECT_EQ(TDistance(MetersToUnit(distance, duMiles), duMiles).Text(), "0.500");
    EXPECT_EQ(TDistance(MetersToUnit(distance, duKilometers), duKilometers).Text(), "0.805");

    TReleve one;
    one.Build(Start(), 0, 0, "", scaler, 1);
    // Both variables still hold the half-mile values here, so the zeros show that a releve of one
    // point writes them.
    one.GetAzimuthDistance(bearing, distance, scaler);
    EXPECT_EQ(bearing, 0.0);
    EXPECT_EQ(distance, 0.0);
}

TEST_F(ReleveTest, SetAzimuthAndDistance) {
    TReleve releve;
    releve.Build(Start(), 500, 0, "", scaler, 1);
    // Each setter keeps the other value: 500 m turned to 90 ends at 500500, then 800 m on the same
    // bearing ends at 500800.
    releve.SetAzimuth(90, scaler);
    EXPECT_NEAR(releve.GetLastPoint()->Pos.x, 500500, 1e-6);
    releve.SetDistance(800, scaler);
    EXPECT_NEAR(releve.GetLastPoint()->Pos.x, 500800, 1e-6);
    // A zero length drops the end point; repeated on the lone start, it changes nothing.
    releve.SetDistance(0, scaler);
    EXPECT_EQ(releve.GetPointCount(), 1);
    releve.SetDistance(0, scaler);
    EXPECT_EQ(releve.GetPointCount(), 1);

    TReleve same;
    same.Build(Start(), 0, 0, "", scaler, 1);
    // Two points in one place have no length to turn, so the end stays on the start.
    same.AddPoint(*same.GetFirstPoint(), scaler);
    same.SetAzimuth(45, scaler);
    EXPECT_TRUE(same.GetLastPoint()->Pos.IsSameXY(Start()));
}

STRING_FALSE_ALARMS_OFF
TEST_F(ReleveTest, LabelsAndColouredVisits) {
    TReleve releve;
    EXPECT_EQ(releve.GetLabel(), "");
    releve.SetLabel("x"); // no point: nothing
    for (int i = 0; i < 3; ++i) {
        TWayPoint p;
        p.Name = "p" + std::to_string(i);
        releve.AddPoint(p, scaler);
    }
    // The label is the first point's name, and setting it blanks p1 and p2.
    releve.SetLabel("L");
    EXPECT_EQ(releve.Points[0].Name, "L");
    EXPECT_EQ(releve.Points[1].Name, "");
    EXPECT_EQ(releve.Points[2].Name, "");

    TRelevePalette* palette = GetRelevePalette();
    palette->Rules = {{"top", 0x0000FF}};
    releve.SetComment("Topo 12");
    TVisitorCountPoints first;
    // True limits the visit to the first point, and only visited points take the matching rule's
    // colour, so point 1 keeps the default until the full visit.
    releve.Accept(first, true);
    EXPECT_EQ(first.Count, 1);
    EXPECT_EQ(releve.Points[0].Color, 0x0000FFu);
    EXPECT_EQ(releve.Points[1].Color, clDefaultColor);
    TVisitorCountPoints all;
    releve.Accept(all, false);
    EXPECT_EQ(all.Count, 3);
    EXPECT_EQ(releve.Points[2].Color, 0x0000FFu);
    // The palette outlives this releve, so the rule is removed again.
    palette->Rules.clear();
}
STRING_FALSE_ALARMS_ON

TEST_F(ReleveTest, NewReleveIsDatedNow) {
    const QDateTime now = QDateTime::currentDateTime();
    const TReleve releve;
    // The date counts days from 30 December 1899 with the time of day as a fraction: 1 January
    // 1900 at 06:00 is 2.25. The margin below is two seconds.
    const double expected =
        QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
    EXPECT_NEAR(releve.GetDate(), expected, 2.0 / 86400.0);
}

} // namespace
