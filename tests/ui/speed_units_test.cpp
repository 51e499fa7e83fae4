// Speeds shown and read in the unit that follows the distance unit option.
#include "ui/speed_units.h"

#include "foundation/options.h"

#include <gtest/gtest.h>

namespace {

struct UnitGuard {
    // Read before the constructor's body sets the new unit, so the destructor can put the old one
    // back.
    std::int16_t saved = GetOptions().DistanceUnit;
    explicit UnitGuard(int unit) { GetOptions().DistanceUnit = static_cast<std::int16_t>(unit); }
    ~UnitGuard() { GetOptions().DistanceUnit = saved; }
};

} // namespace

TEST(SpeedUnits, EachDistanceUnitHasItsSpeedUnit) {
    struct Case {
        int unit;
        const char* name;
        double kmh;
        const char* shown; // two decimals
    };
    // 16.09344 km/h is 10 miles of 1.609344 km in an hour. Unit 7 is outside the named ones: it
    // shows "?" and a value 1000 times the km/h.
    const Case cases[] = {
        {0, "km/h", 12.345, "12.35"}, {1, "mph", 16.09344, "10.00"}, {2, "knots", 18.51852, "10.00"},
        {3, "m/s", 3.6, "1.00"},      {4, "ft/s", 1.09728, "1.00"},  {7, "?", 0.5, "500.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, so the option is restored before the next case sets its own.
        UnitGuard unit(c.unit);
        EXPECT_EQ(SpeedUnitName(), c.name);
        EXPECT_EQ(FormatSpeedValue(c.kmh, 2), c.shown);
        EXPECT_EQ(FormatSpeed(c.kmh), std::string(c.shown) + " " + c.name);
        // The shown text is rounded: "12.35" reads back 0.005 away from 12.345, which the
        // tolerance allows.
        EXPECT_NEAR(ParseSpeed(c.shown), c.kmh, 0.01);
    }
}

TEST(SpeedUnits, OneMetrePerSecondIsThreePointSixKilometresPerHour) {
    UnitGuard unit(3);
    EXPECT_DOUBLE_EQ(ParseSpeed("1"), 3.6);
    EXPECT_EQ(FormatSpeedValue(3.6, 0), "1");
    EXPECT_DOUBLE_EQ(ParseSpeed("abc"), 0.0);
}

TEST(SpeedUnits, CheckedReadingLeavesTheSpeedWithoutANumber) {
    UnitGuard metres(3);
    double kmh = 0;
    // This form returns whether a number was read and writes the speed only then, so 3.6 outlasts
    // the failed reading below.
    EXPECT_TRUE(ParseSpeed("1", kmh));
    EXPECT_DOUBLE_EQ(kmh, 3.6);
    EXPECT_FALSE(ParseSpeed("fast", kmh));
    EXPECT_DOUBLE_EQ(kmh, 3.6) << "a text without a number leaves the speed";
    EXPECT_DOUBLE_EQ(ParseSpeed("fast"), 0.0) << "the plain reading gives 0";
}
