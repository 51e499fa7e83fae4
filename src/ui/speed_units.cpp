#include "ui/speed_units.h"

#include "foundation/distance_units.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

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
    default:
        return "?";
    }
}

std::string FormatSpeedValue(double kmh, int decimals) {
    const TDistanceUnit unit = DisplayUnit();
    double value = MetersToUnit(kmh * 1000.0, unit);
    if (PerSecond(unit)) value /= 3600.0;
    return qorUtil::FormatFixed(value, decimals);
}

std::string FormatSpeed(double kmh) {
    return FormatSpeedValue(kmh, 2) + " " + SpeedUnitName();
}

bool ParseSpeed(const std::string& text, double& kmh) {
    double value = 0.0;
    if (!ScanDouble(text, value)) return false;
    const TDistanceUnit unit = DisplayUnit();
    double metres = UnitToMeters(value, unit);
    if (PerSecond(unit)) metres *= 3600.0;
    kmh = metres * 0.001;
    return true;
}

double ParseSpeed(const std::string& text) {
    double kmh = 0.0;
    return ParseSpeed(text, kmh) ? kmh : 0.0;
}
