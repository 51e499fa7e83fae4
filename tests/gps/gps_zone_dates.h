#pragma once
// The program holds dates in local time and GPS sentences carry UTC: the local
// date of a UTC instant, and the UTC date of a local one, in the zone the test
// runs in, computed by the C library (not by the program's converter).
#include "gps/files/gps_dates.h"
#include "time_zone.h"

namespace gps_test {

inline double LocalDateOfUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    const testing_support::TWallTime t =
        testing_support::LocalOfUtc({year, month, day, hour, minute, second});
    return EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// To the second.
inline double UtcDateOfLocal(double local) {
    const TDateParts d = DecodeDateTime(local);
    const testing_support::TWallTime t =
        testing_support::UtcOfLocal({d.year, d.month, d.day, d.hour, d.minute, d.second});
    return EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace gps_test
