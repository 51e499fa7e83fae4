/*
 * Checks that a menu caption and its file name convert both ways: the caption puts an accelerator
 * number and a space before the name and doubles each & in it, and reading undoes this.
 */
#include "ui/recent_caption.h"

#include <gtest/gtest.h>

TEST(RecentCaption, CaptionsNameTheirFile) {
    struct Case {
        const char* caption;
        const char* file;
    } cases[] = {
        {"1 /maps/a.vmr", "/maps/a.vmr"},
        {"&1 /maps/a.vmr", "/maps/a.vmr"},  // accelerator mark before the digit
        {"/maps/b c.vmr", "/maps/b c.vmr"}, // no space among the first three characters
        {"&2 /maps/R&&D.vmr", "/maps/R&D.vmr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileFromCaption(c.caption), c.file) << c.caption;
}

TEST(RecentCaption, CaptionAndNameGoBothWays) {
    EXPECT_EQ(RecentFileCaption(3, "/maps/R&D.vmr"), "&3 /maps/R&&D.vmr");
    // The name holds its own space and &, which must survive the trip.
    EXPECT_EQ(RecentFileFromCaption(RecentFileCaption(9, "/a b/&x.vmr")), "/a b/&x.vmr");
}
