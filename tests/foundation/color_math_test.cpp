/*
 * Checks the inverse and the weighted brightness of colors that hold red in the lowest byte, then
 * green, then blue.
 */
#include "foundation/color_math.h"

#include <gtest/gtest.h>

using namespace qorUtil;

TEST(Colors, InverseColor) {
    EXPECT_EQ(InverseColor(0x00102030u), 0x00EFDFCFu);
    EXPECT_EQ(InverseColor(0xFF000000u), 0x00FFFFFFu); // the top byte is dropped
    EXPECT_EQ(InverseColor(0x00FFFFFFu), 0u);
}

TEST(Colors, Luminance) {
    // White gives the sum of the three channel values, 254 and not 255.
    EXPECT_EQ(ColorLuminance(0x00FFFFFFu), 76 + 150 + 28);
    EXPECT_EQ(ColorLuminance(0x0000FF00u), 150);
    EXPECT_EQ(ColorLuminance(0x000000FFu), 76);
    EXPECT_EQ(ColorLuminance(0x00FF0000u), 28);
    EXPECT_EQ(ColorLuminance(0), 0);
}
