#pragma once
// The distance units of the program, their lengths and their names. Combo
// boxes that choose a unit rely on the item index being the unit value.
#include <cstdint>
#include <string>
#include <vector>

enum TDistanceUnit : std::int8_t {
    duDefault = -1, // a TDistance without a unit of its own: the DistanceUnit option
    duKilometers = 0,
    duMiles = 1,         // statute mile, 1609.344 m
    duNauticalMiles = 2, // 1851.852 m, the length files and speeds rely on
    duMeters = 3,
    duFeet = 4,
};

inline constexpr int kDistanceUnitCount = 5;

// A unit outside 0 to 4 counts one metre per unit: the value is returned unchanged.
double MetersToUnit(double metres, TDistanceUnit unit);
double UnitToMeters(double value, TDistanceUnit unit);

// "km", "mi", "nm", "m", "ft"; "?" for any other value.
std::string DistanceUnitShortName(TDistanceUnit unit);
// The long names of the string table; "?" for any other value.
std::string DistanceUnitLongName(TDistanceUnit unit);
// Appends the five units in value order, long or short names.
void FillDistanceUnitList(std::vector<std::string>& list, bool longNames);

double KnotsToMetersPerSecond(double knots);
double MetersPerSecondToKnots(double metresPerSecond);
