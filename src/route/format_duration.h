#pragma once
// The text of a duration: days, hours and minutes, and the seconds of a duration
// under half an hour ("1 hour 1 minute", "59 seconds"); empty for no time.
#include <string>

// A negative duration counts as none; days are counted up to 65535.
std::string FormatDuration(double seconds);
