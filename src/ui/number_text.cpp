/*
 * Decides whether text typed in number, angle, altitude and position fields can be taken. The
 * parsing is done by the readers of foundation and geodesy; here their answers become a yes or no,
 * a refusal text or the field to blame. ReadAltitude and AltitudeRefusal share one domain, so both
 * judge a number by the same limits.
 */
#include "ui/number_text.h"

#include "foundation/altitude.h"
#include "foundation/distance_units.h"
#include "foundation/typed_number.h"

#include <charconv>
#include <cmath>
#include <string_view>

bool ReadsAsAngle(const std::string& text, TAngleKind kind) {
    return ReadWholeAngle(text, kind).has_value();
}

bool ReadsWholly(const std::string& text) {
    return TypedNumber(text).has_value();
}

namespace {

// Metres: below the deepest sea floor or above the edge of space no point lies.
constexpr double kLowestMetres = -11000.0;
constexpr double kHighestMetres = 100000.0;

// The limits follow the altitude unit in force at the call: -11000 to 100000 in metres, about
// -36089 to 328084 in feet.
TNumberDomain AltitudeDomain() {
    const TDistanceUnit unit = TAltitude::IsFeet() ? duFeet : duMeters;
    return {std::round(MetersToUnit(kLowestMetres, unit)), std::round(MetersToUnit(kHighestMetres, unit))};
}

} // namespace

bool ReadAltitude(const std::string& text, TAltitude& altitude) {
    // The text is set on a copy, so a failure of either check leaves altitude untouched.
    TAltitude read = altitude;
    std::string refusal;
    if (!ReadTypedNumber(text, "", AltitudeDomain(), refusal) || read.SetText(text) != 1) return false;
    altitude = read;
    return true;
}

std::string AltitudeRefusal(const std::string& field, const std::string& text) {
    if (!ReadsWholly(text)) return {};
    std::string refusal;
    ReadTypedNumber(text, field, AltitudeDomain(), refusal);
    return refusal;
}

TPositionField UnreadPositionField(bool degrees, const std::string& x, const std::string& y) {
    const bool xReads = degrees ? ReadsAsAngle(x, TAngleKind::Longitude) : ReadsWholly(x);
    const bool yReads = degrees ? ReadsAsAngle(y, TAngleKind::Latitude) : ReadsWholly(y);
    return !xReads ? TPositionField::X : !yReads ? TPositionField::Y : TPositionField::None;
}

TPositionField
FieldMakingNoPlace(const std::function<bool(const std::string&, const std::string&)>& namesAPlace,
                   const std::string& x, const std::string& y, const std::string& shownX,
                   const std::string& shownY) {
    // A changed text is tried beside the other field's shown value, not its typed one; x is tried
    // first and wins when both fail.
    if (x != shownX && !namesAPlace(x, shownY)) return TPositionField::X;
    if (y != shownY && !namesAPlace(shownX, y)) return TPositionField::Y;
    return TPositionField::None;
}
