#include "ui/zoom_steps.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(ZoomSteps, TableRunsFromATenthOfAPercentToTwentyTimes) {
    const double factors[zoomSteps::kCount] = {0.001, 0.0025, 0.005, 0.01, 0.0125, 0.025, 0.05, 0.1,
                                               0.25,  0.5,    1.0,   2.0,  3.0,    4.0,   5.0,  6.0,
                                               8.0,   10.0,   12.0,  14.0, 16.0,   18.0,  20.0};
    for (int i = 0; i < zoomSteps::kCount; ++i) {
        EXPECT_NEAR(zoomSteps::FactorOf(i), factors[i], 1e-12) << zoomSteps::ItemText(i);
        EXPECT_EQ(zoomSteps::IndexOfZoom(factors[i]), i) << "the list shows every step it holds";
    }
    EXPECT_EQ(zoomSteps::ItemText(0), "0.1 %");
    EXPECT_EQ(zoomSteps::ItemText(22), "2000 %");
}

TEST(ZoomSteps, StepsStopAtBothEnds) {
    EXPECT_EQ(zoomSteps::Clamp(22 + 1), 22);
    EXPECT_EQ(zoomSteps::Clamp(0 - 1), 0);
}

TEST(ZoomSteps, TextsOfZooms) {
    EXPECT_EQ(zoomSteps::TextOfZoom(0.0125), "1.25 %");
    EXPECT_EQ(zoomSteps::IndexOfZoom(0.0125), 4);
    EXPECT_EQ(zoomSteps::IndexOfZoom(0.7), -1) << "a zoom that is no step selects nothing";
    EXPECT_DOUBLE_EQ(zoomSteps::FactorFromText("abc"), 0.01);
    EXPECT_DOUBLE_EQ(zoomSteps::FactorFromText(" 300 %"), 3.0);
}

TEST(ZoomSteps, ClosestStepTakesTheFirstOnATie) {
    EXPECT_EQ(zoomSteps::ClosestIndex(2.4), 11); // 200 %
    EXPECT_EQ(zoomSteps::ClosestIndex(2.5), 11); // halfway between 200 % and 300 %
    EXPECT_EQ(zoomSteps::ClosestIndex(100.0), 22);
    EXPECT_EQ(zoomSteps::ClosestIndex(0.0), 0);
}

TEST(ZoomSteps, StoredZoomBeyondTheStepsStartsAtTheNearestStep) {
    struct Case {
        double stored;
        double start;
    } cases[] = {
        {0.0, 1.0},                                      // never stored
        {std::numeric_limits<double>::quiet_NaN(), 1.0}, // unreadable
        {std::numeric_limits<double>::infinity(), 20.0},
        {-3.0, 0.001},
        {-1e300, 0.001},
        {1e-4, 0.001},
        {500.0, 20.0},
        {1e300, 20.0},
        {3.0, 3.0},
        {0.7, 0.7}, // within the steps: a rubber-band zoom is kept as it was
        {0.001, 0.001},
        {20.0, 20.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(zoomSteps::StartZoom(c.stored), c.start) << c.stored;
}

TEST(ZoomSteps, RubberBandFitsByItsHeightOrWidthUpToThreeTimes) {
    struct Case {
        double zoom;
        int bandWidth, bandHeight;
        int expected;
    };
    // A view of 800 x 600 view pixels.
    const Case cases[] = {
        {1.0, 400, 300, 11}, // wider than high: 800 / 400 = 2 -> 200 %
        {1.0, 300, 300, 11}, // a square fits by its height: 600 / 300 = 2 -> 200 %
        {1.0, 200, 400, 10}, // 600 / 400 = 1.5, halfway: the first step, 100 %
        {1.0, 800, 200, 10}, // wide and flat: the width decides (1.0), not the height (3.0)
        {1.0, 267, 600, 10}, // high: the height decides (1.0), not the width (3.0)
        {1.0, 10, 10, -1},   // 60 times: beyond the limit, nothing happens
        {1.0, 266, 200, -1}, // 800 / 266 = 3.008: beyond the limit
        {0.5, 100, 100, 12}, // 0.5 x 6 = 3.0: at the limit, 300 %
        {0.5, 99, 99, -1},   // 0.5 x 6.06: beyond it
        {0.05, 40, 30, 10},  // 0.05 x 20 = 1.0 -> 100 %
        {0.01, 800, 600, 3}, // the whole view: the zoom stays
        {0.001, 100, 90, 3}, // 0.001 x 8 = 0.008: the nearest step is 1 %
        {1.0, 0, 10, -1},    // an empty band does nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoomSteps::RubberBandIndex(c.zoom, 800, 600, c.bandWidth, c.bandHeight), c.expected)
            << c.zoom << " " << c.bandWidth << "x" << c.bandHeight;
}
