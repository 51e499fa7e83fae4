#pragma once
// The text of a duration: days, hours and minutes, and the seconds of a duration
// under half an hour ("1 hour 1 minute", "59 seconds"); empty for no time.
#include <string>

// A negative duration counts as none; days are counted up to 65535.
std::string FormatDuration(double seconds);

// The time between two dates (days since 1899-12-30, either order). Day fractions
// hold a whole second only to a millionth of it, so the span is taken to the
// millisecond before it is counted: 12:00:00 to 12:19:00 is 19 minutes.
double DateSpanSeconds(double firstDate, double lastDate);
