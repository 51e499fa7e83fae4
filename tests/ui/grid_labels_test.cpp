#include "ui/grid_labels.h"

#include <gtest/gtest.h>

TEST(GridLabels, OnlyARepaintFromTheLeftOrTopEdgeDrawsThem) {
    const TRect visible{100, 200, 700, 600};
    struct Case {
        TRect area;
        bool labels;
    } cases[] = {
        {{100, 200, 700, 600}, true},  // the whole view
        {{100, 400, 150, 450}, true},  // from the left edge
        {{300, 200, 350, 250}, true},  // from the top edge
        {{300, 400, 350, 450}, false}, // touches neither: lines only
        {{101, 201, 700, 600}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawsGridLabels(c.area, visible), c.labels) << c.area.left << "," << c.area.top;
}

TEST(GridLabels, LabelsLeftBehindAreWidenedForRepainting) {
    const std::vector<TRect> previous{{0, 10, 40, 20}, {50, 0, 90, 10}};
    const std::vector<TRect> current{{50, 0, 90, 10}, {5, 10, 45, 20}};
    const std::vector<TRect> stale = StaleGridLabels(previous, current);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].left, -8);
    EXPECT_EQ(stale[0].top, 9);
    EXPECT_EQ(stale[0].right, 48);
    EXPECT_EQ(stale[0].bottom, 21);
    EXPECT_TRUE(StaleGridLabels(current, current).empty());
}
