// What a number field accepts: an angle as the angle reader takes it (a hemisphere
// letter first or after) and that it reads wholly, in the range of a latitude or a
// longitude where the field is one; a whole number; an altitude that an altitude can hold.
#include "foundation/altitude.h"
#include "foundation/options.h"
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

// A typed angle reads wholly or not at all: what the reader of files would skip,
// count as 0 or reduce is refused, so that the field can say so.
TEST(NumberText, AnglesReadWhollyOrNotAtAll) {
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"12°", true},
        {"12° E", true},
        {"48°51'24.1\"", true},
        {"48°51'24.1\" N", true},
        {"45° 30' 00", true},
        {"-12.5", true},
        {"S 33.5", true},
        {"180", true},
        {"-180", true},
        {"0", true},
        {"44 57'35.0", false},  // read up to its first blank: 44°
        {"S 2331'18.7", false}, // read up to the minute sign: -2331°
        {"45,5", false},        // a decimal comma: 45
        {"45°5", false},        // a sign second-to-last reads as 45
        {"45°30'5", false},     // the seconds after a second-to-last sign are skipped
        {"12.5° E", false},     // whole degrees only before the sign: 12
        {".5", false},          // the point is taken for a letter: 5
        {"°30'00", false},      // the same: 30
        {"X 45", false},        // no hemisphere
        {"45 X", false},
        {"N 45 S", false}, // two hemispheres
        {"45 N E", false},
        {"N -45", false}, // the minus and the letter disagree
        {"E -2.5", false},
        {"45°-30'00", false}, // signed minutes or seconds
        {"45°30'-5", false},
        {"45°75.5", false}, // minutes or seconds of 60 and more
        {"45°60'00", false},
        {"10°70'00", false},
        {"45°30'60", false},
        {"200°10'00", false}, // degrees above 180, which the reader reduces: 20°
        {"2331", false},
        {"-180.5", false},
        {"45°30'00.0 km", false},
        {"0x1A", false},
        {"45°30'00.0\"\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadsAsAngle(c.text), c.reads) << c.text;
}

TEST(NumberText, LatitudesAndLongitudesInTheirRanges) {
    const struct {
        const char* text;
        TAngleKind kind;
        bool reads;
    } cases[] = {
        {"90", TAngleKind::Latitude, true},
        {"S 90°00'00.0", TAngleKind::Latitude, true},
        {"43°37'23.9 n", TAngleKind::Latitude, true},
        {"90.0001", TAngleKind::Latitude, false},
        {"-90°00.1", TAngleKind::Latitude, false},
        {"N 91", TAngleKind::Latitude, false},
        {"E 45", TAngleKind::Latitude, false}, // a longitude's letter
        {"W 2.5", TAngleKind::Latitude, false},
        {"2.5 O", TAngleKind::Latitude, false},
        {"180", TAngleKind::Longitude, true},
        {"-179°59'59.9", TAngleKind::Longitude, true},
        {"O 2.5", TAngleKind::Longitude, true},
        {"2°15'42.8 e", TAngleKind::Longitude, true},
        {"180.5", TAngleKind::Longitude, false},
        {"N 2.5", TAngleKind::Longitude, false}, // a latitude's letter
        {"2.5 S", TAngleKind::Longitude, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadsAsAngle(c.text, c.kind), c.reads) << c.text;
}

TEST(NumberText, PositionFieldsThatDoNotRead) {
    EXPECT_EQ(UnreadPositionField(true, "E 2°15'42.8", "N 43°37'23.9"), TPositionField::None);
    EXPECT_EQ(UnreadPositionField(true, "E 2°15'42.8", "44 57'35.0"), TPositionField::Y);
    EXPECT_EQ(UnreadPositionField(true, "S 2331'18.7", "N 43°37'23.9"), TPositionField::X);
    EXPECT_EQ(UnreadPositionField(true, "N 43°37'23.9", "E 2°15'42.8"), TPositionField::X); // swapped
    EXPECT_EQ(UnreadPositionField(false, "440430", "4830320"), TPositionField::None);
    EXPECT_EQ(UnreadPositionField(false, "440430", "483O320"), TPositionField::Y);
    EXPECT_EQ(UnreadPositionField(false, "2°15'42.8", "4830320"), TPositionField::X);
}

TEST(NumberText, WholeNumbersOnly) {
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"4685436", true}, {" 12.5 ", true}, {"+3", true},   {"-1e3", true}, {"4685436+", false},
        {"441O00", false}, {"", false},      {"nan", false}, {"inf", false}, {"-inf", false},
        {"1e999", false},  {"12 m", false},  {"+-3", false}, {"++3", false},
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

// An altitude a place can have: from the deepest sea floor to the edge of space,
// in the unit the altitudes are shown in; the refusal names the field and says why.
TEST(NumberText, AltitudesAPlaceCanHave) {
    const bool feet = GetOptions().Feet;
    const struct {
        bool feet;
        const char* text;
        bool taken;
    } cases[] = {
        {false, "8848.9", true},  {false, "-430", true},      {false, "-11000", true},
        {false, "100000", true},  {false, "1e9", false},      {false, "99999999999", false},
        {false, "-11001", false}, {false, "100000.5", false}, {true, "328084", true},
        {true, "-36089", true},   {true, "328085", false},    {true, "1e9", false},
    };
    for (const auto& c : cases) {
        GetOptions().Feet = c.feet;
        TAltitude altitude(5.0f);
        EXPECT_EQ(ReadAltitude(c.text, altitude), c.taken) << c.text;
        if (!c.taken) {
            EXPECT_FLOAT_EQ(altitude.Value, 5.0f) << c.text;
        }
    }
    GetOptions().Feet = false;
    EXPECT_EQ(AltitudeRefusal("Alt.", "1e9"), "Alt.: '1e9' is not between -11000 and 100000.");
    EXPECT_EQ(AltitudeRefusal("Alt.", "12 m"), "") << "no number: the program's own message";
    GetOptions().Feet = true;
    EXPECT_EQ(AltitudeRefusal("Altitude", "1e9"), "Altitude: '1e9' is not between -36089 and 328084.");
    GetOptions().Feet = feet;
}
