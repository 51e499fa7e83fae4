// Numbers typed for releves, and the format index bounded to its list.
#include "ui/releve_input.h"

#include <gtest/gtest.h>

TEST(ReleveInput, OnlyATextStartingWithANumberIsADistance) {
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    // The number may be a prefix: "12km" reads as 12, while ",5" and "abc" do not begin with one
    // and give no value.
    const Case cases[] = {{"0", true, 0.0},     {"0.000", true, 0.0}, {" 1.250", true, 1.25},
                          {"12km", true, 12.0}, {"", false, 0.0},     {"abc", false, 0.0},
                          {"-", false, 0.0},    {",5", false, 0.0},   {"-3.5", true, -3.5},
                          {"nan", false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = ReadReleveNumber(c.text);
        // ASSERT ends the test on a mismatch, so an empty optional is never dereferenced below.
        ASSERT_EQ(v.has_value(), c.read);
        if (c.read) { EXPECT_DOUBLE_EQ(*v, c.value); }
    }
}

TEST(ReleveInput, FormatIndexStaysInsideItsList) {
    struct Case {
        int selected, count, expected;
    };
    // An index past the end goes to 0, not to the last entry: 3 of 3 gives 0. An empty list gives
    // -1.
    const Case cases[] = {{-1, 3, 0}, {0, 3, 0}, {2, 3, 2}, {3, 3, 0}, {5, 1, 0}, {0, 0, -1}, {-1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(BoundFormatIndex(c.selected, c.count), c.expected) << c.selected << " of " << c.count;
}
