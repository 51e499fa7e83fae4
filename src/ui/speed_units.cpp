/*
 * Converts speeds between km/h and the unit chosen in the options, for both showing and reading.
 * Formatting and parsing go through metres per hour as the common middle step, and the unit is
 * looked up again on each call, so a changed option takes effect at once.
 */
#include "ui/speed_units.h"

#include "foundation/distance_units.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <cmath>

namespace {

TDistanceUnit DisplayUnit() {
    return static_cast<TDistanceUnit>(GetOptions().DistanceUnit);
}

// Metres and feet give speeds per second, the long units per hour.
bool PerSecond(TDistanceUnit unit) {
    return unit == duMeters || unit == duFeet;
}

} // namespace

std::string SpeedUnitName() {
    switch (DisplayUnit()) {
    case duKilometers:
        return "km/h";
    case duMiles:
        return "mph";
    case duNauticalMiles:
        return LoadStr(strid::SpeedUnitKnots);
    case duMeters:
        return "m/s";
    case duFeet:
        return "ft/s";
    // Reached when the option's number matches none of the units above.
    default:
        return "?";
    }
}

namespace {

double InDisplayUnit(double kmh) {
    const TDistanceUnit unit = DisplayUnit();
    // 36 km/h is 36000 metres per hour; in metres the division below turns that into 10 m/s.
    const double value = MetersToUnit(kmh * 1000.0, unit);
    return PerSecond(unit) ? value / 3600.0 : value;
}

} // namespace

std::string FormatSpeedValue(double kmh, int decimals) {
    return qorUtil::FormatFixed(InDisplayUnit(kmh), decimals);
}

std::string FormatSpeed(double kmh) {
    return FormatSpeedValue(kmh, 2) + " " + SpeedUnitName();
}

bool ParseSpeed(const std::string& text, double& kmh) {
    double value = 0.0;
    if (!ScanDouble(text, value)) return false;
    const TDistanceUnit unit = DisplayUnit();
    // Metres per hour for the long units, but per second for metres and feet, hence the factor
    // 3600.
    double metres = UnitToMeters(value, unit);
    if (PerSecond(unit)) metres *= 3600.0;
    kmh = metres * 0.001;
    return true;
}

double ParseSpeed(const std::string& text) {
    double kmh = 0.0;
    return ParseSpeed(text, kmh) ? kmh : 0.0;
}

TNumberDomain SpeedDomain() {
    constexpr double kFastestKmh = 1000.0;
    // In m/s the bound of 277.8 becomes 278.
    return {0.0, std::round(InDisplayUnit(kFastestKmh))};
}
