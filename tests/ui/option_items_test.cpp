// The options page's item tables: every colour and size option of the page once,
// in the page's order, with its text.
#include "ui/option_items.h"

#include <gtest/gtest.h>

#include <set>

TEST(OptionItems, ColourItemsEditEachColourOptionOnceInPageOrder) {
    const auto items = ColourOptionItems();
    // ASSERT stops the test on a wrong count, so the fixed indexes up to 25 below exist.
    ASSERT_EQ(items.size(), 26u);
    EXPECT_EQ(OptionItemTableText(items[0].text), "Route");
    EXPECT_EQ(OptionItemTableText(items[1].text), "Other routes");
    EXPECT_EQ(OptionItemTableText(items[2].text), "Points");
    EXPECT_EQ(OptionItemTableText(items[18].text), "Records");
    EXPECT_EQ(OptionItemTableText(items[25].text), "Current mobile background");
    // Checks that text and option belong together: an item moved or inserted in the table would
    // shift these fields.
    EXPECT_EQ(items[0].field, &TOptions::RouteColor);
    EXPECT_EQ(items[14].field, &TOptions::RealTimeGPSColor);
    EXPECT_EQ(items[25].field, &TOptions::CurrentMobileLabelBackColor);
    // This object only lends its addresses. Pointers to members have no ordering and can't go into
    // a set, but the addresses they lead to can.
    TOptions options;
    std::set<const void*> fields;
    for (const auto& item : items) {
        EXPECT_FALSE(OptionItemTableText(item.text).empty());
        fields.insert(&(options.*item.field));
    }
    // Two items that edit the same option would give one address and make the set smaller than the
    // list.
    EXPECT_EQ(fields.size(), items.size());
}

TEST(OptionItems, SizeItemsEditEachSizeOptionOnceInPageOrder) {
    const auto items = SizeOptionItems();
    ASSERT_EQ(items.size(), 22u);
    // A sample of rows, each tying an index to both its text and its field, so that a swap of
    // either shows.
    const struct {
        int index;
        const char* text;
        std::int16_t TOptions::*field;
    } cases[] = {{0, "Route thickness", &TOptions::PenWidth},
                 {4, "Mobiles", &TOptions::MobileSize},
                 {5, "Mobile courant", &TOptions::CurrentMobileSize},
                 {6, "Épaisseur mobiles", &TOptions::MobileWidth},
                 {15, "Beacon inner cross thick.", &TOptions::BaliseCrossWidth},
                 {21, "Speed vector length %", &TOptions::SpeedVectorRatio}};
    for (const auto& c : cases) {
        EXPECT_EQ(OptionItemTableText(items[c.index].text), c.text);
        EXPECT_EQ(items[c.index].field, c.field) << c.text;
    }
    TOptions options;
    std::set<const void*> fields;
    for (const auto& item : items)
        fields.insert(&(options.*item.field));
    EXPECT_EQ(fields.size(), items.size());
}

TEST(OptionItems, SizesAreClampedToWhatCanBeDrawn) {
    // The range is 0 to 999 with both ends included: -5 is raised to 0 and 1500 lowered to 999.
    const struct { int in, out; } cases[] = {{-5, 0}, {0, 0}, {12, 12}, {999, 999}, {1500, 999}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampOptionSize(c.in), c.out) << c.in;
}
