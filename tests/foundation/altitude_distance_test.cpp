/*
 * Checks how altitudes and distances are converted, written as text and read back under the
 * display units in the global options. A DisplayUnits object sets those options for its scope, so
 * what a check expects depends on which of them is alive at that point. Set converts an altitude
 * to the display unit, while SetText takes the number as it stands. A distance has its own unit or
 * follows the option, and a change of the option renames the unit without changing the number.
 */
#include "foundation/altitude.h"
#include "foundation/distance.h"
#include "foundation/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets the display units of the options for one test and puts them back.
class DisplayUnits {
public:
    // The old values are taken in the initializer list, before the body overwrites the options.
    DisplayUnits(bool feet, int distanceUnit) : feet_(GetOptions().Feet), unit_(GetOptions().DistanceUnit) {
        GetOptions().Feet = feet;
        GetOptions().DistanceUnit = static_cast<std::int16_t>(distanceUnit);
    }
    ~DisplayUnits() {
        GetOptions().Feet = feet_;
        GetOptions().DistanceUnit = unit_;
    }

private:
    bool feet_;
    std::int16_t unit_;
};

} // namespace

TEST(Altitude, SetConvertsToTheDisplayUnit) {
    struct Case {
        bool shownInFeet;
        float value;
        bool givenInFeet;
        float stored;
    };
    // The factor is 0.3048 meters a foot: 1000 m is stored as 1000 / 0.3048 = 3280.84 when feet
    // are shown, and 1000 ft as 304.8 when meters are. With equal units the value stays.
    const Case cases[] = {
        {true, 1000.0f, false, 3280.84f},
        {true, 1000.0f, true, 1000.0f},
        {false, 1000.0f, true, 304.8f},
        {false, 1000.0f, false, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shownInFeet << c.givenInFeet);
        DisplayUnits units(c.shownInFeet, 1);
        TAltitude a;
        a.Set(c.value, c.givenInFeet);
        EXPECT_NEAR(a.Value, c.stored, 0.005);
        EXPECT_EQ(TAltitude::IsFeet(), c.shownInFeet);
    }
}

TEST(Altitude, Texts) {
    struct Case {
        float value;
        const char* text;
    };
    // The text is rounded to one decimal and a final ".0" is dropped: 12.04 gives "12" and 12.06
    // gives "12.1". The sign outlives the rounding, so -0.02 gives "-0".
    const Case cases[] = {{12.04f, "12"},  {12.06f, "12.1"}, {-0.02f, "-0"}, {12.0f, "12"},
                          {12.5f, "12.5"}, {100.0f, "100"},  {-3.96f, "-4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TAltitude(c.value).Text(), c.text);
    }
    {
        // The inner block ends this object before the next one is made, so the second saves the
        // original options and not these.
        DisplayUnits units(true, 1);
        EXPECT_EQ(TAltitude(1234.5f).TextWithUnit(), "1234.5 ft");
        EXPECT_EQ(TAltitude::UnitName(), "ft");
    }
    DisplayUnits units(false, 1);
    EXPECT_EQ(TAltitude(1234.0f).TextWithUnit(), "1234 m");
    EXPECT_EQ(TAltitude::UnitLongName(true), "Feet");
    EXPECT_EQ(TAltitude::UnitLongName(false), "Meters");
    std::vector<std::string> list;
    TAltitude::FillUnitList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Meters", "Feet"}));
}

TEST(Altitude, SetTextTakesTheDisplayUnit) {
    DisplayUnits units(true, 1);
    TAltitude a(5.0f);
    EXPECT_EQ(a.SetText(" 1523.5 m"), 1);
    EXPECT_FLOAT_EQ(a.Value, 1523.5f); // no conversion
    // A text without a number returns 0 and leaves the old value in place.
    EXPECT_EQ(a.SetText("high"), 0);
    EXPECT_FLOAT_EQ(a.Value, 1523.5f);
    EXPECT_EQ(a.SetText("-12"), 1);
    EXPECT_FLOAT_EQ(a.Value, -12.0f);
}

TEST(Altitude, SetTextRefusesWhatNoAltitudeCanHold) {
    DisplayUnits units(false, 1);
    TAltitude a(5.0f);
    // 1e39 fits a double but exceeds the largest float, about 3.403e38, and 1e400 exceeds a double
    // too. The 3.4e38 below is just inside the range.
    for (const char* text : {"nan", "-nan", "inf", "-inf", "infinity", "1e39", "-1e39", "1e400"}) {
        EXPECT_EQ(a.SetText(text), 0) << text;
        EXPECT_FLOAT_EQ(a.Value, 5.0f) << text;
    }
    EXPECT_EQ(a.SetText("3.4e38"), 1);
    EXPECT_FLOAT_EQ(a.Value, 3.4e38f);
}

TEST(Distance, Texts) {
    struct Case {
        double value;
        TDistanceUnit unit;
        const char* text;
        const char* shortText;
        const char* withUnit;
        const char* kmMeters;
    };
    // Meters and feet get one decimal, the other units three. The short text drops its decimal
    // from 10 on, judged before rounding: 9.96 gives "10.0" but 10.0 gives "10". 1.25 is an exact
    // tie and goes to the even digit, "1.2". Kilometers and meters are split after rounding, so
    // 0.9996 carries over to "1 km 000".
    const Case cases[] = {
        {12.3456, duKilometers, "12.346", "12", "12.346 km", "12 km 346"},
        {0.0449, duKilometers, "0.045", "0.0", "0.045 km", "0 km 045"},
        {0.9996, duKilometers, "1.000", "1.0", "1.000 km", "1 km 000"},
        {9.96, duMeters, "10.0", "10.0", "10.0 m", "10.0 m"},
        {10.0, duMeters, "10.0", "10", "10.0 m", "10.0 m"},
        {3.5, duMiles, "3.500", "3.5", "3.500 mi", "3.500 mi"},
        {1.25, duNauticalMiles, "1.250", "1.2", "1.250 nm", "1.250 nm"},
        {1234.56, duFeet, "1234.6", "1235", "1234.6 ft", "1234.6 ft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TDistance d(c.value, c.unit);
        EXPECT_EQ(d.Text(), c.text);
        EXPECT_EQ(d.ShortText(), c.shortText);
        EXPECT_EQ(d.TextWithUnit(), c.withUnit);
        EXPECT_EQ(d.TextKmMeters(), c.kmMeters);
    }
}

TEST(Distance, DefaultUnitFollowsTheOptionWithoutConverting) {
    // Made before either choice of units and never changed: the unit is looked up at each call, so
    // the same 2.5 reads as kilometers and then as feet.
    const TDistance d(2.5);
    {
        DisplayUnits units(false, duKilometers);
        EXPECT_EQ(d.GetUnit(), duKilometers);
        EXPECT_EQ(d.TextWithUnit(), "2.500 km");
        EXPECT_EQ(d.UnitLongName(), "Kilometers");
    }
    DisplayUnits units(false, duFeet);
    EXPECT_EQ(d.GetUnit(), duFeet);
    EXPECT_EQ(d.TextWithUnit(), "2.5 ft");
    EXPECT_EQ(d.UnitName(), "ft");
    EXPECT_EQ(TDistance(1.0, duMiles).GetUnit(), duMiles); // its own unit wins
}

TEST(Distance, SetTextKeepsTheUnit) {
    TDistance d(7.0, duMiles);
    EXPECT_EQ(d.SetText("  12.75 mi"), 1);
    EXPECT_DOUBLE_EQ(d.Value, 12.75);
    EXPECT_EQ(d.Unit, duMiles);
    // An empty text is refused like any text without a number, and the value read before it stays.
    EXPECT_EQ(d.SetText(""), 0);
    EXPECT_DOUBLE_EQ(d.Value, 12.75);
}

TEST(Distance, UnitLists) {
    std::vector<std::string> longNames, shortNames;
    TDistance::FillUnitLongNames(longNames);
    TDistance::FillUnitShortNames(shortNames);
    EXPECT_EQ(longNames.size(), 5u);
    // Both lists run in the same order, so entry 2 is the nautical mile here and "nm" below.
    EXPECT_EQ(longNames[2], "Nautical Miles");
    EXPECT_EQ(shortNames, (std::vector<std::string>{"km", "mi", "nm", "m", "ft"}));
}
