/*
 * Builds waypoint and track records as raw bytes, appending field after field, and reads a name
 * and a latitude back out of a waypoint record. Numbers go low byte first and texts end in a zero.
 * The readers use fixed offsets, so the 48 bytes that D108 writes ahead of the name must keep
 * their layout.
 */
#include "garmin_fake_records.h"

#include <cmath>
#include <cstring>

namespace gps_link_test::garmin_records {

namespace {

constexpr double kSemicirclesPerDegree = 2147483648.0 / 180.0;

void Put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Degrees must lie from -180 to just under 180, since 180 itself gives 2^31, which does not fit;
// -45 becomes -536870912, stored as 00 00 00 E0.
void PutSemi(Bytes& out, double degrees) {
    Put32(out, static_cast<std::uint32_t>(
                   static_cast<std::int32_t>(std::lround(degrees * kSemicirclesPerDegree))));
}

void PutFloat(Bytes& out, float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

void PutText(Bytes& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

} // namespace

// The order matters: a D entry belongs to the nearest A entry before it.
std::vector<std::pair<char, std::uint16_t>> EtrexProtocols() {
    return {{'P', 0},   {'L', 1},   {'A', 10},  {'A', 100}, {'D', 108}, {'A', 201}, {'D', 202},
            {'D', 108}, {'D', 210}, {'A', 301}, {'D', 310}, {'D', 301}, {'A', 800}, {'D', 800}};
}

Bytes D108(const std::string& name, double lat, double lon, float alt, const std::string& comment) {
    Bytes out{0, 0xFF, 0, 0x60, 18, 0}; // class, colour, display, attributes, symbol
    // The six bytes above and these 18 put the latitude at offset 24.
    const Bytes subclass{0,    0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF,
                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    out.insert(out.end(), subclass.begin(), subclass.end());
    PutSemi(out, lat);
    PutSemi(out, lon);
    PutFloat(out, alt);
    PutFloat(out, 1.0e25f);                      // depth unknown
    PutFloat(out, 1.0e25f);                      // proximity unknown
    out.insert(out.end(), {' ', ' ', ' ', ' '}); // state, country
    PutText(out, name);
    PutText(out, comment);
    for (int i = 0; i < 4; ++i)
        PutText(out, ""); // facility, city, address, crossroad
    return out;
}

std::string D108Name(const Bytes& record) {
    std::string name;
    for (std::size_t i = 48; i < record.size() && record[i] != 0; ++i)
        name += static_cast<char>(record[i]);
    return name;
}

// Needs at least 28 bytes. It starts from the high byte at offset 27 and shifts as unsigned, so a
// negative latitude gets its sign back.
double D108Latitude(const Bytes& record) {
    std::int32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8 | record[24 + i]);
    return v / kSemicirclesPerDegree;
}

Bytes D310(const std::string& name) {
    Bytes out{1, 0xFF};
    PutText(out, name);
    return out;
}

// Gives 21 bytes: five fields of 4 bytes, then the flag for a new track.
Bytes D301(double lat, double lon, float alt, std::uint32_t time, bool newTrack) {
    Bytes out;
    PutSemi(out, lat);
    PutSemi(out, lon);
    Put32(out, time);
    PutFloat(out, alt);
    PutFloat(out, 1.0e25f);
    out.push_back(newTrack ? 1 : 0);
    return out;
}

} // namespace gps_link_test::garmin_records
