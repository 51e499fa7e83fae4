/*
 * Prints and parses a distance in its own unit or, failing that, in the unit set in the options.
 */
#include "foundation/distance.h"

#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"

#include <cmath>
#include <cstdio>

// A negative Unit means none of its own: the option is read at each call, and Value is not
// converted when it changes.
TDistanceUnit TDistance::GetUnit() const {
    return Unit >= 0 ? Unit : static_cast<TDistanceUnit>(GetOptions().DistanceUnit);
}

std::string TDistance::Text() const {
    const TDistanceUnit unit = GetUnit();
    return qorUtil::FormatFixed(Value, unit == duMeters || unit == duFeet ? 1 : 3);
}

std::string TDistance::ShortText() const {
    // 9.5 gives "9.5" and 12.3 gives "12". The test is made on the unrounded value, so 9.96 gives
    // "10.0".
    return qorUtil::FormatFixed(Value, static_cast<float>(Value) < 10.0f ? 1 : 0);
}

std::string TDistance::TextWithUnit() const {
    return Text() + " " + UnitName();
}

std::string TDistance::TextKmMeters() const {
    if (GetUnit() != duKilometers) return TextWithUnit();
    // Rounded to the metre first, so that 0.9996 km shows as 1 km 000.
    double rounded = 0;
    ScanDouble(qorUtil::FormatFixed(Value, 3), rounded);
    double whole = 0;
    // 12.345 km splits into 12 and 0.345, shown as 12 km 345; the zero padding keeps 5 m as 005.
    const double fraction = std::modf(rounded, &whole);
    // "%.0f" has no decimal point, so these two do not depend on the locale.
    char metres[32];
    std::snprintf(metres, sizeof metres, "%03.0f", fraction * 1000.0);
    return qorUtil::FormatFixed(whole, 0) + " " + UnitName() + " " + metres;
}

int TDistance::SetText(const std::string& text) {
    return ScanDouble(text, Value) ? 1 : 0;
}

std::string TDistance::UnitName() const {
    return DistanceUnitShortName(GetUnit());
}

std::string TDistance::UnitLongName() const {
    return DistanceUnitLongName(GetUnit());
}

void TDistance::FillUnitLongNames(std::vector<std::string>& list) {
    FillDistanceUnitList(list, true);
}

void TDistance::FillUnitShortNames(std::vector<std::string>& list) {
    FillDistanceUnitList(list, false);
}

TNumberDomain EarthLengthDomain(TDistanceUnit unit, double lowest) {
    constexpr double kHalfTheEarthMetres = 20000000.0;
    // The upper end is rounded to a whole unit, 20000 in kilometres; lowest is passed through,
    // already in that unit.
    return {lowest, std::round(MetersToUnit(kHalfTheEarthMetres, unit))};
}
