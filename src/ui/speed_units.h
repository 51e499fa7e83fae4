#pragma once
// Speeds are held in km/h; windows show and read them in the unit that follows
// the DistanceUnit option: km/h, mph, knots, m/s or ft/s.
#include "foundation/typed_number.h"

#include <string>

std::string SpeedUnitName();
// The speed in the display unit, fixed-point with the given decimals ("." always).
std::string FormatSpeedValue(double kmh, int decimals);
// FormatSpeedValue(kmh, 2), a blank and the unit name.
std::string FormatSpeed(double kmh);
// A number in the display unit back to km/h; false (value unchanged) when the text holds none.
bool ParseSpeed(const std::string& text, double& kmh);
// The same, where a text that reads as no number gives 0.
double ParseSpeed(const std::string& text);
// What a typed speed can be, in the display unit: from standing still up to 1000 km/h,
// that bound rounded to a whole number of the unit. A negative speed gives no duration.
TNumberDomain SpeedDomain();
