#pragma once
// A distance held in its own unit, or in the default unit (the DistanceUnit
// option at the moment of each use) when its unit is duDefault.
#include "foundation/distance_units.h"
#include "foundation/typed_number.h"

#include <string>
#include <vector>

class TDistance {
public:
    TDistance(double value = 0.0, TDistanceUnit unit = duDefault) : Value(value), Unit(unit) {}

    TDistanceUnit GetUnit() const;
    double Metres() const { return UnitToMeters(Value, GetUnit()); }
    // "%.3f" for km, mi and nm, "%.1f" for m and ft (no unit name).
    std::string Text() const;
    // "%.1f" below 10 (tested in single precision), else "%.0f".
    std::string ShortText() const;
    std::string TextWithUnit() const;
    // Kilometres as whole kilometres and metres ("12 km 346"); other units as TextWithUnit.
    std::string TextKmMeters() const;
    // Reads the value as "%lf" does; the unit is kept. Returns the count of
    // values read (0 or 1); the value is unchanged when none is read.
    int SetText(const std::string& text);

    std::string UnitName() const;
    std::string UnitLongName() const;
    static void FillUnitLongNames(std::vector<std::string>& list);
    static void FillUnitShortNames(std::vector<std::string>& list);

    double Value;
    TDistanceUnit Unit;
};

// What a typed length on the Earth can be, in the unit: from lowest up to half the
// Earth's circumference, that bound rounded to a whole number of the unit. A length of
// a million kilometres names no place.
TNumberDomain EarthLengthDomain(TDistanceUnit unit, double lowest);
