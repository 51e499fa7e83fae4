// The receiver's capability list: the built-in table by product and version,
// and the answer of an empty list.
#include "gps/garmin_protocols.h"

#include "garmin_test_support.h"

#include <gtest/gtest.h>

namespace {

using garmin_test::ScopedProtocols;

// Expected for products 3, 142 and 6, and for product 77 at versions 301, 349 and 361. It holds 13
// entries, D103 twice.
constexpr const char* kOther = "L001,A010,A100,D103,A200,D201,D103,A300,D300,A400,D403,A500,D501";

// An empty list does not mean that everything is supported: D108 alone is answered with yes, and
// even the neighbouring D109 is refused.
TEST(GarminProtocols, EmptyListAnswersD108Only) {
    const ScopedProtocols none("");
    EXPECT_TRUE(garmin::HasProtocol('D', 108));
    EXPECT_FALSE(garmin::HasProtocol('A', 100));
    EXPECT_FALSE(garmin::HasProtocol('D', 109));
}

TEST(GarminProtocols, ListAnswersItsEntries) {
    const ScopedProtocols some("L001,A100,D110");
    EXPECT_TRUE(garmin::HasProtocol('A', 100));
    EXPECT_TRUE(garmin::HasProtocol('D', 110));
    // The yes for D108 belongs to the empty list only; once the list has entries, a missing D108
    // is refused like any other.
    EXPECT_FALSE(garmin::HasProtocol('D', 108));
    EXPECT_FALSE(garmin::HasProtocol('L', 100)); // tag and number both count
}

// Versions are whole numbers in hundredths, so 301 is 3.01. Rows come in pairs on both sides of a
// limit: product 77 changes its text between 300 and 301, 349 and 350, and 360 and 361, product 29
// between 399 and 400, product 36 between 299 and 300.
TEST(GarminProtocols, BuiltInTableByProductAndVersion) {
    const struct {
        std::int16_t product, version;
        const char* text;
    } cases[] = {
        {77, 301, kOther},
        {77, 300, "L001,A010,A100,D100,A200,D201,D100,A300,D300,A400,D400,A500,D501"},
        {77, 361, kOther},
        {77, 349, kOther},
        {77, 350, "L001,A010,A100,D103,A200,D201,D103,A300,D300,A500,D501"},
        {77, 355, "L001,A010,A100,D103,A200,D201,D103,A300,D300,A500,D501"},
        {77, 360, "L001,A010,A100,D103,A200,D201,D103,A300,D300,A500,D501"},
        {3, 100, kOther},
        {142, 100, kOther},
        {6, 100, kOther},
        {7, 0, "L001,A010,A100,D100,A200,D200,D100,A500,D500"},
        {29, 399, "L001,A010,A100,D101,A200,D201,D101,A300,D300,A400,D101,A500,D500"},
        {29, 400, "L001,A010,A100,D102,A200,D201,D102,A300,D300,A400,D102,A500,D500"},
        {36, 299, "L001,A010,A100,D152,A200,D200,D152,A300,D300,A400,D152,A500,D500"},
        {36, 300, "L001,A010,A100,D152,A200,D200,D152,A300,D300,A500,D500"},
        {22, 999, "L001,A010,A100,D152,A200,D200,D152,A300,D300,A400,D152,A500,D500"},
        {43, 0, "L001,A010,A100,D101,A200,D201,D101,A300,D300,A400,D101,A500,D500"},
        {98, 0, "L002,A011,A100,D150,A200,D201,D150,A400,D450,A500,D551"},
        {111, 0, "L001,A010,A100,D108,A201,D202,D108,D210,A301,D310,D301"},
        {141, 0,
         "L001,A010,A100,D108,A201,D202,D108,D210,A301,D310,D301,A500,D501,A600,D600,A700,D700,A800,D800"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_STREQ(garmin::DefaultProtocolText(c.product, c.version), c.text);
    }
}

TEST(GarminProtocols, DefaultProtocolsReplaceTheList) {
    // D110 is not in the built-in text for product 3, so its absence afterwards shows that the old
    // list was replaced, not extended.
    const ScopedProtocols before("D110");
    garmin::SetDefaultProtocols(3, 100);
    const auto& list = garmin::ProtocolList();
    // The count must hold before front() and back() are used, which are undefined on an empty
    // list. 13 also shows that the repeated D103 is kept.
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list.front(), (Protocol_Data_Type{'L', 1}));
    EXPECT_EQ(list.back(), (Protocol_Data_Type{'D', 501}));
    // Writing the list out again restores the zero padding: the entry 'L', 1 becomes L001.
    EXPECT_EQ(garmin::ProtocolListText(list), kOther);
    EXPECT_FALSE(garmin::HasProtocol('D', 110));
    EXPECT_TRUE(garmin::HasProtocol('D', 403));
}

} // namespace
