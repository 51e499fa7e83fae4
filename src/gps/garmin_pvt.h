#pragma once
// The position-velocity-time record of a Garmin receiver (packet 51, D800, 64
// bytes), read into a live position: WGS 84 point with altitude above mean sea
// level and local time, fix validity, 3D flag, course and speed.
#include "gps/garmin_fields.h"

#include <cstdint>

namespace garmin {

inline constexpr std::size_t kPvtSize = 64;

struct TRealTimePosition {
    TSemicircle point;
    bool valid = false; // fix type above 1
    bool b3D = false;   // fix type 3 or 5
    double course = 0;  // degrees, 0 to below 360
    double speed = 0;   // metres per second, the vertical component included
};

// Error 12 "Invalid PVT Data" unless the id is 51 and the record holds its 64 bytes.
TGarminResult<TRealTimePosition> ReadPvt(std::uint8_t id, TByteSpan data);

// The raw fields of a D800 record, for building one (the tests and fakes send them).
struct TPvtFields {
    float alt = 0, epe = 0, eph = 0, epv = 0;
    std::uint16_t fix = 0;
    double tow = 0, latRad = 0, lonRad = 0;
    float east = 0, north = 0, up = 0, mslHeight = 0;
    std::int16_t leapSeconds = 0;
    std::uint32_t weekNumberDays = 0;
};
TBytes WritePvt(const TPvtFields& f);

} // namespace garmin
