#pragma once
// Speeds are held in km/h; the windows show and read them in a unit that follows
// the DistanceUnit option: km/h, mph, knots, m/s or ft/s.
#include <string>

// "km/h", "mph", the string table's "knots", "m/s", "ft/s"; "?" for another unit.
std::string SpeedUnitName();
// The speed in the display unit, in fixed notation with that many decimals.
std::string FormatSpeedValue(double kmh, int decimals);
// FormatSpeedValue with two decimals, a blank and the unit name.
std::string FormatSpeed(double kmh);
// A number typed in the display unit, in km/h; a text that reads as no number gives 0.
double ParseSpeed(const std::string& text);
