#pragma once
// What the GPS file tests share: files written into a temporary folder, loads
// through the format table, and degrees of GPS points.
#include "gps/files/gps_data.h"
#include "gps/files/gpx_file.h"
#include "peers.h"
#include "platform/string_false_alarms.h"
#include "scoped_time_zone.h"

#include <string>

namespace gps_test {

STRING_FALSE_ALARMS_OFF
inline std::string Fixture(const std::string& name) {
    return std::string(TERVOLEN_TEST_DATA) + "/" + name;
}
STRING_FALSE_ALARMS_ON

// A file of that name holding the bytes, in a fresh temporary folder.
inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = testing_support::TempFolder() + name;
    testing_support::WriteBytes(path, bytes);
    return path;
}

inline double Lat(const TSemicircle& p) {
    return SemicirclesToDegrees(p.lat);
}
inline double Lon(const TSemicircle& p) {
    return SemicirclesToDegrees(p.lon);
}

// Metadata of a document with a trip, a map picture and bounds.
inline TGpxMetadata SampleMetadata() {
    TGpxMetadata m;
    m.documentFile = "/trips/Tour.vmr";
    m.trips.push_back({"/trips/other.vmr", "trip color=#FF0000 names_visible=1"});
    m.mapPicture = "/maps/m.png";
    m.haveBounds = true;
    m.minLat = 45.3;
    m.maxLat = 45.5;
    m.minLon = 6.9;
    m.maxLon = 7.1;
    return m;
}

// Sets the time zone of the process for the scope (tests run under TZ=UTC).
using TimeZone = testing_support::ScopedTimeZone;

} // namespace gps_test
