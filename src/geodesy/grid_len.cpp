/*
 * Keeps an axis length either as an angle or as a distance, with the angular flag choosing which
 * member is read and written. The flag must therefore be set before Parse or Reset is called.
 */
#include "geodesy/grid_len.h"

#include "foundation/options.h"
#include "geodesy/angle_text.h"

namespace {

TDegreeFormat OptionsDegreeFormat() {
    return static_cast<TDegreeFormat>(GetOptions().DegreeUnit);
}

} // namespace

void TGridLen::Parse(const std::string& text) {
    if (angular)
        angle = TextToAngle(text);
    else
        distance.SetText(text);
}

std::string TGridLen::GetText() const {
    return angular ? AngleToText(angle, OptionsDegreeFormat()) : distance.Text();
}

void TGridLen::Reset() {
    // The angle is cleared in both modes, so no old angle remains behind a metric length.
    angle = 0.0;
    if (angular) {
        // Parse takes its angle branch here and stores 1/60 degree, about 0.016667.
        Parse("0°1'00");
    } else {
        // Unit and value are set together, as 1000 means a kilometre only in metres.
        distance.Unit = duMeters;
        distance.Value = 1000.0;
    }
}

std::string TGridLen::GetUnitName() const {
    return angular ? GetDegreeFormatName(OptionsDegreeFormat()) : distance.UnitName();
}

std::string TGridLen::GetUnitLongName() const {
    return angular ? GetDegreeFormatName(OptionsDegreeFormat()) : distance.UnitLongName();
}

void TGridLen::FillUnitList(std::vector<std::string>& list) const {
    if (angular)
        list.push_back(GetDegreeFormatName(OptionsDegreeFormat()));
    else
        TDistance::FillUnitShortNames(list);
}
