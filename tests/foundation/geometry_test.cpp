/*
 * Checks the plane geometry helpers with small figures whose answers can be worked out by hand.
 * Lines are held as coefficients a, b and c with a*x + b*y + c = 0, and the crossing and foot
 * tests build on lines made from points. Calls that find no answer return false, and the tests
 * also look at whether the output variables were left alone.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

using namespace qorUtil;

TEST(Geometry, LineThroughPointsCoefficients) {
    TLine l;
    // a is the rise 6 - 2 = 4, b the negated run 1 - 4 = -3, and c = 2 makes the sum zero at (1,
    // 2). The direction (3, 4) below describes the same line.
    LineThroughPoints(1, 2, 4, 6, l);
    EXPECT_DOUBLE_EQ(l.a, 4);
    EXPECT_DOUBLE_EQ(l.b, -3);
    EXPECT_DOUBLE_EQ(l.c, -4 * 1 + 3 * 2);
    TLine d;
    LineThroughPointDir(1, 2, 3, 4, d);
    EXPECT_DOUBLE_EQ(d.a, l.a);
    EXPECT_DOUBLE_EQ(d.b, l.b);
    EXPECT_DOUBLE_EQ(d.c, l.c);
}

TEST(Geometry, CrossingDiagonalsMeetInTheMiddle) {
    TLine l1, l2;
    LineThroughPoints(0, 0, 1, 1, l1);
    LineThroughPoints(0, 1, 1, 0, l2);
    double x = -1, y = -1;
    ASSERT_TRUE(IntersectLines(l1, l2, x, y));
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
}

TEST(Geometry, ParallelLinesDoNotIntersectAndLeaveOutputs) {
    TLine l1, l2;
    LineThroughPoints(0, 0, 1, 1, l1);
    LineThroughPoints(0, 1, 1, 2, l2);
    // Values that no crossing would give here, so a write to the outputs would show.
    double x = 7, y = 8;
    EXPECT_FALSE(IntersectLines(l1, l2, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST(Geometry, PerpendicularFoot) {
    TLine l;
    LineThroughPoints(0, 0, 10, 0, l);
    double x = 0, y = 0;
    ASSERT_TRUE(PerpendicularFoot(l, 3, 5, x, y));
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    LineThroughPoints(0, 0, 1, 1, l);
    ASSERT_TRUE(PerpendicularFoot(l, 0, 2, x, y));
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    // A line of two identical points has no direction.
    LineThroughPoints(2, 2, 2, 2, l);
    x = 9, y = 9;
    EXPECT_FALSE(PerpendicularFoot(l, 0, 0, x, y));
    EXPECT_EQ(x, 9);
}

TEST(Geometry, IsInBoxIncludesGrownBounds) {
    EXPECT_TRUE(IsInBox(10, 10, 0, 0, 0, 10, 0));
    EXPECT_TRUE(IsInBox(10, 10, 0, 0, -2, 12, 2));
    EXPECT_FALSE(IsInBox(10, 10, 0, 0, -2.01, 5, 2));
    // The corners may come in either order. The box from 0 to 10 grown by 2 ends at 12, so 12.5 is
    // outside, while a point exactly on the grown edge is inside.
    EXPECT_FALSE(IsInBox(0, 0, 10, 10, 5, 12.5, 2));
}

struct NearCase {
    double x1, y1, x2, y2, px, py, t;
    bool near;
};

class NearSegment : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearSegment, Matches) {
    const NearCase& c = GetParam();
    EXPECT_EQ(IsNearSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py, c.t), c.near);
}

// In the slanted cases (6, 4) lies |6 - 4| / sqrt(2) = 1.414 from the line, between the tolerances
// 1.4 and 1.5.
INSTANTIATE_TEST_SUITE_P(
    Geometry, NearSegment,
    ::testing::Values(
        // 3 from the middle of a segment of length 100
        NearCase{0, 0, 100, 0, 50, 3, 3, true}, NearCase{0, 0, 100, 0, 50, 3, 2.9, false},
        // a segment of length 0.2 never matches with t = 2
        NearCase{0, 0, 0.2, 0, 0.1, 0, 2, false},
        // on the line, 2 past the end: the grown box admits it
        NearCase{0, 0, 100, 0, 102, 0, 2, true}, NearCase{0, 0, 100, 0, 102, 0, 1, false},
        // slanted segment, point on the other side
        NearCase{0, 0, 10, 10, 6, 4, 1.5, true}, NearCase{0, 0, 10, 10, 6, 4, 1.4, false}));

TEST(Geometry, IntersectSegments) {
    double x = 0, y = 0;
    EXPECT_TRUE(IntersectSegments(0, 0, 10, 10, 0, 10, 10, 0, x, y, 0));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // The lines meet at (5, 5) but the second segment stops at x = 4: the point is still written.
    x = y = 0;
    EXPECT_FALSE(IntersectSegments(0, 0, 10, 10, 0, 10, 4, 6, x, y, 0.5));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // Grown by 1, the second segment's box reaches x = 5 and y = 5, so the crossing is just
    // admitted; grown by 0.5 it stopped at 4.5.
    EXPECT_TRUE(IntersectSegments(0, 0, 10, 10, 0, 10, 4, 6, x, y, 1));
    x = y = -3;
    // Parallel lines have no crossing to write, so x keeps its -3 however large the tolerance of 5
    // is against their gap of 1.
    EXPECT_FALSE(IntersectSegments(0, 0, 10, 0, 0, 1, 10, 1, x, y, 5));
    EXPECT_EQ(x, -3);
}

TEST(Geometry, Distances) {
    EXPECT_DOUBLE_EQ(Distance2D(1, 1, 4, 5), 5);
    EXPECT_DOUBLE_EQ(Distance3D(0, 0, 0, 2, 3, 6), 7);
}
