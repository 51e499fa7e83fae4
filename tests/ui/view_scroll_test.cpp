#include "ui/view_scroll.h"

#include <gtest/gtest.h>

namespace {

// A 600 x 400 scroll box with 15-pixel bars over a 5000 x 3000 paint box, scrolled to (1000, 1000).
viewScroll::TScrollBox Box() {
    return viewScroll::TScrollBox{600, 400, 15, 1000, 1000, true, true, 5000, 3000};
}

} // namespace

TEST(ViewScroll, CenterOnIgnoresMovesWithinEighteenPixels) {
    // Visible centre: 1000 + (600 - 15) / 2 = 1292 across, 1000 + (400 - 15) / 2 = 1192 down.
    struct Case {
        int px, py;
        bool hMoved, vMoved;
        int hPos, vPos;
    } cases[] = {
        {1292, 1192, false, false, 1000, 1000},
        {1310, 1210, false, false, 1000, 1000}, // 18 pixels off: dead zone
        {1311, 1211, true, true, 1019, 1019},   // 19 pixels off: moves
        {1292, 1300, false, true, 1000, 1108},
        {100, 100, true, true, 0, 0}, // wanted positions below 1 become 0
    };
    for (const Case& c : cases) {
        const viewScroll::TScrollMove m = viewScroll::CenterOn(Box(), c.px, c.py);
        EXPECT_EQ(m.hMoved, c.hMoved) << c.px;
        EXPECT_EQ(m.vMoved, c.vMoved) << c.py;
        EXPECT_EQ(m.hPos, c.hPos) << c.px;
        EXPECT_EQ(m.vPos, c.vPos) << c.py;
    }
}

TEST(ViewScroll, CenterOnLeavesHiddenBarsAlone) {
    viewScroll::TScrollBox box = Box();
    box.hVisible = box.vVisible = false;
    EXPECT_FALSE(viewScroll::CenterOn(box, 4000, 2000).Moved());
}

TEST(ViewScroll, EnsureVisibleKeepsAFifteenPixelMargin) {
    // Visible area: 1000..1585 across, 1000..1385 down.
    struct Case {
        int x, y;
        bool hMoved, vMoved;
        int hPos, vPos;
    } cases[] = {
        {1015, 1015, false, false, 1000, 1000}, // 15 pixels inside: stays
        {1570, 1370, false, false, 1000, 1000},
        {1014, 1200, true, false, 1014 - 292, 1000}, // 14 pixels inside: centred
        {1571, 1371, true, true, 1571 - 292, 1371 - 192},
        {4990, 2990, true, true, 5000 - 585, 3000 - 385}, // held within the paint box
        {10, 10, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        const viewScroll::TScrollMove m = viewScroll::EnsureVisible(Box(), c.x, c.y);
        EXPECT_EQ(m.hMoved, c.hMoved) << c.x;
        EXPECT_EQ(m.vMoved, c.vMoved) << c.y;
        EXPECT_EQ(m.hPos, c.hPos) << c.x;
        EXPECT_EQ(m.vPos, c.vPos) << c.y;
    }
}
