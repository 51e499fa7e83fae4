/*
 * Checks that angles in degrees and their written forms convert into one another. Tables pin the
 * exact text written and the number read back; further tests feed malformed or digitless text,
 * then join both directions in a round trip whose tolerance follows the last printed digit. The
 * remaining tests move semicircle positions to and from degrees, radians and text, with the datum
 * passed in the call.
 */
#include "geodesy/angle_text.h"
#include "geodesy/semicircle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AngleText, ToText) {
    struct Case {
        double angle;
        TDegreeFormat format;
        const char* text;
    };
    // The carry follows the printed value: 45.999999 is 59.99994 minutes past 45, whose fraction
    // is 59.9964 seconds; that prints as 60.0, so the carry runs up to 46°. The -0.5 rows need the
    // sign written although the whole degrees are zero.
    const Case cases[] = {
        {45.5, 0, "45°30'00.0"},
        {45.5, 1, "45.500000"},
        {45.5, 2, "45°30.000"},
        {-0.5, 2, "-0°30.000"},
        {-0.5, 0, "-0°30'00.0"},
        {-0.25, 1, "-0.250000"},
        {45.999999, 0, "46°00'00.0"},          // seconds and minutes carry into the degrees
        {45.99999, 2, "45°59.999"},            // minutes 59.9994 print as they are
        {45.0 + 59.9997 / 60, 2, "46°00.000"}, // would print 60.000: carried
        {45.0 + 59.99951 / 60, 2, "46°00.000"},
        {45.0 + 59.9994 / 60, 2, "45°59.999"},
        {2.0 + (21 + 59.7 / 60) / 60, 0, "2°21'59.7"}, // seconds carry only when they print as 60.0
        {2.0 + (21 + 59.96 / 60) / 60, 0, "2°22'00.0"},
        {2.0 + (21 + 59.94 / 60) / 60, 0, "2°21'59.9"},
        {45.9166, 0, "45°54'59.8"},
        {45.0 + (59 + 59.97 / 60) / 60, 0, "46°00'00.0"},
        {2.0 + (21 + 2.94 / 60) / 60, 0, "2°21'02.9"},
        {48.8567, 0, "48°51'24.1"},
        {-120.75, 0, "-120°45'00.0"},
        {12.5, 7, "12°30'00.0"}, // unknown formats write degrees, minutes, seconds
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleToText(c.angle, c.format), c.text) << c.angle;
}

TEST(AngleText, FromText) {
    struct Case {
        const char* text;
        double angle;
    };
    // S and W negate, before or after the number. 45°30.5 is 45 + 30.5 / 60; 200°10'00 comes back
    // as 20 + 10 / 60, which fits whole degrees reduced modulo 180.
    const Case cases[] = {
        {"45°30'00.0", 45.5},
        {"N 45°30'", 45.5},
        {"45°30.5", 45.508333333333333},
        {"-0°30.000", -0.5},
        {"0°30'00 W", -0.5},
        {"12.5 E", 12.5},
        {"12.5S", -12.5},
        {"W 2.5", -2.5},
        {"200°10'00", 20.166666666666668},
        {"", 0.0},
        {"45°5", 45.0}, // sign in second-to-last place: read as a plain number
        {"48°51'24.1\"", 48.856694444444443},
        {"-2°21'02.9", -2.3508055555555556},
        {"S 33°52'", -33.866666666666667},
        {"10°70'00", 10.166666666666666}, // minutes above 60 reduced modulo 60
        {"  7.25  ", 7.25},
        {"+3°15.0", 3.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TextToAngle(c.text), c.angle, 1e-12) << c.text;
}

TEST(AngleText, BrokenTextsGiveANumber) {
    // The check excludes NaN alone, so an infinity from 1e400 would pass. \xB0\xB0 is the trailing
    // byte of a UTF-8 degree sign twice, without its lead byte.
    for (const char* text : {"°", "°'", "12°", "-°'\"", "99999999999999°99999999999'9", "1e400", "°°°''",
                             "\xB0\xB0", "N", "45°30'x", "'°"})
        EXPECT_FALSE(std::isnan(TextToAngle(text))) << text;
    EXPECT_EQ(TextToAngle("12°"), 12.0);
    EXPECT_EQ(TextToAngle("°30'00"), 30.0); // the leading sign is blanked like a hemisphere letter
}

TEST(AngleText, TextWithoutDigitsIsZero) {
    EXPECT_EQ(TextToAngle("abc"), 0.0);
    // -0.0 compares equal to 0.0, so signbit is needed to see that the S still negated the zero.
    const double south = TextToAngle("Sud");
    EXPECT_EQ(south, 0.0);
    EXPECT_TRUE(std::signbit(south));
    EXPECT_FALSE(std::signbit(TextToAngle("N")));
}

TEST(AngleText, RoundTripThroughEveryFormat) {
    // Six decimals of a degree round by at most 5e-7, thousandths of a minute by 0.0005 / 60,
    // tenths of a second by 0.05 / 3600; the tolerances lie above these.
    for (double angle : {0.0, 1.25, -7.5, 48.85, -179.999, 89.0001}) {
        EXPECT_NEAR(TextToAngle(AngleToText(angle, 1)), angle, 1e-6);
        EXPECT_NEAR(TextToAngle(AngleToText(angle, 2)), angle, 0.001 / 60);
        EXPECT_NEAR(TextToAngle(AngleToText(angle, 0)), angle, 0.5 / 3600);
    }
}

TEST(AngleText, FormatNames) {
    std::vector<std::string> list;
    FillDegreeFormatList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"dd°mm'ss.s", "dd.dddddd", "dd°mm.mmm"}));
    EXPECT_EQ(GetDegreeFormatName(3), "? dms");
}

TEST(Semicircles, Conversions) {
    TSemicircle p;
    // 2^31 semicircles make 180 degrees, so 2^30 give 90; powers of two and an unshifted datum
    // allow exact equality.
    p.lat = 1073741824.0; // 2^30
    p.lon = -2147483648.0;
    double lat, lon;
    SemicircleToLatLon(p, lat, lon, DatumWGS84);
    EXPECT_EQ(lat, 90.0);
    EXPECT_EQ(lon, -180.0);
}

TEST(Semicircles, SettingThePositionKeepsTheOtherFields) {
    TSemicircle p;
    p.date = 45000.25;
    p.alt = 123.5f;
    p.newSegment = true;
    LatLonToSemicircle(p, 48.85, 2.35, 28);
    EXPECT_EQ(p.date, 45000.25);
    EXPECT_EQ(p.alt, 123.5f);
    EXPECT_TRUE(p.newSegment);
    double lat, lon;
    SemicircleToLatLon(p, lat, lon, 28);
    EXPECT_NEAR(lat, 48.85, 1e-8);
    EXPECT_NEAR(lon, 2.35, 1e-8);

    // The point is reused: pi / 4 radians must replace the latitude set above with 45 degrees.
    LatLonRadToSemicircle(p, std::acos(-1.0) / 4, 0.0, DatumWGS84);
    EXPECT_NEAR(p.lat, 45.0 * SemicirclesPerDegree, 1e-6);
}

TEST(Semicircles, Texts) {
    TSemicircle p;
    TextToSemicircle(p, "N 48°51'24.0", "E 2°21'03.0", DatumWGS84);
    std::string lat, lon;
    SemicircleToText(p, lat, lon, DatumWGS84, 0);
    EXPECT_EQ(lat, "48°51'24.0");
    EXPECT_EQ(lon, "2°21'03.0");
    SemicircleToText(p, lat, lon, DatumWGS84, 1);
    EXPECT_EQ(lat, "48.856667");
}

} // namespace
