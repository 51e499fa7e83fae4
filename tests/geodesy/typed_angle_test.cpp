// Typed angles read wholly, to the value the reader of files gives the same text;
// what that reader would skip, count as 0 or reduce gives none.
#include "geodesy/angle_text.h"
#include "geodesy/typed_angle.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedAngle, ReadsWhatTheFileReaderReadsToTheSameValue) {
    const struct {
        const char* text;
        double angle;
    } cases[] = {
        {"45°30'00.0", 45.5},
        {"N 45°30'", 45.5},
        {"45°30.5", 45.508333333333333},
        {"-0°30.000", -0.5},
        {"0°30'00 W", -0.5},
        {"12.5 E", 12.5},
        {"12.5S", -12.5},
        {"W 2.5", -2.5},
        {"E2.261889", 2.261889},
        {"48°51'24.1\"", 48.856694444444443},
        {"48°51'24.1\" N", 48.856694444444443},
        {"S 33°52'", -33.866666666666667},
        {"  7.25  ", 7.25},
        {"+3°15.0", 3.25},
        {"12°", 12.0},
        {"12° E", 12.0},
        {"45° 30' 00", 45.5},
        {"1.25e1", 12.5},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = ReadWholeAngle(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(*read, TextToAngle(c.text)) << c.text;
        EXPECT_NEAR(*read, c.angle, 1e-12) << c.text;
    }
}

// The reader of files keeps its rule (an Ozi .map point without latitude and
// longitude has empty fields, read as 0); typed, the same texts are refused.
TEST(TypedAngle, RefusesWhatTheFileReaderSkipsOrChanges) {
    const struct {
        const char* text;
        double fileAngle;
    } cases[] = {
        {"44 57'35.0", 44.0},
        {"S 2331'18.7", -2331.0},
        {"45°5", 45.0},
        {"45°30'5", 45.5},
        {"12.5° E", 12.0},
        {".5", 5.0},
        {"°30'00", 30.0},
        {"200°10'00", 20.166666666666668},
        {"10°70'00", 10.166666666666666},
        {"°'", 0.0},
        {"45,5", 45.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TextToAngle(c.text), c.fileAngle, 1e-12) << c.text;
        EXPECT_FALSE(ReadWholeAngle(c.text).has_value()) << c.text;
    }
}

TEST(TypedAngle, LatitudesAndLongitudesKeepToTheirRangesAndLetters) {
    EXPECT_EQ(ReadWholeAngle("S 90", TAngleKind::Latitude), -90.0);
    EXPECT_FALSE(ReadWholeAngle("S 90.5", TAngleKind::Latitude));
    EXPECT_FALSE(ReadWholeAngle("E 45", TAngleKind::Latitude));
    EXPECT_EQ(ReadWholeAngle("O 179.5", TAngleKind::Longitude), -179.5);
    EXPECT_FALSE(ReadWholeAngle("180°00'00.1", TAngleKind::Longitude));
    EXPECT_FALSE(ReadWholeAngle("N 45", TAngleKind::Longitude));
    EXPECT_EQ(ReadWholeAngle("N 45"), 45.0);
    EXPECT_FALSE(ReadWholeAngle("181"));
}

} // namespace
