// The calibration assistant's frame: the first round length whose frame is 200
// pixels or more, which lies between 200 and 400 pixels unless the step from 2
// to 5 leaps over that band.
#include "ui/auto_referential.h"

#include <gtest/gtest.h>

using autoReferential::Compute;
using autoReferential::TFrame;

TEST(AutoReferential, FirstRoundLengthBetween200And400Pixels) {
    const struct {
        double scale, dpi, metres;
        TDistanceUnit unit;
        double pixels;
    } cases[] = {
        {25000, 150, 1000, duMeters, 236.22}, // 500 m would give 118.11 pixels
        {25000, 300, 500, duMeters, 236.22},  // 1000 m would be 472 pixels
        {100000, 150, 5000, duKilometers, 295.28},
        {10000, 72, 1000, duMeters, 283.46},
        {50000, 254, 1000, duMeters, 200.0}, // exactly 200 or 400 pixels: no 500000 km
        {10000, 254, 200, duMeters, 200.0},
        {10000, 101.6, 500, duMeters, 200.0},
        {20000, 254, 500, duMeters, 250.0},
        {10000, 228.6, 500, duMeters, 450.0}, // 200 m gives 180 pixels, 500 m 450
        {25000, 190.5, 1000, duMeters, 300.0},
    };
    for (const auto& c : cases) {
        TFrame frame;
        ASSERT_TRUE(Compute(c.scale, c.dpi, 1000, frame));
        EXPECT_DOUBLE_EQ(frame.lengthMetres, c.metres) << c.scale << " " << c.dpi;
        EXPECT_EQ(frame.unit, c.unit) << c.scale;
        EXPECT_NEAR(frame.pixels, c.pixels, 0.01) << c.scale;
    }
}

TEST(AutoReferential, FrameSitsInTheBottomLeftCorner) {
    TFrame frame;
    ASSERT_TRUE(Compute(25000, 150, 800, frame));
    EXPECT_DOUBLE_EQ(frame.p0.x, 10);
    EXPECT_DOUBLE_EQ(frame.p0.y, 790);
    EXPECT_DOUBLE_EQ(frame.p1.x, 10 + frame.pixels);
    EXPECT_DOUBLE_EQ(frame.p1.y, 790);
    EXPECT_DOUBLE_EQ(frame.p2.y, 790 - frame.pixels);
    ASSERT_TRUE(Compute(25000, 150, 0, frame));
    EXPECT_DOUBLE_EQ(frame.p0.y, frame.pixels + 10) << "a picture without height";
    EXPECT_FALSE(Compute(0, 150, 800, frame));
    EXPECT_FALSE(Compute(25000, 0, 800, frame));
}

TEST(AutoReferential, NoFrameWhenNoRoundLengthReaches200Pixels) {
    TFrame frame;
    EXPECT_FALSE(Compute(1e12, 1, 800, frame));
    EXPECT_FALSE(Compute(-25000, 150, 800, frame));
}
