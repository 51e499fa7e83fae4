/*
 * Converts, parses and prints altitudes, asking the Feet option anew on each call that depends on
 * the unit.
 */
#include "foundation/altitude.h"

#include "foundation/distance_units.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kFootMetres = 0.3048;
}

// Converts only when the given unit differs from the shown one: 100 ft becomes 30.48 when metres
// are shown, 100 m about 328.08 when feet are.
void TAltitude::Set(float value, bool inFeet) {
    const bool shownInFeet = IsFeet();
    if (inFeet && !shownInFeet)
        Value = static_cast<float>(value * kFootMetres);
    else if (!inFeet && shownInFeet)
        Value = static_cast<float>(value / kFootMetres);
    else
        Value = value;
}

int TAltitude::SetText(const std::string& text) {
    double v = 0;
    // The range is checked on the double, before narrowing to float.
    if (!ScanDouble(text, v) || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return 0;
    Value = static_cast<float>(v);
    return 1;
}

bool TAltitude::IsFeet() {
    return GetOptions().Feet;
}

std::string TAltitude::Text() const {
    std::string s = qorUtil::FormatFixed(Value, 1);
    // With one decimal, a final 0 can only be the ".0": "10.0" becomes "10", while "10.5" stays.
    if (s.size() >= 2 && s.back() == '0') s.resize(s.size() - 2);
    return s;
}

std::string TAltitude::TextWithUnit() const {
    return Text() + " " + UnitName();
}

std::string TAltitude::UnitName() {
    return IsFeet() ? "ft" : "m";
}

std::string TAltitude::UnitLongName(bool feet) {
    return DistanceUnitLongName(feet ? duFeet : duMeters);
}

void TAltitude::FillUnitList(std::vector<std::string>& list) {
    list.push_back(UnitLongName(false));
    list.push_back(UnitLongName(true));
}
