#pragma once
// Record bytes that the fake Garmin unit serves, laid out as the Garmin protocol
// gives them (D108 waypoints, D310 track headers, D301 track points), written
// independently of the program's record codecs so that each checks the other.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gps_link_test::garmin_records {

using Bytes = std::vector<std::uint8_t>;

// The protocol array of a unit with D108 waypoints, A201 routes, A301 tracks and PVT.
std::vector<std::pair<char, std::uint16_t>> EtrexProtocols();

Bytes D108(const std::string& name, double lat, double lon, float alt, const std::string& comment);
std::string D108Name(const Bytes& record);
double D108Latitude(const Bytes& record);
Bytes D310(const std::string& name);
// Seconds since 1989-12-31 00:00 UTC.
Bytes D301(double lat, double lon, float alt, std::uint32_t time, bool newTrack);

} // namespace gps_link_test::garmin_records
