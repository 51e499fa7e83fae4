/*
 * Turns the 64-byte PVT record into a live position and builds such a record from raw fields.
 * ReadPvt checks packet id and length, then takes the fields off a sequential reader; the helpers
 * derive course and time from them. WritePvt puts the same fields in the same order, so a change
 * to one sequence has to be made in the other.
 */
#include "gps/garmin_pvt.h"

#include "gps/garmin_records.h"
#include "gps/garmin_time.h"

#include <cmath>
#include <cstring>

namespace garmin {
namespace {

constexpr int kInvalidPvtData = 12; // "Invalid PVT Data"
constexpr std::int16_t kWgs84 = 100;

// East goes first into atan2, so the angle runs clockwise from north: east -1, north 0 gives -90,
// then 270. Two components under 0.0001 count as standing still, and a result within 1e-5 of 360
// folds to 0.
double CourseDegrees(double east, double north) {
    if (std::fabs(east) < 0.0001 && std::fabs(north) < 0.0001) return 0.0;
    double course = std::atan2(east, north) * 180.0 / M_PI;
    if (course < 0) course += 360.0;
    if (std::fabs(course) < 1e-5 || std::fabs(course - 360.0) < 1e-5) course = 0.0;
    return course;
}

// Garmin seconds of time of week, leap seconds and week start, modulo 2^32 as on the device.
std::uint32_t PvtSeconds(double tow, std::int16_t leap, std::uint32_t days) {
    // The bound keeps the cast in range; NaN fails the comparison too and counts as 0.
    const long long whole = std::fabs(tow) < 9.0e15 ? static_cast<long long>(std::trunc(tow)) : 0;
    // Unsigned arithmetic wraps where a signed sum could overflow. Time of week 100.9, leap 18 and
    // days 7 give 100 - 18 + 604800 = 604882.
    const unsigned long long total = static_cast<unsigned long long>(whole) -
                                     static_cast<unsigned long long>(static_cast<long long>(leap)) +
                                     static_cast<unsigned long long>(days) * 86400ULL;
    return static_cast<std::uint32_t>(total);
}

void PutDouble(TFieldWriter& w, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    w.PutLong(static_cast<std::uint32_t>(bits));
    w.PutLong(static_cast<std::uint32_t>(bits >> 32));
}

} // namespace

TGarminResult<TRealTimePosition> ReadPvt(std::uint8_t id, TByteSpan data) {
    if (id != Pid_Pvt_Data || data.size() < kPvtSize)
        return TGPSMessage::EGPSMessageError(kInvalidPvtData, PacketName(id));
    TFieldReader r(data);
    const float alt = r.GetFloat();
    r.Skip(12); // position, horizontal and vertical errors
    const std::int16_t fix = static_cast<std::int16_t>(r.GetWord());
    const double tow = r.GetDouble();
    const double latRad = r.GetDouble();
    const double lonRad = r.GetDouble();
    const float east = r.GetFloat();
    const float north = r.GetFloat();
    const float up = r.GetFloat();
    const float mslHeight = r.GetFloat();
    const std::int16_t leap = static_cast<std::int16_t>(r.GetWord());
    const std::uint32_t days = r.GetLong();

    TRealTimePosition live;
    LatLonRadToSemicircle(live.point, latRad, lonRad, kWgs84);
    // The record's altitude is above the ellipsoid; adding the ellipsoid's height above mean sea
    // level converts it: 120 and -48 give 72.
    live.point.alt = alt + mslHeight;
    live.valid = fix > 1;
    live.b3D = fix == 3 || fix == 5;
    live.point.date = GarminTimeToDateTime(PvtSeconds(tow, leap, days));
    live.speed = std::sqrt(double(east) * east + double(north) * north + double(up) * up);
    live.course = CourseDegrees(east, north);
    return live;
}

TBytes WritePvt(const TPvtFields& f) {
    TBytes data;
    TFieldWriter w(data);
    w.PutFloat(f.alt);
    w.PutFloat(f.epe);
    w.PutFloat(f.eph);
    w.PutFloat(f.epv);
    w.PutWord(f.fix);
    PutDouble(w, f.tow);
    PutDouble(w, f.latRad);
    PutDouble(w, f.lonRad);
    w.PutFloat(f.east);
    w.PutFloat(f.north);
    w.PutFloat(f.up);
    w.PutFloat(f.mslHeight);
    w.PutWord(static_cast<std::uint16_t>(f.leapSeconds));
    w.PutLong(f.weekNumberDays);
    return data;
}

} // namespace garmin
