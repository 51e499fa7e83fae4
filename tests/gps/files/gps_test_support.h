#pragma once
// What the GPS file tests share: files written into a temporary folder, loads
// through the format table, and degrees of GPS points.
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gpx_file.h"
#include "peers.h"
#include "platform/string_false_alarms.h"
#include "time_zone.h"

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

// The text with every line end a lone CR, as older Mac tools end lines.
inline std::string CrOnly(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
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

using TimeZone = testing_support::ScopedTimeZone;

// A track of five points and, with waypointsLast, three waypoints after it.
inline TGPSFile SampleData(bool waypointsLast) {
    TGPSFile data;
    TGPSTrack& track = data.AddTrack();
    track.name = "walk";
    for (int i = 0; i < 5; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, 45.4 + 0.01 * i, 6.9 + 0.01 * i, DatumWGS84);
        p.alt = 1000.0f + 100.0f * static_cast<float>(i);
        p.date = EncodeDateTime(2013, 7, 14, 9, 30 + i, 0);
        track.points.push_back(p);
    }
    if (waypointsLast)
        for (int i = 0; i < 3; ++i) {
            TGPSWayPoint w;
            w.name = "HUT" + std::to_string(i);
            w.comment = "refuge";
            LatLonToSemicircle(w.position, 45.5 + 0.01 * i, 7.0, DatumWGS84);
            w.position.alt = 2000.0f;
            data.waypoints.push_back(w);
        }
    return data;
}

} // namespace gps_test
