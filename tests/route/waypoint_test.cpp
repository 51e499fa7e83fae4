/*
 * Checks a track point as a value: its defaults, size, positions, the text that holds course and
 * speed, label moves, copies and 3D distance. The tests build their own points; one also sets the
 * global Feet option, which decides how a stored altitude is read.
 */
#include "route/waypoint.h"

#include "route_test_support.h"

namespace {

using WayPointTest = RouteTest;

TEST_F(WayPointTest, DefaultPoint) {
    const TWayPoint p;
    EXPECT_FALSE(p.HasSymbol());
    EXPECT_FALSE(p.HasPicture());
    EXPECT_FALSE(p.HasDate());
    EXPECT_EQ(p.Color, clDefaultColor);
    EXPECT_TRUE(p.Interp);
    EXPECT_FALSE(p.SectionStart);
    EXPECT_FALSE(p.Selected);
    EXPECT_EQ(p.Dist2D.Unit, duDefault);
    EXPECT_EQ(p.Dist3D.Value, 0.0);
}

// A document holds millions of points: the flags, altitude, symbol and label
// offsets take the padding of the position and the distances, and each text is
// a handle; a 1,000,000-point track then holds under 150 bytes a point.
TEST_F(WayPointTest, PointStaysSmall) {
    EXPECT_LE(sizeof(TPos), 48u);
    EXPECT_LE(sizeof(TWayPoint), 120u);
}

TEST_F(WayPointTest, PointFromValuesTakesItsScreenPosition) {
    TScaler scaler;
    MakeUtmFrame(scaler, 500000, 5000000, 1000);
    scaler.zoom = 2.0;
    TPos pos;
    pos.x = 500250;
    pos.y = 4999900;
    const TWayPoint p(pos, TAltitude(12.5f), false, true, "A", "n", "pic.jpg", scaler);
    TPixelPos expected;
    scaler.MapToScreen(pos, expected);
    EXPECT_EQ(p.Screen.x, expected.x);
    EXPECT_EQ(p.Screen.y, expected.y);
    EXPECT_FALSE(p.Interp);
    EXPECT_TRUE(p.SectionStart);
    EXPECT_FALSE(p.Selected);
    EXPECT_EQ(p.Name, "A");
    EXPECT_TRUE(p.HasPicture());

    TWayPoint back = p;
    back.RecalcMap(scaler);
    EXPECT_NEAR(back.Pos.x, pos.x, 1e-6);
    EXPECT_NEAR(back.Pos.y, pos.y, 1e-6);
}

TEST_F(WayPointTest, SymbolAndCourseSpeed) {
    TWayPoint p;
    // Zero counts as a symbol, so a default point must mark its absence with another value.
    p.Symbol = 0;
    EXPECT_TRUE(p.HasSymbol());

    // A speed of 0.001 leaves Picture empty, while 3 is written, with one decimal for the course
    // and two for the speed. The text shares the field of picture names, yet HasPicture doesn't
    // count it.
    p.SetCourseSpeed(270, 0.001);
    EXPECT_EQ(p.Picture, "");
    p.SetCourseSpeed(270, 3);
    EXPECT_EQ(p.Picture, "*270.0/3.00");
    EXPECT_FALSE(p.HasPicture());
    double course = -1, speed = -1;
    p.GetCourseSpeed(course, speed);
    EXPECT_EQ(course, 270.0);
    EXPECT_EQ(speed, 3.0);
    p.SetCourseSpeed(45, 12.5);
    EXPECT_EQ(p.Picture, "*45.0/12.50");

    // None of these has both star and slash. Both results must be set to zero, not left at the 270
    // and 3 read above.
    for (const char* text : {"", "*12", "/"}) {
        p.Picture = text;
        p.GetCourseSpeed(course, speed);
        EXPECT_EQ(course, 0.0) << text;
        EXPECT_EQ(speed, 0.0) << text;
    }
}

TEST_F(WayPointTest, MoveLabelAndCopies) {
    TWayPoint p;
    // Moves add up, and the chain acts on p itself: 3 + 3 = 6, -2 - 2 = -4.
    p.MoveLabel(3, -2).MoveLabel(3, -2);
    EXPECT_EQ(p.LabelDx, 6);
    EXPECT_EQ(p.LabelDy, -4);

    p.Selected = true;
    p.Name = "x";
    TWayPoint& self = p;
    p = self;
    EXPECT_EQ(p.Name, "x");
    TWayPoint q;
    q = p;
    EXPECT_EQ(q.LabelDx, 6);
    EXPECT_TRUE(q.IsSelected());
}

TEST_F(WayPointTest, Distance3DCountsAltitudesInMetres) {
    TWayPoint a = PointAt(1000, 1000, 0);
    TWayPoint b = PointAt(1300, 1400, 0);
    EXPECT_DOUBLE_EQ(a.Distance3D(b), 500.0);
    b.Altitude = 100;
    GetOptions().Feet = true;
    // The same stored 100 counts as 100 * 0.3048 = 30.48 m with Feet on, and as 100 m with it off.
    EXPECT_NEAR(a.Distance3D(b), std::sqrt(500.0 * 500.0 + 30.48 * 30.48), 1e-9);
    GetOptions().Feet = false;
    EXPECT_NEAR(a.Distance3D(b), std::sqrt(500.0 * 500.0 + 100.0 * 100.0), 1e-9);
}

TEST_F(WayPointTest, Distance3DOffTheGridIgnoresAltitudes) {
    TWayPoint a = PointAt(1000, 1000, 0);
    TWayPoint b = PointAt(1300, 1400, 900);
    b.Pos.SetGeographic(true);
    b.Pos.x = 2.0;
    b.Pos.y = 45.0;
    b.Pos.cached = true;
    // Stops the test if b is still on the grid, as the comparison below would then say nothing
    // about this case.
    ASSERT_TRUE(b.Pos.IsOffGrid());
    EXPECT_DOUBLE_EQ(a.Distance3D(b), a.Pos.Distance(b.Pos));
}

} // namespace
