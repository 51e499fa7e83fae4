/*
 * Checks the unit conversions in both directions, the knot factor, the names and the list filling,
 * and puts unit numbers outside the known ones through the same tables.
 */
#include "foundation/distance_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DistanceUnits, Conversions) {
    struct Case {
        TDistanceUnit unit;
        double metres;
        double value;
    };
    // Each pair is checked both ways, so 1609.344 m must give 1 mile and 1 mile must give 1609.344
    // m. Unit 7 and duDefault convert one to one: 42 stays 42.
    const Case cases[] = {
        {duKilometers, 1000.0, 1.0}, {duMiles, 1609.344, 1.0}, {duNauticalMiles, 1851.852, 1.0},
        {duMeters, 12.5, 12.5},      {duFeet, 0.3048, 1.0},    {static_cast<TDistanceUnit>(7), 42.0, 42.0},
        {duDefault, 42.0, 42.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_DOUBLE_EQ(MetersToUnit(c.metres, c.unit), c.value);
        EXPECT_DOUBLE_EQ(UnitToMeters(c.value, c.unit), c.metres);
    }
}

TEST(DistanceUnits, Knots) {
    // A knot is one nautical mile an hour: 1851.852 / 3600 = 0.514403333 m/s.
    EXPECT_NEAR(KnotsToMetersPerSecond(1.0), 0.514403333, 1e-9);
    EXPECT_DOUBLE_EQ(MetersPerSecondToKnots(KnotsToMetersPerSecond(1.0)), 1.0);
}

TEST(DistanceUnits, Names) {
    struct Case {
        int unit;
        const char* shortName;
        const char* longName;
    };
    const Case cases[] = {{0, "km", "Kilometers"}, {1, "mi", "US Miles"}, {2, "nm", "Nautical Miles"},
                          {3, "m", "Meters"},      {4, "ft", "Feet"},     {5, "?", "?"},
                          {-1, "?", "?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(DistanceUnitShortName(static_cast<TDistanceUnit>(c.unit)), c.shortName);
        EXPECT_EQ(DistanceUnitLongName(static_cast<TDistanceUnit>(c.unit)), c.longName);
    }
}

TEST(DistanceUnits, ListsAppendInUnitOrder) {
    // The fill appends, so "keep" must stay in front; that is also why the list is cleared before
    // the long names are asked for.
    std::vector<std::string> list{"keep"};
    FillDistanceUnitList(list, false);
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "km", "mi", "nm", "m", "ft"}));
    list.clear();
    FillDistanceUnitList(list, true);
    EXPECT_EQ(list, (std::vector<std::string>{"Kilometers", "US Miles", "Nautical Miles", "Meters", "Feet"}));
}
