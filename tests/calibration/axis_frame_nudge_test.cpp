// The moves of the axis-frame tool: stretching, turning and shifting the frame,
// with an axis shrunk to nothing and axes pointing left.
#include "calibration/axis_frame_nudge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using axisFrame::kXAxis;
using axisFrame::kYAxis;

TEST(AxisFrameNudge, TurningTheXAxisClockwiseByOneStep) {
    TPixelPos frame[3] = {{10, 246.22}, {246.22, 246.22}, {10, 10}};
    axisFrame::Turn(frame, kXAxis, -0.003);
    EXPECT_NEAR(frame[1].x, 246.22 - 236.22 * (1 - std::cos(0.003)), 1e-9);
    EXPECT_NEAR(frame[1].y, 246.22 - 236.22 * std::sin(0.003), 1e-9);
    EXPECT_NEAR(frame[1].x, 246.219, 0.001);
    EXPECT_NEAR(frame[1].y, 245.511, 0.001);
}

TEST(AxisFrameNudge, TurningKeepsTheQuadrantOfEveryAxis) {
    struct Case {
        double x, y;
    } ends[] = {{-100, 0}, {-80, -60}, {0, 100}, {-60, 80}, {60, -80}};
    for (const Case& c : ends) {
        for (int axis : {kXAxis, kYAxis}) {
            TPixelPos frame[3] = {{500, 500}, {600, 500}, {500, 400}};
            frame[axis] = {500 + c.x, 500 + c.y};
            axisFrame::Turn(frame, axis, 0.01);
            const double expected = std::atan2(c.y, c.x) + 0.01;
            EXPECT_NEAR(frame[axis].x, 500 + 100 * std::cos(expected), 1e-9) << c.x << "," << c.y;
            EXPECT_NEAR(frame[axis].y, 500 + 100 * std::sin(expected), 1e-9) << c.x << "," << c.y;
        }
    }
}

TEST(AxisFrameNudge, ShrinkingPastTheOriginReversesAndLengthZeroStaysFinite) {
    TPixelPos frame[3] = {{0, 0}, {0.5, 0}, {0, -10}};
    axisFrame::Stretch(frame, kXAxis, -1.0);
    EXPECT_DOUBLE_EQ(frame[1].x, -0.5);
    EXPECT_DOUBLE_EQ(frame[1].y, 0.0);
    // Shrunk to nothing, then nudged again: no NaN.
    TPixelPos shrunk[3] = {{5, 5}, {6, 5}, {5, 4}};
    axisFrame::Stretch(shrunk, kXAxis, -1.0);
    axisFrame::Stretch(shrunk, kYAxis, -1.0);
    axisFrame::Turn(shrunk, kXAxis, 0.003);
    EXPECT_DOUBLE_EQ(shrunk[1].x, 5.0);
    EXPECT_DOUBLE_EQ(shrunk[1].y, 5.0);
    axisFrame::Stretch(shrunk, kXAxis, 1.0);
    axisFrame::Stretch(shrunk, kYAxis, 1.0);
    EXPECT_DOUBLE_EQ(shrunk[1].x, 6.0);
    EXPECT_DOUBLE_EQ(shrunk[1].y, 5.0);
    EXPECT_DOUBLE_EQ(shrunk[2].x, 5.0);
    EXPECT_DOUBLE_EQ(shrunk[2].y, 4.0);
}

TEST(AxisFrameNudge, ShiftMovesTheThreePoints) {
    TPixelPos frame[3] = {{1, 2}, {3, 4}, {5, 6}};
    axisFrame::Shift(frame, 0.1, -1.0);
    EXPECT_DOUBLE_EQ(frame[0].x, 1.1);
    EXPECT_DOUBLE_EQ(frame[2].y, 5.0);
}

} // namespace
