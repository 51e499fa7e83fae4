#pragma once
// Garmin time stamps: unsigned 32-bit seconds since 1989-12-31 00:00:00 UTC; 0,
// 0x7FFFFFFF and 0xFFFFFFFF carry no time. The program's dates are local days
// since 1899-12-30. Local and universal time convert with the zone rules in
// force at the instant converted (not the offset of the moment the program runs).
#include <cstdint>

namespace garmin {

// The Garmin epoch as a date of the program: 1989-12-31 00:00:00 (here UTC).
inline constexpr double kGarminEpochDays = 32873.0;

// Local date-time (milliseconds dropped) to Garmin seconds, modulo 2^32 (a
// date before the epoch wraps, as on the device).
std::uint32_t DateTimeToGarminTime(double local);
// Garmin seconds to a local date-time (whole seconds); 0 (no date) for the three values without time.
double GarminTimeToDateTime(std::uint32_t seconds);

} // namespace garmin
