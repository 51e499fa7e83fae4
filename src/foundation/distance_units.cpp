/*
 * Converts distances and speeds to and from metres and names the units, all from one table indexed
 * by the unit's value. Each conversion or name goes through Row, which gives nullptr for duDefault
 * and other values outside the table, and the callers then fall back to a factor of one or to "?".
 */
#include "foundation/distance_units.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

namespace {

struct UnitRow {
    double metres;
    const char* shortName;
    int longNameId; // string table
};

// Rows stand in the order of the enum values, since Row indexes by them.
constexpr UnitRow kUnits[kDistanceUnitCount] = {
    {1000.0, "km", strid::UnitKilometers},
    {1609.344, "mi", strid::UnitUsMiles},
    {1851.852, "nm", strid::UnitNauticalMiles},
    {1.0, "m", strid::UnitMeters},
    {0.3048, "ft", strid::UnitFeet},
};

const UnitRow* Row(TDistanceUnit unit) {
    return unit >= 0 && unit < kDistanceUnitCount ? &kUnits[unit] : nullptr;
}

constexpr double kNauticalMileMetres = 1851.852;

} // namespace

double MetersToUnit(double metres, TDistanceUnit unit) {
    const UnitRow* row = Row(unit);
    return row ? metres / row->metres : metres;
}

double UnitToMeters(double value, TDistanceUnit unit) {
    const UnitRow* row = Row(unit);
    return row ? value * row->metres : value;
}

std::string DistanceUnitShortName(TDistanceUnit unit) {
    const UnitRow* row = Row(unit);
    return row ? row->shortName : "?";
}

std::string DistanceUnitLongName(TDistanceUnit unit) {
    const UnitRow* row = Row(unit);
    return row ? LoadStr(row->longNameId) : "?";
}

void FillDistanceUnitList(std::vector<std::string>& list, bool longNames) {
    for (int u = 0; u < kDistanceUnitCount; ++u) {
        const auto unit = static_cast<TDistanceUnit>(u);
        list.push_back(longNames ? DistanceUnitLongName(unit) : DistanceUnitShortName(unit));
    }
}

// Knots are nautical miles per hour: 10 knots give 18518.52 m in 3600 s, about 5.144 m/s.
double KnotsToMetersPerSecond(double knots) {
    return knots * kNauticalMileMetres / 3600.0;
}

double MetersPerSecondToKnots(double metresPerSecond) {
    return metresPerSecond * 3600.0 / kNauticalMileMetres;
}
