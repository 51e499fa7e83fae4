#include "ui/grid_labels.h"

#include <gtest/gtest.h>

TEST(GridLabels, OnlyARepaintThatHoldsTheLeftOrTopEdgeDrawsThem) {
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
        {{99, 199, 700, 600}, true},   // past both edges: a picture of more than the view
        {{20, 400, 90, 450}, false},   // left of the view: nothing of it
        {{300, 120, 350, 190}, false}, // above the view
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawsGridLabels(c.area, visible), c.labels) << c.area.left << "," << c.area.top;
}

TEST(GridLabels, LabelsLeftBehindAndNewLabelsAreWidenedForRepainting) {
    const std::vector<TRect> previous{{0, 10, 40, 20}, {50, 0, 90, 10}};
    const std::vector<TRect> current{{50, 0, 90, 10}, {5, 10, 45, 20}};
    const std::vector<TRect> stale = StaleGridLabels(previous, current);
    ASSERT_EQ(stale.size(), 2u);
    const auto expect = [](const TRect& r, int left, int top, int right, int bottom) {
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.right, right);
        EXPECT_EQ(r.bottom, bottom);
    };
    expect(stale[0], -8, 9, 48, 21); // left behind
    expect(stale[1], -3, 9, 53, 21); // where the scroll brought no label
    EXPECT_TRUE(StaleGridLabels(current, current).empty());
}
