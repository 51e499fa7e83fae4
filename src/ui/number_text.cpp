#include "ui/number_text.h"

#include "foundation/altitude.h"
#include "foundation/distance_units.h"
#include "foundation/typed_number.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// One "+" goes, which from_chars refuses.
std::string_view WithoutPlus(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

// Where the finite number that starts s ends; null when none starts it.
const char* FiniteNumberEnd(std::string_view s) {
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return nullptr;
    return result.ptr;
}

} // namespace

bool ReadsAsAngle(const std::string& text, TAngleKind kind) {
    return ReadWholeAngle(text, kind).has_value();
}

bool ReadsWholly(const std::string& text) {
    const std::string_view s = WithoutPlus(SkipBlanks(text));
    const char* end = FiniteNumberEnd(s);
    if (!end) return false;
    const std::string_view rest(end, static_cast<std::size_t>(s.data() + s.size() - end));
    return SkipBlanks(rest).empty();
}

namespace {

// Metres: below the deepest sea floor or above the edge of space no point lies.
constexpr double kLowestMetres = -11000.0;
constexpr double kHighestMetres = 100000.0;

TNumberDomain AltitudeDomain() {
    const TDistanceUnit unit = TAltitude::IsFeet() ? duFeet : duMeters;
    return {std::round(MetersToUnit(kLowestMetres, unit)), std::round(MetersToUnit(kHighestMetres, unit))};
}

} // namespace

bool ReadAltitude(const std::string& text, TAltitude& altitude) {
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
    if (x != shownX && !namesAPlace(x, shownY)) return TPositionField::X;
    if (y != shownY && !namesAPlace(shownX, y)) return TPositionField::Y;
    return TPositionField::None;
}
