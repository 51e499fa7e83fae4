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
