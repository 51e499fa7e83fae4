// What a number field accepts: an angle as the angle reader takes it (a hemisphere
// letter first or after), a whole number, an altitude that an altitude can hold.
#include "foundation/altitude.h"
#include "ui/number_text.h"

#include <gtest/gtest.h>

TEST(NumberText, AnglesTakeTheFormsTheAngleReaderReads) {
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"45°30'00.0", true}, {"N 45°30'", true},    {"N45°30'", true},        {"45°30.5", true},
        {"-0°30.000", true},  {"0°30'00 W", true},   {"12.5 E", true},         {"12.5S", true},
        {"W 2.5", true},      {"E 2°15'42.8", true}, {"  N 43°37'23.9", true}, {"+12.5", true},
        {"", false},          {"N", false},          {"NE 43", false},         {"x", false},
        {"nan", false},       {"N nan", false},      {"inf", false},           {"1e999", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadsAsAngle(c.text), c.reads) << c.text;
}

TEST(NumberText, WholeNumbersOnly) {
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"4685436", true},   {" 12.5 ", true},  {"+3", true},     {"-1e3", true},
        {"4685436+", false}, {"441O00", false}, {"", false},      {"nan", false},
        {"inf", false},      {"-inf", false},   {"1e999", false}, {"12 m", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadsWholly(c.text), c.reads) << c.text;
}

TEST(NumberText, AltitudesAnAltitudeCanHold) {
    TAltitude altitude(5.0f);
    for (const char* text : {"nan", "inf", "1e39", "-1e39", "12 m", "65O", ""}) {
        EXPECT_FALSE(ReadAltitude(text, altitude)) << text;
        EXPECT_FLOAT_EQ(altitude.Value, 5.0f) << text;
    }
    EXPECT_TRUE(ReadAltitude(" 1523.5 ", altitude));
    EXPECT_FLOAT_EQ(altitude.Value, 1523.5f);
}
